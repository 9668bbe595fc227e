// The settings page: the form and its per-player and device settings, the language rebuilding
// the page, the keys, scrolling, and backup, restore and clearing of the database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStorageInfo>
#include <QThread>
#include <QWheelEvent>
#include <atomic>
#include <functional>
#include <optional>
#include <tuple>

#include "accounts/dbuiclass.h"
#include "accounts/dbuseraccount.h"
#include "data/held_text.h"
#include "helpers/isolated.h"
#include "helpers/player_name.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/button.h"
#include "platform_ui/hud.h"
#include "platform_ui/page.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/toast.h"
#include "settingspage_fixture.h"
#include "support/failing_reads.h"
#include "support/failing_writes.h"
#include "support/write_conditions.h"

namespace qv::test {
namespace {

// Stands in for the person's answer in a save dialog: it gives the path without waiting. The path
// is taken by value so that the coroutine keeps its own copy.
QCoro::Task<QString> chosen(QString path) { co_return path; }

// Adds the export of the scores to the shared settings page fixture, as two tests need it: a plain
// export, and one after another program has let go of the data file.
class settings_page : public settings_page_test {
protected:
    // Export Scores for all players to a file outside the data folder; what it wrote.
    QByteArray export_all_players()
    {
        const QString target = outside(QStringLiteral("exported.csv"));
        // The chooser takes the place of the save dialog, which would wait for a person. It is set
        // for the whole application, so it is put back to nullptr as soon as the export has run.
        dbuiclass::set_save_path_chooser([target](const QString&, QWidget*) { return rt::start(chosen(target)); });
        press(QStringLiteral("btnsenddata"));
        // A question about which players to export may come up first; the check for a visible box
        // lets the helper work with and without it. In that box btncancel is an answer, not a way
        // out.
        if (find(QStringLiteral("btnpositive")) && find(QStringLiteral("btnpositive"))->isVisible())
            press(QStringLiteral("btncancel"));  // "All Players"
        advance(500);
        dbuiclass::set_save_path_chooser(nullptr);
        QFile csv(target);
        // When the export wrote no file, the text of the box on the screen is added to the
        // failure, as it is likely to hold the cause.
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << message().toStdString();
        return csv.readAll();
    }
};

// The name of a stored player is shown between U+2068 and U+2069, which keep its writing direction
// apart from the text around it, while "Guest" and "Default user" are shown bare. A switch without
// a stored value is on.
TEST_F(settings_page, the_form_shows_the_player_and_his_own_settings)
{
    const struct {
        const char* name;
        QVariant soundon, scoreson;  // stored values (invalid: never stored)
        const char* shown;
        bool sound, scores;
    } cases[] = {
        {"Ann", {}, {}, "\u2068Ann\u2069", true, true},
        {"Ann", false, true, "\u2068Ann\u2069", false, true},
        {"Guest", 1, 0, "Guest", true, false},
        {"Default user", {}, false, "Default user", true, false},
    };
    dbclass& db = appstate::get().db;
    // The order of the cases matters. The first two share the id "ID-Ann": the first needs a store
    // without its keys, and the second then writes "ID-Annsoundon" as false. The third stores the
    // numbers 1 and 0, which must read as on and off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.playername = QString::fromUtf8(c.name);
        db.uniqueid = QStringLiteral("ID-") + c.name;
        if (c.soundon.isValid())
            appstate::get().globalkvs.put(db.uniqueid + "soundon", c.soundon);
        if (c.scoreson.isValid())
            appstate::get().globalkvs.put(db.uniqueid + "scoreson", c.scoreson);
        open_settings();
        ASSERT_TRUE(showing(QStringLiteral("SettingsPage")));
        EXPECT_EQ(page().lblplayer->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(page().xpswitch_sound->value(), c.sound);
        EXPECT_EQ(page().xpswitch_comparisons->value(), c.scores);
        EXPECT_EQ(page().buttonage->text(), "25-30");
        EXPECT_EQ(page().xpcombobox_language->items().size(), 13);
        EXPECT_EQ(page().xpcombobox_language->selected_index(), 0);
        EXPECT_EQ(page().title.titlelbl->text(), "Settings");
        // The page is closed before the next case, so that the next open_settings() builds the
        // form from the values of that case.
        page().btnback_click();
        advance(300);
    }
}

// A switch is stored under the player's id followed by the setting's name, such as "ID-1soundon".
// The sound goes off by its switch and on again by its label, so both ways lead to the same stored
// key.
TEST_F(settings_page, the_switches_store_for_the_current_player_and_a_label_tap_is_a_switch_tap)
{
    open_settings();
    rt::kvstore& kvs = appstate::get().globalkvs;
    click(QStringLiteral("xpswitch_sound"));
    EXPECT_EQ(kvs.get("ID-1soundon").toBool(), false);
    click(QStringLiteral("labelsound"));
    EXPECT_EQ(kvs.get("ID-1soundon").toBool(), true);
    EXPECT_TRUE(page().xpswitch_sound->value());
    click(QStringLiteral("lblcomparisons"));
    EXPECT_EQ(kvs.get("ID-1scoreson").toBool(), false);
    // The look belongs to the device, not to a player; the taps on the other switches must not
    // write its key.
    EXPECT_FALSE(kvs.containskey("DarkMode"));
    // Another player has his own keys.
    appstate::get().db.uniqueid = QStringLiteral("ID-2");
    // Nothing is stored for "ID-2", so the switch goes back to its default, on, although "ID-1"
    // has just turned it off.
    page().loadsettingsvaluestoui();
    EXPECT_TRUE(page().xpswitch_comparisons->value());
}

// A list of languages that cannot be read is told, never shown as a list without languages alone.
TEST_F(settings_page, languages_that_cannot_be_read_are_told)
{
    open_settings();
    dbclass& db = appstate::get().db;
    // The table is renamed after the page was opened, so the failing read is the one of
    // loadsettingsvaluestoui() below. It gets its name back before the checks, so that a failed
    // check cannot leave the database without its languages.
    db.sqlnorms.exec(QStringLiteral("ALTER TABLE langs RENAME TO langs_away"));
    page().loadsettingsvaluestoui();
    settle();
    db.sqlnorms.exec(QStringLiteral("ALTER TABLE langs_away RENAME TO langs"));
    EXPECT_TRUE(shown_box_text().startsWith(
        QStringLiteral("Quorvel could not read its list of languages, so the language cannot be changed now.")))
        << shown_box_text().toStdString();
    save_png(QStringLiteral("settings_languages_not_read.png"));
}

// The stored value and the running flag change with the tap, before the question is answered. The
// negative answer puts off the restart and nothing else: the page stays open, and the new look is
// stored for the next start.
TEST_F(settings_page, the_dark_look_is_stored_at_once_and_the_restart_is_asked)
{
    open_settings();
    click(QStringLiteral("xpswitch_darkmode"));
    advance(50);
    EXPECT_TRUE(appstate::get().globalkvs.get("DarkMode").toBool());
    EXPECT_TRUE(globalvars::get().darkmode);
    EXPECT_EQ(message(), "Restart app now to change appearance?");
    press(QStringLiteral("btnnegative"));
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(showing(QStringLiteral("SettingsPage")));
}

// Escape is not the same as the negative answer: it undoes the change. The undo has to tell a
// stored false from a value that was never stored, since without the key the look follows the
// desktop; a key left behind would fix the look for good.
TEST_F(settings_page, a_dark_look_change_closed_without_an_answer_is_taken_back)
{
    const struct {
        const char* name;
        QVariant stored;  // invalid: never stored (the desktop's look)
        bool dark;
    } cases[] = {{"never chosen, light", {}, false}, {"chosen dark", true, true}, {"chosen light", false, false}};
    rt::kvstore& kvs = appstate::get().globalkvs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by the three cases, so the key left by the case before goes first.
        // An invalid QVariant then leaves it absent.
        kvs.remove("DarkMode");
        if (c.stored.isValid())
            kvs.put("DarkMode", c.stored);
        open_settings(375, 667, c.dark);
        page().xpswitch_darkmode->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        advance(50);
        EXPECT_EQ(message(), "Restart app now to change appearance?");
        // In the case "chosen dark" the page opens dark, Space turns the switch to false, and
        // after Escape the switch, the running flag and the stored key are all true again.
        EXPECT_EQ(page().xpswitch_darkmode->value(), !c.dark);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        advance(50);
        EXPECT_EQ(message(), "");
        EXPECT_TRUE(showing(QStringLiteral("SettingsPage")));
        EXPECT_EQ(page().xpswitch_darkmode->value(), c.dark);
        EXPECT_EQ(globalvars::get().darkmode, c.dark);
        EXPECT_EQ(kvs.containskey("DarkMode"), c.stored.isValid());
        if (c.stored.isValid()) {
            EXPECT_EQ(kvs.get("DarkMode").toBool(), c.stored.toBool());
        }
        page().btnback_click();
        advance(300);
    }
}

// The language change rebuilds the page, so its views are fetched anew through page() after each
// choice; a view kept from before could be gone. Positions are kept as plain numbers for the same
// reason.
TEST_F(settings_page, arabic_rebuilds_the_page_mirrored_and_english_puts_it_back)
{
    open_settings();
    rt::kvstore& kvs = appstate::get().globalkvs;
    choose_language(0);  // the language in use: nothing changes
    // The key says that a person chose a language. Choosing the one in use must not count as a
    // choice, or the device would stop following its own language.
    EXPECT_FALSE(kvs.containskey("languageoverride"));
    const double player_left = page().lblplayer->left();

    choose_language(5);
    dbclass& db = appstate::get().db;
    // Index 5 of the drop-down is language 6, and the language left behind is kept in langnoprev.
    EXPECT_EQ(db.langno, 6);
    EXPECT_EQ(db.langnoprev, 1);
    EXPECT_EQ(kvs.get("lang").toInt(), 6);
    EXPECT_EQ(kvs.get("languageoverride").toInt(), 1);
    EXPECT_TRUE(globalvars::get().righttoleft);
    EXPECT_EQ(page().title.titlelbl->text(), "الإعدادات");
    EXPECT_EQ(page().btnchangeplayer->text(), "تغيير اللاعب");
    const double w = page().settingsformpanel->width();
    // Mirroring keeps the distance to the edge but changes the side. In a form 300 wide, a view
    // 135 wide at 10 goes to 300 - 10 - 135 = 155.
    EXPECT_EQ(page().lblplayer->left(), w - player_left - page().lblplayer->width());
    EXPECT_EQ(page().lblplayertitle->horizontal_alignment(), "RIGHT");
    EXPECT_EQ(page().xpcombobox_language->selected_index(), 5);
    save_png("settings_arabic.png");

    choose_language(0);
    EXPECT_FALSE(globalvars::get().righttoleft);
    EXPECT_EQ(page().lblplayer->left(), player_left);
    EXPECT_EQ(page().title.titlelbl->text(), "Settings");
}

// The name decides here, not the position: each call passes 0 as the position and still ends in
// the language of its name. A name that matches no row leaves the language as it was. Unlike a
// choice in the drop-down, this call does not turn the page round for Arabic.
TEST_F(settings_page, a_language_chosen_by_name_is_found_by_a_bound_value_and_keeps_the_writing_direction)
{
    open_settings();
    // Pasted into the statement, the first name would close the quote and match the row of
    // language 6. As a bound value it is a name nobody has, so the language stays 1.
    const struct {
        const char* name;
        int langno;
    } cases[] = {{"' OR langno = 6 --", 1}, {"Klingon", 1}, {"العربية", 6}, {"Deutsch", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::call_sub(&page(), QStringLiteral("spinner2_ItemClick"), {0, QString::fromUtf8(c.name)});
        advance(50);
        EXPECT_EQ(appstate::get().db.langno, c.langno);
        EXPECT_FALSE(globalvars::get().righttoleft);
    }
    // The catalogue marks where the long word may break (soft hyphens, drawn only at a break).
    EXPECT_EQ(page().title.titlelbl->text(), QStringLiteral("Ein\u00ADstel\u00ADlun\u00ADgen"));
    EXPECT_EQ(appstate::get().globalkvs.get("lang").toInt(), 5);
    save_png("settings_german.png");
}

// Enters two years one after the other by keyboard. A year has to reach three places: the range on
// the button, the YOB and AGE of the player's row, and the server, once for each change and in
// order.
TEST_F(settings_page, the_year_of_birth_sets_the_age_range_and_a_new_year_goes_to_the_server)
{
    QList<int> sent;
    // Stands in for the server: it notes the year and answers yes at once, so the list shows how
    // often and with what the page called it.
    appstate::get().links.remote_update_yob = [&sent](int yob, QString, QString) -> QCoro::Task<bool> {
        sent << yob;
        co_return true;
    };
    const struct {
        const char* year;
        const char* age;
    } cases[] = {{"1999", "25-30"}, {"1980", "41-50"}};
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        click(QStringLiteral("buttonage"));
        advance(50);
        // The box for the year has taken the focus, so its field is found through the focus and
        // not by name. Ctrl+A selects the old year, which the typed digits then replace.
        QWidget* field = QApplication::focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(c.year));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        advance(50);
        EXPECT_EQ(page().buttonage->text(), c.age);
        EXPECT_EQ(scalar("SELECT YOB FROM GAMERS WHERE UNIQUEID='ID-1'").toString(), c.year);
        EXPECT_EQ(scalar("SELECT AGE FROM GAMERS WHERE UNIQUEID='ID-1'").toString(), c.age);
    }
    EXPECT_EQ(sent, QList<int>({1999, 1980}));
}

// Fixes the order of the Tab key through the form, which starts on the button for changing the
// player. A new control must be added to the list at its place, or the loop fails from there on.
TEST_F(settings_page, keys_move_through_the_form_press_its_controls_and_escape_goes_back)
{
    open_settings();
    ASSERT_EQ(QApplication::focusWidget(), page().btnchangeplayer.data());
    const QList<QWidget*> order = {page().buttonage,
                                   page().xpcombobox_language->editor(),
                                   page().xpswitch_sound,
                                   page().xpswitch_darkmode,
                                   page().xpswitch_comparisons,
                                   page().btnaccount,
                                   page().btnbackup,
                                   page().btnrestore,
                                   page().btnsenddata,
                                   page().btncleardata};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    // Ten Tabs ended on the last entry, Clear Data. Five steps back from index 9 give index 4, the
    // switch for the comparisons.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), page().xpswitch_comparisons.data());
    save_png("settings_focus.png");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The switch was on by default, as nothing was stored, so one press of Space stores false.
    EXPECT_EQ(appstate::get().globalkvs.get("ID-1scoreson").toBool(), false);
    // Enter on Clear Data asks; Escape answers the box, not the page.
    page().btncleardata->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(50);
    EXPECT_EQ(message(),
              "All scoring data and game progress will be erased from your device for Quorvel. Do you wish to "
              "continue?");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(50);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(showing(QStringLiteral("SettingsPage")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GAMERS").toInt(), 1);
    // With the box gone, the same key now reaches the page and closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(300);
    EXPECT_FALSE(showing(QStringLiteral("SettingsPage")));
}

// A person who presses Enter twice by habit must not lose the data: the first opens the question,
// the second answers it with the button that has the focus, and that is Cancel.
TEST_F(settings_page, enter_on_the_clear_data_question_is_cancel_and_keeps_the_data)
{
    add_scores(5);
    open_settings();
    page().btncleardata->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(50);
    ASSERT_EQ(message(),
              "All scoring data and game progress will be erased from your device for Quorvel. Do you wish to "
              "continue?");
    EXPECT_EQ(QApplication::focusWidget(), find(QStringLiteral("btncancel")));
    save_png("settings_clear_question.png");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(50);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(showing(QStringLiteral("SettingsPage")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 5);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GAMERS").toInt(), 1);
}

// Every question of the page that deletes or overwrites has its focus ring, its bold caption and
// Enter on the answer that keeps the data, wherever that answer stands in the row.
TEST_F(settings_page, enter_on_every_question_that_deletes_or_overwrites_keeps_the_data)
{
    add_scores(5);
    const QString before = stored_data();
    const struct {
        const char* name;
        const char* asks;   // the page's button
        const char* keeps;  // the answer that keeps the data
    } cases[] = {{"clear data", "btncleardata", "btncancel"}, {"restore", "btnrestore", "btnnegative"}};
    // No backup.db is written in this test. The restore asks its question before it looks at the
    // file, so the name alone is enough to bring the question up; for Clear Data the file plays no
    // part.
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_file(outside("backup.db"));
        click(QString::fromLatin1(c.asks));
        advance(50);
        ASSERT_NE(message(), "");
        // The button is looked up as rt::button because bold() is asked of it. A missing or
        // renamed button gives null and stops the test before it is used.
        auto* keeps = find_as<rt::button>(QString::fromLatin1(c.keeps));
        ASSERT_NE(keeps, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), keeps);
        EXPECT_TRUE(keeps->bold());
        save_png(QStringLiteral("settings_question_keeps_%1.png").arg(QString::fromLatin1(c.asks)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        advance(50);
        EXPECT_EQ(message(), "");
        EXPECT_TRUE(showing(QStringLiteral("SettingsPage")));
        // Compares the whole stored data and not a count, so a single changed row would show as
        // well.
        EXPECT_EQ(stored_data(), before);
    }
}

// Opens the page lying on its side, where the form is taller than the page, and scrolls it in two
// ways that take different paths: a wheel event, and a press followed by moves.
TEST_F(settings_page, the_wheel_and_a_drag_scroll_the_form_when_it_is_taller_than_the_page)
{
    open_settings(667, 375);
    rt::scroll_view* sv = page().settings_scrollview;
    ASSERT_TRUE(sv->can_scroll_y());
    EXPECT_EQ(page().settingsformpanel->top(), 10);
    // The content is the form with 10 above it and 20 below. Without the space below, the end of
    // the form would touch the edge of the page.
    EXPECT_EQ(sv->content_height(), 10 + page().settingsformpanel->height() + 20);
    save_png("settings_landscape.png");
    QWidget* viewport = sv->panel()->parentWidget();  // where the wheel arrives after the views let it pass
    const QPointF at(20, 20);
    // One notch of a usual wheel, towards the person: -120 moves the content up, so the offset
    // grows.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    settle();
    EXPECT_GT(sv->offset_y(), 0);
    // Back to the top, so that the offset checked at the end comes from the drag alone.
    sv->scroll_to(0, 0);
    const QPoint from = page().lblplayertitle->mapTo(&window(), QPoint(20, 20));
    QWidget* pressed = window().childAt(from);
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(&window(), from));
    // Eight moves of 6 pixels, 48 in all, spread over 800 ms of the test's clock. The position is
    // worked out from the window for each move, because the pressed view travels with the content
    // and its own coordinates shift under the pointer.
    for (int i = 1; i <= 8; ++i) {
        advance(100);
        QTest::mouseMove(pressed, pressed->mapFrom(&window(), from - QPoint(0, 6 * i)));
    }
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFrom(&window(), from - QPoint(0, 48)));
    settle();
    EXPECT_GT(sv->offset_y(), 0);
}

// Takes a picture in four sizes and two looks. The check beside them catches a form wider than the
// page, which could not be reached by scrolling up and down.
TEST_F(settings_page, pictures_light_dark_portrait_and_landscape)
{
    for (bool dark : {false, true}) {
        for (const auto& [w, h] :
             {std::pair{375, 667}, std::pair{667, 375}, std::pair{360, 640}, std::pair{320, 568}}) {
            open_settings(w, h, dark);
            EXPECT_LE(page().settingsformpanel->right(), w);
            save_png(QStringLiteral("settings_%1_%2x%3.png").arg(dark ? "dark" : "light").arg(w).arg(h));
            page().btnback_click();
            advance(300);
        }
    }
}

// Checks the small form by numbers, in both writing directions. The table holds the left-to-right
// positions; the Arabic ones are worked out from them, so a change of the layout has to be entered
// once.
TEST_F(settings_page, the_small_form_puts_the_player_s_and_the_data_buttons_in_two_columns)
{
    for (bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        open_settings(320, 568);
        if (arabic)
            choose_language(5);
        const double w = page().settingsformpanel->width();
        ASSERT_EQ(w, 300);
        const struct {
            rt::button* button;
            double left, width;
        } columns[] = {{page().btnchangeplayer, 10, 135}, {page().btncleardata, 10, 135},
                       {page().btnsenddata, 10, 135},     {page().btnaccount, 155, 130},
                       {page().btnbackup, 155, 130},      {page().btnrestore, 155, 130}};
        for (const auto& c : columns) {
            SCOPED_TRACE(c.button->name().toStdString());
            EXPECT_EQ(c.button->width(), c.width);
            // The mirrored columns change sides: 10 with width 135 becomes 300 - 10 - 135 = 155,
            // and 155 with width 130 becomes 300 - 155 - 130 = 15.
            EXPECT_EQ(c.button->left(), arabic ? w - c.left - c.width : c.left);
        }
        // Side by side in three rows, none over another view of the form.
        EXPECT_EQ(page().btnchangeplayer->top(), page().btnaccount->top());
        EXPECT_EQ(page().btnsenddata->top(), page().btnbackup->top());
        EXPECT_EQ(page().btncleardata->top(), page().btnrestore->top());
        // The list may hold views inside other views, which naturally lie over their parent. The
        // condition below therefore keeps to pairs that are both direct children of the form.
        const QList<rt::view*> views = page().settingsformpanel->views_below();
        for (rt::view* a : views)
            for (rt::view* b : views)
                if (a != b && a->parent_view() == page().settingsformpanel && b->parent_view() == a->parent_view()) {
                    EXPECT_FALSE(a->frame().intersects(b->frame()))
                        << a->name().toStdString() << " over " << b->name().toStdString();
                }
        save_png(arabic ? "settings_arabic_320x568.png" : "settings_small_columns_320x568.png");
        // The whole content height is more than can be scrolled, so this asks for the very end of
        // the form.
        page().settings_scrollview->scroll_to(0, page().settings_scrollview->content_height());
        settle();
        save_png(arabic ? "settings_arabic_320x568_end.png" : "settings_small_columns_320x568_end.png");
        // The language is shared by the whole application; it goes back to English so that what
        // follows does not open in Arabic.
        if (arabic)
            choose_language(0);
        page().btnback_click();
        advance(300);
    }
}

// A page that ends exactly between two rows looks complete. The indicator is what tells a person
// that there is more below, so it has to stay visible for as long as the form does not fit.
TEST_F(settings_page, a_form_taller_than_the_page_shows_that_it_scrolls)
{
    const struct {
        const char* name;
        int w, h;
        bool dark, arabic;
    } looks[] = {
        {"light_320x568", 320, 568, false, false}, {"dark_320x568", 320, 568, true, false},
        {"arabic_320x568", 320, 568, false, true}, {"light_360x640", 360, 640, false, false},
        {"dark_360x640", 360, 640, true, false},   {"arabic_360x640", 360, 640, false, true},
    };
    dbclass& db = appstate::get().db;
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        // Sets the language without the page: the number first, then the texts loaded for it, then
        // the direction. All three must be in place before open_settings(), which builds the page
        // from them.
        db.langno = l.arabic ? 6 : 1;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = l.arabic;
        open_settings(l.w, l.h, l.dark);
        rt::scroll_view* sv = page().settings_scrollview;
        ASSERT_TRUE(sv->can_scroll_y());
        // On the smallest page Restore and Clear Data lie below the fold; the scroller says there is more.
        if (l.h == 568) {
            // The lower edge of the button, in the scroller's own coordinates, lies beyond the
            // scroller's height, so the button cannot be seen without scrolling.
            EXPECT_GT(page().btncleardata->mapTo(sv, QPoint(0, 0)).y() + page().btncleardata->height(), sv->height());
        }
        // Ten times the indicator's own time passes first. An indicator that fades after a scroll
        // would be gone by now, so a visible one is there to stay.
        advance(10 * rt::scroll_view::indicator_ms);
        EXPECT_TRUE(sv->indicator_visible());
        save_png(QStringLiteral("settings_scrolls_%1.png").arg(QString::fromLatin1(l.name)));
        page().btnback_click();
        advance(300);
    }
    // The loop ended on an Arabic look. The three shared values go back together, since English
    // texts with the mirrored direction would give a form that fits neither language.
    db.langno = 1;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = false;
    // A form that fits shows no indicator.
    open_settings(1024, 1366);
    EXPECT_FALSE(page().settings_scrollview->can_scroll_y());
    EXPECT_FALSE(page().settings_scrollview->indicator_visible());
}

// A name can hold marks that turn the direction of the text after it. The three cases are a mark
// inside a name, an Arabic name on an English page, and an English name on an Arabic page.
TEST_F(settings_page, the_player_s_name_is_set_apart_from_the_direction_around_it)
{
    const struct {
        const char* name;
        bool arabic;
        const char* png;
    } cases[] = {
        {"Ann\u202Eevil", false, "reversing_mark"},
        {"أحمد", false, "arabic_name"},
        {"Ann", true, "english_name_in_arabic"},
    };
    dbclass& db = appstate::get().db;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        db.playername = QString::fromUtf8(c.name);
        db.langno = c.arabic ? 6 : 1;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = c.arabic;
        open_settings();
        // Isolated, and a reversing mark left out: the letters read as typed ("Annevil").
        EXPECT_EQ(page().lblplayer->text(), isolated(QString(db.playername).remove(QChar(0x202E))));
        save_png(QStringLiteral("settings_player_name_%1.png").arg(QString::fromLatin1(c.png)));
        page().btnback_click();
        advance(300);
    }
    // Puts the language and the direction back after the last case, which was Arabic.
    db.langno = 1;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = false;
}

// Opens the list of players in five looks and answers it in each, so that one pass does not leave
// its list open for the next. The list has three entries although one player is stored, and the
// stored one comes last.
TEST_F(settings_page, pictures_of_the_change_player_list_light_dark_small_and_arabic)
{
    const struct {
        const char* name;
        bool dark, arabic;
        int w, h;
    } looks[] = {
        {"light", false, false, 375, 667},         {"dark", true, false, 375, 667},
        {"light_360x640", false, false, 360, 640}, {"dark_360x640", true, false, 360, 640},
        {"arabic", false, true, 375, 667},
    };
    dbclass& db = appstate::get().db;
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        db.langno = l.arabic ? 6 : 1;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = l.arabic;
        open_settings(l.w, l.h, l.dark);
        click(QStringLiteral("btnchangeplayer"));
        advance(50);
        const QStringList entries = choices();
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries.last(), "Ann");
        save_png(QStringLiteral("settings_change_player_%1.png").arg(QString::fromLatin1(l.name)));
        choose(QStringLiteral("Ann"));
        // The answer must both close the list and make the chosen player the current one.
        EXPECT_TRUE(choices().isEmpty());
        EXPECT_EQ(db.playername, "Ann");
        page().btnback_click();
        advance(300);
    }
    db.langno = 1;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = false;
}

// ---- backup, restore and clearing ----

TEST_F(settings_page, a_backup_then_a_restore_brings_back_ten_thousand_scores_and_two_players_exactly)
{
    // Two players and ten thousand scores are enough to show a restore that loses rows or mixes
    // players. The data is compared as a whole through stored_data(), taken before the backup and
    // again after the restore.
    add_gamer(QStringLiteral("Bob"), QStringLiteral("ID-2"), 1980);
    add_scores(10000);
    const QString before = stored_data();
    open_settings();
    save_as(outside("my backup.db"));
    click(QStringLiteral("btnbackup"));
    advance(50);
    ASSERT_TRUE(QFile::exists(outside("my backup.db")));
    // The same check that a restore makes must accept what the backup wrote; otherwise a person
    // would learn of a bad backup only when it is needed.
    EXPECT_EQ(gamedb_backup::check(outside("my backup.db")), gamedb_backup::outcome::usable);
    // Where the backup went is told; the copy carries this build's schema version.
    EXPECT_EQ(rt::toast::text(), "Backup saved as " + misc::shown_path(outside("my backup.db")) + ".");
    {
        // The braces end this connection before the restore, so the test itself does not hold the
        // file open while it is read.
        rt::sql copy;
        copy.initialize(folder.path(), "my backup.db", false);
        EXPECT_EQ(copy.exec_query_single_result("PRAGMA user_version").toInt(), dbclass::gamedb_version);
    }

    // Changes the live data in both directions. A third of the rows goes, 3333 of 10000, and a
    // player the backup does not know comes in. The restore must bring back the former and drop
    // the latter.
    appstate::get().db.sql1.exec("DELETE FROM SCORES WHERE ROWID % 3 = 0");
    add_gamer(QStringLiteral("Cy"), QStringLiteral("ID-3"), 1970);
    open_file(outside("my backup.db"));
    click(QStringLiteral("btnrestore"));
    advance(50);
    EXPECT_EQ(message(),
              "This will overwrite any existing data with data from the backup file. Do you wish to "
              "continue?");
    save_png("settings_restore_question.png");
    press(QStringLiteral("btnpositive"));
    // The restored data's players are offered.
    EXPECT_TRUE(choices().contains("Bob"));
    // "Cy" was added after the backup. Offered here, he could be chosen although the restored
    // tables have no row for him.
    EXPECT_FALSE(choices().contains("Cy"));
    choose(QStringLiteral("Bob"));
    EXPECT_EQ(stored_data(), before);
    EXPECT_EQ(page().lblplayer->text(), "\u2068Bob\u2069");
    EXPECT_EQ(appstate::get().db.uniqueid, "ID-2");
    // The safety copy of the replaced database stays after a restore that went well, while the
    // file in which the new database was built must be gone.
    EXPECT_TRUE(QFile::exists(gamedb_backup::safety_copy_path()));
    EXPECT_FALSE(QFile::exists(rt::files::combine(rt::folders::documents(), "gamedb.db.restoring")));
}

// The player chooser after a restore given up (its page closed, a quit): the settings and the run
// name a player of the restored data, so no later start makes a row for the one that is gone.
TEST_F(settings_page, a_restore_whose_player_chooser_is_given_up_keeps_a_player_of_the_restored_data)
{
    // Makes the current player one the backup does not have: "Zed" is added after the copy was
    // written and is stored as the player of the next start.
    dbclass& db = appstate::get().db;
    add_gamer(QStringLiteral("Bob"), QStringLiteral("ID-2"), 1980);
    gamedb_backup::write_copy(outside("backup.db"));
    const QString kept = stored_data();
    add_gamer(QStringLiteral("Zed"), QStringLiteral("ID-9"), 1990);
    db.playername = QStringLiteral("Zed");
    db.uniqueid = QStringLiteral("ID-9");
    db.persistcurrentplayer();
    open_settings();
    restore_from(outside("backup.db"));
    ASSERT_TRUE(choices().contains("Bob"));
    pagestack::get().navcontrol->pop();  // the chooser's page goes without an answer
    advance(300);

    const rt::kvstore& kvs = appstate::get().globalkvs;
    const QString name = rt::to_text(kvs.get(QStringLiteral("playername")));
    const QString id = rt::to_text(kvs.get(QStringLiteral("uniqueid")));
    EXPECT_NE(name, "Zed");
    EXPECT_TRUE(db.check_id(id)) << id.toStdString();
    // Name and id must belong to the same row. Checked apart, a name of one player with the id of
    // another would pass.
    EXPECT_EQ(db.sql1.exec_query_single_result("SELECT NAME FROM GAMERS WHERE UNIQUEID = ?", {id}).toString(), name);
    EXPECT_EQ(db.playername, name);
    EXPECT_EQ(db.uniqueid, id);
    EXPECT_EQ(stored_data(), kept);
}

// Goes through the ways in which a picked file can be unfit, and one in which the data folder
// refuses the copy. What counts is the same for each: a message that names the cause, no choice of
// players, and the stored data as it was.
TEST_F(settings_page, a_file_that_is_no_backup_of_ours_is_refused_with_a_message_and_changes_nothing)
{
    add_scores(50);
    const QString before = stored_data();
    {
        QFile text(outside("notes.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // Well over the size of a database header (19 bytes, 400 times), so the file is refused
        // for what it holds and not for being short.
        text.write(QByteArray("players and scores\n").repeated(400));
    }
    gamedb_backup::write_copy(outside("whole.db"));
    {
        QFile whole(outside("whole.db"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(outside("truncated.db"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Half of a good backup: its header is whole, so the damage shows first in the pages that
        // are missing.
        cut.write(whole.read(whole.size() / 2));
    }
    {
        rt::sql other;
        // A sound database with tables of its own. It has to be told apart from a damaged one, as
        // its message is a different one.
        other.initialize(folder.path(), "other.db", true);
        other.exec("CREATE TABLE NOTES (ID INT, BODY TEXT)");
        other.exec("INSERT INTO NOTES VALUES (1, 'x')");
        other.close();
    }
    QFile::copy(outside("whole.db"), outside("vanishing.db"));
    QFile::copy(outside("whole.db"), outside("no scores.db"));
    {
        rt::sql cut;
        cut.initialize(folder.path(), "no scores.db", false);
        // The players are still there; a backup needs both tables to be taken.
        cut.exec("DROP TABLE SCORES");
    }
    {
        QFile empty(outside("empty.db"));
        // Opening the file for writing is enough to create it with a length of 0.
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    const QString docs = rt::folders::documents();
    // The name under which a restore puts its private copy of the picked file. A folder of that
    // name keeps the copy from being written, even for a user whom permissions do not stop.
    const QString blocker = rt::files::combine(docs, "gamedb.db.picked");
    const struct {
        const char* file;
        const char* message;  // "%1": the data folder
    } cases[] = {
        {"notes.txt", "This file is not a Quorvel backup, or it is damaged. Nothing was changed."},
        {"truncated.db", "This file is not a Quorvel backup, or it is damaged. Nothing was changed."},
        {"other.db", "This file is a database of another application. Nothing was changed."},
        {"empty.db", "The backup file is empty. Nothing was changed."},
        {"no scores.db", "This backup is incomplete: its players or its scores are missing. Nothing was changed."},
        {"vanishing.db", "The backup file could not be read. Nothing was changed."},
        // Its cause follows (a folder in the file's place: the reason given).
        {"whole.db",
         "The backup was not restored: Quorvel could not write its copy in its data folder. Nothing was changed."},
    };
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const bool blocked = QString::fromLatin1(c.file) == "whole.db";
        if (blocked) {
            // The data folder takes no new file (permissions do not stop the superuser: a folder
            // stands where the copy would go).
            if (geteuid() != 0)
                QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner);
            else
                ASSERT_TRUE(QDir().mkdir(blocker));
        }
        open_file(outside(c.file));
        click(QStringLiteral("btnrestore"));
        advance(50);
        // The file exists when it is picked and is gone when it is read, so the failure comes
        // after the question and not in the dialog.
        if (QString::fromLatin1(c.file) == "vanishing.db")
            QFile::remove(outside(c.file));  // gone while the person confirms
        // The first press confirms the question; the one after the checks closes the message about
        // the refusal.
        press(QStringLiteral("btnpositive"));
        const QString expected = QString::fromUtf8(c.message);
        if (blocked)
            EXPECT_TRUE(message().startsWith(expected)) << message().toStdString();
        else
            EXPECT_EQ(message(), expected.contains("%1") ? expected.arg(misc::shown_path(docs)) : expected);
        // The folder can be written again before the next checks and before the fixture cleans up.
        // Removing the blocker simply fails when permissions were used and no folder was made.
        if (blocked) {
            QFile::setPermissions(docs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QDir().rmdir(blocker);
        }
        save_png(QStringLiteral("settings_restore_refused_%1.png").arg(QString::fromLatin1(c.file).section('.', 0, 0)));
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(choices(), QStringList());  // no player choice: nothing was restored
        EXPECT_EQ(stored_data(), before);
        // Beyond equal rows, the live file itself must still be sound, so a page half written
        // during the attempt would show.
        EXPECT_EQ(appstate::get().db.sql1.exec_query_single_result("PRAGMA integrity_check").toString(), "ok");
    }
}

// The picked file's copy the data folder does not take is told by its cause, in the words every box
// uses: a failing disk as the disk, a folder that takes no write as one that can only be read, a full
// one as too little room. Nothing is restored.
TEST_F(settings_page, a_restore_whose_copy_the_data_folder_refuses_tells_its_cause)
{
    add_scores(20);
    gamedb_backup::write_copy(outside("whole.db"));
    const QString before = stored_data();
    const QString docs = misc::shown_path(rt::folders::documents());
    // Three error codes of the system and the words that belong to them. ENOSPC gets the same
    // sentence as a restore refused beforehand for lack of room, so a person reads one text for
    // one cause.
    const struct {
        int code;
        QString told;
    } cases[] = {
        {EIO, QStringLiteral("The disk failed to read or write %1.").arg(docs)},
        {EACCES, QStringLiteral("%1 can only be read, not written.").arg(docs)},
        {ENOSPC,
         QStringLiteral("The data folder %1 has too little free space to restore this backup. Nothing was changed.")
             .arg(docs)},
    };
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        open_file(outside("whole.db"));
        click(QStringLiteral("btnrestore"));
        advance(50);
        {
            // Writes fail with the code of the case until the end of this block. It is set after
            // the question is open and ends before the message is read, so the failure falls into
            // the restore alone.
            test::failing_writes refused(rt::files::write_step::write, c.code);
            press(QStringLiteral("btnpositive"));
            // Without this count the test could pass although the restore took a path on which no
            // write was refused.
            EXPECT_GT(refused.seen(), 0);
        }
        EXPECT_TRUE(message().contains(c.told)) << message().toStdString();
        // The general sentence must not stand beside the cause: a failing disk told as a folder
        // without permission would send a person to the wrong remedy.
        EXPECT_FALSE(message().contains(QStringLiteral("cannot write in its data folder")));
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(choices(), QStringList());
        EXPECT_EQ(stored_data(), before);
    }
}

// The version is a number inside the database file. One higher than this build's may hold data
// this build does not know and is refused; 0 stands for a file from before the numbering and is
// brought up to date.
TEST_F(settings_page, a_backup_of_a_newer_version_is_refused_and_an_older_one_is_brought_up_to_date)
{
    add_scores(30);
    gamedb_backup::write_copy(outside("newer.db"));
    gamedb_backup::write_copy(outside("older.db"));
    for (const auto& [file, version] : {std::pair{"newer.db", dbclass::gamedb_version + 1}, std::pair{"older.db", 0}}) {
        rt::sql copy;
        copy.initialize(folder.path(), file, false);
        copy.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
    // Leaves 10 of 30 scores, so the 30 counted at the end can come from the backup alone.
    appstate::get().db.sql1.exec("DELETE FROM SCORES WHERE ROWID > 10");
    const QString before = stored_data();
    open_settings();

    open_file(outside("newer.db"));
    click(QStringLiteral("btnrestore"));
    advance(50);
    press(QStringLiteral("btnpositive"));
    EXPECT_EQ(message(),
              "This backup was made by a newer version of Quorvel. Update Quorvel to restore it. Nothing was changed.");
    save_png("settings_restore_refused_newer.png");
    press(QStringLiteral("btnpositive"));
    EXPECT_EQ(choices(), QStringList());
    // The refusal comes first and must leave the 10 scores alone; the restore of the older file
    // then starts from the same data.
    EXPECT_EQ(stored_data(), before);

    open_file(outside("older.db"));
    click(QStringLiteral("btnrestore"));
    advance(50);
    press(QStringLiteral("btnpositive"));
    choose(QStringLiteral("Ann"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 30);
    // The restored database carries this build's number and not the 0 of the file, so the next
    // start does not take it for an old one.
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), dbclass::gamedb_version);
}

// Every object of a database's schema, one a line.
QString schema_of(rt::sql& db)
{
    QString out;
    // The sorting makes two schemas comparable when their objects were created in a different
    // order.
    rt::resultset rs = db.exec_query("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    while (rs.next())
        out +=
            QStringList{rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString()}
                .join('|') +
            '\n';
    return out;
}

// A backup is a database, and a database can bring more than rows: triggers, views, indexes,
// checks and defaults that act on later writes. The cases put such objects into a backup of the
// same 400 scores. After each restore the schema must be the one this build makes, and a new score
// must go in as usual.
TEST_F(settings_page, a_restore_takes_only_the_rows_of_a_backup_never_its_schema)
{
    add_scores(400);
    const char* incomplete = "This backup is incomplete: its players or its scores are missing. Nothing was changed.";
    // SCORES made again under another statement, its rows kept (the view on it goes first).
    const auto remade = [](const char* create) {
        // The rows are carried over with SELECT *, which fills the new table by position. The new
        // statement therefore has to name the same columns in the same order; the case with few
        // columns replaces the star by a list.
        return QStringLiteral(
                   "DROP VIEW SCORES_PLAYCOUNT_VIEW\nALTER TABLE SCORES RENAME TO OLD\n%1\n"
                   "INSERT INTO SCORES SELECT * FROM OLD\nDROP TABLE OLD")
            .arg(QString::fromLatin1(create));
    };
    // The columns of SCORES in their stored order, shared by the cases that make the table again
    // with a check or with a default.
    const QString all_columns =
        "GAME TEXT, LEVEL TEXT, SCORE1 TEXT, SCORE2 TEXT, SCORE3 TEXT, ACCURACY TEXT, GAMENAME TEXT, OS TEXT, "
        "REACTIONTIME TEXT, TOTALANSWERED TEXT, TOTALRIGHT TEXT, UNIQUEID TEXT, NAME TEXT, GAMEDATE DATETIME, YOB "
        "INT, VERSION TEXT, REMOTEKEY INT, SYNCED TEXT";
    // An empty message means that the restore succeeds. Copied along with the rows, the trigger of
    // the first case would delete the other scores at each insert, so that one of the 400 would be
    // left.
    const struct {
        const char* file;
        QString sql;          // statements, one a line, on a backup of the 400 scores
        const char* message;  // "": restored
    } cases[] = {
        {"wiper.db",
         "CREATE TRIGGER wipe AFTER INSERT ON SCORES BEGIN DELETE FROM SCORES WHERE rowid <> new.rowid; END", ""},
        // SQLite builds a schema row from its text, whatever its type column says.
        {"upper trigger.db",
         "PRAGMA writable_schema=ON\nINSERT INTO sqlite_master(type,name,tbl_name,rootpage,sql) VALUES('TRIGGER',"
         "'wipe','SCORES',0,'CREATE TRIGGER wipe AFTER INSERT ON SCORES BEGIN DELETE FROM SCORES WHERE rowid <> "
         "new.rowid; END')",
         ""},
        {"renamer.db", "CREATE TRIGGER rename BEFORE UPDATE ON GAMERS BEGIN UPDATE GAMERS SET NAME = 'x'; END", ""},
        {"views.db",
         "CREATE VIEW best AS SELECT * FROM SCORES\nDROP VIEW SCORES_PLAYCOUNT_VIEW\n"
         "CREATE VIEW SCORES_PLAYCOUNT_VIEW AS SELECT 1 AS x\nCREATE TRIGGER via INSTEAD OF INSERT ON "
         "SCORES_PLAYCOUNT_VIEW BEGIN DELETE FROM SCORES; END\nCREATE TABLE NOTES (BODY TEXT)",
         ""},
        // A schema that calls a function SQLite does not vouch for cannot even be read distrusted.
        {"refusing index.db",
         "CREATE INDEX h ON SCORES(json(CASE WHEN GAMEDATE < '2026-12-15' THEN '1' ELSE NAME END))",
         "This file is not a Quorvel backup, or it is damaged. Nothing was changed."},
        {"unique index.db",
         "CREATE UNIQUE INDEX u ON SCORES(CASE WHEN GAMEDATE < '2026-12-15' THEN GAMEDATE ELSE 'x' END)", ""},
        {"check.db", remade(qPrintable("CREATE TABLE SCORES (" + all_columns + ", CHECK (GAMEDATE < '2026-12-15'))")),
         ""},
        {"defaults.db",
         remade(qPrintable("CREATE TABLE SCORES (" +
                           QString(all_columns).replace("SYNCED TEXT", "SYNCED TEXT DEFAULT 'YES'") + ")")),
         ""},
        {"few columns.db",
         remade("CREATE TABLE SCORES (GAME TEXT, SCORE1 TEXT, UNIQUEID TEXT, NAME TEXT, GAMEDATE DATETIME)")
             .replace("SELECT * FROM OLD", "SELECT GAME, SCORE1, UNIQUEID, NAME, GAMEDATE FROM OLD"),
         incomplete},
        {"scores view.db",
         "DROP VIEW SCORES_PLAYCOUNT_VIEW\nALTER TABLE SCORES RENAME TO KEPT\nCREATE VIEW SCORES AS SELECT * FROM KEPT",
         incomplete},
    };
    // The files are made before the snapshot below, all from the same live data. So the same
    // comparison holds whether a file is restored or refused.
    for (const auto& c : cases) {
        gamedb_backup::write_copy(outside(c.file));
        rt::sql copy;
        copy.initialize(folder.path(), c.file, false);
        // The statements are divided at line ends and not at semicolons, because the body of a
        // trigger has semicolons of its own.
        for (const QString& statement : c.sql.split(QLatin1Char('\n')))
            copy.exec(statement);
    }
    const QString before = stored_data();
    // The expected schema comes from a new database that goes through the upgrade and gets the
    // table of accounts. Nothing is written down by hand, so a later change of the schema needs no
    // change here.
    QString own_schema;
    {
        rt::sql fresh;
        fresh.initialize(folder.path(), "fresh.db", true);
        dbclass::upgrade_gamedb_schema(fresh);
        fresh.exec(dbclass::create_statement(dbuseraccount::users_table()));
        own_schema = schema_of(fresh);
    }
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        open_file(outside(c.file));
        click(QStringLiteral("btnrestore"));
        advance(50);
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(message(), QString::fromUtf8(c.message));
        // A case with a message has a box to close and must offer no players; a case without one
        // goes on to the choice of the player.
        if (*c.message) {
            save_png(
                QStringLiteral("settings_restore_refused_%1.png").arg(QString::fromLatin1(c.file).section('.', 0, 0)));
            press(QStringLiteral("btnpositive"));
            EXPECT_EQ(choices(), QStringList());
        } else {
            choose(QStringLiteral("Ann"));
            EXPECT_EQ(rt::toast::text(), "Data restored.");
        }
        EXPECT_EQ(stored_data(), before);
        // Compared for the refused files too: a refusal must leave the live schema alone just as
        // it leaves the rows.
        EXPECT_EQ(schema_of(appstate::get().db.sql1), own_schema);
        EXPECT_FALSE(QFile::exists(rt::files::combine(rt::folders::documents(), "gamedb.db.restoring")));
        EXPECT_FALSE(QFile::exists(rt::files::combine(rt::folders::documents(), "gamedb.db.picked")));
        // The next game's score, dated today, joins the 400 and is the only change.
        appstate::get().db.sql1.exec(
            "INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
            "VALUES ('MATHFLOW', '', 7, 'ID-1', 'Ann', '2026-12-15 10:00:00', 'NO')");
        // 400 and the new one. The wiping trigger would leave 1 here, and a check that wants dates
        // before 2026-12-15 would not have let the row in.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 401);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES WHERE SYNCED = 'NO'").toInt(), 1);
        // Takes the new score out again, so the next file meets the same 400 rows. No other row
        // has SYNCED = 'NO', as the count above shows.
        appstate::get().db.sql1.exec("DELETE FROM SCORES WHERE SYNCED = 'NO'");
    }
}

// The restore has to bridge two shapes of the tables: what the old file lacks is filled as the
// upgrade would fill it, and the tables it does not have at all are there afterwards.
TEST_F(settings_page, a_backup_of_an_older_schema_restores_with_what_the_upgrade_gives_its_missing_columns)
{
    add_gamer(QStringLiteral("Bob"), QStringLiteral("ID-2"), 1980);
    add_scores(20);
    gamedb_backup::write_copy(outside("old.db"));
    {
        // GAMERS and SCORES as the first builds made them, without the later columns.
        rt::sql copy;
        copy.initialize(folder.path(), "old.db", false);
        // The view goes first because it reads SCORES. Each table is then renamed, made again with
        // fewer columns and filled from the old one. The last statement sets the version to 0, so
        // the file counts as one to be upgraded.
        for (const char* statement :
             {"DROP VIEW SCORES_PLAYCOUNT_VIEW", "ALTER TABLE SCORES RENAME TO OLDSCORES",
              "CREATE TABLE SCORES (GAME TEXT, LEVEL TEXT, SCORE1 TEXT, SCORE2 TEXT, SCORE3 TEXT, UNIQUEID TEXT, "
              "NAME TEXT, GAMEDATE DATETIME, VERSION TEXT, REMOTEKEY INT, SYNCED TEXT)",
              "INSERT INTO SCORES SELECT GAME, LEVEL, SCORE1, SCORE2, SCORE3, UNIQUEID, NAME, GAMEDATE, VERSION, "
              "REMOTEKEY, SYNCED FROM OLDSCORES",
              "DROP TABLE OLDSCORES", "ALTER TABLE GAMERS RENAME TO OLDGAMERS",
              "CREATE TABLE GAMERS (NAME TEXT, UNIQUEID INT, TIMESPLAYED INT, SCORE1 INT, SCORE2 INT)",
              "INSERT INTO GAMERS SELECT NAME, UNIQUEID, TIMESPLAYED, SCORE1, SCORE2 FROM OLDGAMERS",
              "DROP TABLE OLDGAMERS", "DROP TABLE IF EXISTS USERS", "DROP TABLE MARKS", "PRAGMA user_version = 0"})
            copy.exec(QString::fromLatin1(statement));
    }
    // With the live scores gone, the 20 counted later must come from the old file.
    appstate::get().db.sql1.exec("DELETE FROM SCORES");
    open_settings();
    open_file(outside("old.db"));
    click(QStringLiteral("btnrestore"));
    advance(50);
    press(QStringLiteral("btnpositive"));
    choose(QStringLiteral("Bob"));
    // YOB and ACCURACY are not in the old table. They come back as NULL, not as 0 or an empty
    // text, which would read as real values.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES WHERE YOB IS NULL AND ACCURACY IS NULL").toInt(), 20);
    // In SQLite a text joined with NULL is NULL, and group_concat leaves NULL out, so a player
    // without a year would vanish from the list. IFNULL keeps him visible.
    EXPECT_EQ(scalar("SELECT group_concat(NAME || ':' || IFNULL(YOB, 'null'), ',') FROM GAMERS").toString(),
              "Ann:null,Bob:null");
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), dbclass::gamedb_version);
    // The old file has no USERS table. The query itself would fail if the restore had not made
    // one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERS").toInt(), 0);
}

// A restore needs room for several files at once, and the checks run from cheap to costly: first
// the look at the file, then the room. A refusal here comes before the first copied byte, which
// the empty list of steps shows.
TEST_F(settings_page, a_file_is_looked_at_before_it_is_copied_and_refused_at_once_when_it_cannot_be_restored)
{
    add_scores(40);
    const QString before = stored_data();
    const qint64 two_gb = qint64(2) << 30;
    // Files the size of a film (sparse: they take no disk), one of them with an SQLite header.
    const auto sparse = [&](const char* file, const QByteArray& head) {
        // The head is written first and the file is then stretched to 2 GiB. The test stays fast,
        // while a restore that copied before looking would have all of it to read.
        QFile f(outside(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
        ASSERT_TRUE(f.resize(two_gb));
    };
    sparse("film.mkv", QByteArray("\x1a\x45\xdf\xa3 matroska", 13));
    // The length is given because the text ends in a zero byte that belongs to it; without the 16
    // the array would stop before that byte.
    QByteArray header("SQLite format 3\0", 16);
    // The two bytes give the page size, high byte first: 0x1000 is 4096. With the 82 bytes after
    // them the head is 16 + 2 + 82 = 100 bytes long, the full length of an SQLite header.
    header.append(char(0x10)).append(char(0x00)).append(QByteArray(82, '\1'));
    sparse("large.db", header);
    gamedb_backup::write_copy(outside("small.db"));
    const char* not_ours = "This file is not a Quorvel backup, or it is damaged. Nothing was changed.";
    const char* no_room = "The data folder %1 has too little free space to restore this backup. Nothing was changed.";
    // The free space goes up from case to case. One byte less than the large file is too little
    // for its copy. Once the size of the small file holds one of two files, and twice its size
    // holds both but leaves nothing for a third.
    const struct {
        const char* file;
        qint64 free;  // the data folder's free bytes (-1: as it is)
        const char* message;
    } cases[] = {
        {"film.mkv", -1, not_ours},
        {"large.db", two_gb - 1, no_room},
        {"small.db", QFileInfo(outside("small.db")).size(), no_room},  // the copy and the new database
        // Room for those two, but not for the safety copy of the live database on the same disk.
        {"small.db", 2 * QFileInfo(outside("small.db")).size(), no_room},
    };
    QStringList steps;
    backup_seam.on_step([&steps](const QString& step) { steps << step; });
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        steps.clear();
        // Replaces the question for the free space with the number of the case, and asks the real
        // disk for -1. A full disk is so tested without filling one.
        backup_seam.free_space(
            [&c](const QString& folder) { return c.free < 0 ? QStorageInfo(folder).bytesAvailable() : c.free; });
        restore_from(outside(c.file));
        EXPECT_EQ(message(), QString::fromUtf8(c.message).arg(misc::shown_path(rt::folders::documents())));
        EXPECT_EQ(steps, QStringList());  // nothing was copied into the data folder
        save_png(QStringLiteral("settings_restore_refused_%1.png").arg(QString::fromLatin1(c.file).section('.', 0, 0)));
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(choices(), QStringList());
        EXPECT_EQ(stored_data(), before);
        EXPECT_EQ(QDir(rt::folders::documents()).entryList({"gamedb.db.*"}, QDir::Files), QStringList());
    }
}

// In WAL mode new rows stand in a second file until they are moved into the database. A person who
// copies both files has a complete backup, and a restore that read the first alone would silently
// lose the latest scores.
TEST_F(settings_page, a_backup_in_wal_mode_brings_back_the_committed_rows_of_its_wal_too)
{
    add_scores(501);
    const QString before = stored_data();
    gamedb_backup::write_copy(outside("live.db"));
    {
        // Another program's copy of a live file: 401 rows in the file, 100 committed in its -wal.
        rt::sql live;
        live.initialize(folder.path(), "live.db", false);
        // This deletion comes before the switch to WAL, so it is in the database file itself: 401
        // rows are left there.
        live.exec("DELETE FROM SCORES WHERE ROWID > 401");
        live.exec("PRAGMA journal_mode = WAL");
        // Keeps SQLite from moving the new rows into the main file by itself; they must stay in
        // the "-wal" for the test to mean something.
        live.exec("PRAGMA wal_autocheckpoint = 0");
        // The 100 missing rows are read from the live database and not made up, so that the result
        // can be compared with the original as a whole.
        live.exec("ATTACH DATABASE ? AS current", {gamedb_backup::database_path()});
        live.exec("INSERT INTO SCORES SELECT * FROM current.SCORES WHERE ROWID > 401");
        live.exec("DETACH DATABASE current");
        // Copied while the connection is open: when the last connection closes, SQLite moves the
        // rows over and removes the "-wal".
        for (const char* suffix : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(outside(QStringLiteral("live.db") + suffix),
                                    outside(QStringLiteral("copied.db") + suffix)));
        ASSERT_GT(QFileInfo(outside("copied.db-wal")).size(), 0);
    }
    appstate::get().db.sql1.exec("DELETE FROM SCORES");
    open_settings();
    restore_from(outside("copied.db"));
    choose(QStringLiteral("Ann"));
    EXPECT_EQ(rt::toast::text(), "Data restored.");
    // 401 from the file and 100 from its "-wal".
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 501);
    EXPECT_EQ(stored_data(), before);
    EXPECT_TRUE(QFile::exists(outside("copied.db-wal")));  // the picked files stay as they were
}

// The bytes of a journal that names a super-journal (a transaction over several databases).
QByteArray super_journal_record(const QString& super)
{
    // Builds the record in this order: four zero bytes, the name, its length, the sum of its bytes
    // and eight fixed bytes that end it. For the name "ab" the length is 2 and the sum 97 + 98 =
    // 195.
    const QByteArray name = super.toUtf8();
    quint32 sum = 0;
    for (const char c : name)
        sum += quint32(c);
    // Numbers in a journal have their high byte first on each machine. 401 is 0x191 and becomes 00
    // 00 01 91.
    const auto be32 = [](quint32 v) { return QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v); };
    return be32(0) + name + be32(quint32(name.size())) + be32(sum) + QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
}

// Restores three times from a file caught in the middle of a transaction: with a journal that
// names a foreign file, with one that gets that name while it is copied, and with the plain one.
// The first two are refused, the last is rolled back and taken.
TEST_F(settings_page, a_backup_with_a_hot_journal_brings_back_only_its_committed_rows)
{
    add_scores(401);
    rt::sql& db = appstate::get().db.sql1;
    db.exec("UPDATE SCORES SET GAMENAME = hex(randomblob(64))");  // rows over many pages, as long as a name is held
    const QString before = stored_data();
    gamedb_backup::write_copy(outside("live.db"));
    {
        // Another program's file caught in a transaction it never committed: every SCORE1 set to
        // 99, pages of it written to the file already, their old contents in the hot journal.
        rt::sql live;
        live.initialize(folder.path(), "live.db", false);
        // In this mode the old pages are kept in a "-journal" file beside the database until the
        // transaction ends.
        live.exec("PRAGMA journal_mode = DELETE");
        // A cache of ten pages is too small for the update, so SQLite has to write changed pages
        // to the file before any commit. This is what makes the copied file torn.
        live.exec("PRAGMA cache_size = 10");
        live.begin_transaction();
        live.exec("UPDATE SCORES SET SCORE1 = '99'");
        // Both files are copied while the transaction is open. The rollback after it brings
        // live.db back to its committed state, which the comparison below uses.
        for (const char* suffix : {"", "-journal"})
            ASSERT_TRUE(
                QFile::copy(outside(QStringLiteral("live.db") + suffix), outside(QStringLiteral("torn.db") + suffix)));
        live.rollback();
    }
    QFile torn(outside("torn.db")), clean(outside("live.db"));
    ASSERT_TRUE(torn.open(QIODevice::ReadOnly) && clean.open(QIODevice::ReadOnly));
    // Guards the setup: were the two files equal, no page would have been written early, and the
    // restore would have nothing to roll back.
    ASSERT_NE(torn.readAll(), clean.readAll()) << "no page of the transaction reached the file";
    // The same with a journal naming a file of the person's as its super-journal: SQLite would
    // delete that file.
    for (const char* suffix : {"", "-journal"})
        ASSERT_TRUE(
            QFile::copy(outside(QStringLiteral("torn.db") + suffix), outside(QStringLiteral("super.db") + suffix)));
    {
        QFile victim(outside("letter.txt"));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("Dear Ann,");
        QFile journal(outside("super.db-journal"));
        ASSERT_TRUE(journal.open(QIODevice::Append));
        // The record goes to the end of the journal, where SQLite looks for the name of a
        // super-journal.
        journal.write(super_journal_record(outside("letter.txt")));
    }
    db.exec("DELETE FROM SCORES");
    const QString emptied = stored_data();
    open_settings();
    restore_from(outside("super.db"));
    EXPECT_EQ(message(), "This file is not a Quorvel backup, or it is damaged. Nothing was changed.");
    press(QStringLiteral("btnpositive"));
    // The letter still exists, so the journal was refused before SQLite could act on the name in
    // it.
    EXPECT_TRUE(QFile::exists(outside("letter.txt")));
    EXPECT_EQ(stored_data(), emptied);

    // The journal is checked where SQLite reads it, on the private copy: a picked journal that
    // changed while it was copied (here its copy names the super-journal) is refused the same.
    const QString copied_journal = rt::files::combine(rt::folders::documents(), "gamedb.db.picked-journal");
    // Changes the private copy right after it was made, through the step that is told as "copied".
    // The picked journal itself stays clean, so a check of the picked file alone would miss this.
    backup_seam.on_step([&](const QString& step) {
        QFile journal(copied_journal);
        if (step == QLatin1String("copied") && journal.open(QIODevice::Append))
            journal.write(super_journal_record(outside("letter.txt")));
    });
    restore_from(outside("torn.db"));
    EXPECT_EQ(message(), "This file is not a Quorvel backup, or it is damaged. Nothing was changed.");
    press(QStringLiteral("btnpositive"));
    EXPECT_TRUE(QFile::exists(outside("letter.txt")));
    EXPECT_EQ(stored_data(), emptied);
    // Takes the step away, so the last restore meets the same file with the journal as it was
    // copied.
    backup_seam.on_step(nullptr);

    restore_from(outside("torn.db"));
    choose(QStringLiteral("Ann"));
    EXPECT_EQ(rt::toast::text(), "Data restored.");
    // 99 is the value of the transaction that was never committed. One row with it would mean that
    // a page was taken without its rollback.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES WHERE SCORE1 = '99'").toInt(), 0);
    EXPECT_EQ(stored_data(), before);
    EXPECT_TRUE(QFile::exists(outside("torn.db-journal")));  // the picked files stay as they were
    EXPECT_EQ(QDir(rt::folders::documents()).entryList({"gamedb.db.*"}, QDir::Files), QStringList());
}

// A refusal counts how often the server turned down a score that was not sent yet. It comes back
// together with its score, but only where the score is still unsent on this device.
TEST_F(settings_page, a_restore_keeps_the_upload_refusals_of_the_unsent_scores_that_came_back)
{
    add_scores(10);
    rt::sql& db = appstate::get().db.sql1;
    // Scores 1 to 5 are unsent when the backup is made; the other five count as sent.
    db.exec("UPDATE SCORES SET SYNCED = 'NO' WHERE ROWID <= 5");
    db.exec(
        "CREATE TABLE IF NOT EXISTS UPLOADREFUSALS (SCOREID INTEGER PRIMARY KEY, REFUSALS INTEGER NOT NULL, MESSAGE "
        "TEXT)");
    // Rows 1..3 unsent with refusals (3: its count beyond the limit), 4 with a count that is no number,
    // 7 sent since, 99 gone.
    for (const auto& [id, refusals, message] : {std::tuple<QVariant, QVariant, QVariant>{1, 2, "Bad query."},
                                                {2, 5, "Bad query."},
                                                {3, 900, 12},
                                                {4, "many", "Bad query."},
                                                {7, 1, "Bad query."},
                                                {99, 1, "Bad query."}})
        db.exec("INSERT INTO UPLOADREFUSALS (SCOREID, REFUSALS, MESSAGE) VALUES (?, ?, ?)", {id, refusals, message});
    gamedb_backup::write_copy(outside("backup.db"));
    // The live table is emptied, so the refusals found at the end come from the backup.
    db.exec("DELETE FROM UPLOADREFUSALS");
    // Leaves 1 and 2 as the unsent ones. The odd entries of 3 and 4 must therefore go with their
    // scores, and those of 7 and 99 have no unsent score either.
    db.exec("UPDATE SCORES SET SYNCED = 'YES' WHERE ROWID > 2");  // the server took rows 3..5 since
    open_settings();
    restore_from(outside("backup.db"));
    choose(QStringLiteral("Ann"));
    // What the server took stays sent, without refusals: it would take a repeat as another score.
    EXPECT_EQ(scalar("SELECT group_concat(SCOREID || ':' || REFUSALS || ':' || IFNULL(MESSAGE, 'null'), ',') FROM "
                     "(SELECT * FROM UPLOADREFUSALS ORDER BY SCOREID)")
                  .toString(),
              "1:2:Bad query.,2:5:Bad query.");
    // The backup has 3, 4 and 5 as unsent, but the live data knows better and wins. Sent again,
    // they would count twice on the server.
    EXPECT_EQ(scalar("SELECT group_concat(ROWID) FROM SCORES WHERE SYNCED = 'NO'").toString(), "1,2");
}

// What the device did with the server is not undone by older data: a deletion left in doubt is
// asked about after a restore of a backup made before it, one settled since is not asked again, a
// year of birth due at the server stays due, and a score the server took is not sent again.
TEST_F(settings_page, a_restore_keeps_what_the_server_has_or_may_have_done)
{
    // Two backups are made of the same scores, one with the mark of a deletion and one without.
    // Each is then restored over live data that says the opposite, so that a mark taken from the
    // backup cannot be mistaken for one kept from the device.
    add_scores(4);
    rt::sql& db = appstate::get().db.sql1;
    db.exec("UPDATE SCORES SET SYNCED = 'NO'");
    const dbuseraccount::deletion_mark settled{QStringLiteral("41"), false};
    dbuseraccount::write_deletion_mark(settled);
    gamedb_backup::write_copy(outside("in_doubt.db"));
    dbuseraccount::remove_deletion_mark();
    gamedb_backup::write_copy(outside("before.db"));
    const dbuseraccount::deletion_mark pending{QStringLiteral("42"), false};
    open_settings();
    // First a mark on the device that the backup lacks, which must stay; then a mark in the backup
    // that the device no longer has, which must not come back.
    for (const auto& [file, live_mark] : {std::pair{"before.db", std::optional(pending)},
                                          std::pair{"in_doubt.db", std::optional<dbuseraccount::deletion_mark>()}}) {
        SCOPED_TRACE(file);
        if (live_mark)
            dbuseraccount::write_deletion_mark(*live_mark);
        else
            dbuseraccount::remove_deletion_mark();
        // Both backups were written before this mark, so finding it after the restore means that
        // it was carried over from the live data.
        dbclass::put_mark(db, QStringLiteral("AnnYOBUpdateNeeded"), 1);
        // The backups have the four scores as unsent. The server took 1 and 3 since, so 2 and 4
        // are left to send.
        db.exec("UPDATE SCORES SET SYNCED = 'YES' WHERE ROWID IN (1, 3)");
        restore_from(outside(file));
        choose(QStringLiteral("Ann"));
        rt::sql& restored = appstate::get().db.sql1;
        const std::optional<dbuseraccount::deletion_mark> mark = dbuseraccount::read_deletion_mark();
        EXPECT_EQ(mark.has_value(), live_mark.has_value());
        if (mark && live_mark) {
            // The account tells the live mark, "42", from the one in the backup, "41".
            EXPECT_EQ(mark->account, live_mark->account);
        }
        // A missing mark reads as 0 here, so it fails the comparison with 1 instead of ending the
        // test.
        EXPECT_EQ(rt::read_int_or(dbclass::read_mark(restored, QStringLiteral("AnnYOBUpdateNeeded")).value_or(0), 0),
                  1);
        EXPECT_EQ(scalar("SELECT group_concat(ROWID) FROM SCORES WHERE SYNCED = 'NO'").toString(), "2,4");
        // Makes the scores unsent again, as they were at the start, so the second pass begins from
        // the same state as the first.
        restored.exec("UPDATE SCORES SET SYNCED = 'NO'");
    }
}

// A mark of a step done once for the rows (the earlier edition's import) comes back with them, and
// leaves with them when the backup predates it.
TEST_F(settings_page, a_restore_brings_back_the_marks_kept_with_the_rows)
{
    // This mark says something about the rows, not about the device or the server, so it follows
    // the backup in both directions. The two files differ in nothing but the mark.
    add_scores(10);
    rt::sql& db = appstate::get().db.sql1;
    dbclass::put_mark(db, QStringLiteral("ImportComplete"));
    gamedb_backup::write_copy(outside("marked.db"));
    db.exec("DELETE FROM MARKS");
    gamedb_backup::write_copy(outside("unmarked.db"));
    open_settings();
    // The marked file comes first. The second pass then finds the mark in the live data and must
    // lose it: kept, it would say that the import was done for rows that never had it.
    for (const auto& [file, marked] : {std::pair{"marked.db", true}, std::pair{"unmarked.db", false}}) {
        restore_from(outside(file));
        choose(QStringLiteral("Ann"));
        EXPECT_EQ(dbclass::has_mark(appstate::get().db.sql1, QStringLiteral("ImportComplete")), marked) << file;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 10) << file;
    }
}

// A name is limited by its characters as a person sees them. Both long names have 10 Mi code
// units, but a letter with its accent is one character, so the cut leaves 60 units of one and 120
// of the other.
TEST_F(settings_page, a_player_name_from_a_backup_longer_than_a_person_types_is_cut_on_whole_characters)
{
    const QString letters = QString(10 * 1024 * 1024, QLatin1Char('x'));
    const QString accents = QStringLiteral("e\u0301").repeated(5 * 1024 * 1024);  // one character each
    add_gamer(letters, QStringLiteral("ID-2"), 1980);
    add_gamer(accents, QStringLiteral("ID-3"), 1990);
    rt::sql& db = appstate::get().db.sql1;
    // The names stand in SCORES as well as in GAMERS and must be cut alike in both; otherwise the
    // scores of a player would no longer be found under his name.
    for (const QString& name : {letters, accents, QStringLiteral("Ann")})
        db.exec(
            "INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) VALUES ('MATHFLOW', '', "
            "1, 'ID', ?, 1700000000000, 'YES')",
            {name});
    gamedb_backup::write_copy(outside("backup.db"));
    // The long names are taken out of the live data, so the lists below show what the restore
    // brought.
    db.exec("DELETE FROM SCORES");
    db.exec("DELETE FROM GAMERS WHERE NAME <> 'Ann'");
    log_capture log;
    open_settings();
    restore_from(outside("backup.db"));
    // The names of 10 MB make this restore a long one, so the test waits for its end before it
    // reads the choices.
    finish_restore();
    const QString cut_letters = QString(60, QLatin1Char('x'));
    const QString cut_accents = QStringLiteral("e\u0301").repeated(60);
    EXPECT_TRUE(choices().contains(cut_letters));
    EXPECT_TRUE(choices().contains(cut_accents));
    choose(QStringLiteral("Ann"));
    // The inner query fixes the order of the rows, and group_concat joins them in it.
    EXPECT_EQ(scalar("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM GAMERS ORDER BY ROWID)").toString(),
              QStringList({"Ann", cut_letters, cut_accents}).join(','));
    EXPECT_EQ(scalar("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM SCORES ORDER BY ROWID)").toString(),
              QStringList({cut_letters, cut_accents, "Ann"}).join(','));
    // Two and not four: a changed name counts once, although it stands in both tables.
    EXPECT_TRUE(log.has(QStringLiteral("restore: player names cut to 60 characters: 2")));
}

// A name of one character (a letter under millions of accents), a name stored as a blob and a 10 MB
// game key come back no longer than this application writes them.
TEST_F(settings_page, a_backup_s_texts_come_back_no_longer_than_the_application_writes_them)
{
    // This name counts as one character, so a limit on characters would let all of its five
    // million accents through. It shows the need for the second limit, the one on code units
    // within a character.
    const QString one_character = QStringLiteral("M") + QString(5'000'000, QChar(0x0301));
    const QByteArray blob_name = (QStringLiteral("Bea") + QString(1'000'000, QLatin1Char('b'))).toUtf8();
    const QString key = QString(10 * 1024 * 1024, QLatin1Char('K'));
    add_gamer(one_character, QStringLiteral("ID-2"), 1980);
    rt::sql& db = appstate::get().db.sql1;
    // The name is bound as bytes, so SQLite keeps it as a blob although the column is declared as
    // text.
    db.exec(
        "INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, langno, YOB) VALUES (?, "
        "'ID-3', '', '31-40', 0, 0, 0, 1, 1990)",
        {blob_name});
    for (const QVariant& name : {QVariant(one_character), QVariant(blob_name)})
        db.exec(
            "INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, VERSION, SYNCED) VALUES (?, '', 1, "
            "'ID', ?, '2025-01-01 10:00:00', ?, 'YES')",
            {key, name, QString(100'000, QLatin1Char('9'))});
    gamedb_backup::write_copy(outside("backup.db"));
    db.exec("DELETE FROM SCORES");
    db.exec("DELETE FROM GAMERS WHERE NAME <> 'Ann'");
    log_capture log;
    open_settings();
    restore_from(outside("backup.db"));
    finish_restore();
    // The letter takes one of the allowed units and its accents the rest.
    const QString cut_one = QStringLiteral("M") + QString(player_name_max_char_units - 1, QChar(0x0301));
    // "Bea" takes three of the allowed characters; with a limit of 60, 57 times "b" follow.
    const QString cut_blob = QStringLiteral("Bea") + QString(player_name_max_chars - 3, QLatin1Char('b'));
    EXPECT_TRUE(choices().contains(cut_one));
    EXPECT_TRUE(choices().contains(cut_blob));
    choose(QStringLiteral("Ann"));
    EXPECT_EQ(scalar("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM GAMERS ORDER BY ROWID)").toString(),
              QStringList({"Ann", cut_one, cut_blob}).join(','));
    EXPECT_EQ(scalar("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM SCORES ORDER BY ROWID)").toString(),
              QStringList({cut_one, cut_blob}).join(','));
    // Asks both tables at once for the kinds of values they hold. The single answer "text" means
    // that no name is left as a blob.
    EXPECT_EQ(scalar("SELECT group_concat(DISTINCT typeof(NAME)) FROM (SELECT NAME FROM GAMERS UNION ALL SELECT NAME "
                     "FROM SCORES)")
                  .toString(),
              "text");
    // The key is made of one repeated letter, so its beginning up to the column's limit is the
    // whole expected value.
    EXPECT_EQ(scalar("SELECT group_concat(DISTINCT GAME) FROM SCORES").toString(),
              key.left(held_text::most_units(QStringLiteral("GAME"))));
    EXPECT_EQ(scalar("SELECT max(length(VERSION)) FROM SCORES").toInt(),
              held_text::most_units(QStringLiteral("VERSION")));
    EXPECT_TRUE(log.has(QStringLiteral("restore: player names cut to 60 characters: 2")));
    // A line of the log must not carry a name of millions of characters; the longest one stays
    // under 1000.
    EXPECT_LT(log.longest(), 1000);
}

// Back during a restore gives it up: nothing is replaced, however late the worker ends. Here the
// worker is held at its last step until the person has pressed Back (Escape's Back), and its end
// reaches the page while the closed page object is still there, before it goes: the latest it can.
TEST_F(settings_page, a_page_closed_during_a_restore_leaves_the_data_as_it_was_and_nothing_behind)
{
    // The backup has 20000 scores and the live data keeps 10 of them, so a restore that went
    // through in spite of Back would show at once.
    add_scores(20000);
    gamedb_backup::write_copy(outside("backup.db"));
    appstate::get().db.sql1.exec("DELETE FROM SCORES WHERE ROWID > 10");
    const QString before = stored_data();
    // The two flags connect two threads: the worker sets held when it waits, and the test sets
    // go_on to release it. They are atomic because each is written by one thread and read by the
    // other.
    std::atomic_bool held{false}, go_on{false};
    // Runs on the worker. The other steps pass straight through; at "safety copy" it waits in
    // short sleeps, which keeps the restore unfinished until Back has been pressed.
    backup_seam.on_step([&held, &go_on](const QString& step) {
        if (step != QLatin1String("safety copy"))
            return;
        held = true;
        while (!go_on)
            QThread::msleep(1);
    });
    open_settings();
    open_file(outside("backup.db"));
    click(QStringLiteral("btnrestore"));
    advance(50);
    click(QStringLiteral("btnpositive"));
    EXPECT_TRUE(rt::hud::showing());
    save_png("settings_restore_progress.png");
    // Qt events only: no deletion of a page object.
    const auto events = [this](const std::function<bool()>& done) {
        return wait_until(
            [this, &done] {
                clock_->run_pending();
                return done();
            },
            120000);
    };
    ASSERT_TRUE(events([&held] { return held.load(); }));
    // The pointer becomes null when the page object is deleted, so it tells below whether the
    // object was still there when the worker ended.
    const QPointer<activityclass> closed = page().activity;
    ASSERT_TRUE(closed);
    // Back comes while the worker is certainly held, and the release after it. The other way
    // round, the restore might have ended before the page was closed.
    page().back_key();
    go_on = true;
    EXPECT_TRUE(events([] { return !gamedb_backup::busy(); })) << "the restore did not end";
    EXPECT_TRUE(closed);  // its end came before the page object went
    finish_restore();
    // finish_restore() lets the waiting deletions happen, so now the page object is gone.
    EXPECT_FALSE(closed);
    EXPECT_FALSE(rt::hud::showing());
    EXPECT_EQ(stored_data(), before);
    // Neither the picked copy, nor the new database, nor the safety copy is left: a restore that
    // was given up has nothing to keep.
    EXPECT_EQ(QDir(rt::folders::documents()).entryList({"gamedb.db.*"}, QDir::Files), QStringList());
}

// A restore that fails after the safety copy leaves the database as it was and says so: a step that
// fails puts it back; an old journal of the database that cannot be removed (it would be read into
// the restored file) stops it before anything is replaced.
TEST_F(settings_page, a_step_that_fails_after_the_safety_copy_leaves_the_database_as_it_was)
{
    // The backup has 200 scores and the live data 100, so a restore that was half done cannot look
    // like one that was undone.
    add_scores(200);
    gamedb_backup::write_copy(outside("backup.db"));
    appstate::get().db.sql1.exec("DELETE FROM SCORES WHERE ROWID > 100");
    const QString before = stored_data();
    open_settings();
    // The steps in the order in which a restore reaches them. The first three fail before the live
    // file is closed; after "closed" the restore has to open the database again, and after
    // "replaced" it has to put the old file back as well.
    const QStringList steps{"checked", "built", "safety copy", "closed", "replaced", "reopened"};
    const QStringList journals{"gamedb.db-wal", "gamedb.db-shm", "gamedb.db-journal"};
    for (const QString& failing : steps + journals) {
        SCOPED_TRACE(failing.toStdString());
        backup_seam.on_step([failing](const QString& step) {
            if (step == failing)
                throw rt::error("disk failure");
        });
        // Set for the three journal files alone, whose names match no step, so the callback above
        // does not throw for them. It makes the removal of that one file fail.
        std::optional<failing_removals> staying;
        if (journals.contains(failing))
            staying.emplace(failing, EIO);
        open_file(outside("backup.db"));
        click(QStringLiteral("btnrestore"));
        advance(50);
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(message(), "The data could not be restored. Nothing was changed.");
        // Removals work again before the message is closed and the data is read, so the checks are
        // not disturbed by the failure made for the restore.
        staying.reset();
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(stored_data(), before);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 100);
    }
}

TEST_F(settings_page, a_run_that_keeps_its_data_in_memory_never_writes_it_over_the_file)
{
    // The ten scores are saved in the file and in the backup. After the switch to memory one more
    // is added, so the run has 11 while the file still has 10.
    add_scores(10);
    gamedb_backup::write_copy(outside("backup.db"));
    // Start-up could not write gamedb.db (another program held it): its ten scores and this run's one
    // are in memory.
    dbclass& data = appstate::get().db;
    // Does by hand what a start does that cannot use the file: it moves the database to memory,
    // brings the tables there up to date and lets the accounts open it again.
    data.keep_in_memory_this_run(dbclass::setup_problem::in_use, QStringLiteral("database is locked"));
    dbclass::upgrade_gamedb_schema(data.sql1);
    dbuseraccount::instance().reopen_database();
    add_scores(1);
    const QString file = gamedb_backup::database_path();
    // Reads the raw file and not the database, since a query would be answered from memory. A file
    // that cannot be opened gives no bytes, which the check below catches.
    const auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray on_disk = bytes();
    ASSERT_FALSE(on_disk.isEmpty());
    open_settings();
    // The first pass has no failing step, the others fail at steps around the replacing of the
    // file. The message is the same in each, as the restore is refused before it gets there.
    for (const char* failing : {"", "closed", "replaced", "reopened"}) {
        SCOPED_TRACE(failing);
        backup_seam.on_step([failing](const QString& step) {
            if (step == QLatin1String(failing))
                throw rt::error("disk failure");
        });
        restore_from(outside("backup.db"));
        // Why the run keeps its data in memory, not when: the lock the start met.
        const QString expected =
            QStringLiteral(
                "Quorvel keeps your data only until it closes, so a backup cannot be restored now. Restore "
                "it after Quorvel starts again. Nothing was changed. ") +
            cause_words::told(rt::failure_cause::held, misc::shown_path(file));
        // A shown path may carry zero-width spaces that let a long one break. They are taken out
        // on both sides, so the comparison is about the words. What follows the cause is left
        // open.
        EXPECT_TRUE(QString(message()).remove(QChar(0x200B)).startsWith(QString(expected).remove(QChar(0x200B))))
            << message().toStdString();
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(bytes(), on_disk);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 11);
    }
    // Keeping the database in memory is noted outside the fixture's objects, so it is turned off
    // by hand for the tests that follow.
    rt::sql::keep_in_memory(rt::folders::documents(), QStringLiteral("gamedb.db"), false);
}

// A backup made in such a run would be this run's memory (its one score) told as the saved data,
// which a later restore puts over the file's ten: the backup is refused, nothing written.
TEST_F(settings_page, a_run_that_keeps_its_data_in_memory_makes_no_backup_of_it)
{
    // The file has ten scores and the memory gets one more after the switch; a backup written now
    // would not be a copy of the file.
    add_scores(10);
    dbclass& data = appstate::get().db;
    data.keep_in_memory_this_run(dbclass::setup_problem::in_use, QStringLiteral("database is locked"));
    dbclass::upgrade_gamedb_schema(data.sql1);
    dbuseraccount::instance().reopen_database();
    add_scores(1);
    open_settings();
    save_as(outside("backup.db"));
    click(QStringLiteral("btnbackup"));
    advance(50);
    const QString expected =
        QStringLiteral(
            "Quorvel keeps your data only until it closes, so a backup cannot be made now. Back up after "
            "Quorvel starts again. Nothing was saved. ") +
        cause_words::told(rt::failure_cause::held, misc::shown_path(gamedb_backup::database_path()));
    EXPECT_TRUE(QString(message()).remove(QChar(0x200B)).startsWith(QString(expected).remove(QChar(0x200B))))
        << message().toStdString();
    press(QStringLiteral("btnpositive"));
    EXPECT_FALSE(QFile::exists(outside("backup.db")));
    // The page is not the only guard: the function that writes the copy refuses as well, so other
    // callers cannot make such a backup either.
    EXPECT_THROW(gamedb_backup::write_copy(outside("backup.db")), rt::error);
    EXPECT_FALSE(QFile::exists(outside("backup.db")));
    // Turned off again, or later tests would also run in memory.
    rt::sql::keep_in_memory(rt::folders::documents(), QStringLiteral("gamedb.db"), false);
}

// Each way out of the three buttons is tried: a file dialog closed without a choice, which gives
// an empty path, and a question answered with no.
TEST_F(settings_page, a_cancelled_dialog_or_a_declined_question_changes_nothing)
{
    add_scores(20);
    gamedb_backup::write_copy(outside("backup.db"));
    appstate::get().db.sql1.exec("DELETE FROM SCORES");
    open_settings();
    open_file(QString());
    click(QStringLiteral("btnrestore"));
    advance(50);
    // Without a file there is nothing to ask, so not even the question about overwriting may come
    // up.
    EXPECT_EQ(message(), "");
    open_file(outside("backup.db"));
    // Both answers that are not yes are tried. The live scores were deleted, so one that restored
    // after all would show as a count above 0.
    for (const char* answer : {"btnnegative", "btncancel"}) {
        click(QStringLiteral("btnrestore"));
        advance(50);
        press(QString::fromLatin1(answer));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 0);
    }
    click(QStringLiteral("btncleardata"));
    advance(50);
    press(QStringLiteral("btncancel"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GAMERS").toInt(), 1);
    save_as(QString());
    click(QStringLiteral("btnbackup"));
    advance(50);
    EXPECT_EQ(message(), "");
}

// The second target is the danger: the save dialog lets a person pick the live database itself,
// and writing the backup there would replace the file that is being copied.
TEST_F(settings_page, a_backup_that_cannot_be_written_says_so_and_never_replaces_the_database)
{
    open_settings();
    const struct {
        QString target;
        const char* told;
    } cases[] = {
        {outside("missing folder/backup.db"), "The backup could not be saved. Please choose another place."},
        {rt::files::combine(rt::folders::documents(), "gamedb.db"),
         "The backup cannot replace Quorvel’s own data file. Please choose another place."},
    };
    for (const auto& [target, told] : cases) {
        SCOPED_TRACE(target.toStdString());
        save_as(target);
        click(QStringLiteral("btnbackup"));
        advance(50);
        EXPECT_EQ(message(), QString::fromUtf8(told));
        press(QStringLiteral("btnpositive"));
        // Reads a row after the message, so the database is still open and still has its player.
        EXPECT_EQ(scalar("SELECT NAME FROM GAMERS").toString(), "Ann");
    }
}

// Clearing goes on after a step that fails, since stopping would leave more data behind than
// needed. It tells the failure once at the end, and the restart waits for the person to close that
// message.
TEST_F(settings_page, clearing_that_fails_in_a_step_says_so_and_still_restarts_after_a_rebuild)
{
    add_scores(10);
    misc::get().links.signout = [] { throw rt::error("no connection"); };
    open_settings();
    click(QStringLiteral("btncleardata"));
    advance(50);
    press(QStringLiteral("btnpositive"));
    EXPECT_EQ(message(), "Some of the data could not be cleared.");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 0);  // the other steps were done
    // Turning the window rebuilds the page. The message has to outlive this, and its button must
    // still lead to the restart, although the page that opened it is gone.
    resize_window(667, 375);                                      // the page is built again under the message
    EXPECT_EQ(message(), "Some of the data could not be cleared.");
    press(QStringLiteral("btnpositive"));
    EXPECT_FALSE(showing(QStringLiteral("SettingsPage")));
}

TEST_F(settings_page, export_scores_saves_the_players_scores_where_the_person_chooses)
{
    add_scores(4);
    open_settings();
    // Counts line ends, so the last line must end with one too.
    EXPECT_EQ(export_all_players().count('\n'), 5);  // the titles and the four scores
}

// Another program holds gamedb.db (an exclusive lock and a row of its own) past the wait while the
// year of birth is changed: the file cannot even be read to copy it, so the run stays on it rather
// than on empty tables; the change is told, and once the other program lets go the run has all its
// scores and players and the next change is saved in the file.
TEST_F(settings_page, a_year_of_birth_refused_by_a_held_data_file_leaves_the_run_on_the_file)
{
    // The 401 scores and the second player are what an empty table in memory would lack, so the
    // later checks tell whether the run stayed on the file.
    add_scores(401);
    add_gamer(QStringLiteral("Bob"), QStringLiteral("ID-2"), 1980);
    // Used before the lock and after it. The assertion inside leaves the lambda alone, not the
    // test, when no field has the focus.
    const auto enter_year = [this](const QString& year) {
        click(QStringLiteral("buttonage"));
        advance(50);
        QWidget* field = QApplication::focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, year);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        advance(50);
    };
    open_settings();
    std::unique_ptr<SQLite::Database> holder;
    // From here until let_go() the other connection keeps the file locked, so both reading and
    // writing it are refused.
    refuse_writes(write_condition::gamedb_held, rt::folders::documents(), holder);
    enter_year(QStringLiteral("1980"));
    // The message shows a path, whose break marks are taken out before its beginning is compared.
    const QString refused = message().remove(QChar(0x200B));
    EXPECT_TRUE(refused.startsWith("This change could not be saved. Another program is using "))
        << refused.toStdString();
    const QString file = misc::shown_path(rt::files::combine(rt::folders::documents(), QStringLiteral("gamedb.db")));
    EXPECT_TRUE(message().contains(file + ".")) << refused.toStdString();
    press(QStringLiteral("btnpositive"));
    EXPECT_TRUE(message().isEmpty()) << message().toStdString();
    // The run must not have changed over to memory: it could not have copied the file there, and
    // it would go on with no scores at all.
    EXPECT_FALSE(rt::sql::kept_in_memory(rt::folders::documents(), QStringLiteral("gamedb.db")));
    EXPECT_EQ(page().buttonage->text(), "41-50");  // the run keeps the change

    let_go(holder);
    // The first read after the lock. It finds the scores in the file through the connection the
    // run had all along.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 401);
    // The player list is whole.
    click(QStringLiteral("btnchangeplayer"));
    advance(50);
    EXPECT_TRUE(choices().contains("Ann")) << choices().join(',').toStdString();
    EXPECT_TRUE(choices().contains("Bob")) << choices().join(',').toStdString();
    choose(QStringLiteral("Ann"));
    advance(50);
    // The export finds every score.
    EXPECT_EQ(export_all_players().count('\n'), 402);  // the titles and the 401 scores
    // The next change is saved in the file.
    enter_year(QStringLiteral("1985"));
    EXPECT_TRUE(message().isEmpty()) << message().toStdString();
    // A new year and not the refused one, so the value in the row can come from nothing but this
    // last change.
    EXPECT_EQ(scalar("SELECT YOB FROM GAMERS WHERE UNIQUEID='ID-1'").toString(), "1985");
}

}  // namespace
}  // namespace qv::test
