/*
 * Checks how misc leaves one page for another: finishing a game's page and opening the results, or
 * simply quitting. fake_page offers little more than finish(), which removes its name from a list
 * that serves as the page stack. The startactivity hook appends the opened page's key to that
 * list, so its final content shows both steps. The quit paths are judged by the finish count and
 * the keys left in globalkvstemp.
 */
#include <QStringList>

#include "games_list/gameresults.h"
#include "misc_fixture.h"

using namespace qv;
using qv::test::misc_test;

namespace {
// A page of a stack of page names.
struct fake_page {
    // Not owned; the list must outlive the page that points to it.
    QStringList* stack;
    QString key;
    int finished = 0;
    void finish()
    {
        // Counted as well as removed, because a second removal changes nothing and would go unseen
        // in the list.
        ++finished;
        stack->removeAll(key);
    }
};
}  // namespace

TEST_F(misc_test, results_hand_off_takes_the_games_place)
{
    start_player();
    QStringList stack{"MainMenu", "GamesList", "WordMemory2"};
    fake_page game{&stack, "WordMemory2"};
    QObject* opened = nullptr;
    // Runs inside show_results_activity, so its checks fix the order of steps there: finish the
    // game's page, set starting, then open the results.
    misc::get().links.startactivity = [&](QObject* module, const QString& key) {
        EXPECT_EQ(game.finished, 1);  // the game's page is gone first
        EXPECT_TRUE(gameresults::get().starting);
        opened = module;
        stack << key;
    };
    QObject parent_module, game_module;
    auto scores = std::make_shared<orderedmap>(orderedmap::make());
    scores->put(QStringLiteral("Raw Score"), 12);
    // Reset so that the true seen in the hook must come from the call.
    gameresults::get().starting = false;
    misc::get().show_results_activity("Word Memory", &game_module, &parent_module, &game, "wordmemory2", "WORDMEMORY2",
                                      0xFF112233, "%", "Perfect!", scores, "<b>x</b>",
                                      score_saving{false, rt::failure_cause::read_only, QString()});

    EXPECT_EQ(stack, QStringList({"MainMenu", "GamesList", "GameResults"}));
    EXPECT_EQ(opened, &gameresults::get());
    const resultsdata& r = gameresults::get().resultsinfo;
    EXPECT_TRUE(r.IsInitialized);
    EXPECT_EQ(r.GameName, "Word Memory");
    EXPECT_EQ(r.CallingModule.value<QObject*>(), &game_module);
    EXPECT_EQ(r.ParentModule.value<QObject*>(), &parent_module);
    // Reading the variant back needs fake_page*, the pointer type that was passed in.
    EXPECT_EQ(r.callingactivity.value<fake_page*>(), &game);
    EXPECT_EQ(r.CallingActivityStringName, "wordmemory2");
    EXPECT_EQ(r.topscore, "WORDMEMORY2");
    EXPECT_EQ(r.basecolor, 0xFF112233u);
    EXPECT_EQ(r.Level, "%");
    EXPECT_EQ(r.Header, "Perfect!");
    EXPECT_EQ(r.Scores.get(), scores.get());  // shared, not copied
    EXPECT_EQ(r.ExtraHtmlResults, "<b>x</b>");
    EXPECT_EQ(r.ScoreSaved, (score_saving{false, rt::failure_cause::read_only, QString()}));
    const QVariant returning = appstate::get().globalkvstemp.get(QStringLiteral("returning"));
    // The type is checked separately, since toInt would also convert a stored text.
    EXPECT_EQ(returning.typeId(), QMetaType::Int);
    EXPECT_EQ(returning.toInt(), 1);
}

TEST_F(misc_test, leaving_pages)
{
    QStringList stack{"A", "B"};
    fake_page page{&stack, "B"};
    misc::get().quit_click(&page);
    EXPECT_EQ(page.finished, 1);
    EXPECT_EQ(appstate::get().globalkvstemp.get(QStringLiteral("returning")).toInt(), 1);

    auto& temp = appstate::get().globalkvstemp;
    for (const char* k : {"xGameStateY", "gamestate", "GAMESTATE2", "gamesta", "other"})
        temp.put(QString::fromLatin1(k), 1);
    fake_page page2{&stack, "A"};
    // Drops keys that contain the given text in whatever case: xGameStateY, gamestate and
    // GAMESTATE2 go, while gamesta is too short to match.
    misc::get().quit_click2("GameState", &page2);
    EXPECT_EQ(page2.finished, 1);
    QStringList keys = temp.listkeys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"gamesta", "other", "returning"}));

    fake_page page3{&stack, "C"};
    // 0, 1 and -1 keep the page open; of the values tried, -2 alone finishes it.
    for (int result : {0, 1, -1})
        misc::get().tc_quit(&page3, result);
    EXPECT_EQ(page3.finished, 0);
    misc::get().tc_quit(&page3, -2);
    EXPECT_EQ(page3.finished, 1);
    EXPECT_TRUE(rt::sub_exists(&misc::get(), QStringLiteral("tc_result"), 1));
}
