// Crash reports: written by the signal handler of a process that really faults, offered at the
// next start over the current page, handed to the mail client compressed; and the breadcrumb.
#include <zlib.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include "accounts/server_config.h"
#include "crashreport/crash_reporter.h"
#include "crashreport/crashreport.h"
#include "crashreport/encryptdecrypt.h"
#include "data/appstate.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/appearance.h"
#include "platform_ui/desktop.h"
#include "platform_ui/word_breaks.h"
#include "support/build_paths.h"
#include "support/failing_writes.h"
#include "support/fixtures.h"
#include "support/sanitizers.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

QByteArray gunzip(const QByteArray& in)
{
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK)
        return {};
    QByteArray out(1 << 20, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int r = inflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    inflateEnd(&zs);
    return r == Z_STREAM_END ? out : QByteArray();
}

class crash_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        saved_helpdesk_ = server_config::get().helpdeskemail;
        server_config::get().helpdeskemail = QStringLiteral("help@quorvel.invalid");
        encryptdecrypt::get().globals();
        crashreport::get().globals();
        rt::desktop::set_url_opener([this](const QString& url) {
            opened << url;
            return mail_opens;
        });
        rt::set_log_quiet(true);
        rt::set_log_sink([this](int id, const QString& text, QRgb) {
            if (id >= 950 && id < 980)
                log_lines << text;
        });
        owner = new rt::sub_host;
        push_page(owner);
    }
    void TearDown() override
    {
        rt::set_log_sink(nullptr);
        rt::set_log_quiet(false);
        rt::desktop::set_url_opener(nullptr);
        rt::appearance::force_os_version(std::nullopt);
        server_config::get().helpdeskemail = saved_helpdesk_;
        encryptdecrypt::get().globals();
        crashreport::get().globals();
        ui_test::TearDown();
        delete owner;
    }

    // Runs the helper, which installs the handler in this home and faults as asked.
    QProcess::ExitStatus crash(const QString& mode)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVEL_HOME"), home());
        p.setProcessEnvironment(env);
        p.start(test::binary_path(QStringLiteral("tests/dataimport/qv_crash_helper")), {mode});
        EXPECT_TRUE(p.waitForFinished(30000)) << mode.toStdString();
        return p.exitStatus();
    }
    static QString reports_dir() { return crash_reporter::reports_folder(); }
    static QStringList reports() { return crash_reporter::shared().stored_reports(); }
    void write_reports(int n)
    {
        QDir().mkpath(reports_dir());
        for (int i = 0; i < n; ++i)
            rt::files::write_string(reports_dir(), QStringLiteral("crash-17000000%1-1.txt").arg(i),
                                    QStringLiteral("report %1").arg(i));
    }
    // The next start: the main menu sets the reporter up and offers the reports.
    rt::handle<bool> next_start()
    {
        crashreport::get().createreporter();
        rt::handle<bool> h = crashreport::get().sendreportsifneeded(owner);
        settle();
        return h;
    }
    bool offered() const
    {
        rt::view* text = find(QStringLiteral("msgboxtext"));
        return text && text->text() == QLatin1String(crashreport::question);
    }

    rt::sub_host* owner = nullptr;
    QStringList opened;
    bool mail_opens = true;  // whether a mail program opens for what the reporter hands over
    QStringList log_lines;

private:
    QString saved_helpdesk_;
};

}  // namespace

TEST_F(crash_test, real_faults_leave_reports_that_the_next_start_offers_and_mails_compressed)
{
    QV_SKIP_UNDER_SANITIZERS("the sanitizers report the faults themselves");
    rt::files::write_string(rt::folders::documents(), "debugline.txt", "12;Games;play");
    const struct {
        const char* mode;
        const char* signal;
    } cases[] = {{"segv", "Signal: 11 (SIGSEGV)"},
                 {"abort", "Signal: 6 (SIGABRT)"},
                 {"fpe", "Signal: 8 (SIGFPE)"},
                 {"ill", "Signal: 4 (SIGILL)"}};
    QStringList texts;
    for (const auto& c : cases) {
        const QStringList before = reports();
        EXPECT_EQ(crash(c.mode), QProcess::CrashExit) << c.mode;
        QStringList now = reports();
        for (const QString& b : before)
            now.removeAll(b);
        ASSERT_EQ(now.size(), 1) << c.mode;
        const QString report = rt::files::read_string(reports_dir(), now.first());
        EXPECT_TRUE(report.startsWith("Quorvel crash report\nVersion: helper\n")) << report.toStdString();
        EXPECT_TRUE(report.contains(c.signal)) << report.toStdString();
        EXPECT_TRUE(report.contains("Last code position: 12;Games;play\n"));
        EXPECT_TRUE(report.contains("Backtrace:\n"));
        EXPECT_TRUE(report.contains("qv_crash_helper")) << report.toStdString();
        texts << report;
    }
    EXPECT_EQ(QFileInfo(reports_dir()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    rt::handle<bool> h = next_start();
    ASSERT_TRUE(offered());
    EXPECT_TRUE(log_lines.contains("Number of reports: 4"));
    save_png("crash_report_offered.png");
    click("btnpositive");
    settle();
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.result());

    // The mail: recipient, subject and body with the last run's breadcrumb; then the folder.
    ASSERT_EQ(opened.size(), 2);
    const QUrl mail(opened[0]);
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "help@quorvel.invalid");
    const QUrlQuery q(mail);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Quorvel Pro - Crash Report");
    const QString body = q.queryItemValue("body", QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith("This is a crash report.  Please add any details"));
    EXPECT_TRUE(body.endsWith("\n\n\n\n\n\nTechnical crash data: 12;Games;play")) << body.toStdString();
    const QString folder = QUrl(opened[1]).toLocalFile();
    EXPECT_EQ(folder, crash_reporter::outgoing_folder());

    // One compressed attachment per report, named by the pattern; the reports themselves go.
    const QStringList attached = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(attached, (QStringList{"crash-report-1.txt.gz", "crash-report-2.txt.gz", "crash-report-3.txt.gz",
                                     "crash-report-4.txt.gz"}));
    QStringList unpacked;
    for (const QString& a : attached)
        unpacked << QString::fromUtf8(gunzip(rt::files::read_bytes(folder, a)));
    std::sort(unpacked.begin(), unpacked.end());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(unpacked, texts);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(log_lines.contains("Sent 4 reports"));

    // The write test ran after the prompt and left the breadcrumb empty.
    EXPECT_EQ(encryptdecrypt::get().getlastline(), "");
    EXPECT_TRUE(encryptdecrypt::get().loggingenabled);

    // The next start asks nothing.
    rt::handle<bool> again = next_start();
    EXPECT_TRUE(again.done());
    EXPECT_FALSE(offered());
    EXPECT_TRUE(log_lines.contains("Number of reports: 0"));
}

TEST_F(crash_test, no_deletes_the_reports_and_the_prompt_does_not_come_back)
{
    write_reports(2);
    rt::handle<bool> h = next_start();
    ASSERT_TRUE(offered());
    click("btncancel");
    settle();
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    next_start();
    EXPECT_FALSE(offered());
}

// Reports the mail cannot take (the address is not plain, no mail program opens) are told to the
// person who chose to send them, in the person's language, and kept for the next start.
TEST_F(crash_test, reports_that_could_not_be_handed_over_are_told_and_kept_for_the_next_start)
{
    const struct {
        const char* name;
        const char* address;
        bool opens;
        const char* told;
    } cases[] = {
        {"an address that is not plain", "help@x?cc=other@evil.example", true, crash_reporter::no_address_text},
        {"no mail program", "help@quorvel.invalid", false, crash_reporter::no_mail_program_text},
    };
    dbclass& db = appstate::get().db;
    appstate::get().globalkvs.open_in_memory();  // the language's rows are read as at a start
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int lang : {1, 2}) {
            db.langno = lang;
            db.loadlanguagemaps();
            write_reports(1);
            server_config::get().helpdeskemail = QString::fromLatin1(c.address);
            mail_opens = c.opens;
            next_start();
            ASSERT_TRUE(offered());
            click("btnpositive");
            settle();
            if (!c.opens)
                EXPECT_EQ(opened.size(), 1);
            else
                EXPECT_TRUE(opened.isEmpty());  // an address that is not plain opens nothing
            opened.clear();
            EXPECT_FALSE(log_lines.filter("Failed to send reports: ").isEmpty());
            rt::view* box = find(QStringLiteral("msgboxtext"));
            ASSERT_NE(box, nullptr);
            const QString told = rt::without_break_marks(box->text());
            QString english = QString::fromLatin1(c.told);
            QString translated = db.translate(english);
            if (!c.opens) {  // where the report stays is named
                english = english.arg(misc::shown_path(reports_dir()));
                translated = translated.arg(misc::shown_path(reports_dir()));
                EXPECT_TRUE(QDir(crash_reporter::outgoing_folder()).entryList(QDir::Files).isEmpty());
            }
            EXPECT_EQ(told, rt::without_break_marks(translated)) << told.toStdString();
            english = rt::without_break_marks(english);
            if (lang == 1)
                EXPECT_EQ(told, english);
            else
                EXPECT_NE(told, english);  // a row of its own in the person's language
            if (!c.opens)
                save_png(QStringLiteral("crash_report_no_mail_program_%1.png").arg(lang));
            click("btnpositive");
            settle();
            EXPECT_EQ(reports().size(), 1);
        }
    }
    db.langno = 1;
    db.loadlanguagemaps();
    server_config::get().helpdeskemail = QStringLiteral("help@quorvel.invalid");
    mail_opens = true;
    next_start();
    EXPECT_TRUE(offered());
}

// The desktop's own launcher decides: a report is sent only when a mail program took it (the
// launcher ended with success, or still runs with the mail program it started); a launcher that
// ends with a failure (no mail program, exit 3) or is missing leaves the report, told.
TEST_F(crash_test, only_a_mail_program_that_took_the_report_sends_it)
{
    rt::desktop::set_url_opener(nullptr);
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    const QString running = bin.filePath("running"), go = bin.filePath("go");
    const struct {
        const char* name;
        const char* script;  // the launcher's body; none: no launcher on the PATH
        bool sent;
    } cases[] = {
        {"no mail program", "exit 3", false},
        {"the launcher fails", "kill -9 $$", false},
        {"no launcher", nullptr, false},
        {"handed over", "exit 0", true},
        {"still running with the mail program",
         "touch \"$QV_RUNNING\"; while [ ! -e \"$QV_GO\" ]; do sleep 0.02; done; rm -f \"$QV_RUNNING\"", true},
    };
    qputenv("QV_RUNNING", running.toLocal8Bit());
    qputenv("QV_GO", go.toLocal8Bit());
    const auto answered = [&] {
        settle();
        return find(QStringLiteral("msgboxtext")) || !log_lines.filter("Sent ").isEmpty();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin.filePath("xdg-open"));
        QFile::remove(go);
        if (c.script) {
            rt::files::write_string(bin.path(), "xdg-open", QStringLiteral("#!/bin/sh\n") + c.script + "\n");
            QFile::setPermissions(bin.filePath("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Only the launcher's folder (and the shell's tools): no other xdg-open is found.
        qputenv("PATH", bin.path().toLocal8Bit() + (c.script ? QByteArray(":/bin:/usr/bin") : QByteArray()));
        write_reports(1);
        log_lines.clear();
        next_start();
        ASSERT_TRUE(offered());
        click("btnpositive");
        const bool lingers = QByteArray(c.script ? c.script : "").contains("QV_GO");
        if (lingers) {  // the launcher still runs once the settle time has passed: it started the mail program
            ASSERT_TRUE(test::wait_until([&] { return QFileInfo::exists(running); }, 10000));
            settle();
            EXPECT_FALSE(answered());
            advance(rt::desktop::mail_settle_ms);
        }
        EXPECT_TRUE(test::wait_until(answered, 10000));
        if (c.sent) {
            EXPECT_TRUE(reports().isEmpty());
            EXPECT_TRUE(log_lines.contains("Sent 1 reports"));
            EXPECT_EQ(QDir(crash_reporter::outgoing_folder()).entryList(QDir::Files).size(), 1);
            EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
        } else {
            EXPECT_EQ(reports().size(), 1);
            EXPECT_TRUE(QDir(crash_reporter::outgoing_folder()).entryList(QDir::Files).isEmpty());
            rt::view* box = find(QStringLiteral("msgboxtext"));
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(
                rt::without_break_marks(box->text()).contains(rt::without_break_marks(misc::shown_path(reports_dir()))))
                << box->text().toStdString();
            click("btnpositive");
            settle();
            crash_reporter::shared().delete_all();
        }
        if (lingers) {  // the mail program closes: the launcher ends before the next case
            rt::files::write_string(bin.path(), "go", "1");
            EXPECT_TRUE(test::wait_until([&] { return !QFileInfo::exists(running); }, 10000));
            test::wait_until([] { return false; }, 300);  // its end is taken in
            settle();
        }
    }
    qputenv("PATH", path);
}

// A person who chose to send them is told when the attachment cannot be written; they stay.
TEST_F(crash_test, an_attachment_the_full_disk_refuses_is_told_and_the_reports_stay)
{
    write_reports(1);
    next_start();
    ASSERT_TRUE(offered());
    {
        test::failing_writes full(rt::files::write_step::write, ENOSPC);
        click("btnpositive");
        settle();
        EXPECT_GT(full.seen(), 0);
    }
    EXPECT_TRUE(opened.isEmpty());
    rt::view* box = find(QStringLiteral("msgboxtext"));
    ASSERT_NE(box, nullptr);
    const QString told = rt::without_break_marks(box->text());
    EXPECT_TRUE(told.contains(QStringLiteral("could not be made ready for your mail"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("full"))) << told.toStdString();
    EXPECT_EQ(reports().size(), 1);
}

// An attachment whose folder's sync alone fails is in place: the mail opens and the reports go.
TEST_F(crash_test, an_attachment_whose_folder_sync_alone_fails_is_sent)
{
    write_reports(2);
    next_start();
    ASSERT_TRUE(offered());
    test::failing_writes folder_sync(rt::files::write_step::sync_folder, EIO);
    click("btnpositive");
    settle();
    EXPECT_GT(folder_sync.seen(), 0);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QDir(crash_reporter::outgoing_folder()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(log_lines.contains("Sent 2 reports"));
}

TEST_F(crash_test, the_write_test_lets_breadcrumbs_through_from_version_15)
{
    struct version_case {
        int os;
        bool passed;
        QString file_after;
    };
    for (const version_case& c : {version_case{14, false, ""}, version_case{15, true, "12;Games;play"},
                                  version_case{17, true, "12;Games;play"}}) {
        rt::appearance::force_os_version(c.os);
        encryptdecrypt& e = encryptdecrypt::get();
        e.globals();
        e.loggingenabled = true;
        e.benchmark();
        EXPECT_EQ(e.benchmarkpassed, c.passed) << c.os;
        EXPECT_EQ(e.getlastline(), "") << c.os;  // the test wrote and then cleared the file
        e.lastcodeline(12, "Games", "  play  ");
        EXPECT_EQ(e.getlastline(), c.file_after) << c.os;
        e.clearlastline();
    }
}

TEST_F(crash_test, breadcrumbs_are_written_only_while_logging_is_on)
{
    encryptdecrypt& e = encryptdecrypt::get();
    EXPECT_EQ(e.getlastline(), "");  // no file yet
    e.benchmarkpassed = true;
    e.lastcodeline(3, "Main", "start");
    EXPECT_FALSE(rt::files::exists(rt::folders::documents(), "debugline.txt"));
    e.loggingenabled = true;
    e.lastcodeline(3, "Main", "start");
    EXPECT_EQ(e.getlastline(), "3;Main;start");
    EXPECT_TRUE(crashreport::message_text().endsWith("Technical crash data: 3;Main;start"));
    QFile::remove(rt::folders::documents() + "/debugline.txt");
    EXPECT_TRUE(crashreport::message_text().endsWith("Technical crash data: "));
}

TEST_F(crash_test, base64_gives_texts_back_unchanged)
{
    for (const QString& s : {QString(), QStringLiteral("a"), QStringLiteral("Grüße, 世界 ✓"), QStringLiteral("x\ny")})
        EXPECT_EQ(encryptdecrypt::base64decode(encryptdecrypt::base64encode(s)), s);
    EXPECT_EQ(encryptdecrypt::base64encode("Grüße"), "R3LDvMOfZQ==");
    EXPECT_EQ(encryptdecrypt::base64encode(""), "");
}
