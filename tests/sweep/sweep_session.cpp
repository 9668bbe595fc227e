// One scripted session of a person, run in-process with real widgets offscreen and virtual time,
// for the I/O sweep (sweep.py runs it under fail_shim with the N-th write-side call failing). The
// folders come from the environment:
// QV_SWEEP_HOME   the data folder (QUORVEL_HOME)
// QV_SWEEP_UNITS  the reminders' unit folder
// QV_SWEEP_OUT    where the person saves the export and the backup
// QV_SWEEP_LOG    the report: the steps, every box and toast shown (a box that tells a change not
//                 kept also as "unkept <kind>", one that tells a cause as "cause <cause>"), the changes the person made, what the pages show
//                 as done ("promise <what>"), the last page and each "Unhandled exception" line
//                 (the shim writes its calls to the same file, so the lines stand in the order
//                 they happened)
// QV_SWEEP_MODE   "prepare" fills a fresh data folder with known data; otherwise the session runs.
// QV_SWEEP_DEBUG  set: the report also holds every line the program logged (as "applog").
// Each step starts the game random source afresh from its name, and the wall clock at its hour, so
// that a run draws the same games and items and writes the same times as the counting runs whatever
// an earlier step did.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "../app/menu_fixture.h"
#include "accounts/dbuiclass.h"
#include "accounts/oauth_signin.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameresults.h"
#include "games_list/gameslist.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "notifications/desktop_notifications.h"
#include "notifications/notificationhelper.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/desktop.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/hud.h"
#include "platform_ui/toast.h"
#include "settings/gamedb_backup.h"
#include "settings/settingspage.h"
#include "support/log_capture.h"
#include "training/learning.h"
#include "training/trainingcenter.h"

using namespace qv;

namespace {

// Appends lines to the report with plain system calls (never through the calls the shim counts).
class report {
public:
    report()
    {
        const QByteArray path = qgetenv("QV_SWEEP_LOG");
        if (!path.isEmpty())
            fd_ =
                int(::syscall(SYS_openat, AT_FDCWD, path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    }
    ~report()
    {
        if (fd_ >= 0)
            ::syscall(SYS_close, fd_);
    }
    void line(const QString& kind, const QString& text)
    {
        QString t = text;
        t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        const QByteArray b = (kind + QLatin1Char(' ') + t + QLatin1Char('\n')).toUtf8();
        if (fd_ >= 0)
            ::syscall(SYS_write, fd_, b.constData(), size_t(b.size()));
        else
            std::fputs(b.constData(), stdout);
    }

private:
    int fd_ = -1;
};

QString plain(QString t)
{
    return t.remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x2068));
}

// What a not-kept box says the person did, in the language showing: the words it begins with,
// whatever the cause that follows them.
QString unkept_lead(unkept what)
{
    const std::vector<QString> told = {
        misc::not_kept_words(what, rt::files::write_error(QStringLiteral("/x/y"), rt::files::write_step::write, ENOSPC)),
        misc::not_kept_words(what, rt::files::write_error(QStringLiteral("/x/y"), rt::files::write_step::write, EIO)),
        misc::not_kept_words(what, rt::error(QStringLiteral("x")))};
    QString lead = told.front();
    for (const QString& t : told) {
        qsizetype same = 0;
        while (same < lead.size() && same < t.size() && lead[same] == t[same])
            ++same;
        lead.truncate(same);
    }
    return plain(lead).trimmed();
}

// Whether the text tells the cause, in the words of cause_words (with or without its place).
bool tells_cause(const QString& text, rt::failure_cause cause)
{
    const QChar mark(0x1);
    for (const QString& told : {cause_words::told(cause, QString(mark)), cause_words::told(cause)}) {
        bool all = true, any = false;
        for (const QString& part : plain(told).split(mark))
            if (!part.trimmed().isEmpty()) {
                any = true;
                all = all && text.contains(part.trimmed());
            }
        if (any && all)
            return true;
    }
    return false;
}

// Every box and message dialog as it shows; a box that tells a change not kept names its kind
// ("unkept <kind>"), one that tells a cause names it ("cause <cause>").
class box_watch : public QObject {
public:
    explicit box_watch(report& r) : r_(r) { qApp->installEventFilter(this); }
    ~box_watch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* v = qobject_cast<rt::view*>(o))
                if (v->name() == QLatin1String("msgboxtext") || v->name() == QLatin1String("messagelabel")) {
                    const QString text = plain(v->text());
                    r_.line(QStringLiteral("box"), text);
                    for (const auto& [what, name] : kinds)
                        if (const QString lead = unkept_lead(what); !lead.isEmpty() && text.contains(lead))
                            r_.line(QStringLiteral("unkept"), QLatin1String(name));
                    for (const auto& [cause, name] : causes)
                        if (tells_cause(text, cause))
                            r_.line(QStringLiteral("cause"), QLatin1String(name));
                }
        return false;
    }

private:
    static constexpr std::pair<unkept, const char*> kinds[] = {
        {unkept::exclusion, "exclusion"}, {unkept::hidden_item, "hidden_item"}, {unkept::saved_place, "saved_place"},
        {unkept::pool, "pool"},           {unkept::thirds, "thirds"},           {unkept::export_file, "export_file"},
        {unkept::instructions, "instructions"}};
    static constexpr std::pair<rt::failure_cause, const char*> causes[] = {
        {rt::failure_cause::held, "held"},           {rt::failure_cause::full, "full"},
        {rt::failure_cause::read_only, "read_only"}, {rt::failure_cause::disk, "disk"},
        {rt::failure_cause::damaged, "damaged"},     {rt::failure_cause::missing, "missing"}};
    report& r_;
};

const QString out_dir = qEnvironmentVariable("QV_SWEEP_OUT");

rt::handle<QString> answered(QString path)
{
    return rt::start([](QString p) -> QCoro::Task<QString> { co_return p; }(std::move(path)));
}

// The session's first wall time; each step starts an hour after the one before it, however long the
// waits for real work (the restore, the sign-in) took.
const qint64 start_ticks = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();

class sweep_session : public qv::test::menu_test {
protected:
    void SetUp() override
    {
        menu_test::SetUp();
        home_ = qEnvironmentVariable("QV_SWEEP_HOME");
        ASSERT_FALSE(home_.isEmpty()) << "QV_SWEEP_HOME is not set";
        qputenv("QUORVEL_HOME", home_.toUtf8());
        rt::folders::reset();
        qputenv("TZ", "UTC");
        tzset();
        clock_->set_wall_ticks(start_ticks);
        // The reminders: a unit folder of the sweep's, no user service manager to tell.
        desktop_notifications::settings s;
        s.bus_address = QStringLiteral("unix:path=/nonexistent/quorvel-sweep-bus");
        s.unit_folder = qEnvironmentVariable("QV_SWEEP_UNITS");
        s.program = QStringLiteral("/opt/quorvel/quorvel");
        s.systemctl = [](const QStringList&) { return 0; };
        s.free_space = [](const QString&) -> qint64 { return 1LL << 30; };
        notificationhelper::get().globals();
        notes_ = std::make_unique<desktop_notifications>(s);
        notificationhelper::set_delivery(notes_.get());
        // The sign-in provider is the loopback server; the "browser" follows its redirect.
        server->set_provider_user(
            {QStringLiteral("sub-1"), QStringLiteral("ann@example.com"), QStringLiteral("Ann Lee"), QString()});
        saved_providers_ = oauth_config::get().providers;
        oauth_config::get().providers.clear();
        oauth_provider p;
        p.name = QStringLiteral("google");
        p.client_id = QStringLiteral("quorvel-desktop");
        p.authorization_url = server->authorization_url();
        p.token_url = server->token_url();
        p.issuer = server->provider_issuer();
        oauth_config::get().providers.insert(p.name, p);
        rt::desktop::set_url_opener([this](const QString& url) {
            QNetworkReply* r = browser_.get(QNetworkRequest(QUrl(url)));
            QObject::connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
            return true;
        });
        settingspage::dialogs().save_as = [](const QString&, QWidget*) {
            return answered(out_dir + QStringLiteral("/backup.db"));
        };
        settingspage::dialogs().open = [](QWidget*) { return answered(out_dir + QStringLiteral("/backup.db")); };
        dbuiclass::set_save_path_chooser(
            [](const QString&, QWidget*) { return answered(out_dir + QStringLiteral("/exported.csv")); });
    }
    void TearDown() override
    {
        dbuiclass::set_save_path_chooser(nullptr);
        settingspage::reset_dialogs();
        rt::desktop::set_url_opener(nullptr);
        oauth_config::get().providers = saved_providers_;
        menu_test::TearDown();
        notificationhelper::set_delivery(nullptr);
        notes_.reset();
        notificationhelper::get().globals();
    }

    void put(const QString& key, const QVariant& value)
    {
        rt::kvstore kvs;
        ASSERT_TRUE(kvs.open(home_, QStringLiteral("qvsettings.txt")));
        kvs.put(key, value);
        kvs.close();
    }

    // ---- the person's moves, each tolerant of a page that went elsewhere ----
    void step(const char* name)
    {
        const quint32 seed = quint32(qHash(QByteArray(name)));
        rt::seed_random(seed);
        clock_->set_wall_ticks(start_ticks + 3600000 * ++steps_);
        log.line(QStringLiteral("step"), QString::fromLatin1(name));
        log.line(QStringLiteral("elapsed"), QString::number(since_start_.elapsed()));
    }
    void changed(const QString& what) { log.line(QStringLiteral("change"), what); }
    void note(const QString& what) { log.line(QStringLiteral("note"), what); }
    void tick(qint64 ms)
    {
        advance(ms);
        if (rt::toast::showing() && rt::toast::text() != last_toast_) {
            last_toast_ = rt::toast::text();
            log.line(QStringLiteral("toast"), plain(last_toast_));
        }
        if (!rt::toast::showing())
            last_toast_.clear();
    }
    bool showing(const QString& name) const
    {
        rt::view* v = find(name);
        return v && v->isVisible() && !v->removed();
    }
    // Answers the boxes showing with OK, as a person who reads them does.
    void answer_boxes()
    {
        for (int i = 0; i < 6; ++i) {
            rt::view* ok = nullptr;
            for (rt::view* v : window().findChildren<rt::view*>())
                if ((v->name() == QLatin1String("btnpositive") || v->name() == QLatin1String("btnok")) &&
                    !v->removed() && v->isVisible())
                    ok = v;
            if (!ok)
                return;
            click(ok);
            tick(300);
        }
    }
    // Taps the view when it shows; false (noted) when it does not, after answering any box.
    bool tap(const QString& name, qint64 ms = 300)
    {
        if (!showing(name))
            answer_boxes();
        if (!showing(name)) {
            note(QStringLiteral("no %1 on %2").arg(name, top_key()));
            return false;
        }
        click(name);
        tick(ms);
        return true;
    }
    // Types into the dialog's field when one shows.
    bool type(const QString& text)
    {
        advance(20);
        if (!input_showing() || !QApplication::focusWidget()) {
            note(QStringLiteral("no field for %1 on %2").arg(text, top_key()));
            return false;
        }
        enter(text);
        return true;
    }
    bool on(const char* key)
    {
        if (top_key() == QLatin1String(key))
            return true;
        answer_boxes();
        if (top_key() == QLatin1String("Login") && QLatin1String(key) == QLatin1String("Main2") &&
            showing(QStringLiteral("btnskip"))) {
            note(QStringLiteral("the account page shows: Skip"));  // as on a first start
            tap(QStringLiteral("btnskip"));
        }
        if (top_key() == QLatin1String(key))
            return true;
        note(QStringLiteral("on %1, not %2").arg(top_key(), QLatin1String(key)));
        return false;
    }
    void back_to_menu()
    {
        for (int i = 0; i < 10 && top_key() != QLatin1String("Main2") && pagestack::get().count() > 1; ++i) {
            answer_boxes();
            if (activityclass* a = pagestack::get().current())
                a->finish();
            tick(300);
        }
        answer_boxes();
    }
    void choose_language(int index)
    {
        QComboBox* combo = settingspage::get().xpcombobox_language->editor();
        combo->showPopup();
        settle();
        QAbstractItemView* list = combo->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(index, 0)).center());
        tick(300);
    }
    bool wait(const std::function<bool()>& done, int ms)
    {
        return qv::test::wait_until(
            [&] {
                clock_->run_pending();
                return done();
            },
            ms);
    }

    void prepare();
    void session();

    report log;
    QString home_;

private:
    std::unique_ptr<desktop_notifications> notes_;
    QMap<QString, oauth_provider> saved_providers_;
    QNetworkAccessManager browser_;
    QString last_toast_;
    int steps_ = 0;
    QElapsedTimer since_start_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};

// The data an earlier run left: two players with scores, one game excluded from the Training
// Center, one learning item hidden, the sound off; no player chosen (the start asks for one).
void sweep_session::prepare()
{
    put(QStringLiteral("AccountSkip"), 1);
    start_menu();
    choose(QStringLiteral("Add player name"));
    enter(QStringLiteral("Ann"));
    enter(QStringLiteral("1990"));
    tick(300);
    ASSERT_EQ(db().playername, "Ann");
    add_gamer(QStringLiteral("Bob"), QStringLiteral("ID-B"), QStringLiteral("41-50"), 1980);
    for (int i = 0; i < 12; ++i)
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) VALUES "
                                      "(?, ?, ?, 'Ann', ?, 'NO')"),
                       {i % 2 ? QStringLiteral("MATHFLOW") : QStringLiteral("VOVIZADEZIVE"), 10 + i, db().uniqueid,
                        QStringLiteral("2026-02-%1 10:00:00").arg(1 + i, 2, 10, QLatin1Char('0'))});
    misc::get().data_list_persist(rt::list::make(QVariantList{QStringLiteral("MATHFLOW")}),
                                  QStringLiteral("USER_EXCLUDE"), unkept::exclusion);
    misc::get().data_list_persist(rt::list::make(QVariantList{3}), QStringLiteral("conceptids"), unkept::hidden_item);
    stop();
    rt::kvstore kvs;
    ASSERT_TRUE(kvs.open(home_, QStringLiteral("qvsettings.txt")));
    for (const char* k : {"playername", "uniqueid", "age", "yob"})
        kvs.remove(QString::fromLatin1(k));
    kvs.close();
}

void sweep_session::session()
{
    qv::test::log_capture lines;
    box_watch boxes(log);

    step("first start adds a player");
    start_menu();
    if (choices().contains(QStringLiteral("Add player name"))) {
        choose(QStringLiteral("Add player name"));
        if (type(QStringLiteral("Newbie")) && type(QStringLiteral("1990")))
            changed(QStringLiteral("player Newbie"));
    } else {
        note(QStringLiteral("the start asked for no player"));
    }
    tick(300);
    answer_boxes();

    step("a game to its results page, paused and resumed");
    if (on("Main2") && tap(QStringLiteral("pnlback3")) && on("GamesList")) {
        if (gamepanel2* tile = gameslist::get().gamepnls.value(QStringLiteral("MATHOPERATIONS"))) {
            tile->play();
            tick(300);
        }
        if (on("HowTo2") && tap(QStringLiteral("swiftbutton_play")) && on("MATHOPERATIONS")) {
            auto* page = dynamic_cast<stepgame_page*>(pagestack::find_page(QStringLiteral("MATHOPERATIONS")));
            if (page && page->game && page->game->startbuttonlabel) {
                click(page->game->startbuttonlabel.data());
                tick(3000);
                pagestack::get().application_background();
                tick(1000);
                pagestack::get().application_foreground();
                tick(300);
                if (page->game && page->game->startbuttonlabel && page->game->startbuttonlabel->isVisible())
                    click(page->game->startbuttonlabel.data());
                else
                    note(QStringLiteral("no Resume"));
                for (int s = 0; s < 300 && !pagestack::get().contains(QStringLiteral("GameResults")); ++s)
                    tick(1000);
                if (pagestack::get().contains(QStringLiteral("GameResults")))
                    changed(QStringLiteral("score MATHOPERATIONS"));
                tick(1500);
                // The results page says there when the score could not be saved.
                if (top_key() == QLatin1String("GameResults") && gameresults::get().lblresults)
                    log.line(QStringLiteral("page"), plain(gameresults::get().lblresults->text()));
            }
        }
    }
    back_to_menu();

    step("the Training Center skips a game and excludes it");
    if (on("Main2") && tap(QStringLiteral("pnlback1")) && on("TrainingCenter")) {
        const QString proposed = trainingcenter::get().nextgame.TopScore;
        if (tap(QStringLiteral("btnskip")) && showing(QStringLiteral("msgboxtext")) &&
            tap(QStringLiteral("btnpositive")))
            changed(QStringLiteral("excluded ") + proposed);
    }
    back_to_menu();

    step("a learning item hidden");
    pagestack::get().startactivity(QStringLiteral("Learning"));
    tick(300);
    if (on("Learning")) {
        const QString id = learning::get().currentitem;
        if (tap(QStringLiteral("xpswitch_cb"), 10))
            changed(QStringLiteral("hidden ") + id);
    }
    back_to_menu();

    step("a settings switch and the language");
    if (on("Main2") && tap(QStringLiteral("pnlback2")) && on("SettingsPage")) {
        if (tap(QStringLiteral("xpswitch_sound")))
            changed(QStringLiteral("sound on"));
        choose_language(1);
        changed(QStringLiteral("language 2"));
        answer_boxes();
    }
    back_to_menu();

    step("a reminder switched on");
    if (on("Main2")) {
        rt::call_sub(&menu(), QStringLiteral("pnlback5_Click"));  // the tile below the fold
        tick(500);
    }
    if (on("Schedule")) {
        if (tap(QStringLiteral("xpswitch_time1")))
            changed(QStringLiteral("reminder 1"));
    }
    back_to_menu();

    step("Export Scores");
    if (on("Main2") && tap(QStringLiteral("pnlback2")) && on("SettingsPage")) {
        if (tap(QStringLiteral("btnsenddata"))) {
            if (showing(QStringLiteral("btncancel")))
                tap(QStringLiteral("btncancel"), 500);  // "All Players"
            changed(QStringLiteral("export"));
        }
    }
    answer_boxes();

    step("a backup and a restore");
    if (on("SettingsPage") && tap(QStringLiteral("btnbackup"), 50)) {
        changed(QStringLiteral("backup"));
        answer_boxes();
        if (tap(QStringLiteral("btnrestore"), 50) && tap(QStringLiteral("btnpositive"), 50)) {
            wait(
                [this] {
                    advance(50);
                    return !gamedb_backup::busy();
                },
                30000);
            tick(50);
            if (choices().contains(QStringLiteral("Newbie")))
                choose(QStringLiteral("Newbie"));
            else if (!choices().isEmpty())
                choose(choices().first());
            tick(300);
        }
    }
    back_to_menu();

    step("a sign-in against the test server");
    if (on("Main2")) {
        pagestack::get().open(QStringLiteral("Login"), logindata{true, QStringLiteral("iconpro100.png")});
        tick(6000);
        const qsizetype before = server->requests_to(QStringLiteral("_oath_login.php")).size();
        if (on("Login") && tap(QStringLiteral("btnsigningoogle"), 10)) {
            const bool ended = wait(
                [&] {
                    return (server->requests_to(QStringLiteral("_oath_login.php")).size() > before &&
                            !rt::hud::showing() && dbuseraccount::instance().currentuser.AccountId.toInt() > 0 &&
                            starter::get().globalkvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), false)) ||
                           showing(QStringLiteral("msgboxtext")) || showing(QStringLiteral("messagelabel"));
                },
                15000);
            if (!ended)
                note(QStringLiteral("the sign-in did not end"));
            tick(300);
            changed(QStringLiteral("signed in"));
            // The pages now show the person signed in: a promise that the next start finds it so.
            if (starter::get().globalkvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), false))
                log.line(QStringLiteral("promise"), QStringLiteral("signed_in"));
        }
    }
    back_to_menu();

    step("end");
    log.line(QStringLiteral("last_page"), top_key());
    for (const QString& l : lines.lines)
        if (l.contains(QLatin1String("Unhandled exception")))
            log.line(QStringLiteral("unhandled"), l);
        else if (qEnvironmentVariableIsSet("QV_SWEEP_DEBUG"))
            log.line(QStringLiteral("applog"), l);
}

}  // namespace

TEST_F(sweep_session, runs)
{
    if (qgetenv("QV_SWEEP_MODE") == "prepare")
        prepare();
    else
        session();
}
