/*
 * Builds each test up in dependency order (window, asset folder, stores, module state, layer
 * links, database object, player, page stack) and takes the pages away first at the end, while all
 * of that still stands. The objects behind it are singletons that outlive a test, so both ends
 * reset them. What a derived test adds to set-up comes after this SetUp(), once the player is
 * stored.
 */
#pragma once
// Games on the whole data stack: the main window offscreen with virtual time, the settings stores
// and the data object on the built assets in a temporary home with a current player (Ann, aged
// 25-30), the layers below start-up wired, and the page stack on the test window.
#include <QByteArray>
#include <QVariant>

#include "accounts/accounts_wiring.h"
#include "data/appstate.h"
#include "games_list/gameresults.h"
#include "games_list/games_list_wiring.h"
#include "globals/globalvars.h"
#include "misc/misc_wiring.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/languages.h"
#include "platform/random.h"
#include "platform_ui/nav_controller.h"
#include "support/build_paths.h"
#include "support/ui_fixture.h"
#include "training/training_wiring.h"
#include "ui/ui_wiring.h"

namespace qv::test {

class player_stack_test : public ui_test {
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
        // Deleted before it is opened, so the temporary store starts without old entries; the
        // settings store above is opened as it stands.
        rt::kvstore::delete_files(docs, QStringLiteral("qvsettingstemp.txt"));
        s.globalkvstemp.open(docs, QStringLiteral("qvsettingstemp.txt"));
        globalvars::get().globals();
        gameresults::get().globals();
        // Links left by an earlier test go before the layers are wired again.
        clear_layer_links();
        connect_ui_layer();
        connect_misc_layer();
        connect_accounts_layer();
        connect_training_layer();
        connect_games_list_layer();
        rt::languages::set_preferred({QStringLiteral("en-US")});
        dbclass& db = s.db;
        db.initialize();
        db.local_db_init();
        db.playername = QStringLiteral("Ann");
        db.uniqueid = QStringLiteral("ID-1");
        db.age = QStringLiteral("25-30");
        db.age2 = QStringLiteral("21-30");
        db.yob = 1999;
        // Saves the fields set above, so they have to be filled in first.
        db.saveusertodb();
        pagestack& st = pagestack::get();
        st.globals();
        st.restart = nullptr;
        st.navcontrol = window().nav();
    }
    void TearDown() override
    {
        // The pages go while the stores, the links and the page stack's state are still there for
        // whatever they do as they close.
        window().nav()->set_pages({});
        settle();
        pagestack::get().globals();
        pagestack::get().navcontrol = nullptr;
        pages_closed();
        appstate& s = appstate::get();
        s.db.initialize();
        s.globalkvs.close();
        s.globalkvstemp.close();
        // The stores belong to the appstate singleton, so a timeout or handler that a test set
        // would otherwise carry over into the next test.
        for (rt::kvstore* store : {&s.globalkvs, &s.globalkvstemp}) {
            store->set_busy_timeout(rt::kvstore::default_busy_timeout_ms);
            store->on_refused_writes(nullptr);
        }
        gameresults::get().globals();
        globalvars::get().globals();
        clear_layer_links();
        rt::languages::set_preferred({});
        qputenv("QUORVEL_ASSETS", previous_assets_);
        rt::folders::reset();
        ui_test::TearDown();
    }
    // After the pages went at tear-down, before the stores close.
    virtual void pages_closed() {}

    bool results_opened() const { return pagestack::get().contains(QStringLiteral("GameResults")); }
    QVariant scalar(const QString& query, const QVariantList& args = {})
    {
        return appstate::get().db.sql1.exec_query_single_result(query, args);
    }

private:
    QByteArray previous_assets_;
};

}  // namespace qv::test
