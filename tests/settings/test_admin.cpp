/*
 * Drives the admin page and its table viewer by clicks on named controls, then reads the outcome
 * from the database, the run's globals, the log or the disk. A test that needs rows adds them
 * before it opens the page, and lets the event loop settle where an action finishes later. Pages,
 * settings and the account object are singletons shared between tests, so several values changed
 * there are put back, by TearDown or by the test itself. Results without a control of their own
 * are read from a log_capture, which has to exist before the click that writes the line.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "accounts/dbuseraccount.h"
#include "data/appstate.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "platform/folders.h"
#include "platform/sql.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/hud.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/table_view.h"
#include "settings/adminactivity.h"
#include "settings_fixture.h"
#include "support/failing_writes.h"

namespace qv::test {
namespace {

class admin_test : public settings_test {
protected:
    void TearDown() override
    {
        // The menu test leaves MenuType at 3 and the tile swap on. Both sit in a singleton, so
        // without this reset the next test in the same process would start with them.
        globalvars::get().remotecfgdata.MenuType = 0;
        globalvars::get().remotecfgdata.SwapTCAndGamesList = false;
        dbtableviewer::get().tabletoview.clear();
        settings_test::TearDown();
    }
    // The condition is appended directly to the table name, so it must begin with a space, as "
    // WHERE SYNCED='NO'" does. The default null string adds nothing and counts the whole table.
    int count(const QString& where = QString())
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES") + where).toInt();
    }
    // Returns the first visible file dialog, or null when none shows. Callers assert the pointer
    // before using it, and the in-memory test takes null as proof that no dialog was offered.
    QFileDialog* file_dialog() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                return d;
        // A dialog embedded as a plain child is not a top-level widget, so the window's
        // descendants are searched as well. The list holds nothing but QFileDialogs, which makes
        // the static_cast below valid.
        for (QWidget* w : window().findChildren<QFileDialog*>())
            if (w->isVisible())
                return static_cast<QFileDialog*>(w);
        return nullptr;
    }
};

TEST_F(admin_test, the_menu_design_and_the_tile_swap_change_for_the_run_only)
{
    // Set before the page opens, because the page reads it into the drop-down as it builds.
    // Starting at 2 leaves one item below, so a single Key_Down moves the choice to 3.
    globalvars::get().remotecfgdata.MenuType = 2;
    open(QStringLiteral("AdminActivity"));
    adminactivity& a = adminactivity::get();
    ASSERT_TRUE(a.xpcombobox_menutype);
    EXPECT_EQ(a.xpcombobox_menutype->items(), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(a.xpcombobox_menutype->selected_index(), 2);
    // The key goes to the QComboBox inside the drop-down, so the change reaches MenuType through
    // the control's own signals, as a person's would.
    QComboBox* combo = a.xpcombobox_menutype->findChild<QComboBox*>();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    settle();
    EXPECT_EQ(globalvars::get().remotecfgdata.MenuType, 3);
    click(QStringLiteral("xpswitch_swaptcgl"));
    EXPECT_TRUE(globalvars::get().remotecfgdata.SwapTCAndGamesList);
    // A rebuild reads the values back into the controls.
    resize_window(667, 375);
    EXPECT_EQ(a.xpcombobox_menutype->selected_index(), 3);
    EXPECT_TRUE(a.xpswitch_swaptcgl->value());
}

TEST_F(admin_test, local_scores_are_deleted_or_marked_unsent_for_every_player)
{
    // add_scores stores the rows as SYNCED 'YES', three for ID-1 and three for ID-2. Six rows with
    // 'NO' therefore show that the button reached both players. Marking comes first because the
    // deletion leaves nothing to mark.
    add_scores(6);
    open(QStringLiteral("AdminActivity"));
    click(QStringLiteral("swiftbutton_markunsyncd"));
    EXPECT_EQ(count(QStringLiteral(" WHERE SYNCED='NO'")), 6);
    click(QStringLiteral("swiftbutton_dellocalscores"));
    EXPECT_EQ(count(), 0);
}

TEST_F(admin_test, the_viewer_shows_a_table_a_page_at_a_time_and_back_returns)
{
    // 250 rows make two full pages of 100 and a last one of 50. Pages count from 0, so
    // show_page(2) is the last of the three.
    add_scores(250);
    open(QStringLiteral("AdminActivity"));
    click(QStringLiteral("swiftbutton_showscores"));
    advance(500);
    ASSERT_TRUE(showing(QStringLiteral("DbTableViewer")));
    rt::table_view* t = dbtableviewer::get().xptable1;
    ASSERT_TRUE(t);
    EXPECT_EQ(t->columns(),
              (QStringList{"GAME", "NAME", "GAMENAME", "SCORE1", "UNIQUEID", "REACTIONTIME", "GAMEDATE"}));
    EXPECT_EQ(t->row_count(), 250);
    EXPECT_EQ(t->shown_rows(), t->rows_per_page());
    EXPECT_EQ(t->page_count(), 3);
    t->show_page(2);
    EXPECT_EQ(t->shown_rows(), 50);
    EXPECT_EQ(t->row(0).value(0), QStringLiteral("MATHFLOW"));
    save_png(QStringLiteral("admin_table_scores.png"));
    click(QStringLiteral("btnback"));
    EXPECT_TRUE(showing(QStringLiteral("AdminActivity")));

    click(QStringLiteral("swiftbutton_showgamers"));
    advance(500);
    EXPECT_EQ(dbtableviewer::get().xptable1->columns(), (QStringList{"NAME", "UNIQUEID", "YOB", "AGE"}));
    EXPECT_EQ(dbtableviewer::get().xptable1->row(0).value(0), QStringLiteral("Ann"));
}

TEST_F(admin_test, an_unknown_table_shows_no_columns_and_no_rows)
{
    // A null name, a real table's name in the wrong case and a name with SQL behind it must all
    // end in an empty table, so only an exact known name may select columns.
    for (const QString& name : {QString(), QStringLiteral("scores"), QStringLiteral("SCORES; DROP TABLE SCORES")}) {
        open_with(QStringLiteral("DbTableViewer"), tableviewdata{name});
        rt::table_view* t = dbtableviewer::get().xptable1;
        ASSERT_TRUE(t) << name.toStdString();
        EXPECT_TRUE(t->columns().isEmpty());
        EXPECT_EQ(t->row_count(), 0);
        click(QStringLiteral("btnback"));
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(admin_test, the_account_is_deleted_only_after_a_yes)
{
    open(QStringLiteral("AdminActivity"));
    {
        // This capture ends with its block, so the refused question and the confirmed one are each
        // judged by their own log lines.
        log_capture log;
        click(QStringLiteral("swiftbutton_deleteaccount"));
        click(QStringLiteral("btncancel"));
        EXPECT_FALSE(log.has(QStringLiteral("deleting the account")));
    }
    log_capture log;
    click(QStringLiteral("swiftbutton_deleteaccount"));
    save_png(QStringLiteral("admin_delete_question.png"));
    click(QStringLiteral("btnpositive"));
    EXPECT_TRUE(log.has(QStringLiteral("deleting the account")));
}

// A deletion that did not happen says why: no server in this installation, or one that could not be
// reached (nothing listens at its address).
TEST_F(admin_test, a_deletion_that_fails_says_whether_the_server_was_reached)
{
    struct failure {
        const char* name;
        QString urlstart;
        QString said;
    };
    const failure failures[] = {
        {"no server", QString(), QStringLiteral("This installation has no account server.")},
        {"unreachable", QStringLiteral("http://127.0.0.1:9/qv_scripts/quorvel"),
         QStringLiteral("The server could not be reached. Your account was not deleted. Please try again later.")},
    };
    // The address is swapped while the page stays open, and put back after the loop. The checks in
    // between are EXPECTs, which do not leave the function, so a failed one still reaches that
    // line.
    const QString before = dbuseraccount::instance().urlstart;
    open(QStringLiteral("AdminActivity"));
    for (const failure& f : failures) {
        dbuseraccount::instance().urlstart = f.urlstart;
        click(QStringLiteral("swiftbutton_deleteaccount"));
        // This tap says yes to the question. The same button name at the end of the round
        // dismisses the failure message, so the next round starts without a box in the way.
        click(QStringLiteral("btnpositive"));
        const auto said = [this] {
            rt::view* text = find(QStringLiteral("msgboxtext"));
            return text && text->isVisible() ? text->text() : QString();
        };
        // The answer arrives later, so the text is polled for up to 30 seconds. said() gives an
        // empty string while no box is visible, which matches neither expected message.
        EXPECT_TRUE(test::wait_until([&] { return said() == f.said; }, 30000))
            << f.name << ": " << said().toStdString();
        EXPECT_FALSE(rt::hud::showing()) << f.name;
        // f is a reference into the array, so its address identifies the last element. A loop by
        // value would compare a copy's address and never match.
        if (&f == std::end(failures) - 1)
            save_png(QStringLiteral("admin_delete_unreachable.png"));
        click(QStringLiteral("btnpositive"));
    }
    dbuseraccount::instance().urlstart = before;
}

TEST_F(admin_test, the_shared_database_is_a_consistent_copy_with_every_score)
{
    add_scores(12);
    open(QStringLiteral("AdminActivity"));
    log_capture log;
    click(QStringLiteral("swiftbutton_senddb"));
    QFileDialog* d = file_dialog();
    ASSERT_TRUE(d);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("gamedb.db"));
    d->setDirectory(out.path());  // the proposed name stays
    // QFileDialog declares accept() protected, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(d, "accept");
    settle();
    advance(100);
    EXPECT_TRUE(log.has(QStringLiteral("Success: true")));
    EXPECT_TRUE(log.has(QStringLiteral("database saved as ") + target));
    // The saved file is opened as a database in its own right and queried, so rows missing from
    // the copy would show as a count other than 12.
    rt::sql copy;
    copy.initialize(out.path(), QStringLiteral("gamedb.db"), false);
    EXPECT_EQ(copy.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 12);
}

// A copy the disk refuses where the person chose is told with its cause, never taken as a cancelled
// dialog; one whose new bytes stand (only the folder's sync failed) is made.
TEST_F(admin_test, a_shared_database_the_disk_refuses_is_told_with_its_cause)
{
    add_scores(3);
    // Each case names the write step that fails, the errno it reports and the message expected,
    // where %1 stands for the chosen folder as the page shows it.
    const struct {
        const char* name;
        rt::files::write_step step;
        int code;
        const char* told;  // "" when the copy is made
    } cases[] = {
        {"full disk", rt::files::write_step::write, ENOSPC,
         "The copy of the database was not saved. The disk that holds %1 is full."},
        {"failing disk", rt::files::write_step::sync, EIO,
         "The copy of the database was not saved. The disk failed to read or write %1."},
        {"folder not synced", rt::files::write_step::sync_folder, EIO, ""},
    };
    open(QStringLiteral("AdminActivity"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each round, so a gamedb.db made in one case cannot be mistaken for the
        // result of another.
        QTemporaryDir out;
        log_capture log;
        click(QStringLiteral("swiftbutton_senddb"));
        QFileDialog* d = file_dialog();
        ASSERT_TRUE(d);
        d->setDirectory(out.path());
        {
            // The failure lasts only for this block. settle() stays inside it so that work started
            // by accept() still meets the failure, while later writes such as the picture fall
            // outside.
            test::failing_writes refused(c.step, c.code);
            QMetaObject::invokeMethod(d, "accept");
            settle();
        }
        advance(100);
        rt::view* text = find(QStringLiteral("msgboxtext"));
        const QString told = text && text->isVisible() ? text->text() : QString();
        if (*c.told) {
            EXPECT_EQ(told, QString::fromUtf8(c.told).arg(misc::shown_path(out.path())));
            EXPECT_TRUE(log.has(QStringLiteral("Success: false")));
            EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("gamedb.db"))));
            save_png(QStringLiteral("admin_copy_not_saved.png"));
            click(QStringLiteral("btnpositive"));
        } else {
            EXPECT_EQ(told, QString());
            EXPECT_TRUE(log.has(QStringLiteral("Success: true")));
            EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("gamedb.db"))).size() > 0);
        }
    }
}

// A run that keeps its data in memory shares no copy: the memory is not the data, and the file is
// another program's.
TEST_F(admin_test, a_run_that_keeps_its_data_in_memory_shares_no_database)
{
    add_scores(12);
    dbclass& data = appstate::get().db;
    data.keep_in_memory_this_run(dbclass::setup_problem::in_use, QStringLiteral("database is locked"));
    // Runs after the switch to memory, so that the tables exist in the database the page is about
    // to use.
    dbclass::upgrade_gamedb_schema(data.sql1);
    open(QStringLiteral("AdminActivity"));
    log_capture log;
    click(QStringLiteral("swiftbutton_senddb"));
    settle();
    EXPECT_EQ(file_dialog(), nullptr);
    EXPECT_TRUE(log.has(QStringLiteral("database not shared: this run keeps its data in memory")));
    EXPECT_TRUE(log.has(QStringLiteral("Success: false")));
    // The choice is kept by folder and file name in a static call, not in an object of this test,
    // so it has to be turned off here for the tests that follow.
    rt::sql::keep_in_memory(rt::folders::documents(), QStringLiteral("gamedb.db"), false);
}

TEST_F(admin_test, the_error_buttons_raise_errors_the_page_survives)
{
    open(QStringLiteral("AdminActivity"));
    adminactivity& a = adminactivity::get();
    // The handlers are called directly, not clicked: EXPECT_ANY_THROW must catch the exception in
    // its own call stack, and Qt does not support exceptions passing through its event dispatch.
    EXPECT_ANY_THROW(a.swiftbutton_testcrash_click());
    EXPECT_ANY_THROW(a.buttontestcrash2_click());
    EXPECT_TRUE(showing(QStringLiteral("AdminActivity")));
}

TEST_F(admin_test, pictures_of_the_admin_page)
{
    for (const bool dark : {false, true}) {
        open(QStringLiteral("AdminActivity"), 375, 667, dark);
        save_png(dark ? QStringLiteral("admin_dark.png") : QStringLiteral("admin_light.png"));
        resize_window(667, 375);
        save_png(dark ? QStringLiteral("admin_dark_landscape.png") : QStringLiteral("admin_light_landscape.png"));
        // Leaves the page so that the next round opens it anew in the other look; open() also sets
        // the window back to portrait.
        click(QStringLiteral("btnback"));
    }
}

}  // namespace
}  // namespace qv::test
