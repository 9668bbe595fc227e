// Every language game mid-trial, light and dark, portrait and landscape, and right to left, saved
// as PNGs for looking at; the stimulus is on screen in each.
#include <gtest/gtest.h>

#include "engine/stepgame_page.h"
#include "games/language/vocabularystar2.h"
#include "language_fixture.h"
#include "pages/activityclass.h"

namespace qv::test {

namespace {

// Walks each language game through one answered trial in four looks and saves a picture of the
// trial that follows. The look is set before a page opens, so the page is built with its colours,
// size and language. The fixture finds the running game through the current page's module, which
// lets one loop serve all the games, and picks the right button by whichever mark the game offers.
class language_looks_test : public language_test {
protected:
    stepgame& current_game()
    {
        auto* page = dynamic_cast<stepgame_page*>(pagestack::get().current()->parentmodule.data());
        return *page->game;
    }
    // One right answer, whichever way the game takes it.
    void answer_right(stepgame& g)
    {
        // This game is answered piece by piece: the right button is the one whose piece fits the
        // word at the position responsecount has reached, so one tap is only part of an answer.
        if (g.configdata->TopScoresString == QLatin1String("VOCABULARYSTAR")) {
            vocabularystar2& m = vocabularystar2::get();
            for (int b = 1; b <= 4; ++b)
                if (vocabularystar2::piece_fits(m.origlist, rt::read_int(button(g, b)->tag()), m.responsecount)) {
                    click(button(g, b));
                    return;
                }
            return;
        }
        // A tagged button comes first; 0 means the game tags none, and the button is then found by
        // its text.
        const int tagged = tagged_right(g, g.configdata->Buttons);
        click(button(g, tagged ? tagged : text_right(g)));
    }
};

}  // namespace

TEST_F(language_looks_test, each_game_mid_trial_in_every_look)
{
    struct look {
        const char* suffix;
        bool dark;
        int w, h;
        int langno;
    };
    const look looks[] = {{"light", false, 375, 667, 1},
                          {"dark", true, 375, 667, 1},
                          {"landscape", false, 812, 375, 4},
                          {"rtl_dark", true, 375, 667, 6}};
    const char* pages[] = {"ABSTRACTION2",   "SIMILARITIESSCRAMBLE", "UNSCRAMBLE",
                           "VERBALCONCEPTS", "VOCABULARYPOWER2",     "VOCABULARYSTAR2"};
    for (const look& l : looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        for (const char* p : pages) {
            const QString page = QString::fromLatin1(p);
            open(page);
            stepgame& g = current_game();
            start(g);
            answer_right(g);
            // Waits out the feedback, so the picture shows a fresh stimulus.
            advance(700);
            EXPECT_TRUE(g.statusdata.Playing) << p << " " << l.suffix;
            save_png(page.toLower() + QLatin1Char('_') + QString::fromLatin1(l.suffix) + QStringLiteral(".png"));
            close_page(page);
        }
    }
    use_language(1, false);
}

}  // namespace qv::test
