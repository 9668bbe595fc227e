// The timed two-button games played to their end by the ordinary adult of the norms' player model
// (assets/db/gen_normsdata.py): each answer comes the model's answer time after its picture, and
// the model's share of answers is wrong, spread evenly over the game.
#include <gtest/gtest.h>

#include "games/memory/anticipation1.h"
#include "games/memory/anticipation2.h"
#include "games/memory/vurirevovud1.h"
#include "games/memory/vurirevovud2.h"
#include "games/memory/zozoridova.h"
#include "games/memory/zozoridova2.h"
#include "games_fixture.h"
#include "platform/values.h"

namespace qv::test {

namespace {

struct ordinary_case {
    const char* page;
    const char* score_key;
    stepgame& (*game)();
    int first_ms;         // from Start to the first answer
    int after_answer_ms;  // the engine's feedback and pause, then the answer time
    int wrong_per_100;
};

class ordinary_player_test : public games_test {
protected:
    void play(const ordinary_case& c)
    {
        open(QString::fromLatin1(c.page));
        stepgame& g = c.game();
        start(g);
        advance(c.first_ms);
        for (int i = 0; i < 1000 && !results_opened(); ++i) {
            const bool wrong = (i + 1) * c.wrong_per_100 / 100 > i * c.wrong_per_100 / 100;
            const bool first_right = rt::values_equal(g.response1->tag(), QStringLiteral("correct"));
            click(first_right != wrong ? g.response1.data() : g.response2.data());
            advance(c.after_answer_ms);
        }
        advance(1000);
    }
};

}  // namespace

TEST_F(ordinary_player_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    const ordinary_case cases[] = {
        {"Anticipation1", "ANTICIPATION", []() -> stepgame& { return *anticipation1::get().game; }, 1300, 1300, 8},
        {"Anticipation2", "ANTICIPATIONLEVEL2", []() -> stepgame& { return *anticipation2::get().game; }, 1600, 1600,
         10},
        {"ZOZORIDOVA", "ZOZORIDOVA1", []() -> stepgame& { return *zozoridova::get().game; }, 1100, 300 + 200 + 1100,
         15},
        {"ZOZORIDOVA2", "ZOZORIDOVA2", []() -> stepgame& { return *zozoridova2::get().game; }, 1200, 300 + 200 + 1200,
         17},
        {"VURIREVOVUD1", "VURIREVOVUD", []() -> stepgame& { return *vurirevovud1::get().game; }, 1000 + 200 + 900,
         300 + 200 + 900, 8},
        {"VURIREVOVUD2", "VURIREVOVUDLEVEL2", []() -> stepgame& { return *vurirevovud2::get().game; }, 1000 + 800,
         100 + 1 + 800, 10},
    };
    for (const ordinary_case& c : cases) {
        play(c);
        expect_ordinary_standard_score(QString::fromLatin1(c.score_key));
        close_pages();
    }
}

}  // namespace qv::test
