#pragma once
// The engine's tests: the main window offscreen with virtual time, the settings stores and the
// data object on the built assets in a temporary home with a current player, the page stack on
// the test window, and the test game module opened as a page. Every sound played is recorded.
#include <QFileInfo>
#include <QStringList>

#include "app/globalvars.h"
#include "app/pagestack.h"
#include "app/wiring.h"
#include "data/appstate.h"
#include "games_list/gameresults.h"
#include "platform/folders.h"
#include "platform/languages.h"
#include "platform/random.h"
#include "platform/ui/nav_controller.h"
#include "platform/ui/sound_player.h"
#include "support/build_paths.h"
#include "support/ui_fixture.h"
#include "test_game.h"

namespace qv::test {

class engine_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        previous_assets_ = qgetenv("QUORVEL_ASSETS");
        qputenv("QUORVEL_ASSETS", built_assets_dir().toUtf8());
        rt::folders::reset();
        appstate& s = appstate::get();
        const QString docs = rt::folders::documents();
        s.globalkvs.open(docs, QStringLiteral("qvsettings.txt"));
        rt::kvstore::delete_files(docs, QStringLiteral("qvsettingstemp.txt"));
        s.globalkvstemp.open(docs, QStringLiteral("qvsettingstemp.txt"));
        globalvars::get().globals();
        gameresults::get().globals();
        disconnect_layers();
        connect_layers();
        s.links.upload_scores = [this] { ++uploads; };
        rt::languages::set_preferred({QStringLiteral("en-US")});
        dbclass& db = s.db;
        db.initialize();
        db.local_db_init();
        db.playername = QStringLiteral("Ann");
        db.uniqueid = QStringLiteral("ID-1");
        db.age = QStringLiteral("25-30");
        db.age2 = QStringLiteral("21-30");
        db.yob = 1999;
        db.saveusertodb();
        pagestack& st = pagestack::get();
        st.globals();
        st.restart = nullptr;
        st.navcontrol = window().nav();
        rt::seed_random(7);
        rt::sound_player::set_play_observer([this](const QString& path) { played << QFileInfo(path).baseName(); });
    }
    void TearDown() override
    {
        rt::sound_player::set_play_observer(nullptr);
        window().nav()->set_pages({});
        settle();
        pagestack::get().globals();
        pagestack::get().navcontrol = nullptr;
        game.engine.reset();
        game.old_engines.clear();
        appstate& s = appstate::get();
        s.db.initialize();
        s.globalkvs.close();
        s.globalkvstemp.close();
        gameresults::get().globals();
        globalvars::get().globals();
        disconnect_layers();
        rt::languages::set_preferred({});
        qputenv("QUORVEL_ASSETS", previous_assets_);
        rt::folders::reset();
        ui_test::TearDown();
    }

    // Opens the test game's page with the configuration changes and lets it lay out.
    stepgame& open_game(std::function<void(gamedatainfo&)> configure = {})
    {
        game.configure = std::move(configure);
        pagestack::get().startactivity(&game, QStringLiteral("TestGame"));
        settle();
        return game.g();
    }
    stepgame& g() { return game.g(); }
    // Taps the start button and lets the first trial come.
    void start()
    {
        click(g().startbuttonlabel.data());
        settle();
    }
    // Taps response button n (1-based).
    void tap(int n)
    {
        rt::label* const buttons[] = {g().response1, g().response2, g().response3, g().response4};
        click(buttons[n - 1]);
    }
    // Answers the current trial right or wrong by tapping, then lets the feedback and the
    // interval pass.
    void answer(bool right)
    {
        const int correct = game.correct_button(g().ongoinggameinfo.CurrentTrial);
        tap(right ? correct : (correct == 1 ? 2 : 1));
        advance(g().configdata->FeedbackMs + g().configdata->ISIMs);
    }
    int count_sounds(const QString& name) const { return int(played.count(name)); }
    bool results_opened() const { return pagestack::get().contains(QStringLiteral("GameResults")); }
    QVariant scalar(const QString& query, const QVariantList& args = {})
    {
        return appstate::get().db.sql1.exec_query_single_result(query, args);
    }

    test_game game;
    int uploads = 0;     // save_top_score calls (each asks for an upload)
    QStringList played;  // base names of the sounds played

private:
    QByteArray previous_assets_;
};

}  // namespace qv::test
