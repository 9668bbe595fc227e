// The timed two-button games played to their end by the ordinary adult of the norms' player model
// (assets/db/gen_normsdata.py): each answer comes the model's answer time after its picture, and
// the model's share of answers is wrong, spread evenly over the game.
#include <gtest/gtest.h>

#include <utility>

#include "engine/griditem.h"

#include "games/memory/anticipation1.h"
#include "games/memory/anticipation2.h"
#include "games/memory/picturememory.h"
#include "games/memory/selforderedlearningobjects.h"
#include "games/memory/vurirevovud1.h"
#include "games/memory/vurirevovud2.h"
#include "games/memory/zozoridova.h"
#include "games/memory/zozoridova2.h"
#include "games_fixture.h"
#include "platform/values.h"

namespace qv::test {

namespace {

// Each row of the table is played through one callback. The fixture's play_ordinary says whether
// the answer due is to be right, and the callback turns that into a click on one of the two
// buttons.
class ordinary_player_test : public games_test {
protected:
    void play(const ordinary_case& c)
    {
        play_ordinary(c, [this](stepgame& g, bool right) {
            // The right button can change from trial to trial, so the tag is read at the moment of
            // the click. Comparing the two flags covers the four cases: with "correct" on the
            // first button, a right answer clicks response1 and a wrong one response2; without it
            // the choice is reversed.
            const bool first_right = rt::values_equal(g.response1->tag(), QStringLiteral("correct"));
            click(first_right == right ? g.response1.data() : g.response2.data());
        });
    }
};

}  // namespace

TEST_F(ordinary_player_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    // The table is built before a page is open, so each row carries a lambda that fetches the game
    // when called, not a reference to it. Times made of several parts are left as sums: 300 + 200
    // + 1100 stands for 1600 ms.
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
        // The score is looked up by its key, which differs from the page name in the first column:
        // the page Anticipation1 saves under ANTICIPATION. Closing the pages afterwards lets the
        // next row start without this game on the stack.
        expect_ordinary_standard_score(QString::fromLatin1(c.score_key));
        close_pages();
    }
}

}  // namespace qv::test

namespace qv::test {

namespace {

// The picture-list games: every studied picture of a grid picked but one; every fifth picture
// answered wrong. The self-ordered game: eight objects kept in order, then a wrong re-tap.
class ordinary_recognition_test : public games_test {
protected:
    // Waits out the study pages, then answers until the results open. The study_seconds given must
    // match the game's own, or the first clicks would fall in the study phase.
    void play_pictures(const QString& page, picturememory& m, int study_seconds, bool single)
    {
        open(page);
        stepgame& g = *m.memorygame->game;
        start(g);
        // Three study pages are shown one after another. At 15 seconds each this is 45,100 ms, the
        // last 100 carrying the clock past the end of the third.
        advance(3 * study_seconds * 1000 + 100);
        const rt::list& studied = g.extralistinfo.List1;
        // The bound of 60 ends the loop even if the results never open. It lies above the 54
        // pictures or 6 grids of a game.
        for (int t = 0; t < 60 && !results_opened(); ++t) {
            if (single) {
                const QString shown = g.extralistinfo.List2.get(g.ongoinggameinfo.CurrentTrial).toString();
                // Turns 4, 9, 14 and so on are wrong. Over 54 pictures that makes 10 wrong
                // answers, the last at turn 49, and 44 right ones.
                const bool right = t % 5 != 4;
                // The first button says the picture was studied. It is clicked for a studied
                // picture to be answered right and for a new one to be answered wrong.
                click(studied.contains(shown) == right ? g.response1.data() : g.response2.data());
                advance(150 + 1000);
                continue;
            }
            // std::exchange returns the old value, so the first studied picture found sets the
            // flag and is skipped, and the later ones are picked. Pictures that were not studied
            // fail the first test and leave the flag alone.
            bool missed = false;
            for (griditem* i : m.memorygame->gr->itemslist)
                if (studied.contains(i->get_tag()) && std::exchange(missed, true))
                    m.memorygame->gr->griditem_click(i, i->get_tag());
            click(g.response1.data());
            advance(3000 + 150 + 1000);
        }
        advance(1000);
    }
    // On every turn the names already given are tapped again in order, then one new name is added.
    // Eight turns make 1 + 2 + ... + 8 = 36 right taps. At least two names must be kept, since
    // with one the closing tap on the last name would be the right one.
    void play_self_ordered(int kept)
    {
        open(QStringLiteral("SELFORDEREDLEARNINGOBJECTS"));
        selforderedlearningobjects& m = selforderedlearningobjects::get();
        start(*m.game);
        auto tap = [&](const QString& n) {
            click(m.gr->getitembytag(n)->clickpanel.data());
            advance(700);
        };
        for (int turn = 0; turn < kept; ++turn) {
            // A tap runs the game's own code, which can change responselist, so the loop walks a
            // copy.
            for (const QString& n : QStringList(m.responselist))
                tap(n);
            // The first name not yet in the list serves as the new one. The break keeps it to one
            // new name a turn.
            for (const QString& n : QStringList(m.allbitmaps))
                if (!m.responselist.contains(n)) {
                    tap(n);
                    break;
                }
        }
        tap(m.responselist.last());  // the last one first: wrong
        advance(1000);
    }
};

}  // namespace

TEST_F(ordinary_recognition_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    // The first and third games are answered by grid, the second and fourth picture by picture.
    // OBJECTMEMORY1 has the shorter study time of 10 seconds a page.
    play_pictures(QStringLiteral("FACEMEMORY1"), facememory1::get(), 15, false);
    expect_ordinary_standard_score(QStringLiteral("FACEMEMORYLEVEL1"));
    close_pages();
    play_pictures(QStringLiteral("FACEMEMORY2"), facememory2::get(), 15, true);
    expect_ordinary_standard_score(QStringLiteral("FACEMEMORYLEVEL2"));
    close_pages();
    play_pictures(QStringLiteral("OBJECTMEMORY1"), objectmemory1::get(), 10, false);
    expect_ordinary_standard_score(QStringLiteral("OBJECTMEMORYLEVEL1"));
    close_pages();
    play_pictures(QStringLiteral("OBJECTMEMORY2"), objectmemory2::get(), 15, true);
    expect_ordinary_standard_score(QStringLiteral("OBJECTMEMORYLEVEL2"));
    close_pages();
    play_self_ordered(8);
    expect_ordinary_standard_score(QStringLiteral("SELFORDEREDLEARNINGOBJECTS"));
    // The standard score may lie anywhere within its band, so the raw score is pinned as well:
    // eight turns kept must be saved as 8.
    EXPECT_EQ(saved_score(QStringLiteral("SELFORDEREDLEARNINGOBJECTS")), QStringLiteral("8"));
}

}  // namespace qv::test
