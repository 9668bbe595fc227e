// Every write a person's action makes on the players' dialogs (the first start's questions, Change
// Player), the main menu's own puts and the three ways a game opens (a games-list tile, the menu's
// entry, the Training Center), each made to fail as another program holding the settings file or
// the player data, a full disk under the player data or the settings, or a failing disk would. Each case: nothing is
// left unhandled, the page answers its next input, what it shows is what the run keeps, and the
// person is told about each file that did not take what they did.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <algorithm>
#include <functional>
#include <memory>

#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list/howto2.h"
#include "helpers/player_name.h"
#include "menu_fixture.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "settings/settingspage.h"
#include "support/failing_disk.h"
#include "support/log_capture.h"
#include "support/write_conditions.h"

using namespace qv;

namespace {

using condition = qv::test::write_condition;
using qv::test::name_of;
constexpr const char* settings_file = "qvsettings.txt";
constexpr const char* gamedb_file = "gamedb.db";

class write_walk_players_test;

// One action a person takes, from the main menu as the start leaves it.
struct flow {
    const char* name;
    bool first_start;  // no player stored: the start asks for one
    // The action under the condition, armed by `fail` at the moment the disk turns.
    std::function<void(write_walk_players_test&, const std::function<void()>& fail)> act;
    // The page answers the next input and shows what the run keeps.
    std::function<void(write_walk_players_test&)> check;
    QStringList writes;  // the files the action writes
    // The action reads the players once the condition is armed: with gamedb.db held, the player
    // stays as it was and the person is told the players could not be read.
    bool reads_players = false;
    // The action names a new player (typed last before its year): with gamedb.db held, whether the
    // name is taken cannot be known, so the person is told and asked again.
    const char* names_a_player = nullptr;
};

class write_walk_players_test : public qv::test::menu_test,
                                public ::testing::WithParamInterface<std::tuple<int, condition>> {
public:
    void SetUp() override
    {
        // Every connection of the run goes through the disk that can be made to fail.
        qv::test::failing_disk::install();
        menu_test::SetUp();
    }
    void TearDown() override
    {
        qv::test::failing_disk::disarm();
        qv::test::let_go(holder);
        menu_test::TearDown();
        qv::test::failing_disk::uninstall();
    }
    void fail(condition c) { qv::test::refuse_writes(c, home(), holder); }
    // The files a condition refuses writes to.
    static QStringList refused(condition c)
    {
        QStringList files;
        if (qv::test::info_of(c).settings_refused)
            files << QString::fromLatin1(settings_file);
        if (qv::test::info_of(c).data_refused)
            files << QString::fromLatin1(gamedb_file);
        return files;
    }
    // The other program lets go of gamedb.db; a main menu that could not read its data is left
    // for the settings and back, as the person does, and builds again.
    void let_go_and_come_back()
    {
        qv::test::let_go(holder);
        rt::view* settings_button = find(QStringLiteral("unreadablebutton"));
        if (top_key() != "Main2" || !settings_button || settings_button->removed() || !settings_button->isVisible())
            return;
        click(settings_button);
        advance(300);
        ASSERT_EQ(top_key(), "SettingsPage");
        click(QStringLiteral("btnback"));
        advance(300);
        dismiss_boxes();
    }
    // The message boxes showing, their texts without isolate marks and break opportunities.
    QStringList boxes() const
    {
        QStringList out;
        for (const rt::view* v : window().findChildren<rt::view*>())
            if (v->name() == QStringLiteral("msgboxtext") && !v->removed() && v->isVisible())
                out << v->text().remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069));
        return out;
    }
    // Answers every message box showing with OK, as the person does; the texts answered, one box
    // at a time (a second waits for the first).
    QStringList answered;
    void dismiss_boxes()
    {
        for (int i = 0; i < 4 && !boxes().isEmpty(); ++i) {
            answered << boxes();
            rt::view* ok = nullptr;
            for (rt::view* v : window().findChildren<rt::view*>())
                if (v->name() == QStringLiteral("btnpositive") && !v->removed() && v->isVisible())
                    ok = v;
            ASSERT_NE(ok, nullptr);
            click(ok);
            advance(300);
        }
        EXPECT_TRUE(boxes().isEmpty());
    }
    rt::kvstore& settings() const { return starter::get().globalkvs; }
    QString welcome() const { return menu().label2 ? menu().label2->text() : QString(); }
    // The current player: shown as stored, with its row in the run's data.
    void expect_current_player(const QString& name, int yob)
    {
        EXPECT_EQ(db().playername, name);
        EXPECT_EQ(db().yob, yob);
        EXPECT_TRUE(db().check_id(db().uniqueid)) << "the player has a row in this run's data";
        EXPECT_EQ(settings().get(QStringLiteral("playername")).toString(), name);
        EXPECT_EQ(settings().get(QStringLiteral("uniqueid")).toString(), db().uniqueid);
        EXPECT_EQ(settings().get(QStringLiteral("yob")).toInt(), yob);
    }
    // Back on the main menu: its welcome names the player the run keeps.
    void expect_menu_names(const QString& name)
    {
        ASSERT_EQ(top_key(), "Main2");
        EXPECT_EQ(welcome(), shown_player_name(name));
    }
    // A tile of the menu still opens its page, and Back returns.
    void expect_menu_answers()
    {
        ASSERT_EQ(top_key(), "Main2");
        click(QStringLiteral("pnlback4"));
        advance(300);
        EXPECT_EQ(top_key(), "About");
        click(QStringLiteral("btnback"));
        advance(300);
        EXPECT_EQ(top_key(), "Main2");
    }
    void open_from_menu(const char* tile, const char* key)
    {
        click(QString::fromLatin1(tile));
        advance(300);
        ASSERT_EQ(top_key(), key);
    }
    // The game opened: its how-to page shows, and the last game played is the run's.
    void expect_game_opened(const QString& game)
    {
        ASSERT_EQ(top_key(), "HowTo2");
        EXPECT_EQ(howto2::get().howtoinfo.PlayActivity.toString(), game);
        EXPECT_EQ(settings().get(QStringLiteral("lastplayed") + db().uniqueid).toString(), game);
        click(QStringLiteral("backswiftbutton"));
        advance(300);
        EXPECT_NE(top_key(), "HowTo2");
    }

    std::unique_ptr<SQLite::Database> holder;
    condition armed = condition::settings_held;  // the condition of the case under way

    // Each flow, with what it writes.
    static const QList<flow>& flows()
    {
        const QStringList both = {QString::fromLatin1(settings_file), QString::fromLatin1(gamedb_file)};
        const QStringList settings_only = {QString::fromLatin1(settings_file)};
        const QStringList data_only = {QString::fromLatin1(gamedb_file)};
        static const QList<flow> all = {
            {"first_start_adds_a_player", true,
             [](write_walk_players_test& t, const std::function<void()>& fail) {
                 fail();
                 t.choose(QStringLiteral("Add player name"));
                 t.enter(QStringLiteral("Newbie"));
                 t.enter(QStringLiteral("1990"));
             },
             [](write_walk_players_test& t) {
                 t.expect_current_player(QStringLiteral("Newbie"), 1990);
                 t.expect_menu_names(QStringLiteral("Newbie"));
                 t.expect_menu_answers();
             },
             both, false, "Newbie"},
            {"first_start_plays_as_the_guest", true,
             [](write_walk_players_test& t, const std::function<void()>& fail) {
                 fail();
                 t.choose(QStringLiteral("Play as guest"));
                 t.enter(QStringLiteral("1985"));
             },
             [](write_walk_players_test& t) {
                 t.expect_current_player(QStringLiteral("Guest"), 1985);
                 t.expect_menu_answers();
             },
             both},
            {"change_player_to_a_stored_player", false,
             [](write_walk_players_test& t, const std::function<void()>& fail) {
                 t.add_gamer(QStringLiteral("Bob"), QStringLiteral("ID-B"), QStringLiteral("41-50"), 1980);
                 t.open_from_menu("pnlback2", "SettingsPage");
                 fail();
                 t.click(QStringLiteral("btnchangeplayer"));
                 t.advance(300);
                 if (t.choices().isEmpty())
                     return;  // the players could not be read
                 t.choose(QStringLiteral("Bob"));
                 t.advance(300);
             },
             [](write_walk_players_test& t) {
                 t.expect_current_player(QStringLiteral("Bob"), 1980);
                 EXPECT_EQ(settingspage::get().lblplayer->text(), shown_player_name(QStringLiteral("Bob")));
                 t.click(QStringLiteral("btnback"));
                 t.advance(300);
                 t.expect_menu_names(QStringLiteral("Bob"));
                 t.expect_menu_answers();
             },
             settings_only, true},
            {"change_player_to_a_new_player", false,
             [](write_walk_players_test& t, const std::function<void()>& fail) {
                 t.open_from_menu("pnlback2", "SettingsPage");
                 fail();
                 t.click(QStringLiteral("btnchangeplayer"));
                 t.advance(300);
                 if (t.choices().isEmpty())
                     return;  // the players could not be read
                 t.choose(QStringLiteral("Add player name"));
                 t.enter(QStringLiteral("Cleo"));
                 t.enter(QStringLiteral("1970"));
                 t.advance(300);
             },
             [](write_walk_players_test& t) {
                 t.expect_current_player(QStringLiteral("Cleo"), 1970);
                 EXPECT_EQ(settingspage::get().lblplayer->text(), shown_player_name(QStringLiteral("Cleo")));
                 t.click(QStringLiteral("btnback"));
                 t.advance(300);
                 t.expect_menu_names(QStringLiteral("Cleo"));
                 t.expect_menu_answers();
             },
             both, true},
            {"the_menu_puts_an_age_range_of_an_older_version", false,
             [](write_walk_players_test& t, const std::function<void()>& fail) {
                 // A norms range, as an older version stored it.
                 t.db().age = QStringLiteral("21-30");
                 t.db().sql1.exec(QStringLiteral("UPDATE GAMERS SET AGE='21-30' WHERE UNIQUEID=?"), {t.db().uniqueid});
                 fail();
                 t.visit_and_return();
             },
             [](write_walk_players_test& t) {
                 const QString range = t.db().calcagerangefromyob(1999);
                 EXPECT_EQ(t.db().age, range);
                 EXPECT_EQ(t.settings().get(QStringLiteral("age")).toString(), range);
                 // A held file did not take it (told): its row keeps the range it had.
                 EXPECT_EQ(rt::to_text(t.db().sql1.exec_query_single_result(
                               QStringLiteral("SELECT AGE FROM GAMERS WHERE UNIQUEID=?"), {t.db().uniqueid})),
                           qv::test::info_of(t.armed).data_held ? QStringLiteral("21-30") : range);
                 t.expect_menu_names(QStringLiteral("Ann"));
                 t.expect_menu_answers();
             },
             // The settings hold its range and year already.
             data_only},
            {"a_games_list_tile_opens_its_game", false,
             [](write_walk_players_test& t, const std::function<void()>& fail) {
                 t.open_from_menu("pnlback3", "GamesList");
                 gamepanel2* tile = gameslist::get().gamepnls.value(QStringLiteral("VOVIZADEZIVE"));
                 ASSERT_NE(tile, nullptr);
                 fail();
                 t.click(tile->panelclick);
                 t.advance(300);
             },
             [](write_walk_players_test& t) {
                 t.expect_game_opened(QStringLiteral("VOVIZADEZIVE"));
                 EXPECT_EQ(t.top_key(), "GamesList");
             },
             settings_only},
            {"the_menu_opens_a_game", false,
             [](write_walk_players_test& t, const std::function<void()>& fail) {
                 fail();
                 rt::call_sub(&t.menu(), QStringLiteral("startgamefortesting"), {QStringLiteral("ZOZORIDOVA2")});
                 t.advance(300);
             },
             [](write_walk_players_test& t) {
                 t.expect_game_opened(QStringLiteral("ZOZORIDOVA2"));
                 t.expect_menu_answers();
             },
             settings_only},
            {"the_training_center_opens_its_game", false,
             [](write_walk_players_test& t, const std::function<void()>& fail) {
                 t.open_from_menu("pnlback1", "TrainingCenter");
                 fail();
                 t.click(QStringLiteral("btnplay"));
                 t.advance(300);
             },
             [](write_walk_players_test& t) {
                 ASSERT_EQ(t.top_key(), "HowTo2");
                 t.expect_game_opened(howto2::get().howtoinfo.PlayActivity.toString());
                 EXPECT_EQ(t.top_key(), "TrainingCenter");
             },
             settings_only},
        };
        return all;
    }
};

}  // namespace

TEST_P(write_walk_players_test, a_refused_write_keeps_the_page_going_and_true_and_is_told)
{
    const flow& f = flows()[std::get<0>(GetParam())];
    const condition c = std::get<1>(GetParam());
    armed = c;
    if (!f.first_start)
        store_player();
    start_menu();
    if (f.first_start)
        ASSERT_EQ(choices(), QStringList({"Add player name", "Play as guest"}));
    else
        ASSERT_EQ(welcome(), shown_player_name(QStringLiteral("Ann")));
    qv::test::log_capture log;
    f.act(*this, [this, c] { fail(c); });
    advance(300);

    if (qv::test::info_of(c).data_held && f.names_a_player) {
        // No player is added under a name not known to be free: told, and the name is asked again;
        // once the other program lets go, the same name goes on.
        // (The year typed after the name answered the box.)
        const QString name = QString::fromLatin1(f.names_a_player);
        EXPECT_TRUE(log.has(QStringLiteral("Whether the name is taken is not known")));
        ASSERT_TRUE(input_showing());
        EXPECT_TRUE(message().isEmpty()) << message().toStdString();
        qv::test::let_go(holder);
        enter(name);
        enter(QStringLiteral("1990"));
        advance(300);
        dismiss_boxes();
        f.check(*this);
        EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
        return;
    }
    // Told once about each file that did not take what the person did, in the start's words.
    save_png(QStringLiteral("write_walk_players_%1_%2.png").arg(f.name, name_of(c)));
    answered.clear();
    dismiss_boxes();
    const QStringList told = answered;
    const bool held = qv::test::info_of(c).data_held;
    if (held && f.reads_players) {
        // The players could not be read: the player stays, told once; once the other program
        // lets go, the page goes on.
        EXPECT_EQ(told.size(), 1) << told.join("\n").toStdString();
        EXPECT_TRUE(told.join(' ').contains(QLatin1String("so the player was not changed")))
            << told.join("\n").toStdString();
        let_go_and_come_back();
        expect_current_player(QStringLiteral("Ann"), 1999);
        EXPECT_EQ(settingspage::get().lblplayer->text(), shown_player_name(QStringLiteral("Ann")));
        click(QStringLiteral("btnback"));
        advance(300);
        expect_menu_names(QStringLiteral("Ann"));
        expect_menu_answers();
        EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
        return;
    }
    for (const QString& file : {QString::fromLatin1(settings_file), QString::fromLatin1(gamedb_file)}) {
        const bool expected = refused(c).contains(file) && f.writes.contains(file);
        // A held gamedb.db stays this run's: only what met its lock was not saved.
        const QLatin1String not_saved =
            held && file == QLatin1String(gamedb_file)
                ? QLatin1String("what you just did was not saved in it")
                : QLatin1String("From now on Quorvel keeps your changes only until it closes.");
        // A settings file that can only be read is told with its folder, as are both files refused
        // for one cause.
        const QString folder = QDir::toNativeSeparators(rt::folders::documents());
        const qsizetype naming = std::count_if(told.cbegin(), told.cend(), [&](const QString& t) {
            const bool names =
                t.contains(QLatin1Char('/') + file) ||
                (file == QLatin1String(settings_file) && t.contains(QLatin1String("can only be read, not written"))) ||
                (t.contains(folder) && !t.contains(folder + QLatin1Char('/')));
            return names && t.contains(not_saved);
        });
        EXPECT_EQ(naming, expected ? 1 : 0) << file.toStdString() << ": " << told.join("\n").toStdString();
    }
    if (c == condition::gamedb_full && f.writes.contains(QString::fromLatin1(gamedb_file))) {
        EXPECT_TRUE(told.join(' ').contains(QLatin1String("is full"))) << told.join("\n").toStdString();
    }

    if (held)
        let_go_and_come_back();
    f.check(*this);
    EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << "told once: " << boxes().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(every_flow_under_every_condition, write_walk_players_test,
                         ::testing::Combine(::testing::Range(0, int(write_walk_players_test::flows().size())),
                                            ::testing::Values(condition::settings_held, condition::gamedb_full,
                                                              condition::settings_full, condition::io_error,
                                                              condition::gamedb_held)),
                         [](const ::testing::TestParamInfo<std::tuple<int, condition>>& info) {
                             return std::string(write_walk_players_test::flows()[std::get<0>(info.param)].name) + "_" +
                                    name_of(std::get<1>(info.param));
                         });
