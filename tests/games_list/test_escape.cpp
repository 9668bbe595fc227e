// Escape on a page does what the page's Back does, once per press, also while the page's web
// view has the keyboard; the main menu stays; a dialog open over a page takes the Escape itself
// and the page stays.
#include <QApplication>
#include <QTest>
#include <functional>
#include <vector>

#include "games_list/gamepanel2.h"
#include "games_list/gameresults.h"
#include "games_list/gameslist.h"
#include "games_list_fixture.h"
#include "math_flow_results.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/main_window.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/web_view.h"
#include "support/web_page.h"
#include "training/learning.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

struct escape_case {
    const char* name;
    std::function<void(games_list_test&)> open;  // from the main menu
    QStringList before;                          // the stack once the page shows
    QStringList after;                           // the stack after one Escape
};

class escape_test : public games_list_test, public ::testing::WithParamInterface<escape_case> {
public:
    using games_list_test::advance;
    using games_list_test::click;
    using games_list_test::open;

    void escape()
    {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : &window(), Qt::Key_Escape);
        settle();
        advance(300);
    }
};

void open_howto(games_list_test& t)
{
    static_cast<escape_test&>(t).open(QStringLiteral("GamesList"));
    gameslist::get().gamepnls.value(QStringLiteral("MATHFLOW"))->play();
    static_cast<escape_test&>(t).advance(200);
}

void open_results(games_list_test& t, int wait_ms)
{
    static_cast<escape_test&>(t).open(QStringLiteral("GamesList"));
    qv::test::open_math_flow_results();
    static_cast<escape_test&>(t).advance(wait_ms);  // the bar with Back shows 1.5 s after the numbers
}

const escape_case escape_cases[] = {
    {"main_menu", [](games_list_test&) {}, {"Main2"}, {"Main2"}},
    {"games_list",
     [](games_list_test& t) { static_cast<escape_test&>(t).open(QStringLiteral("GamesList")); },
     {"Main2", "GamesList"},
     {"Main2"}},
    {"howto", open_howto, {"Main2", "GamesList", "HowTo2"}, {"Main2", "GamesList"}},
    {"game",
     [](games_list_test& t) {
         open_howto(t);
         static_cast<escape_test&>(t).click(QStringLiteral("swiftbutton_play"));
         static_cast<escape_test&>(t).advance(200);
     },
     {"Main2", "GamesList", "HowTo2", "MATHFLOW"},
     {"Main2", "GamesList", "HowTo2"}},
    // Escape goes back as soon as the page shows, also before its bar with the back arrow comes.
    {"results",
     [](games_list_test& t) { open_results(t, 3000); },
     {"Main2", "GamesList", "GameResults"},
     {"Main2", "GamesList"}},
    {"results_before_its_arrow",
     [](games_list_test& t) { open_results(t, 20); },
     {"Main2", "GamesList", "GameResults"},
     {"Main2", "GamesList"}},
    {"admin",
     [](games_list_test& t) { static_cast<escape_test&>(t).open(QStringLiteral("AdminActivity")); },
     {"Main2", "AdminActivity"},
     {"Main2"}},
};

}  // namespace

TEST_P(escape_test, one_escape_goes_back_as_the_pages_back_does)
{
    const escape_case& c = GetParam();
    start();
    c.open(*this);
    ASSERT_EQ(pagestack::get().keys(), c.before);
    escape();
    EXPECT_EQ(pagestack::get().keys(), c.after);
}
INSTANTIATE_TEST_SUITE_P(pages, escape_test, ::testing::ValuesIn(escape_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pages whose web view has the keyboard, as after a person's click into the text.
struct web_escape_case {
    const char* name;
    std::vector<const char*> keys;  // the pages opened from the main menu, in order
    const char* text;               // a part of the top page's text
};

void PrintTo(const web_escape_case& c, std::ostream* os) { *os << c.name; }

class web_escape_test : public games_list_test, public ::testing::WithParamInterface<web_escape_case> {};

TEST_P(web_escape_test, escape_while_the_web_view_has_the_keyboard_goes_back_as_the_pages_back_does)
{
    const web_escape_case& c = GetParam();
    start();
    learning& l = learning::get();
    l.showshowagain = false;  // the item the list would open
    l.currentitem = QStringLiteral("One Thing at a Time");
    QStringList keys{"Main2"};
    for (const char* key : c.keys) {
        open(QString::fromLatin1(key));
        keys << QString::fromLatin1(key);
    }
    ASSERT_EQ(pagestack::get().keys(), keys);
    auto* view = find_as<rt::web_view>(QStringLiteral("wkwebview1"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::page_text(view, QString::fromLatin1(c.text)).contains(QString::fromLatin1(c.text)));
    QWidget* page = test::render_widget(view);
    ASSERT_NE(page, nullptr);
    page->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), page);
    QTest::keyClick(page, Qt::Key_Escape);
    settle();
    advance(300);
    keys.removeLast();
    EXPECT_EQ(pagestack::get().keys(), keys);
}
INSTANTIATE_TEST_SUITE_P(pages, web_escape_test,
                         ::testing::Values(web_escape_case{"about", {"About"}, "Quorvel"},
                                           web_escape_case{
                                               "learning_item", {"LearningList", "Learning"}, "One Thing at a Time"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(games_list_test, escape_with_a_dialog_open_closes_only_the_dialog)
{
    start();
    open(QStringLiteral("GamesList"));
    auto box = rt::msgbox::show(QStringLiteral("Leave?"), QStringLiteral("Title"), QStringLiteral("OK"),
                                QStringLiteral("Cancel"), QString());
    settle();
    ASSERT_FALSE(box.done());
    const QStringList keys = pagestack::get().keys();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    advance(300);
    ASSERT_TRUE(box.done());
    EXPECT_EQ(box.result(), rt::dialog_host::cancel);
    EXPECT_EQ(pagestack::get().keys(), keys);

    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : &window(), Qt::Key_Escape);  // the next press is the page's again
    settle();
    advance(300);
    EXPECT_EQ(pagestack::get().keys(), QStringList({"Main2"}));
}
