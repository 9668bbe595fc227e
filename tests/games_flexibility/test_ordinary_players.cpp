// The four games played to their end by the ordinary adult of the norms' player model
// (assets/db/gen_normsdata.py): each answer comes the model's answer time after its picture (the
// opening reference counted), and the model's share of answers is wrong, spread over the game.
#include <gtest/gtest.h>

#include "flex_fixture.h"
#include "games/flexibility/changingfocus.h"
#include "games/flexibility/changingfocus2.h"
#include "games/flexibility/mentalflex1.h"
#include "games/flexibility/mentalflex2.h"

namespace qv::test {

namespace {

class flex_ordinary_player_test : public flex_test {
protected:
    void play(const ordinary_case& c)
    {
        play_ordinary(c, [this](stepgame& g, bool right) { answer(g, right); });
    }
};

}  // namespace

TEST_F(flex_ordinary_player_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    const ordinary_case cases[] = {
        {"CHANGINGFOCUS", "CHANGINGFOCUS", []() -> stepgame& { return *changingfocus::get().game; }, 4010 + 1000,
         150 + 10 + 1000, 8},
        {"CHANGINGFOCUS2", "CHANGINGFOCUS2", []() -> stepgame& { return *changingfocus2::get().game; }, 1100 + 1300,
         100 + 100 + 1300, 12},
        {"MENTALFLEX1", "MENTALFLEX1", []() -> stepgame& { return *mentalflex1::get().game; }, 1100, 100 + 10 + 1100,
         8},
        {"MENTALFLEX2", "MENTALFLEX", []() -> stepgame& { return *mentalflex2::get().game; }, 1500, 300 + 200 + 1500,
         14},
    };
    for (const ordinary_case& c : cases) {
        play(c);
        expect_ordinary_standard_score(QString::fromLatin1(c.score_key));
        close_pages();
    }
}

}  // namespace qv::test
