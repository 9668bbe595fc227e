#pragma once
// The import in a real window: a temporary home with the settings stores and the databases
// open (the test catalogue with the shipped score-field cross-walk), the holder layout in the
// assets, the account object's connection, hooks that count their calls, and an older
// edition's page whose own script fills its web storage on the first load.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include "accounts/accounts_wiring.h"
#include "accounts/dbuseraccount.h"
#include "accounts/server_config.h"
#include "data/appstate.h"
#include "dataimport/dataimport.h"
#include "dataimport/dataimport_wiring.h"
#include "globals/globalvars.h"
#include "misc/misc_wiring.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform/sql.h"
#include "platform_ui/hud.h"
#include "support/build_paths.h"
#include "support/catalogue_home.h"
#include "support/earlier_edition_page.h"
#include "support/ui_fixture.h"
#include "ui/ui_wiring.h"

namespace qv::test {

// One stored score of the older edition, as its page writes it.
struct old_score {
    QString game = QStringLiteral("MentalRot");
    QString name = QStringLiteral("Ann");
    QString date = QStringLiteral("5/20/2019 9:30");
    int score = 10;
    int age = 1980;
};

// The JSON texts the older edition stored for a score and a player.
inline QString score_json(const old_score& s)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"gameName", s.game},
                                                       {"totalScore", s.score},
                                                       {"accuracy", 80},
                                                       {"nickname", s.name},
                                                       {"playdate", s.date},
                                                       {"age", s.age},
                                                       {"os", "ios"},
                                                       {"version", "2.0"},
                                                       {"Id", 1000 + s.score}})
                                 .toJson(QJsonDocument::Compact));
}
inline QString player_json(const QString& email, bool current, const QVariant& nickname, const QVariant& age)
{
    QJsonObject o{{"email", email}, {"currentuser", current}, {"id", 4242}};
    if (nickname.isValid())
        o.insert("nickname", QJsonValue::fromVariant(nickname));
    if (age.isValid())
        o.insert("age", QJsonValue::fromVariant(age));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

class import_test : public catalogue_home_test<ui_test> {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        catalogue_home_test::SetUp();
        use_shipped_crosswalk();
        QDir().mkpath(assets() + QStringLiteral("/layouts"));
        QFile::copy(built_assets_dir() + QStringLiteral("/layouts/wkwebviewholder.json"),
                    assets() + QStringLiteral("/layouts/wkwebviewholder.json"));
        db().local_db_init();
        db().loadgames();
        dbuseraccount::instance().initialize(QStringLiteral("gamedb.db"), nullptr, QString(), true);
        saved_placeholder_ = server_config::get().noaccountemail;
        server_config::get().noaccountemail = QStringLiteral("noaccount@quorvel.invalid");

        dataimport& d = dataimport::get();
        d.globals();
        d.hooks.usersignedin_startapp = [this] { ++menu_opened; };
        d.hooks.initdbuser = [this] {
            ++signin_started;
            appstate::get().globalkvs.put(QStringLiteral("ImportComplete"), 1);  // as start-up's does
        };
        d.hooks.dbuseraccount_loginsucceeded = [this] { ++login_succeeded; };

        rt::set_log_quiet(true);
        rt::set_log_sink([this](int id, const QString& text, QRgb) {
            if (id >= 900 && id < 950)
                log_lines << QString::number(id) + QLatin1Char(' ') + text;
        });
        start_root = push_page()->root();
    }
    void TearDown() override
    {
        dataimport::get().globals();
        dataimport::get().hooks = {};
        rt::hud::hide();
        rt::set_log_sink(nullptr);
        rt::set_log_quiet(false);
        server_config::get().noaccountemail = saved_placeholder_;
        catalogue_home_test::TearDown();
    }
    void connect_layers_under_test() override
    {
        connect_ui_layer();
        connect_misc_layer();
        connect_accounts_layer();
        connect_dataimport_layer();
    }

    static dataimport& importer() { return dataimport::get(); }
    int count(const QString& query, const QVariantList& args = {}) { return scalar(query, args).toInt(); }

    // Real events (the web engine) with virtual time creeping on, so short sleeps end; it stops
    // short of the watchdog's limit after the last progress, so however slow the machine, the
    // watchdog fires only when a test moves time on by itself.
    bool pump(const std::function<bool()>& condition, int timeout_ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > timeout_ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
            if (rt::clock::now() - importer().timeoflastaction < dataimport::watchdog_limit - 100)
                clock_->advance(1);
        }
        return true;
    }
    bool logged(const QString& part) const { return !log_lines.filter(part).isEmpty(); }

    // Writes the older edition's page: its script stores the players (id, JSON text) and the
    // scores (id, JSON text) in its web storage the first time it loads.
    static void write_page(const QList<QPair<QString, QString>>& players, const QList<QPair<QString, QString>>& scores)
    {
        QJsonArray p, s;
        for (const auto& [id, text] : players)
            p.append(QJsonArray{id, text});
        for (const auto& [id, text] : scores)
            s.append(QJsonArray{id, text});
        const QString page = test::earlier_edition_page(p, s);
        rt::files::write_string(rt::folders::temporary(), QStringLiteral("index.html"), page);
    }
    // Starts the import and waits for its end.
    rt::handle<bool> run_import()
    {
        rt::handle<bool> h = importer().checktry_dataimportfromoldapp(start_root);
        EXPECT_TRUE(pump([&] { return h.done(); })) << log_lines.join('\n').toStdString();
        return h;
    }

    rt::view* start_root = nullptr;
    int menu_opened = 0;
    int signin_started = 0;
    int login_succeeded = 0;
    QStringList log_lines;

private:
    void use_shipped_crosswalk()
    {
        rt::sql cat;
        cat.initialize(assets(), QStringLiteral("norms.db"), false);
        cat.exec(QStringLiteral("DELETE FROM fieldcrosswalk"));
        const QStringList lines =
            rt::files::read_lines(source_path(QStringLiteral("assets/db/rows")), QStringLiteral("fieldcrosswalk.csv"));
        for (const QString& line : lines.mid(1)) {
            const QStringList f = line.split(QLatin1Char(','));
            if (f.size() == 2)
                cat.exec(QStringLiteral("INSERT INTO fieldcrosswalk VALUES (?, ?)"), {f[0], f[1]});
        }
        cat.close();
    }

    QString saved_placeholder_;
};

}  // namespace qv::test
