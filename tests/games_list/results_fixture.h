#pragma once
// The results page's tests: the engine's fixture (built assets, a player aged 25-30, the page
// stack, the test game module) and helpers that open the page with a record of their own.
#include "dialogs/easytabber.h"
#include "engine/engine_fixture.h"
#include "games_list/gameresults.h"
#include "pages/activityclass.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"

namespace qv::test {

class results_test : public engine_test {
protected:
    void SetUp() override
    {
        engine_test::SetUp();
        gameresults::get().reset_run_state();
        // The page's numbers are checked against fixed norms, not the shipped provisional ones.
        appstate::get().db.sqlnorms.exec(
            QStringLiteral("UPDATE normsdata SET MEAN = 60, SD = 12 WHERE GAME = 'ATTENTION' AND AGE = '25-30'"));
        // Play Again opens the game by its page name.
        static test_game* current = nullptr;
        current = &game;
        static const bool registered = [] {
            pagestack::register_page(QStringLiteral("TestGame"), [] { return static_cast<rt::sub_host*>(current); });
            return true;
        }();
        (void)registered;
        pagestack::get().activitytitlemap << QStringLiteral("TESTGAME");
    }
    void TearDown() override
    {
        gameresults::get().reset_run_state();
        engine_test::TearDown();
    }

    gameresults& page() { return gameresults::get(); }

    // A record of the ATTENTION game (norms for the player's age: mean 60, SD 12).
    static resultsdata record(int raw, const QVariant& accuracy = 85)
    {
        resultsdata r;
        r.Initialize();
        r.Scores->initialize();
        r.GameName = QStringLiteral("Test Game");
        r.topscore = QStringLiteral("ATTENTION");
        r.Level = QStringLiteral("%");
        r.CallingActivityStringName = QStringLiteral("TestGame");
        r.Scores->put(QStringLiteral("Raw Score"), raw);
        if (accuracy.isValid())
            r.Scores->put(QStringLiteral("Percent Accuracy"), accuracy);
        return r;
    }
    // Opens the results page with the record and lets its build end.
    void open_results(const resultsdata& r)
    {
        page().open(r);
        settle();
        advance(20);
    }
    QString text_of(rt::label* l) const { return l ? l->text() : QStringLiteral("<none>"); }
};

}  // namespace qv::test
