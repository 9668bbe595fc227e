// Local players over the main menu: the player list at a first start, adding a player, the
// guest, choosing a stored player, the year of birth and the age range, all answered by taps
// and keys; every current player has its GAMERS row.
#include <gtest/gtest.h>

#include <QListView>

#include "accounts/dbuiclass.h"
#include "accounts/server_config.h"
#include "helpers/player_name.h"
#include "menu_fixture.h"
#include "platform_ui/button.h"
#include "platform_ui/text_field.h"
#include "settings/settingspage.h"
#include "support/log_capture.h"
#include "support/write_conditions.h"

using namespace qv;
using qv::test::menu_test;

namespace {

class players_test : public menu_test {
protected:
    // A player-dialog object over the menu page, as the settings page makes one.
    dbuiclass* dialogs()
    {
        auto* d = new dbuiclass(menu().activitypanel.data());
        d->initialize(menu().activitypanel, &menu());
        return d;
    }
    // The views of that name showing in the window.
    int showing(const QString& name) const
    {
        int n = 0;
        for (rt::view* v : window().findChildren<rt::view*>())
            if (v->name() == name && !v->removed() && v->isVisible())
                ++n;
        return n;
    }
    bool positive_enabled() const
    {
        rt::view* b = find("btnpositive");
        return b && b->isEnabled();
    }
    QString id_of(const QString& name) const
    {
        return rt::to_text(db().sql1.exec_query_single_result("SELECT UNIQUEID FROM GAMERS WHERE NAME=?", {name}));
    }
};

}  // namespace

TEST_F(players_test, a_first_start_offers_adding_a_player_and_the_guest_and_the_guest_gets_a_row)
{
    start_menu();
    EXPECT_EQ(choices(), QStringList({"Add player name", "Play as guest"}));
    EXPECT_EQ(menu().label2, nullptr);  // the menu is built once a player is chosen
    save_png("players_first_start_list.png");
    choose("Play as guest");
    ASSERT_TRUE(input_showing());
    save_png("players_year_of_birth.png");
    enter("1986");
    EXPECT_FALSE(input_showing());
    ASSERT_NE(menu().label2, nullptr);
    EXPECT_EQ(menu().label2->text(), "Guest");
    const QString id = db().uniqueid;
    EXPECT_EQ(id.size(), 18);
    EXPECT_EQ(gamers(), QStringList({"Guest|" + id + "|31-40|1986"}));
    EXPECT_EQ(starter::get().globalkvs.get("playername").toString(), "Guest");
    EXPECT_EQ(starter::get().globalkvs.get("uniqueid").toString(), id);
    save_png("players_first_start_menu.png");
}

TEST_F(players_test, adding_a_player_names_it_without_quotes_and_asks_the_year)
{
    start_menu();
    choose("Add player name");
    ASSERT_TRUE(input_showing());
    save_png("players_nickname.png");
    enter("O'Ne\"il");
    enter("1990");
    EXPECT_EQ(db().playername, "ONeil");
    EXPECT_EQ(gamers(), QStringList({"ONeil|" + db().uniqueid + "|31-40|1990"}));
    EXPECT_EQ(menu().label2->text(), "\u2068ONeil\u2069");
}

TEST_F(players_test, a_nickname_outside_two_to_fifty_characters_cannot_be_confirmed)
{
    start_menu();
    choose("Add player name");
    for (const QString& name : {QString("A"), QString(51, 'x')}) {
        enter(name);
        EXPECT_TRUE(input_showing()) << name.size();
        EXPECT_FALSE(positive_enabled());
    }
    // Only quotes or blanks: no name is left, so the dialog asks again.
    enter("''");
    EXPECT_TRUE(input_showing());
    press("btncancel");  // back to the list
    EXPECT_EQ(choices(), QStringList({"Add player name", "Play as guest"}));
}

TEST_F(players_test, a_nickname_that_exists_in_any_case_is_refused_with_a_message)
{
    store_player("Zoe", "ID-Z");
    start_menu();
    add_gamer("Ann", "ID-A", "31-40", 1990);
    add_gamer("Bob", "ID-B", "31-40", 1991);
    dbuiclass* d = dialogs();
    const rt::handle<QString> h = d->set_name2(false);
    advance(10);
    EXPECT_EQ(choices(), QStringList({"Add player name", "Play as guest", "Zoe", "Ann", "Bob"}));
    choose("Add player name");
    enter("aNN");
    EXPECT_EQ(message(), "This player name is already taken. Choose it from the list or type another name.");
    save_png("players_name_taken.png");
    press("btnpositive");
    ASSERT_TRUE(input_showing());  // the nickname is asked again
    enter("Cat");
    enter("1985");
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result(), "Cat");
    EXPECT_EQ(db().uniqueid, id_of("Cat"));
    EXPECT_NE(db().uniqueid, "ID-A");
    EXPECT_EQ(gamers().size(), 4);
}

// Whether a typed name is taken cannot be known while another program holds the players: no
// player is added (a later save would take the row of a player of that name), the person is told
// why, and the name is asked again; once the file is free the check answers.
TEST_F(players_test, a_name_that_could_not_be_checked_adds_no_player)
{
    store_player("Zoe", "ID-Z");
    start_menu();
    add_gamer("Bo", "ID-BO", "31-40", 1990);
    const QStringList before = gamers();
    dbuiclass* d = dialogs();
    const rt::handle<QString> h = d->set_name2(false);
    advance(10);
    choose("Add player name");
    db().sql1.set_busy_timeout(test::held_wait_ms);
    std::unique_ptr<SQLite::Database> holder = test::hold(db().sql1.path());
    for (const QString name : {"Bo", "Cy"}) {
        enter(name);
        const QString told = message().remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069));
        EXPECT_TRUE(told.startsWith("Quorvel could not read the players in")) << told.toStdString();
        EXPECT_TRUE(told.contains("whether the name " + name + " is taken")) << told.toStdString();
        if (name == QLatin1String("Bo"))
            save_png("players_name_not_checked.png");
        press("btnpositive");
        ASSERT_TRUE(input_showing());  // the nickname is asked again
        EXPECT_FALSE(h.done());
    }
    test::let_go(holder);
    enter("Bo");
    EXPECT_EQ(message(), "This player name is already taken. Choose it from the list or type another name.");
    press("btnpositive");
    enter("Cy");
    enter("2001");
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result(), "Cy");
    EXPECT_EQ(db().yob, 2001);
    EXPECT_NE(db().uniqueid, "ID-BO");
    EXPECT_EQ(db().uniqueid, id_of("Cy"));
    QStringList after = gamers();
    for (const QString& row : before)
        EXPECT_TRUE(after.removeOne(row)) << row.toStdString();  // Bo's row as it was
    EXPECT_EQ(after.size(), 1);
}

TEST_F(players_test, a_new_player_never_takes_the_id_of_the_player_before)
{
    store_player("Ann", "ID-A", "31-40", 1990);
    start_menu();
    dbuiclass* d = dialogs();
    const rt::handle<QString> h = d->set_name2(true);  // the stored player is loaded without asking
    advance(10);
    ASSERT_TRUE(h.done());
    db().playername.clear();  // incomplete: the list is shown
    const rt::handle<QString> again = d->set_name2(false);
    advance(10);
    choose("Add player name");
    enter("Dan");
    enter("1980");
    ASSERT_TRUE(again.done());
    EXPECT_NE(db().uniqueid, "ID-A");
    EXPECT_EQ(db().uniqueid, id_of("Dan"));
    EXPECT_EQ(id_of("Ann"), "ID-A");
}

TEST_F(players_test, choosing_a_stored_player_loads_its_row)
{
    store_player("Zoe", "ID-Z");
    start_menu();
    add_gamer("Ann", "ID-A", "31-40", 1990);
    add_gamer("Bob", "ID-B", "25-30", 1999);
    dbuiclass* d = dialogs();
    const rt::handle<QString> h = d->set_name2(false);
    advance(10);
    choose("Bob");
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result(), "Bob");
    EXPECT_EQ(db().uniqueid, "ID-B");
    EXPECT_EQ(db().age, "25-30");
    EXPECT_EQ(db().yob, 1999);
    EXPECT_EQ(gamers().size(), 3);
}

TEST_F(players_test, a_stored_guest_in_any_case_is_found_by_its_row)
{
    const struct {
        const char* stored;
        const char* shown;
        int langno;
    } cases[] = {{"GUEST", "GUEST", 1}, {"Guest", "Invitado", 2}, {"guest", "guest", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store_language(c.langno);
        store_player("Bob", "ID-B");
        start_menu();
        add_gamer(QString::fromUtf8(c.stored), "ID-G", "41-50", 1980);
        dbuiclass* d = dialogs();
        const rt::handle<QString> h = d->set_name2(false);
        advance(10);
        // No guest entry while a guest row exists; the row shows in its place.
        EXPECT_EQ(choices().mid(1), QStringList({"Bob", QString::fromUtf8(c.shown)}));
        save_png(QStringLiteral("players_stored_guest_%1.png").arg(c.langno));
        choose(QString::fromUtf8(c.shown));
        ASSERT_TRUE(h.done());
        EXPECT_EQ(db().uniqueid, "ID-G");
        EXPECT_EQ(db().playername, QString::fromUtf8(c.stored));
        db().sql1.exec("DELETE FROM GAMERS");
        stop();
    }
}

TEST_F(players_test, a_single_stored_player_becomes_current_without_the_list)
{
    start_menu();
    choose("Play as guest");
    enter("1986");
    const QString id = db().uniqueid;
    // The next start: the store forgot the player, the table has one.
    starter::get().globalkvs.remove("playername");
    starter::get().globalkvs.remove("uniqueid");
    pagestack::get().exitapplication();
    settle();
    advance(10);
    EXPECT_TRUE(choices().isEmpty());
    EXPECT_EQ(db().playername, "Guest");
    EXPECT_EQ(db().uniqueid, id);
    EXPECT_EQ(menu().label2->text(), "Guest");
}

TEST_F(players_test, a_stored_player_without_its_row_gets_one_or_takes_the_row_of_its_name)
{
    const struct {
        const char* stored_id;
        bool row_of_name;
        const char* id;
    } cases[] = {{"Z-1", false, "Z-1"}, {"OLD", true, "ID-Z"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored_id);
        store_player("Zed", c.stored_id, "31-40", 1990);
        if (c.row_of_name)
            add_gamer_before_start("Zed", "ID-Z");
        start_menu();
        EXPECT_EQ(db().uniqueid, c.id);
        EXPECT_EQ(id_of("Zed"), c.id);
        EXPECT_EQ(gamers().size(), 1);
        db().sql1.exec("DELETE FROM GAMERS");
        stop();
    }
}

// A stored player whose year is still to be asked is saved before the question. The question
// given up (its page closed, or deleted by the program's quit) leaves the player before current in
// the run and in the settings store alike: the next score and the next start agree.
TEST_F(players_test, a_choice_given_up_at_the_year_question_after_the_player_was_saved_keeps_the_player_before)
{
    const struct {
        const char* name;
        const char* year;  // Bob's stored year: none that can be read
        bool quit;
    } cases[] = {{"year never asked, page closed", "-1", false}, {"unreadable year, the quit", "abc", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store_player("Zoe", "ID-Z", "31-40", 1990);
        start_menu();
        db().sql1.exec(
            "INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, langno, YOB) "
            "VALUES ('Bob', 'ID-B', '', '25-30', 0, 0, 0, 1, ?)",
            {QString::fromLatin1(c.year)});
        pagestack::get().startactivity("SettingsPage");
        advance(300);
        click("btnchangeplayer");
        advance(300);
        choose("Bob");
        const rt::kvstore& kvs = starter::get().globalkvs;
        ASSERT_TRUE(input_showing());  // the year question, after Bob was saved
        ASSERT_EQ(kvs.get("playername").toString(), "Bob");
        if (c.quit) {
            // As the program's end does: the window's pages deleted after the event loop ended, so
            // nothing posted runs any more. The player before is back at once.
            for (rt::page* p : window().nav()->pages())
                delete p;
            EXPECT_EQ(db().playername, "Zoe");
            EXPECT_EQ(kvs.get("playername").toString(), "Zoe");
            EXPECT_EQ(kvs.get("uniqueid").toString(), "ID-Z");
        } else {
            pagestack::get().navcontrol->pop();
        }
        advance(300);
        EXPECT_EQ(db().playername, "Zoe");
        EXPECT_EQ(db().uniqueid, "ID-Z");
        EXPECT_EQ(db().yob, 1990);
        EXPECT_EQ(kvs.get("playername").toString(), "Zoe");
        EXPECT_EQ(kvs.get("uniqueid").toString(), "ID-Z");
        EXPECT_EQ(kvs.get("age").toString(), "31-40");
        EXPECT_EQ(kvs.get("yob").toInt(), 1990);
        db().sql1.exec("DELETE FROM GAMERS");
        stop();
    }
}

TEST_F(players_test, the_year_of_birth_is_checked_at_input)
{
    store_player();
    start_menu();
    const struct {
        const char* typed;
        bool confirmable;  // the pattern lets OK through
        const char* message;
        bool asked_again;
    } refused[] = {
        {"1899", false, "", true},
        {"12345", false, "", true},
        {"2027", true, "Please enter a year between 1900 and 2026.", true},
        {"9999", true, "Please enter a year between 1900 and 2026.", true},
        {"2022", true, "", true},  // four years old: asked again
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        dbuiclass* d = dialogs();
        const rt::handle<bool> h = d->getyob();
        enter(QString::fromUtf8(c.typed));
        EXPECT_EQ(message(), QString::fromUtf8(c.message));
        if (QString::fromUtf8(c.typed) == "2027")
            save_png("players_year_refused.png");
        if (!message().isEmpty())
            press("btnpositive");
        EXPECT_FALSE(h.done());
        EXPECT_TRUE(input_showing());
        enter("1990");
        ASSERT_TRUE(h.done());
        EXPECT_EQ(db().yob, 1990);
    }

    const struct {
        const char* typed;
        int yob;
        const char* age;
    } taken[] = {{"1911", 1911, "71+"},
                 {"2021", 2021, "5-6"},
                 {"1986", 1986, "31-40"},
                 {"\u0661\u0669\u0668\u0666", 1986, "31-40"}};
    for (const auto& c : taken) {
        SCOPED_TRACE(c.yob);
        const rt::handle<bool> h = dialogs()->getyob();
        enter(QString::fromUtf8(c.typed));
        ASSERT_TRUE(h.done());
        EXPECT_EQ(db().yob, c.yob);
        EXPECT_EQ(db().age, c.age);
        EXPECT_EQ(db().yob_update_needed(QStringLiteral("Ann")), true);
    }

    const rt::handle<bool> skip = dialogs()->getyob();
    advance(20);
    press("btncancel");
    ASSERT_TRUE(skip.done());
    EXPECT_EQ(db().yob, 0);
    EXPECT_EQ(db().age, "Skip");
    EXPECT_EQ(db().age2, "Skip");
}

TEST_F(players_test, the_age_range_list_offers_skip_first)
{
    store_player();
    start_menu();
    const rt::handle<bool> h = dialogs()->getage();
    advance(10);
    EXPECT_EQ(choices().size(), 15);
    EXPECT_EQ(choices().first(), "Skip");
    choose("Skip");
    ASSERT_TRUE(h.done());
    EXPECT_EQ(db().age, "Skip");
    EXPECT_EQ(db().age2, "Skip");
}

TEST_F(players_test, a_second_resume_while_the_list_shows_opens_no_second_list)
{
    start_menu();
    ASSERT_EQ(showing("sheetchoices"), 1);
    advance(200);
    pagestack::get().application_background();
    pagestack::get().application_foreground();
    advance(300);
    EXPECT_EQ(showing("sheetchoices"), 1);
    choose("Play as guest");
    enter("1986");
    EXPECT_EQ(showing("sheetchoices"), 0);
    EXPECT_FALSE(input_showing());
    EXPECT_EQ(menu().label2->text(), "Guest");
}

TEST_F(players_test, a_rotation_during_the_year_dialog_keeps_it_with_what_was_typed_and_records_no_skip)
{
    start_menu();
    choose("Play as guest");
    ASSERT_TRUE(input_showing());
    advance(20);  // the field has the focus
    QTest::keyClicks(QApplication::focusWidget(), "19");
    resize_window(667, 375);
    advance(10);
    // The rebuilt page keeps the question: the same dialog, centred, with what was typed.
    EXPECT_EQ(showing("inputtemplate"), 1);
    EXPECT_EQ(showing("sheetchoices"), 0);
    auto* field = qobject_cast<rt::text_field*>(find("textfield1"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "19");
    rt::view* dialog = find("dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NEAR(dialog->frame().center().x(), 667 / 2.0, 1);
    EXPECT_TRUE(gamers().isEmpty());
    EXPECT_FALSE(starter::get().globalkvs.containskey("yob"));
    save_png("players_year_landscape.png");
    QTest::keyClicks(QApplication::focusWidget(), "86");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(10);
    EXPECT_FALSE(input_showing());
    EXPECT_EQ(db().yob, 1986);
    EXPECT_EQ(gamers(), QStringList({"Guest|" + db().uniqueid + "|31-40|1986"}));
    ASSERT_NE(menu().label2, nullptr);
    EXPECT_EQ(menu().label2->text(), "Guest");
}

TEST_F(players_test, the_arabic_interface_reads_arabic_digits_and_mirrors_nothing_it_should_not)
{
    store_language(6);
    start_menu();
    EXPECT_EQ(choices().first(), db().translate("Add player name"));
    save_png("players_first_start_list_rtl.png");
    choose(db().translate("Play as guest"));
    enter("\u0661\u0669\u0668\u0666");
    EXPECT_EQ(db().yob, 1986);
    EXPECT_EQ(db().playername, "Guest");
    EXPECT_EQ(menu().label2->text(), db().translate("Guest"));
}

TEST_F(players_test, the_shipped_installation_keeps_a_guests_year_of_birth_without_a_server_error)
{
    // The deployment values as shipped: no server.
    ASSERT_TRUE(server_config::get().load(rt::folders::assets() + QStringLiteral("/config/server.json")));
    EXPECT_EQ(server_config::get().weburl, "");
    test::log_capture log;
    start_menu();
    choose("Play as guest");
    enter("1985");
    // Settings -> Year of Birth -> 1990 -> Enter.
    pagestack::get().startactivity(QStringLiteral("SettingsPage"));
    advance(300);
    click(QStringLiteral("buttonage"));
    enter("1990");
    ASSERT_TRUE(wait_for([&] { return log.has(QStringLiteral("YOBUpdate")); })) << log.lines.join('\n').toStdString();
    advance(300);
    EXPECT_TRUE(log.has(QStringLiteral("YOBUpdate not sent: this installation has no account server")));
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);  // no "Error connecting to server."
    EXPECT_EQ(menu().label2->text(), "Guest");
    EXPECT_EQ(db().yob, 1990);
    EXPECT_EQ(rt::to_text(db().sql1.exec_query_single_result("SELECT YOB FROM GAMERS WHERE NAME='Guest'")), "1990");
    EXPECT_EQ(server->request_count(), 0);
}

TEST_F(players_test, a_chooser_of_a_hundred_thousand_players_answers_keys_and_search)
{
    add_gamer_before_start("Ann", "ID-A");
    add_gamers_before_start(100000);
    start_menu();
    QListView* list = sheet_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 100003);  // the add and guest entries, the rows
    EXPECT_EQ(QApplication::focusWidget(), list);
    save_png("players_chooser_many.png");
    const QSize portrait = window().size();
    resize_window(portrait.height(), portrait.width());
    advance(300);
    save_png("players_chooser_many_landscape.png");
    resize_window(portrait.width(), portrait.height());
    advance(300);
    list = sheet_list();
    ASSERT_NE(list, nullptr);
    list->setFocus();

    QTest::keyClick(list, Qt::Key_End);  // scrolls to the last row
    settle();
    EXPECT_EQ(list->currentIndex().row(), 100002);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    QTest::keyClick(list, Qt::Key_Escape);  // the list cannot be cancelled: it comes back
    advance(10);
    list = sheet_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex().row(), 0);

    QTest::keyClicks(list, "player 9999");  // typing in the list searches
    settle();
    QStringList found{"Player 9999"};
    for (int i = 0; i < 10; ++i)
        found << QStringLiteral("Player 9999%1").arg(i);
    EXPECT_EQ(choices(), found);
    save_png("players_chooser_search.png");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // from the search into the list
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(10);
    EXPECT_EQ(sheet_list(), nullptr);
    EXPECT_EQ(db().playername, "Player 99990");
    EXPECT_EQ(db().uniqueid, "ID-99990");
    ASSERT_NE(menu().label2, nullptr);
    EXPECT_EQ(menu().label2->text(), "\u2068Player 99990\u2069");
}

TEST_F(players_test, players_whose_names_differ_only_after_what_the_chooser_shows_stay_apart)
{
    const QString same = QString(player_name_max_chars, QLatin1Char('S'));
    add_gamers_before_start(100000, same);
    start_menu();
    QListView* list = sheet_list();
    ASSERT_NE(list, nullptr);
    const QStringList shown = choices();
    ASSERT_EQ(shown.size(), 100002);  // the add and guest entries, the rows
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
    EXPECT_EQ(shown.mid(2, 3), QStringList({"(1) " + same, "(2) " + same, "(3) " + same}));
    save_png("players_chooser_alike.png");
    list->setCurrentIndex(list->model()->index(6, 0));  // the fifth player
    QTest::keyClick(list, Qt::Key_Return);
    advance(10);
    EXPECT_EQ(sheet_list(), nullptr);
    EXPECT_EQ(db().uniqueid, "ID-5");
    EXPECT_EQ(db().playername, same + "5");
}

TEST_F(players_test, every_entry_of_the_chooser_reads_as_its_own_and_picks_its_row)
{
    const struct {
        const char* name;
        QStringList stored;  // ids ID-0, ID-1, ..
        QStringList shown;   // after the add and guest entries
    } cases[] = {
        {"a name in the numbers' form beside two alike", {"(1) Ann", "Ann", "Ann"}, {"(1) Ann", "(2) Ann", "(3) Ann"}},
        {"names alike in the numbers' form",
         {"Ann", "Ann", "(1) Ann", "(1) Ann"},
         {"(2) Ann", "(3) Ann", "(1) (1) Ann", "(2) (1) Ann"}},
        {"a name a number of an alike name gives later",
         {"Bob", "Bob", "(3) Bob", "Bob"},
         {"(1) Bob", "(2) Bob", "(3) Bob", "(4) Bob"}},
        {"a name of the add entry", {"Add player name", "Bob"}, {"(1) Add player name", "Bob"}},
        {"names of the dialogs' buttons", {"Cancel", "OK", "Delete"}, {"Cancel", "OK", "Delete"}},
    };
    store_player("Zoe", "ID-Z");
    start_menu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().sql1.exec("DELETE FROM GAMERS");
        for (int i = 0; i < c.stored.size(); ++i)
            add_gamer(c.stored[i], QStringLiteral("ID-%1").arg(i), "31-40", 1990);
        // Each entry, picked by what it shows, loads its own row.
        for (int i = 0; i < c.shown.size(); ++i) {
            SCOPED_TRACE(i);
            const rt::handle<QString> h = dialogs()->set_name2(false);
            advance(10);
            ASSERT_EQ(choices().mid(2), c.shown);
            EXPECT_EQ(choices().first(), "Add player name");
            choose(c.shown[i]);
            ASSERT_TRUE(h.done());  // not shown again
            EXPECT_EQ(showing("sheetchoices"), 0);
            EXPECT_EQ(db().uniqueid, QStringLiteral("ID-%1").arg(i));
            EXPECT_EQ(db().playername, c.stored[i]);
        }
    }
}

TEST_F(players_test, a_player_named_cancel_in_any_language_can_be_chosen)
{
    for (int langno = 1; langno <= 13; ++langno) {
        SCOPED_TRACE(langno);
        store_language(langno);
        store_player("Zoe", "ID-Z");
        start_menu();
        const QString cancel = db().translate("Cancel");
        db().sql1.exec("DELETE FROM GAMERS");
        add_gamer(cancel, "ID-C", "31-40", 1990);
        add_gamer("Bob", "ID-B", "31-40", 1990);
        const rt::handle<QString> h = dialogs()->set_name2(false);
        advance(10);
        ASSERT_EQ(choices().mid(2), QStringList({cancel, "Bob"}));
        choose(cancel);
        ASSERT_TRUE(h.done());  // not shown again
        EXPECT_EQ(showing("sheetchoices"), 0);
        EXPECT_EQ(db().uniqueid, "ID-C");
        EXPECT_EQ(db().playername, cancel);
        stop();
    }
}

TEST_F(players_test, a_stored_name_longer_than_a_person_can_type_is_shown_and_logged_cut)
{
    const QString name = QStringLiteral("Ann") + QString(1000000, QLatin1Char('n'));
    const QString cut = name.left(player_name_max_chars);
    add_gamer_before_start(name, "ID-A");
    add_gamer_before_start("Bob", "ID-B");
    test::log_capture log;
    start_menu();
    EXPECT_EQ(choices().mid(2), QStringList({cut, "Bob"}));
    choose(cut);
    EXPECT_EQ(db().playername, name);  // the row it stands for
    EXPECT_EQ(db().uniqueid, "ID-A");
    ASSERT_NE(menu().label2, nullptr);
    EXPECT_EQ(menu().label2->text(), "\u2068" + cut + "\u2069");
    click("pnlback2");
    advance(300);
    ASSERT_EQ(top_key(), "SettingsPage");
    EXPECT_EQ(settingspage::get().lblplayer->text(), "\u2068" + cut + "\u2069");
    EXPECT_LT(log.longest(), 1000);
    // The entry as shown (isolated), cut for the log.
    EXPECT_TRUE(log.has("Name selected " + cut_player_name("\u2068" + cut)));
    settingspage::reset_dialogs();
}

TEST_F(players_test, a_name_from_outside_shows_its_letters_as_typed_and_set_apart)
{
    // "Imp" U+202E "evil", as a backup or the server may bring it: the override would show "Implive".
    const QString name = QStringLiteral("Imp") + QChar(0x202E) + QStringLiteral("evil");
    store_player(name, "ID-I", "25-30", 1999);
    add_gamer_before_start(name, "ID-I");
    add_gamer_before_start("Bob", "ID-B");
    start_menu();
    const QString shown = shown_player_name(name);
    EXPECT_EQ(shown, QChar(0x2068) + QStringLiteral("Impevil") + QChar(0x2069));
    EXPECT_EQ(menu().label2->text(), shown);  // the welcome
    pagestack::get().startactivity("SettingsPage");
    advance(300);
    click("btnchangeplayer");
    advance(300);
    // The chooser's rows: no name turns its letters around, each set apart from the rest.
    QStringList rows;
    for (int i = 0; rt::view* v = find(QStringLiteral("choice%1").arg(i)); ++i)
        rows << v->text();
    EXPECT_TRUE(rows.contains(shown)) << rows.join(", ").toStdString();
    for (const QString& row : rows)
        EXPECT_FALSE(row.contains(QChar(0x202E))) << row.toStdString();
    save_png("players_name_from_outside.png");
    choose("Impevil");
    advance(300);
    EXPECT_EQ(db().playername, name);  // the stored name is kept as it came
    EXPECT_EQ(db().uniqueid, "ID-I");
}
