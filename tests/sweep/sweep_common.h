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
// program's log).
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
#include <functional>
#include <memory>
#include <utility>

#include "../app/menu_fixture.h"
#include "accounts/oauth_signin.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "notifications/desktop_notifications.h"
#include "notifications/notificationhelper.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform_ui/desktop.h"
#include "platform_ui/toast.h"
#include "settings/settingspage.h"

namespace qv::sweep {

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
    static constexpr std::pair<unkept, const char*> kinds[] = {{unkept::exclusion, "exclusion"},
                                                               {unkept::hidden_item, "hidden_item"},
                                                               {unkept::saved_place, "saved_place"},
                                                               {unkept::pool, "pool"},
                                                               {unkept::thirds, "thirds"},
                                                               {unkept::export_file, "export_file"},
                                                               {unkept::instructions, "instructions"}};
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
        rt::seed_random(quint32(qHash(QByteArray(name))));
        clock_->set_wall_ticks(start_ticks + 3600000 * ++steps_);
        log.line(QStringLiteral("step"), QString::fromLatin1(name));
        log.line(QStringLiteral("elapsed"), QString::number(since_start_.elapsed()));
    }
    void changed(const QString& what) { log.line(QStringLiteral("change"), what); }
    void note(const QString& what) { log.line(QStringLiteral("note"), what); }
    // What the pages now show as done or as to be done later ("signed_in", "deletion_later",
    // "import_later"): the disk is to bear it out.
    void promise(const QString& what) { log.line(QStringLiteral("promise"), what); }
    // The end: the last page and each "Unhandled exception" the program logged.
    void end(const QStringList& lines)
    {
        step("end");
        log.line(QStringLiteral("last_page"), top_key());
        for (const QString& l : lines)
            if (l.contains(QLatin1String("Unhandled exception")))
                log.line(QStringLiteral("unhandled"), l);
            else if (qEnvironmentVariableIsSet("QV_SWEEP_DEBUG"))
                log.line(QStringLiteral("applog"), l);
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
        await_page();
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
    QString home_;
    QStringList opened_;  // addresses handed to the system

private:
    std::unique_ptr<desktop_notifications> notes_;
    QMap<QString, oauth_provider> saved_providers_;
    QNetworkAccessManager browser_;
    QString last_toast_;
    QString last_unreadable_;
    int steps_ = 0;
    QElapsedTimer since_start_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};

}  // namespace qv::sweep
