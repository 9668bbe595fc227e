#pragma once
// A temporary home whose assets folder holds the small test catalogue ("norms.db") and its
// percentiles file: the settings stores open, the account object and the score upload reset, the
// layers' links set by the fixture (connect_layers_under_test), English as the device language
// and the one data object reset. Base is app_test (no window) or ui_test (the window).
#include <QByteArray>
#include <QTemporaryDir>
#include <QVariant>

#include "accounts/dbuseraccount.h"
#include "accounts/scoresync.h"
#include "data/appstate.h"
#include "data/dbclass.h"
#include "globals/globalvars.h"
#include "misc/misc_wiring.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/languages.h"
#include "platform/sql.h"
#include "support/catalogue_fixture.h"
#include "support/fixtures.h"

namespace qv::test {

template <class Base>
class catalogue_home_test : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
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
        connect_layers_under_test();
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
        Base::TearDown();
    }
    // The connections of the layers the tests link (connect_<layer>_layer()).
    virtual void connect_layers_under_test() = 0;

    static dbclass& db() { return appstate::get().db; }
    static rt::kvstore& kvs() { return appstate::get().globalkvs; }
    static QString docs() { return rt::folders::documents(); }
    QString assets() const { return assets_.path(); }

    QVariant scalar(const QString& query, const QVariantList& args = {})
    {
        return db().sql1.exec_query_single_result(query, args);
    }

private:
    QTemporaryDir assets_;
    QByteArray previous_assets_;
};

}  // namespace qv::test
