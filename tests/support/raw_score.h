#pragma once
// The raw score of a game whose standard score is ss for the current player (the norms of the
// player's age range).
#include <gtest/gtest.h>

#include "data/appstate.h"
#include "platform/values.h"

namespace qv::test {

inline double raw_for_standard_score(const QString& game, double ss)
{
    const auto n = appstate::get().db.get_game_norms(game, QStringLiteral("%"));
    EXPECT_TRUE(n.has_value()) << game.toStdString();
    if (!n)
        return 0;
    const double mean = rt::read_double(n->value(QStringLiteral("mean")));
    const double sd = rt::read_double(n->value(QStringLiteral("sd")));
    return mean + (ss - 100.0) / 15.0 * sd;
}

}  // namespace qv::test
