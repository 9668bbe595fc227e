#pragma once
// The results page as a game's end opens it: one raw score of Math Flow.
#include "games_list/gameresults.h"
#include "misc/resultsdata.h"

namespace qv::test {

inline void open_math_flow_results()
{
    resultsdata r;
    r.Initialize();
    r.Scores->initialize();
    r.GameName = QStringLiteral("Math Flow");
    r.topscore = QStringLiteral("MATHFLOW");
    r.Level = QStringLiteral("%");
    r.CallingActivityStringName = QStringLiteral("MATHFLOW");
    r.Scores->put(QStringLiteral("Raw Score"), 40);
    gameresults::get().open(r);
}

}  // namespace qv::test
