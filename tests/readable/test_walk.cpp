// Every page and dialog a person can open, in the 13 languages (every other one dark) at each
// window size: each text the window shows is drawn whole inside its room, not elided, clear of the
// texts beside it and at or above the floor (readable_walk.h), and no smaller at a larger window than
// at a smaller one (readable_small_print.h); a title stands in the middle of what it heads
// (readable_centred.h); a game's answers are drawn at one size. One test per group of pages and language, so that
// ctest runs them side by side.
//
//   group       page or dialog                      how it is opened          what is measured
//   ---------   ---------------------------------   -----------------------   -------------------------------
//   menu        main menu                           the start                 every text
//               games list                          its key                   every text
//               reminders                           its key                   every text
//               Scores by Area                      its key                   every text
//               Training Center                     its key                   every text
//               Learning list                       its key                   title bar, buttons (web page not)
//               Learning exercise                   its key, with an item     title bar, buttons, texts
//               About                               its key                   title bar, buttons (web page not)
//   settings    Settings                            its key                   every text; the buttons of a
//                                                                             row draw at one size
//               account                             its key, with a record    every text
//               sign-in                             its key                   every text
//               registration                        its key                   every text
//               player chooser                      Settings' Change Player   every text of the sheet
//               age chooser                         Settings' age button      every text of the sheet
//               Clear Data's question               Settings' Clear Data      title, message, buttons
//               new player's name                   the chooser's first entry every text of the dialog
//               reminder time                       a reminder's time         every text of the dialog
//   games       how-to of every game                its tile's Play           every text
//               instructions (first game)           how-to's picture          title bar (web page not)
//               each game's play page               how-to's Play             every text before the start
//               each game's results                 its record                every text; Score History tab
//                                                                             is a web page: its tab titles
//               Top Scores (first game)             its key, with a record    title bar (web page not)
#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include "accounts/dbuiclass.h"
#include "engine/stepgame.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameresults.h"
#include "games_list/gameslist.h"
#include "games_list/howto2.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "readable_centred.h"
#include "readable_faces.h"
#include "readable_fixture.h"
#include "readable_small_print.h"
#include "readable_walk.h"
#include "settings/settingspage.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

class walk_text : public pages_test {
protected:
    // The window's texts measured as they are now; `what` names the page or dialog.
    void expect_texts_read(const std::string& what, const window_size& s)
    {
        settle();
        ++measured_;
        QStringList f = walk_faults(&window());
        f << small_print_and_line_faults(what, s);
        // A larger window does not give a text markedly smaller than a smaller one where the order
        // of its line breaks sets its size; other such texts are noted in the report.
        f << sizes_.record(&window(), QString::fromStdString(what), s, &smaller_);
        // A title stands in the middle of what it heads (its drawn pixels measured).
        f << title_centring_faults(&window());
        // Texts drawn, pictures whole, captions read on their faces (readable_faces.h).
        const QStringList g = face_faults(&window());
        faults_ += int(f.size() + g.size());
        // A page with faults leaves its picture to look at.
        if (!f.isEmpty() || !g.isEmpty())
            save_png(QStringLiteral("readable_fault_%1_%2_%3.png")
                         .arg(QString::fromStdString(GetParam().name()), QString::fromStdString(name_of(s)),
                              QString::fromStdString(what)
                                  .replace(QLatin1Char(' '), QLatin1Char('_'))
                                  .remove(QLatin1Char('\''))));
        EXPECT_TRUE(f.isEmpty()) << where(s) << " " << what << ":\n  " << f.join(QStringLiteral("\n  ")).toStdString();
        EXPECT_TRUE(g.isEmpty()) << where(s) << " " << what << ":\n  " << g.join(QStringLiteral("\n  ")).toStdString();
    }
    // The engine's answers in sight are drawn at one size.
    void expect_answers_at_one_size(const std::string& what, const window_size& s)
    {
        activityclass* a = pagestack::get().current();
        auto* g = a ? qobject_cast<stepgame*>(a->property("qv_stepgame").value<QObject*>()) : nullptr;
        if (!g)
            return;
        const rt::label* first = nullptr;
        for (const rt::label* b :
             {g->response1.data(), g->response2.data(), g->response3.data(), g->response4.data()}) {
            if (!b || !b->isVisibleTo(&window()) || b->text().trimmed().isEmpty())
                continue;
            if (!first)
                first = b;
            EXPECT_EQ(b->drawn_text_size(), first->drawn_text_size())
                << where(s) << " " << what << ": " << quoted(b->text()) << " beside " << quoted(first->text());
        }
    }
    // Opens the page by its key (with its record, when it takes one) over the main menu.
    template <class... R>
    void open_page(const char* key, R&&... record)
    {
        if constexpr (sizeof...(R) == 0)
            pagestack::get().startactivity(QString::fromLatin1(key));
        else
            ASSERT_TRUE(pagestack::get().open(QString::fromLatin1(key), std::forward<R>(record)...));
        settle();
        advance(300);
        settle();
    }
    // Back to the main menu: every page above it closed.
    void back_to_menu() { back_to(QStringLiteral("Main2")); }
    void back_to(const QString& key)
    {
        for (int i = 0; i < 8 && pagestack::get().current_key() != key; ++i) {
            if (activityclass* a = pagestack::get().current())
                a->finish();
            settle();
            advance(300);
        }
        settle();
    }
    void escape()
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        settle();
        advance(400);
    }
    // Small print with the size its room could hold (kept for the report), its faults, and the
    // faults of where lines break.
    QStringList small_print_and_line_faults(const std::string& what, const window_size& s)
    {
        QStringList f;
        for (const small_text& t : small_print(&window())) {
            small_ << QStringLiteral("%1 %2: %3")
                          .arg(QString::fromStdString(where(s)), QString::fromStdString(what), t.sentence());
            if (t.fault)
                f << t.sentence();
        }
        return f << line_break_faults(&window());
    }
    void TearDown() override
    {
        // The small print found, with the size its room could hold, for a person to read.
        QFile report(QDir(png_dir()).filePath(
            QStringLiteral("readable_small_print_%1_%2.txt")
                .arg(QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name())
                         .section(QLatin1Char('/'), -1),
                     QString::fromStdString(GetParam().name()))));
        QDir().mkpath(png_dir());
        if (report.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            report.write(small_.join(QLatin1Char('\n')).toUtf8() + "\n");
        std::cout << "[ small    ] " << GetParam().name() << ": " << small_.size()
                  << " texts below a capital height of 10 px (" << report.fileName().toStdString() << ")\n";
        // Texts drawn markedly smaller at a larger window than at a smaller one, beside the faults.
        QFile sizes(QDir(png_dir()).filePath(
            QStringLiteral("readable_sizes_across_windows_%1_%2.txt")
                .arg(QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name())
                         .section(QLatin1Char('/'), -1),
                     QString::fromStdString(GetParam().name()))));
        if (sizes.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            sizes.write(smaller_.join(QLatin1Char('\n')).toUtf8() + "\n");
        std::cout << "[ smaller  ] " << GetParam().name() << ": " << smaller_.size()
                  << " texts markedly smaller at a larger window (" << sizes.fileName().toStdString() << ")\n";
        std::cout << "[ walked   ] " << GetParam().name() << ": " << measured_ << " views measured, " << faults_
                  << " texts with faults\n";
        pages_test::TearDown();
    }
    int measured_ = 0;
    int faults_ = 0;
    QStringList small_;
    sizes_across_windows sizes_;
    QStringList smaller_;
};

class walk_menu_pages : public walk_text {};
class walk_settings_pages : public walk_text {};
class walk_games_pages : public walk_text {};

}  // namespace

TEST_P(walk_menu_pages, every_text_reads_on_the_menu_and_the_pages_it_opens)
{
    start_in(GetParam());
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        settle();
        advance(200);
        ASSERT_EQ(pagestack::get().current_key(), "Main2") << where(s);
        expect_texts_read("main menu", s);
        for (const char* key : {"GamesList", "Schedule", "ScoresByArea2", "TrainingCenter", "LearningList", "About"}) {
            open_page(key);
            expect_texts_read(key, s);
            back_to_menu();
        }
        open_page("Learning", learningitemdata{QStringLiteral("One Thing at a Time")});
        expect_texts_read("Learning", s);
        back_to_menu();
    }
}

TEST_P(walk_settings_pages, every_text_reads_on_settings_the_account_pages_and_their_dialogs)
{
    start_in(GetParam());
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        settle();
        advance(200);
        open_page("SettingsPage");
        ASSERT_EQ(pagestack::get().current_key(), "SettingsPage") << where(s);
        expect_texts_read("SettingsPage", s);
        // The buttons of a row draw at one size.
        settingspage& p = settingspage::get();
        for (const rt::button* b : {p.btnchangeplayer.data(), p.btnaccount.data(), p.btnbackup.data(),
                                    p.btnrestore.data(), p.btnsenddata.data(), p.btncleardata.data()}) {
            ASSERT_NE(b, nullptr) << where(s);
            for (const rt::button* other : b->row())
                EXPECT_EQ(other->drawn_text_size(), b->drawn_text_size())
                    << where(s) << " " << quoted(b->text()) << " beside " << quoted(other->text());
        }
        if (s.w == 360 && s.h == 640)
            save_png(png_name("settings", s));
        if (s.w > s.h)
            save_png(png_name("settings", s));
        click(p.btncleardata.data());
        advance(300);
        expect_texts_read("Clear Data's question", s);
        escape();
        click(p.buttonage.data());
        advance(300);
        expect_texts_read("age chooser", s);
        escape();
        click(p.btnchangeplayer.data());
        advance(300);
        expect_texts_read("player chooser", s);
        // Its first entry adds a player: the name is asked for.
        if (rt::view* add = find(QStringLiteral("choice0"))) {
            click(add);
            advance(300);
            expect_texts_read("new player's name", s);
            escape();
        }
        escape();
        back_to_menu();
        open_page("Schedule");
        if (rt::view* time = find(QStringLiteral("btntime1"))) {
            click(time);
            advance(300);
            expect_texts_read("reminder time", s);
            escape();
        }
        back_to_menu();
        open_page("Login", logindata{true, QStringLiteral("icon72.png")});
        expect_texts_read("account", s);
        back_to_menu();
        for (const char* key : {"signinact", "regnewact"}) {
            open_page(key);
            expect_texts_read(key, s);
            back_to_menu();
        }
    }
}

TEST_P(walk_games_pages, every_text_reads_on_each_games_how_to_play_and_results_pages)
{
    start_in(GetParam());
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        settle();
        advance(200);
        open_page("GamesList");
        // The tiles come one after another.
        gameslist& list = gameslist::get();
        for (int i = 0; i < 100; ++i) {
            const auto before = list.gamepnls.size();
            advance(100);
            if (list.gamepnls.size() == before && before > 0)
                break;
        }
        const QStringList games = list.gamepnls.keys();
        ASSERT_FALSE(games.isEmpty()) << where(s);
        for (const QString& game : games) {
            const std::string what = game.toStdString();
            gamepanel2* t = list.gamepnls.value(game);
            ASSERT_NE(t, nullptr) << where(s) << " " << what;
            const QString name = t->gameappdata.thedescription, topscore = t->gameappdata.topscore;
            t->play();
            settle();
            advance(300);
            ASSERT_EQ(pagestack::get().current_key(), "HowTo2") << where(s) << " " << what;
            expect_texts_read(what + " how-to", s);
            // The instructions and the score history are web pages: their native parts are the
            // same for every game, measured for the first.
            if (game == games.first()) {
                howto2::get().imghowto_click();
                settle();
                advance(300);
                expect_texts_read(what + " instructions", s);
                back_to(QStringLiteral("HowTo2"));
            }
            howto2::get().lblnext_click();
            settle();
            advance(300);
            expect_texts_read(what + " play", s);
            expect_answers_at_one_size(what + " play", s);
            back_to(QStringLiteral("GamesList"));
            resultsdata r;
            r.Initialize();
            r.Scores->initialize();
            r.GameName = name;
            r.topscore = topscore;
            r.Level = QStringLiteral("%");
            r.Scores->put(QStringLiteral("Raw Score"), 50);
            gameresults::get().open(r);
            settle();
            advance(300);
            expect_texts_read(what + " results", s);
            if (game == games.first() && s.w + s.h == 1000)
                save_png(png_name("results", s));
            back_to(QStringLiteral("GamesList"));
            if (game == games.first()) {
                topscoresdata record;
                record.htmlcodevar = misc::get().ts_html(topscore, s.h, s.w, false);
                record.gamepropertiesmap = db().get_game_settings(topscore);
                record.callingmodule = &list;
                ASSERT_TRUE(pagestack::get().open(QStringLiteral("TopScoresActivity"), record));
                settle();
                advance(300);
                expect_texts_read(what + " Top Scores", s);
                back_to(QStringLiteral("GamesList"));
            }
        }
        back_to_menu();
    }
}

INSTANTIATE_TEST_SUITE_P(languages, walk_menu_pages, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(languages, walk_settings_pages, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(languages, walk_games_pages, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
