// A person uses the settings page from the main menu: a new player, the year of birth, the
// switches, Arabic and back (the pages redraw in the language, mirrored for Arabic), the dark
// look with a restart, a backup and a restore, and clearing all data, after which the
// application starts as on a first start.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "menu_fixture.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/button.h"
#include "platform_ui/dropdown.h"
#include "settings/gamedb_backup.h"
#include "settings/settingspage.h"
#include "support/failing_reads.h"

using namespace qv;
using qv::test::menu_test;

namespace {

class settings_person_test : public menu_test {
protected:
    void TearDown() override
    {
        settingspage::reset_dialogs();
        menu_test::TearDown();
    }
    static settingspage& page() { return settingspage::get(); }
    static rt::handle<QString> answered(QString path)
    {
        return rt::start([](QString p) -> QCoro::Task<QString> { co_return p; }(std::move(path)));
    }
    void choose_language(int index)
    {
        QComboBox* combo = page().xpcombobox_language->editor();
        combo->showPopup();
        settle();
        QAbstractItemView* list = combo->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(index, 0)).center());
        advance(300);
    }
    // Whether the current page shows a view with the text.
    bool shows_text(const QString& text) const
    {
        for (rt::view* v : current_page()->root()->views_below())
            if (!v->removed() && v->isVisible() && v->text() == text)
                return true;
        return false;
    }
    // The text of the message box showing ("" when none).
    QString shown_box_text() const
    {
        rt::view* text = find(QStringLiteral("msgboxtext"));
        return text && text->isVisible() ? text->text() : QString();
    }
    void open_settings()
    {
        click(QStringLiteral("pnlback2"));
        advance(300);
        ASSERT_EQ(top_key(), "SettingsPage");
    }
    void back()
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Escape);
        advance(300);
    }
};

}  // namespace

TEST_F(settings_person_test, a_person_changes_every_setting_backs_up_restores_and_clears_all_data)
{
    store_player();
    start_menu();
    open_settings();
    EXPECT_EQ(page().lblplayer->text(), "\u2068Ann\u2069");

    // A new player with his year of birth.
    click(QStringLiteral("btnchangeplayer"));
    advance(50);
    choose(QStringLiteral("Add player name"));
    enter(QStringLiteral("Zoe"));
    enter(QStringLiteral("1990"));
    EXPECT_EQ(page().lblplayer->text(), "\u2068Zoe\u2069");
    EXPECT_EQ(page().buttonage->text(), "31-40");
    click(QStringLiteral("buttonage"));
    advance(50);
    enter(QStringLiteral("1980"));
    ASSERT_TRUE(wait_for([&] { return page().buttonage->text() == "41-50"; }));
    const QString zoe = db().uniqueid;
    EXPECT_EQ(rt::to_text(db().sql1.exec_query_single_result("SELECT YOB FROM GAMERS WHERE NAME='Zoe'")), "1980");

    click(QStringLiteral("xpswitch_sound"));
    click(QStringLiteral("labeldarkmode"));
    advance(50);
    EXPECT_EQ(shown_box_text(), "Restart app now to change appearance?");
    press(QStringLiteral("btnnegative"));
    EXPECT_FALSE(starter::get().globalkvs.get(zoe + "soundon").toBool());
    EXPECT_TRUE(starter::get().globalkvs.get("DarkMode").toBool());

    // Arabic: the page and then the menu are drawn in Arabic, right to left.
    choose_language(5);
    EXPECT_TRUE(shows_text("الإعدادات"));
    save_png("settings_person_arabic.png");
    back();
    EXPECT_EQ(top_key(), "Main2");
    EXPECT_TRUE(globalvars::get().righttoleft);
    EXPECT_TRUE(shows_text("الإعدادات"));
    save_png("settings_person_menu_arabic.png");
    open_settings();
    choose_language(0);
    EXPECT_TRUE(shows_text("Settings"));
    EXPECT_FALSE(globalvars::get().righttoleft);

    // The dark look, now with the restart: the menu comes back.
    click(QStringLiteral("xpswitch_darkmode"));
    advance(50);
    press(QStringLiteral("btnpositive"));
    advance(300);
    EXPECT_EQ(top_key(), "Main2");
    EXPECT_FALSE(starter::get().globalkvs.get("DarkMode").toBool());

    // A backup, a score played afterwards, and the restore of the backup.
    QTemporaryDir outside;
    const QString file = outside.filePath("quorvel backup.db");
    settingspage::dialogs().save_as = [file](const QString&, QWidget*) { return answered(file); };
    settingspage::dialogs().open = [file](QWidget*) { return answered(file); };
    open_settings();
    click(QStringLiteral("btnbackup"));
    advance(50);
    ASSERT_TRUE(QFile::exists(file));
    db().sql1.exec(
        "INSERT INTO SCORES (GAME, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) VALUES "
        "('MATHFLOW', 5, ?, 'Zoe', '2026-01-01 10:00:00', 'NO')",
        {zoe});
    click(QStringLiteral("btnrestore"));
    advance(50);
    press(QStringLiteral("btnpositive"));
    // The file is read and the new data built on a worker thread.
    EXPECT_TRUE(test::wait_until(
        [this] {
            advance(50);
            return !gamedb_backup::busy();
        },
        60000));
    advance(50);
    EXPECT_TRUE(choices().contains("Zoe"));
    choose(QStringLiteral("Zoe"));
    EXPECT_EQ(rt::to_text(db().sql1.exec_query_single_result("SELECT COUNT(*) FROM SCORES")), "0");
    EXPECT_EQ(page().lblplayer->text(), "\u2068Zoe\u2069");
    // The account object reads the restored database too.
    EXPECT_EQ(rt::to_text(
                  dbuseraccount::instance().localuserdatabase.exec_query_single_result("SELECT COUNT(*) FROM GAMERS")),
              "2");

    // Clearing all data: the next start is a first start.
    click(QStringLiteral("btncleardata"));
    advance(50);
    press(QStringLiteral("btnpositive"));
    advance(3000);
    EXPECT_EQ(top_key(), "Login");
    EXPECT_EQ(rt::to_text(db().sql1.exec_query_single_result("SELECT COUNT(*) FROM GAMERS")), "0");
    EXPECT_FALSE(starter::get().globalkvs.containskey("playername"));
    click(QStringLiteral("btnskip"));
    advance(300);
    EXPECT_EQ(top_key(), "Main2");
    EXPECT_EQ(choices(), QStringList({"Add player name", "Play as guest"}));
}

// A file the system will not remove stays, and the box after the clearing names it with its cause.
TEST_F(settings_person_test, clearing_all_data_names_a_file_it_could_not_remove_and_why)
{
    store_player();
    start_menu();
    open_settings();
    cause_words::forget_told();
    const QString docs = rt::folders::documents();
    rt::files::write_string(docs, QStringLiteral("notes.txt"), QStringLiteral("x"));
    test::failing_removals refused(QStringLiteral("/notes.txt"), EIO);
    click(QStringLiteral("btncleardata"));
    advance(50);
    press(QStringLiteral("btnpositive"));
    advance(300);
    const QString text = shown_box_text();
    EXPECT_TRUE(text.contains(QStringLiteral("notes.txt was not cleared"))) << text.toStdString();
    EXPECT_TRUE(text.contains(
        cause_words::told(rt::failure_cause::disk, misc::shown_path(rt::files::combine(docs, "notes.txt")))))
        << text.toStdString();
    EXPECT_TRUE(rt::files::exists(docs, QStringLiteral("notes.txt")));
    press(QStringLiteral("btnpositive"));
    advance(3000);
}
