// Pages that take input are opened with their record: each page takes the record of its own
// type and no other, a later opening without a record keeps nothing of it (but the Learning
// page's single item), and a key without a page opens nothing.
#include <gtest/gtest.h>

#include <functional>

#include "accounts/login.h"
#include "games_list/gameslistfiltered.h"
#include "games_list/howto2.h"
#include "games_list/instructionsactivity.h"
#include "menu_fixture.h"
#include "misc/howtodata.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "settings/adminactivity.h"
#include "settings/surveyactivity.h"
#include "training/learning.h"
#include "training/topscores.h"

using namespace qv;
using qv::test::menu_test;

namespace {

// A record no page takes.
struct other_record {
    int value = 1;
};

// A case pairs two functions: record builds what the page is opened with, received reads the
// page's singleton directly. The test asks received before the opening, as the page opens, when it
// is built and after a reopening, so the values it compares must differ from what the page holds
// before it is given the record.
struct input_case {
    const char* name;
    const char* key;
    // The record the page is opened with (the menu module as a caller where one is named).
    std::function<page_input(QObject* menu, const QString& server)> record;
    // Whether the page holds what the record carried.
    std::function<bool(QObject* menu, const QString& server)> received;
    // The page keeps its record for later openings without one (the Learning page's single item).
    bool kept_without_record = false;
};

// GoogleTest finds this function through the type of its argument and prints the name of a failing
// case instead of the bytes of the struct.
void PrintTo(const input_case& c, std::ostream* os) { *os << c.name; }

howtodata howto_record()
{
    howtodata info;
    info.Initialize();
    info.GameTitle = QStringLiteral("Math Flow (opened)");
    info.HowToText = QStringLiteral("Add the numbers.");
    info.Goal = QStringLiteral("Speed");
    info.InstructionFile = QStringLiteral("MATHFLOW");
    info.PlayActivity = QStringLiteral("MATHFLOW");
    return info;
}

// Builds a new map at each call: one goes into the record, another is compared with what the page
// holds, so the two are equal by content.
rowmap mathflow_row()
{
    rowmap row;
    row.insert(QStringLiteral("topscore"), QStringLiteral("MATHFLOW"));
    row.insert(QStringLiteral("topbgcolor"), QStringLiteral("123456"));
    row.insert(QStringLiteral("nextbuttoncolor"), QStringLiteral("654321"));
    return row;
}

rt::list attention_games()
{
    rt::list games;
    games.initialize();
    games.add(QStringLiteral("ATTENTION"));
    games.add(QStringLiteral("STOPANDGO1"));
    return games;
}

// Building the table touches no page and no menu. The functions run in the test body, after
// start_menu and with the server's address at hand.
const input_case input_cases[] = {
    {"howto", "HowTo2", [](QObject*, const QString&) { return page_input(howto_record()); },
     [](QObject*, const QString&) {
         const howtodata& h = howto2::get().howtoinfo;
         return h.GameTitle == QLatin1String("Math Flow (opened)") &&
                h.HowToText == QLatin1String("Add the numbers.") &&
                h.PlayActivity.toString() == QLatin1String("MATHFLOW");
     }},
    {"top_scores", "TopScoresActivity",
     [](QObject* menu, const QString&) {
         return page_input(topscoresdata{QStringLiteral("<p>history (opened)</p>"), mathflow_row(), menu});
     },
     [](QObject* menu, const QString&) {
         const topscoresactivity& p = topscoresactivity::get();
         // The caller is compared by address, so the page must hold the very menu module it was
         // given. The row is first unpacked to a rowmap, then compared by content.
         return p.htmlcodevar == QLatin1String("<p>history (opened)</p>") && p.callingmodule == menu &&
                p.gamepropertiesmap.value<rowmap>() == mathflow_row();
     }},
    {"area_list", "GamesListFiltered",
     [](QObject*, const QString&) {
         return page_input(arealistdata{QStringLiteral("Attention"), attention_games()});
     },
     [](QObject*, const QString&) {
         const gameslistfiltered& p = gameslistfiltered::get();
         return p.currentareaname == QLatin1String("Attention") &&
                p.gamestoshowlist.items() == attention_games().items();
     }},
    {"account", "Login",
     [](QObject*, const QString&) {
         return page_input(logindata{true, QStringLiteral("icon72.png")});
     },
     [](QObject*, const QString&) {
         return login::get().userrequestedopen && login::get().iconfilename == QLatin1String("icon72.png");
     }},
    {"survey", "SurveyActivity",
     [](QObject*, const QString& server) { return page_input(surveydata{server + QStringLiteral("/survey.html")}); },
     [](QObject*, const QString& server) {
         // The link starts with the base address of the test server, where the test puts a page at
         // /survey.html before the opening, so the survey page has something to load.
         return surveyactivity::get().surveylink == server + QStringLiteral("/survey.html");
     }},
    {"instructions", "InstructionsActivity",
     [](QObject*, const QString&) {
         return page_input(instructionsdata{QStringLiteral("MATHFLOW"), 0xFF123456});
     },
     [](QObject*, const QString&) {
         const instructionsactivity& p = instructionsactivity::get();
         return p.instfilename == QLatin1String("MATHFLOW") && p.basecolor == 0xFF123456;
     }},
    {"learning_item", "Learning",
     [](QObject*, const QString&) { return page_input(learningitemdata{QStringLiteral("One Thing at a Time")}); },
     [](QObject*, const QString&) {
         // The true that ends this entry turns the last check of the test round: after the
         // reopening without a record the item must still be there and showshowagain still be
         // false.
         return learning::get().currentitem == QLatin1String("One Thing at a Time") && !learning::get().showshowagain;
     },
     true},
    {"table_viewer", "DbTableViewer",
     [](QObject*, const QString&) { return page_input(tableviewdata{QStringLiteral("GAMERS")}); },
     [](QObject*, const QString&) { return dbtableviewer::get().tabletoview == QLatin1String("GAMERS"); }},
};

class page_input_test : public menu_test, public ::testing::WithParamInterface<input_case> {};

}  // namespace

TEST_P(page_input_test, the_page_opens_with_its_own_record_refuses_another_and_forgets_it_without_one)
{
    const input_case& c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    // With a stored player the menu starts without the player list of a first start, so Main2 is
    // the page the checks begin from.
    store_player();
    start_menu();
    server->set_page("/survey.html", "<!DOCTYPE html><html><body><h1>Survey</h1></body></html>");
    const QString base = server->base_url();

    // The refusal comes first on purpose of the later checks: received is false here, so when it
    // turns true below, that can only come from the case's own record.
    EXPECT_FALSE(pagestack::get().open(key, other_record{}));
    advance(300);
    EXPECT_EQ(top_key(), "Main2") << "a record of another type opens nothing";
    EXPECT_FALSE(c.received(&menu(), base));

    ASSERT_TRUE(pagestack::get().open_with(key, c.record(&menu(), base)));
    // Asked before the clock moves, so the record must be in the page when open_with returns. The
    // second check, 300 ms later, shows that building the page does not reset it.
    EXPECT_TRUE(c.received(&menu(), base)) << "the page holds its record as it opens";
    advance(300);
    EXPECT_EQ(top_key(), key);
    EXPECT_TRUE(c.received(&menu(), base)) << "and still when it is built";

    pagestack::get().current()->finish();
    advance(300);
    // The reopening depends on this: opening a key that is already the current page does nothing,
    // so the check after it would read the page that was never closed.
    ASSERT_EQ(top_key(), "Main2");
    pagestack::get().startactivity(key);
    // For an entry without the flag this expects false, for learning_item true. It is asked before
    // the page is laid out, so the record must be dropped by the opening itself.
    EXPECT_EQ(c.received(&menu(), base), c.kept_without_record)
        << "an opening without a record keeps nothing of the last one";
    advance(300);
}
// The case name becomes the end of the test name, as in .../howto. GoogleTest needs these names to
// be unique and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(pages, page_input_test, ::testing::ValuesIn(input_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(menu_test, a_key_without_a_page_opens_nothing_with_a_record)
{
    store_player();
    start_menu();
    test::log_capture log;
    // The record is one that HowTo2 takes, so the key alone is the reason for the refusal. The
    // capture starts after the menu, and its message must name the key asked for.
    EXPECT_FALSE(pagestack::get().open(QStringLiteral("HowTo3"), howto_record()));
    advance(300);
    EXPECT_EQ(top_key(), "Main2");
    EXPECT_TRUE(log.has("No page takes input under HowTo3: nothing opened"));
}
