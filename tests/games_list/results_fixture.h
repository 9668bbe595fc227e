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
#include "platform_ui/web_view.h"

#include <functional>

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
    // Arabic, right to left, or English.
    static void use_arabic(bool on)
    {
        dbclass& db = appstate::get().db;
        db.langno = on ? 6 : 1;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = on;
    }
    // Opens the Score History tab and returns what the script gives once its page has loaded
    // ("failed: ..." when it threw, "" when the page or the script did not end). between runs
    // after the tab is chosen, before the page has loaded.
    QString history_tab_says(const QString& script, const std::function<void()>& between = {})
    {
        bool loaded = false;
        const auto finished =
            QObject::connect(page().wkwebview1.data(), &rt::web_view::page_finished, [&](bool ok) { loaded = ok; });
        click(page().easytabber1->gettabtitlelabel(1));
        settle();
        if (between)
            between();
        const bool ok = wait_until([&] { return loaded; }, 30000);
        QObject::disconnect(finished);
        if (!ok)
            return {};
        QString result;
        const auto done = QObject::connect(page().wkwebview1.data(), &rt::web_view::script_done,
                                           [&](bool ok, const QVariant&, const QString& text) {
                                               result = ok ? text : QStringLiteral("failed: ") + text;
                                           });
        page().wkwebview1->run_script(QStringLiteral("history"), script);
        wait_until([&] { return !result.isEmpty(); }, 30000);
        QObject::disconnect(done);
        return result;
    }
    QString text_of(rt::label* l) const { return l ? l->text() : QStringLiteral("<none>"); }
};

}  // namespace qv::test
