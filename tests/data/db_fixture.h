#pragma once
// A temporary documents folder with the settings stores open, an assets folder holding a
// small catalogue-and-norms database, virtual time, and the one data object reset.
#include <QTemporaryDir>
#include <memory>

#include "accounts/accounts_wiring.h"
#include "accounts/dbuseraccount.h"
#include "accounts/scoresync.h"
#include "data/appstate.h"
#include "data/dbclass.h"
#include "globals/globalvars.h"
#include "misc/misc_wiring.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/languages.h"
#include "platform/sql.h"
#include "support/catalogue_fixture.h"
#include "support/fixtures.h"
#include "training/training_wiring.h"

namespace qv::test {

class db_test : public app_test {
protected:
    void SetUp() override
    {
        app_test::SetUp();
        ASSERT_TRUE(assets_.isValid());
        previous_assets_ = qgetenv("QUORVEL_ASSETS");
        qputenv("QUORVEL_ASSETS", assets_.path().toUtf8());
        rt::folders::reset();
        write_catalogue(assets_.path());
        write_percentiles(assets_.path());
        appstate& s = appstate::get();
        s.globalkvs.open(docs(), QStringLiteral("qvsettings.txt"));
        rt::kvstore::delete_files(docs(), QStringLiteral("qvsettingstemp.txt"));
        s.globalkvstemp.open(docs(), QStringLiteral("qvsettingstemp.txt"));
        dbuseraccount::instance().globals();
        scoresync::get().globals();
        globalvars::get().globals();
        clear_layer_links();
        connect_misc_layer();
        connect_accounts_layer();
        connect_training_layer();
        rt::languages::set_preferred({QStringLiteral("en-US")});
        db().initialize();
    }
    void TearDown() override
    {
        db().initialize();
        appstate::get().globalkvs.close();
        appstate::get().globalkvstemp.close();
        scoresync::get().globals();
        dbuseraccount::instance().globals();
        clear_layer_links();
        rt::languages::set_preferred({});
        qputenv("QUORVEL_ASSETS", previous_assets_);
        app_test::TearDown();
    }

    static dbclass& db() { return appstate::get().db; }
    static rt::kvstore& kvs() { return appstate::get().globalkvs; }
    static QString docs() { return rt::folders::documents(); }
    QString assets() const { return assets_.path(); }

    // Databases in place and a current player of 25-30 years.
    void start_with_player(const QString& name = QStringLiteral("Ann"), const QString& id = QStringLiteral("ID-1"))
    {
        db().local_db_init();
        db().playername = name;
        db().uniqueid = id;
        db().age = QStringLiteral("25-30");
        db().age2 = QStringLiteral("21-30");
        db().yob = 1999;
        db().saveusertodb();
    }

    QVariant scalar(const QString& query, const QVariantList& args = {})
    {
        return db().sql1.exec_query_single_result(query, args);
    }

private:
    QTemporaryDir assets_;
    QByteArray previous_assets_;
};

}  // namespace qv::test
