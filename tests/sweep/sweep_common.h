#pragma once
// What the sweep's scripted sessions share: the report written with plain system calls, the watch
// of every box, and a person on the whole start (real widgets offscreen, virtual time, the loopback
// server as the scripts' host and the sign-in provider) with moves that go on whatever page shows.
// The environment: QV_SWEEP_HOME (the data folder), QV_SWEEP_UNITS (the reminders' unit folder),
// QV_SWEEP_OUT (where files the person saves go), QV_SWEEP_LOG (the report: the steps, every box and
// toast shown, "unkept <kind>" for a box telling a change not kept, "cause <cause>" for one telling
// a cause (cause_words'), the changes the person made,
// "promise <what>" for what the pages show as done, the last page, each "Unhandled exception"),
// QV_SWEEP_MODE ("prepare": fill a fresh data folder), QV_SWEEP_DEBUG (the report also holds the
// program's log), QV_SWEEP_CHECKPOINTS (a folder: copies of the three folders as they stand between
// two steps, "checkpoint <n>" in the report: before every step in a run that fails nothing, else after
// a step that made a promise).
// A run whose chosen call failed stops between two steps ("stop <n>": the folders are judged as it
// left them) once no promise of later waits for its next start and, for a disk that stays full,
// nothing is kept in memory only.
#include <dlfcn.h>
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
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "../app/menu_fixture.h"
#include "accounts/oauth_signin.h"
#include "accounts/scoresync.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "notifications/desktop_notifications.h"
#include "notifications/notificationhelper.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform/sql.h"
#include "platform_ui/desktop.h"
#include "platform_ui/toast.h"
#include "settings/settingspage.h"
#include "support/log_capture.h"

namespace qv::sweep {

// The shim's hooks (none when the session runs without it): the step a call comes in, whether the
// chosen call failed, and the session's own file work left uncounted.
struct shim_hooks {
    void (*step)(int) = reinterpret_cast<void (*)(int)>(::dlsym(RTLD_DEFAULT, "qv_sweep_step"));
    int (*failed)() = reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "qv_sweep_failed"));
    void (*quiet)(int) = reinterpret_cast<void (*)(int)>(::dlsym(RTLD_DEFAULT, "qv_sweep_quiet"));
};

inline shim_hooks& shim()
{
    static shim_hooks hooks;
    return hooks;
}

// The session's own reads and copies while it lives: neither counted nor failed.
class quiet {
public:
    quiet()
    {
        if (shim().quiet)
            shim().quiet(1);
    }
    ~quiet()
    {
        if (shim().quiet)
            shim().quiet(0);
    }
    quiet(const quiet&) = delete;
    quiet& operator=(const quiet&) = delete;
};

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
    report(const report&) = delete;
    report& operator=(const report&) = delete;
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

// The text without the marks that only steer its direction.
inline QString plain(QString t)
{
    return t.remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x2068));
}

// What a not-kept box says the person did, in the language showing: the words it begins with,
// whatever the cause that follows them.
inline QString unkept_lead(unkept what)
{
    const QString told[] = {
        misc::not_kept_words(what,
                             rt::files::write_error(QStringLiteral("/x/y"), rt::files::write_step::write, ENOSPC)),
        misc::not_kept_words(what, rt::files::write_error(QStringLiteral("/x/y"), rt::files::write_step::write, EIO)),
        misc::not_kept_words(what, rt::error(QStringLiteral("x")))};
    QString lead = told[0];
    for (const QString& t : told) {
        qsizetype same = 0;
        while (same < lead.size() && same < t.size() && lead[same] == t[same])
            ++same;
        lead.truncate(same);
    }
    return plain(lead).trimmed();
}

// Whether the text tells the cause, in the words of cause_words (with or without its place).
inline bool tells_cause(const QString& text, rt::failure_cause cause)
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
    QStringList seen;  // every box's text, as it showed
    ~box_watch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* v = qobject_cast<rt::view*>(o))
                if (v->name() == QLatin1String("msgboxtext") || v->name() == QLatin1String("messagelabel")) {
                    const QString text = plain(v->text());
                    r_.line(QStringLiteral("box"), text);
                    seen << text;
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
    static constexpr std::pair<unkept, const char*> kinds[] = {{unkept::exclusion, "exclusion"},
                                                               {unkept::hidden_item, "hidden_item"},
                                                               {unkept::saved_place, "saved_place"},
                                                               {unkept::pool, "pool"},
                                                               {unkept::thirds, "thirds"},
                                                               {unkept::export_file, "export_file"},
                                                               {unkept::instructions, "instructions"},
                                                               {unkept::crash_report, "crash_report"}};
    static constexpr std::pair<rt::failure_cause, const char*> causes[] = {
        {rt::failure_cause::held, "held"},           {rt::failure_cause::full, "full"},
        {rt::failure_cause::read_only, "read_only"}, {rt::failure_cause::disk, "disk"},
        {rt::failure_cause::damaged, "damaged"},     {rt::failure_cause::missing, "missing"}};
    report& r_;
};

inline QString out_dir() { return qEnvironmentVariable("QV_SWEEP_OUT"); }

// A file dialog's answer, as a person gives it.
inline rt::handle<QString> answered(QString path)
{
    return rt::start([](QString p) -> QCoro::Task<QString> { co_return p; }(std::move(path)));
}

// The session's first wall time; each step starts an hour after the one before it, however long the
// waits for real work took.
inline const qint64 start_ticks = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();

// A person on the whole start in the sweep's folders. Each step starts the game random source afresh
// from its name and the wall clock at its hour, so that a run draws and writes what the counting
// runs did whatever an earlier step did.
class person_test : public test::menu_test {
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
        // The sign-in provider is the loopback server; the "browser" follows its redirect and
        // leaves every other address (a mail, a folder) alone.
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
            opened_ << url;
            if (!url.startsWith(QLatin1String("http")))
                return true;
            QNetworkReply* r = browser_.get(QNetworkRequest(QUrl(url)));
            QObject::connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
            return true;
        });
        settingspage::dialogs().save_as = [](const QString&, QWidget*) {
            return answered(out_dir() + QStringLiteral("/backup.db"));
        };
        settingspage::dialogs().open = [](QWidget*) { return answered(out_dir() + QStringLiteral("/backup.db")); };
    }
    void TearDown() override
    {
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

    // ---- the report ----
    void step(const char* name)
    {
        // A score upload ends in the step that sent it: its reply comes over the loopback at the machine's pace,
        // and its marks would otherwise fall into one step or the next by load. No limit of its own: the run's
        // (sweep.py's, measured by the counting run) ends one that never comes.
        wait([] { return scoresync::get().rows_on_their_way() == 0 && scoresync::get().passes_waiting() == 0; },
             std::numeric_limits<int>::max());
        between_steps();
        if (shim().step)
            shim().step(steps_);
        rt::seed_random(quint32(qHash(QByteArray(name))));
        clock_->set_wall_ticks(start_ticks + 3600000 * ++steps_);
        log.line(QStringLiteral("step"), QString::fromLatin1(name));
        log.line(QStringLiteral("elapsed"), QString::number(since_start_.elapsed()));
    }
    void changed(const QString& what) { log.line(QStringLiteral("change"), what); }
    void note(const QString& what) { log.line(QStringLiteral("note"), what); }
    // What the pages now show as done ("signed_in"): the disk as the step leaves it is to bear it out.
    void promise(const QString& what)
    {
        log.line(QStringLiteral("promise"), what);
        promised_ = true;
    }
    // What the pages promise of the next start ("deletion_later", "import_later"): the session's
    // next start judges it (judged(), or "broken <what>: <why>"), and the run goes on to it.
    void promise_later(const QString& what)
    {
        log.line(QStringLiteral("promise"), what);
        waiting_ << what;
    }
    void judged(const QString& what, const QString& broken_because = {})
    {
        if (!broken_because.isEmpty())
            log.line(QStringLiteral("broken"), what + QStringLiteral(": ") + broken_because);
        waiting_.removeAll(what);
    }
    bool promised_later(const QString& what) const { return waiting_.contains(what); }
    // Whether the chosen call failed in this run.
    static bool failed() { return shim().failed && shim().failed(); }
    // Whether something of this run lives in memory only (a store, gamedb.db): later steps differ.
    static bool kept_in_memory()
    {
        starter& s = starter::get();
        return s.globalkvs.in_memory() || s.globalkvstemp.in_memory() ||
               rt::sql::kept_in_memory(rt::folders::documents(), QStringLiteral("gamedb.db"));
    }
    // A copy of the three folders as they stand now ("checkpoint <n>"), when the run is to keep them.
    void checkpoint()
    {
        const QString to = qEnvironmentVariable("QV_SWEEP_CHECKPOINTS");
        if (to.isEmpty())
            return;
        namespace fs = std::filesystem;
        quiet own;
        std::error_code e;
        const fs::path at = fs::path(to.toStdString()) / std::to_string(steps_);
        fs::remove_all(at, e);
        for (const char* name : {"QV_SWEEP_HOME", "QV_SWEEP_UNITS", "QV_SWEEP_OUT"}) {
            const fs::path from = qEnvironmentVariable(name).toStdString();
            fs::create_directories(at / from.filename(), e);
            fs::copy(from, at / from.filename(), fs::copy_options::recursive | fs::copy_options::copy_symlinks, e);
        }
        log.line(QStringLiteral("checkpoint"), QString::number(steps_));
        log.line(QStringLiteral("at_page"), QString::number(steps_) + QLatin1Char(' ') + top_key());
    }
    // The last page and each "Unhandled exception" the program logged.
    void last_words()
    {
        log.line(QStringLiteral("last_page"), top_key());
        for (const QString& l : captured_.lines)
            if (l.contains(QLatin1String("Unhandled exception")))
                log.line(QStringLiteral("unhandled"), l);
            else if (qEnvironmentVariableIsSet("QV_SWEEP_DEBUG"))
                log.line(QStringLiteral("applog"), l);
    }
    // Between two steps: a run that fails nothing keeps a copy of the folders; a run whose chosen
    // call failed keeps one after a promise, and stops once its rules can be judged from the folders.
    void between_steps()
    {
        if (steps_ == 0)
            return;
        if (!failed()) {
            if (qEnvironmentVariableIsEmpty("QV_SWEEP_KIND"))
                checkpoint();
            return;
        }
        // A disk that stays full goes on while something lives in memory only: its later steps are judged
        // there (a failure met once stops: the disk that stays full stands for its later steps).
        if (waiting_.isEmpty() && !(qgetenv("QV_SWEEP_KIND") == "onward" && kept_in_memory())) {
            log.line(QStringLiteral("stop"), QString::number(steps_));
            last_words();
            std::_Exit(0);
        }
        if (std::exchange(promised_, false))
            checkpoint();
    }
    // The end: the last page and each "Unhandled exception" the program logged.
    void end()
    {
        step("end");
        last_words();
    }

    // ---- the person's moves, each tolerant of a page that went elsewhere ----
    void tick(qint64 ms)
    {
        advance(ms);
        if (rt::toast::showing() && rt::toast::text() != last_toast_) {
            last_toast_ = rt::toast::text();
            log.line(QStringLiteral("toast"), plain(last_toast_));
        }
        if (!rt::toast::showing())
            last_toast_.clear();
        // A page that could not be read says why in place of its content.
        const QString unreadable = showing(QStringLiteral("unreadabletext"))
                                       ? plain(find(QStringLiteral("unreadabletext"))->text())
                                       : QString();
        if (unreadable != last_unreadable_ && !unreadable.isEmpty())
            log.line(QStringLiteral("page"), unreadable);
        last_unreadable_ = unreadable;
    }
    bool showing(const QString& name) const
    {
        rt::view* v = find(name);
        return v && v->isVisible() && !v->removed();
    }
    // The text of the box or message showing ("" when none).
    QString shown_box_text() const
    {
        for (const char* name : {"msgboxtext", "messagelabel"})
            if (rt::view* v = find(QString::fromLatin1(name)); v && v->isVisible() && !v->removed())
                return plain(v->text());
        return {};
    }
    // Answers the box showing with OK; false when none shows.
    bool answer_box()
    {
        rt::view* ok = nullptr;
        for (rt::view* v : window().findChildren<rt::view*>())
            if ((v->name() == QLatin1String("btnpositive") || v->name() == QLatin1String("btnok")) && !v->removed() &&
                v->isVisible())
                ok = v;
        if (!ok)
            return false;
        click(ok);
        tick(300);
        return true;
    }
    // Answers the boxes showing with OK, as a person who reads them does.
    void answer_boxes()
    {
        for (int i = 0; i < 6 && answer_box(); ++i) {
        }
    }
    // Answers the message boxes showing (not a dialog that asks for something), one at a time, as a
    // person who reads them does before going on.
    void read_boxes()
    {
        for (int i = 0; i < 6 && !shown_box_text().isEmpty() && answer_box(); ++i) {
        }
    }
    // Taps the view when it shows, after reading the boxes over it (a box's own button is tapped as
    // it shows); false (noted) when it does not, after answering any box.
    bool tap(const QString& name, qint64 ms = 300)
    {
        static const QStringList box_buttons = {QStringLiteral("btnpositive"), QStringLiteral("btnnegative"),
                                                QStringLiteral("btnok"), QStringLiteral("btncancel")};
        if (!box_buttons.contains(name))
            read_boxes();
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
    // Answers the boxes showing one at a time, as a person who reads each; true when one of them told
    // a sign-in kept only until Quorvel closes (known by its title, in the language showing).
    bool read_boxes_kept_for_now()
    {
        const QString kept_for_now = plain(db().translate(QStringLiteral("Signed in for this session only")));
        bool this_run_only = false;
        for (int i = 0; i < 6 && !shown_box_text().isEmpty(); ++i) {
            const rt::view* title = find(QStringLiteral("dialogtitle"));
            this_run_only = this_run_only || (title && plain(title->text()) == kept_for_now);
            tap(QStringLiteral("btnpositive"));
        }
        return this_run_only;
    }
    // Reads the boxes of a flow that ends with its page gone, or with the page's own message, as they
    // come however late on a loaded machine: true when one told a sign-in kept only until Quorvel closes.
    bool read_boxes_until_gone(const char* page)
    {
        bool this_run_only = read_boxes_kept_for_now();
        wait(
            [&] {
                this_run_only = read_boxes_kept_for_now() || this_run_only;
                return (top_key() != QLatin1String(page) && shown_box_text().isEmpty()) ||
                       showing(QStringLiteral("messagelabel"));
            },
            20000);
        return this_run_only;
    }
    // The pages show the person signed in: a promise that the next start finds it so, unless told as
    // kept only until Quorvel closes.
    void promise_sign_in(bool this_run_only)
    {
        if (!this_run_only && starter::get().globalkvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), false))
            promise(QStringLiteral("signed_in"));
    }
    // Ends a run whose chosen call failed after `judge` (which may start the program again): the
    // folders as they stand now are the run's to judge ("checkpoint", then "stop").
    void judge_and_stop(const std::function<void()>& judge)
    {
        checkpoint();
        judge();
        log.line(QStringLiteral("stop"), QString::number(steps_));
        last_words();
        std::_Exit(0);
    }

    // Types into the dialog's field when one shows.
    bool type(const QString& text)
    {
        advance(20);
        if (!input_showing()) {
            read_boxes();
            advance(20);
        }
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
        if (QLatin1String(key) == QLatin1String("Main2"))
            skip_account_page();  // as on a first start
        if (top_key() == QLatin1String(key))
            return true;
        note(QStringLiteral("on %1, not %2").arg(top_key(), QLatin1String(key)));
        return false;
    }
    // A page that closed itself opens the one below, or the main menu, a moment later.
    void await_page()
    {
        for (int i = 0; i < 10 && pagestack::get().count() == 0; ++i)
            tick(300);
    }
    void back_to_menu()
    {
        await_page();
        for (int i = 0; i < 10 && top_key() != QLatin1String("Main2") && pagestack::get().count() > 1; ++i) {
            answer_boxes();
            if (activityclass* a = pagestack::get().current())
                a->finish();
            tick(300);
        }
        answer_boxes();
        // The account page as the only page (a sign-in that did not complete).
        if (pagestack::get().count() == 1 && skip_account_page())
            answer_boxes();
        await_page();
    }
    // The account page showing Skip: Skip, as a person does (noted); false when it does not show.
    bool skip_account_page()
    {
        if (top_key() != QLatin1String("Login") || !showing(QStringLiteral("btnskip")))
            return false;
        note(QStringLiteral("the account page shows: Skip"));
        tap(QStringLiteral("btnskip"));
        return true;
    }
    // Change Player on the Settings page to `name`, then back to the menu.
    void change_player_in_settings(const QString& name)
    {
        if (on("Main2") && tap(QStringLiteral("pnlback2")) && on("SettingsPage") &&
            tap(QStringLiteral("btnchangeplayer"), 50)) {
            if (choices().contains(name)) {
                choose(name);
                tick(300);
                changed(QStringLiteral("player ") + name);
            } else {
                note(QStringLiteral("no %1 among ").arg(name) + choices().join(QLatin1Char(',')));
            }
        }
        back_to_menu();
    }
    // From the page that asks for a player: Ann (1990, current, twelve scores) and Bob.
    void add_ann_and_bob()
    {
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
    // Real time for the loopback server, virtual time standing.
    bool wait(const std::function<bool()>& done, int ms)
    {
        return test::wait_until(
            [&] {
                clock_->run_pending();
                return done();
            },
            ms);
    }

    report log;
    qv::test::log_capture captured_;  // the program's log from the session's start
    QString home_;
    QStringList opened_;  // addresses handed to the system

private:
    std::unique_ptr<desktop_notifications> notes_;
    QMap<QString, oauth_provider> saved_providers_;
    QNetworkAccessManager browser_;
    QString last_toast_;
    QString last_unreadable_;
    int steps_ = 0;
    bool promised_ = false;  // a promise made in the step going on
    QStringList waiting_;    // promises of later the session's next start is to judge
    QElapsedTimer since_start_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};

}  // namespace qv::sweep
