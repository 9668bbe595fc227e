// An installation missing its own files (an empty assets folder, a package half removed, a
// damaged catalogue): the start names the folder and the files in a window and ends before it
// takes the data folder; a whole installation starts as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

#include "app/installation.h"
#include "app/single_instance.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/layout.h"
#include "support/build_paths.h"
#include "support/log_capture.h"
#include "support/ui_fixture.h"

using namespace qv;

namespace {

// Builds assets folders with chosen faults out of links to the built ones, and points the
// program's folder lookup at them through QUORVEL_ASSETS.
class installation_test : public test::ui_test {
protected:
    void TearDown() override
    {
        // The variable belongs to the whole process, so it would reach the tests that run after
        // this one; the reset makes the folder be looked up afresh without it.
        qunsetenv("QUORVEL_ASSETS");
        rt::folders::reset();
        ui_test::TearDown();
    }
    // An assets folder of links to the built one's files, less those named; `change` may then
    // put something else in a file's place.
    QString assets_without(const QStringList& left_out, const std::function<void(const QString&)>& change = {})
    {
        const QString built = test::built_assets_dir();
        const QString dir = home() + "/assets";
        EXPECT_TRUE(QDir().mkpath(dir + "/layouts"));
        for (const QString& name : QDir(built).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // "layouts" is made as a real folder and not linked, so that single layouts can be
            // left out and nothing written there lands in the built folder.
            if (name != "layouts" && !left_out.contains(name)) {
                EXPECT_TRUE(QFile::link(built + "/" + name, dir + "/" + name)) << name.toStdString();
            }
        }
        for (const QString& name : QDir(built + "/layouts").entryList(QDir::Files)) {
            // Names in left_out are relative to the assets folder, so a layout is given as
            // "layouts/splash.json", not "splash.json".
            if (!left_out.contains("layouts/" + name)) {
                EXPECT_TRUE(QFile::link(built + "/layouts/" + name, dir + "/layouts/" + name));
            }
        }
        // The change may write only to names that were left out: opening a linked name for writing
        // would go through the link and alter the built file.
        if (change)
            change(dir);
        return dir;
    }
    // The assets with the file at `relative` (linked) replaced by the bytes given.
    QString assets_with(const QString& relative, const QByteArray& bytes)
    {
        // The file is left out first, so the write below creates a new one in the temporary
        // folder. A failed ASSERT in the lambda ends only the lambda; the folder is still returned
        // and the failure reported.
        return assets_without({relative}, [&](const QString& dir) {
            QFile f(dir + "/" + relative);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        });
    }
    static QByteArray whole_file(const QString& relative)
    {
        QFile f(test::built_assets_dir() + "/" + relative);
        // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed
        // open the result is empty.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
        return f.readAll();
    }
    // 500 bytes of a fixed pseudo-random sequence (no JSON, no UTF-8).
    static QByteArray random_bytes()
    {
        QByteArray out;
        // The state of this shift-and-xor generator must not start at zero, or it would stay zero.
        // The fixed start gives the same bytes in each run.
        quint32 x = 2463534242u;
        for (int i = 0; i < 500; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            // Only the low byte is kept: the first round turns the state into 0x2B1F4D63, which
            // adds 0x63.
            out += char(x & 0xFF);
        }
        return out;
    }
    static void use_assets(const QString& dir)
    {
        // The variable is set before the reset, so that the next lookup finds the new folder.
        qputenv("QUORVEL_ASSETS", dir.toUtf8());
        rt::folders::reset();
    }
};

}  // namespace

TEST_F(installation_test, the_files_missing_or_damaged_in_the_assets_folder_are_named)
{
    // Taken from the registry, so a layout added to the program is expected here without a change
    // to this test.
    const QStringList layouts = [] {
        QStringList out;
        for (const QString& name : rt::layout::registered_layouts())
            out << "layouts/" + name + ".json";
        return out;
    }();
    // An empty registry would make the check of the empty folder ask for almost nothing, so one
    // known layout is required first.
    ASSERT_TRUE(layouts.contains("layouts/splash.json"));
    struct install_case {
        const char* name;
        // A function and not a path: most cases build the same "assets" folder, so each may be
        // built only when its round comes.
        std::function<QString()> folder;
        // Compared as a list, so the order counts: the layouts as registered, then norms.db, then
        // percentiles.csv.
        QStringList faulty;
    };
    const install_case cases[] = {
        {"the built assets", [] { return test::built_assets_dir(); }, {}},
        {"an empty folder",
         [this] {
             QDir().mkpath(home() + "/empty");
             return home() + "/empty";
         },
         layouts + QStringList{"norms.db", "percentiles.csv"}},
        {"the splash layout removed",
         [this] { return assets_without({"layouts/splash.json"}); },
         {"layouts/splash.json"}},
        {"the catalogue removed",
         [this] {
             return assets_without({"norms.db", "percentiles.csv"});
         },
         {"norms.db", "percentiles.csv"}},
        {"the catalogue cut to text",
         [this] {
             return assets_without(
                 {"norms.db"}, [](const QString& dir) { rt::files::write_string(dir, "norms.db", "not a database"); });
         },
         {"norms.db"}},
        {"a folder in the catalogue's place",
         [this] { return assets_without({"norms.db"}, [](const QString& dir) { QDir().mkpath(dir + "/norms.db"); }); },
         {"norms.db"}},
        {"the catalogue cut after its first 16 bytes",
         [this] { return assets_with("norms.db", whole_file("norms.db").left(16)); },
         {"norms.db"}},
        {"the catalogue cut after its header",
         [this] { return assets_with("norms.db", whole_file("norms.db").left(4096 + 100)); },
         {"norms.db"}},
        {"the catalogue's last page cut",
         [this] { return assets_with("norms.db", whole_file("norms.db").chopped(1)); },
         {"norms.db"}},
        {"the catalogue copied whole", [this] { return assets_with("norms.db", whole_file("norms.db")); }, {}},
        {"a layout of random bytes",
         [this] { return assets_with("layouts/resultsnew.json", random_bytes()); },
         {"layouts/resultsnew.json"}},
        {"a layout's object unterminated",
         [this] {
             // Two bytes and not one, so that a closing brace followed by a line break goes too.
             return assets_with("layouts/a_menu_pro_eng_0.json",
                                whole_file("layouts/a_menu_pro_eng_0.json").chopped(2));
         },
         {"layouts/a_menu_pro_eng_0.json"}},
        {"a layout of JSON of another shape",
         [this] { return assets_with("layouts/a_menu_pro_eng_0.json", R"({"variants": ["320x568"], "views": {}})"); },
         {"layouts/a_menu_pro_eng_0.json"}},
        {"a layout of a list",
         [this] { return assets_with("layouts/splash.json", "[1, 2, 3]"); },
         {"layouts/splash.json"}},
        {"a layout without the views its page binds",
         [this] { return assets_with("layouts/splash.json", R"({"views": []})"); },
         {"layouts/splash.json"}},
        {"the percentiles of random bytes",
         [this] { return assets_with("percentiles.csv", random_bytes()); },
         {"percentiles.csv"}},
        {"the percentiles with a line that is no number",
         [this] { return assets_with("percentiles.csv", whole_file("percentiles.csv") + "\n100,many\n"); },
         {"percentiles.csv"}},
        {"the percentiles copied whole",
         [this] { return assets_with("percentiles.csv", whole_file("percentiles.csv")); },
         {}},
    };
    for (const install_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Linking fails on a name that exists, so the folder of the round before has to go. This
        // removes the links, not the built files they point to.
        QDir(home() + "/assets").removeRecursively();
        use_assets(c.folder());
        EXPECT_EQ(installation::missing_or_damaged_files(), c.faulty);
    }
}

// The window names the folder, the files (the first of a long list) and what to do, and the start
// ends (build/test-pngs/installation_damaged.png). Before the start the check's time is logged;
// after it, the run takes no more later starts while the window shows.
TEST_F(installation_test, a_damaged_installation_is_told_in_a_window_and_a_whole_one_is_not)
{
    single_instance started;
    ASSERT_TRUE(started.listen());
    QString shown;
    int windows = 0;
    // Starts as true, so the check for false below can pass only if the timer found the window and
    // saw the listening ended.
    bool listening_while_shown = true;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // The window is modal and check_and_tell does not return before it is closed, so a timer
        // has to read and answer it from within.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Counts the looks that found a window; as each one is accepted at once, one window
            // counts once.
            ++windows;
            shown = box->text();
            listening_while_shown = started.is_listening();
            test::save_widget_png("installation_damaged.png", box);
            box->accept();
        }
    });
    look.start(20);
    using installation::check_time;
    for (const check_time when : {check_time::before_start, check_time::after_start}) {
        // A new capture in each round, so the line logged before the start cannot be taken for one
        // logged after it.
        test::log_capture log;
        use_assets(test::built_assets_dir());
        EXPECT_TRUE(installation::check_and_tell(when, &started));
        EXPECT_EQ(windows, 0);
        EXPECT_TRUE(started.is_listening());
        // Both checks pass without a window, but only the one before the start logs its time.
        EXPECT_EQ(log.has("The installation's check took"), when == check_time::before_start);
    }

    QDir().mkpath(home() + "/empty");
    use_assets(home() + "/empty");
    EXPECT_FALSE(installation::check_and_tell(check_time::after_start, &started));
    EXPECT_EQ(windows, 1);
    EXPECT_FALSE(listening_while_shown);
    // Takes out the invisible marks, the zero-width space and the two that isolate a path's
    // direction, so that the path can be found as plain text.
    const QString plain = QString(shown).remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069));
    EXPECT_TRUE(plain.contains("its installation is damaged")) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QDir::toNativeSeparators(home() + "/empty"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains("layouts/")) << plain.toStdString();
    // The empty folder lacks every layout, which is enough for the list to be cut short with a
    // count.
    EXPECT_TRUE(plain.contains(QRegularExpression("and \\d+ more"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains("QUORVEL_ASSETS names that folder")) << plain.toStdString();
    // With the variable unset the advice changes from naming it to installing again. The text is
    // asked for directly, so no window opens.
    qunsetenv("QUORVEL_ASSETS");
    EXPECT_TRUE(installation::damaged_text({"norms.db"}).contains("Install Quorvel again"));
}

// The program itself: with an empty assets folder it shows its window instead of a blank one, and
// takes nothing in the data folder.
TEST_F(installation_test, the_program_with_an_empty_assets_folder_says_so_and_takes_no_data_folder)
{
    QDir().mkpath(home() + "/empty");
    const QString data = home() + "/data";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", data);
    env.insert("QUORVEL_ASSETS", home() + "/empty");
    // Lets the program open its window on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess run;
    run.setProcessEnvironment(env);
    // Both output channels are read as one, so it does not matter which of them the log is written
    // to.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(test::binary_path("quorvel"), {});
    ASSERT_TRUE(run.waitForStarted(10000));
    QByteArray out;
    // Waits up to 200 times 100 ms, about 20 seconds, and stops as soon as the message is there.
    for (int i = 0; i < 200 && !out.contains("The installation is damaged"); ++i) {
        run.waitForReadyRead(100);
        out += run.readAll();
    }
    // Its window shows until the person closes it.
    const bool showing = !run.waitForFinished(1000);
    run.kill();
    run.waitForFinished(10000);
    out += run.readAll();
    EXPECT_TRUE(out.contains("The installation is damaged")) << out.toStdString();
    EXPECT_TRUE(out.contains("layouts/splash.json")) << out.toStdString();
    EXPECT_TRUE(showing) << out.toStdString();
    // Together with the two files below this shows that the start ended at the check, before it
    // took the lock or wrote settings.
    EXPECT_FALSE(out.contains("Start-up: ")) << out.toStdString();
    EXPECT_FALSE(QFile::exists(data + "/quorvel.lock"));
    EXPECT_FALSE(QFile::exists(data + "/qvsettings.txt"));
}

// The program itself with one file damaged: the window names it (the log lists what it lists), the
// person's OK ends the start with exit code 1, and nothing of the data folder is taken; the whole
// installation still starts.
TEST_F(installation_test, the_program_with_a_damaged_file_names_it_and_ends_with_exit_code_1)
{
    struct damage_case {
        const char* name;
        QString file;  // relative to the assets folder; empty: none damaged
        QByteArray bytes;
    };
    const damage_case cases[] = {
        {"a layout of random bytes", "layouts/resultsnew.json", random_bytes()},
        {"a layout's object unterminated", "layouts/a_menu_pro_eng_0.json",
         whole_file("layouts/a_menu_pro_eng_0.json").chopped(2)},
        {"a layout of JSON of another shape", "layouts/a_menu_pro_eng_0.json", R"({"views": "none"})"},
        {"the catalogue cut after 16 bytes", "norms.db", whole_file("norms.db").left(16)},
        {"percentiles that do not parse", "percentiles.csv", random_bytes()},
        {"a whole installation", QString(), {}},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders start empty in each round: old links would make the linking fail, and a
        // lock or settings file left in the data folder would spoil the checks below.
        QDir(home() + "/assets").removeRecursively();
        const QString assets = c.file.isEmpty() ? assets_without({}) : assets_with(c.file, c.bytes);
        const QString data = home() + "/data";
        QDir(data).removeRecursively();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEL_HOME", data);
        env.insert("QUORVEL_ASSETS", assets);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // With these two set, a damaged round is expected to end by itself, unlike the test above,
        // where the program has to be killed.
        env.insert("QUORVEL_TESTING", "1");
        env.insert("QUORVEL_TEST_CLOSE_WINDOW", "1");
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(test::binary_path("quorvel"), {});
        ASSERT_TRUE(run.waitForStarted(10000));
        QByteArray out;
        // Ends at the first page, at the program's end, or after 300 waits of 100 ms, whichever
        // comes first.
        for (int i = 0; i < 300 && run.state() == QProcess::Running && !out.contains("first page shown"); ++i) {
            run.waitForReadyRead(100);
            out += run.readAll();
        }
        // The state is asked first, because waitForFinished returns false for a process that has
        // already ended.
        const bool ended = run.state() != QProcess::Running || run.waitForFinished(3000);
        if (!ended) {
            // The whole installation may run on after its first page; it is stopped here so that
            // nothing keeps using the folders.
            run.kill();
            run.waitForFinished(10000);
        }
        out += run.readAll();
        if (c.file.isEmpty()) {
            EXPECT_TRUE(out.contains("first page shown")) << out.toStdString();
            EXPECT_FALSE(out.contains("The installation is damaged")) << out.toStdString();
            // The checks below are for damaged rounds only; a whole installation has no exit code
            // to compare, as it may have been killed.
            continue;
        }
        // Comes before the exit checks, since a program killed above would report a crash and not
        // its own code.
        ASSERT_TRUE(ended) << out.toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 1) << out.toStdString();
        // The count must be 1 and the line must end right after the file's name, so a second file
        // named by mistake fails the match. The name is escaped because its dot would match any
        // character.
        const QRegularExpression told(
            "The installation is damaged: 1 files missing, unreadable or damaged in [^\n]*: " +
            QRegularExpression::escape(c.file) + "\n");
        EXPECT_TRUE(QString::fromUtf8(out).contains(told)) << out.toStdString();
        EXPECT_FALSE(out.contains("Start-up: ")) << out.toStdString();
        EXPECT_FALSE(QFile::exists(data + "/quorvel.lock"));
        EXPECT_FALSE(QFile::exists(data + "/qvsettings.txt"));
    }
}
