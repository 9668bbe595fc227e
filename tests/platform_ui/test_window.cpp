// The main window, the navigation controller and the pages' layout events.
#include <QSignalSpy>
#include <QTest>

#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "platform_ui/view.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// Stands in for a page's owner: a page given the event name "Activity" calls activity_resize and
// activity_disappear here, and each call adds one entry to log. The tests read log for which
// events came, in what order and at what size, and clear it to leave out what a set-up step
// caused.
class page_owner : public rt::sub_host {
public:
    QStringList log;
    page_owner()
    {
        def("activity_resize", [this](int w, int h) { log << QStringLiteral("resize %1x%2").arg(w).arg(h); });
        def("activity_disappear", [this] { log << QStringLiteral("disappear"); });
    }
};

using window_test = ui_test;

}  // namespace

TEST_F(window_test, default_client_area_is_375_by_667_and_the_shortcut_swaps_it)
{
    EXPECT_EQ(rt::main_window::screen_size(), QSize(375, 667));
    EXPECT_EQ(rt::main_window::instance(), &window());
    // Ctrl+R turns 375x667 into 667x375, and rotate() below swaps the two numbers back, so both
    // ways of turning are checked from one start.
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(rt::main_window::screen_size(), QSize(667, 375));
    window().rotate();
    EXPECT_EQ(rt::main_window::screen_size(), QSize(375, 667));
}

TEST_F(window_test, first_layout_comes_after_the_creating_code_has_returned)
{
    page_owner owner;
    // Made and pushed by hand, so the log can be read between the push and settle(): a layout
    // event sent from inside push() would already be in it.
    auto* p = new rt::page;
    p->set_event(&owner, "Activity");
    window().nav()->push(p);
    EXPECT_TRUE(owner.log.isEmpty());
    settle();
    EXPECT_EQ(owner.log, QStringList{"resize 375x667"});
    EXPECT_EQ(p->root()->frame(), QRectF(0, 0, 375, 667));
}

TEST_F(window_test, a_burst_of_resizes_gives_one_layout_event_once_the_size_has_settled)
{
    page_owner owner;
    push_page(&owner, "Activity");
    owner.log.clear();
    window().resize(400, 600);
    settle();
    advance(100);
    window().resize(500, 600);
    settle();
    advance(100);
    window().resize(667, 375);
    settle();
    // Every resize starts the 200 ms wait again. The first resize was 200 ms before the last, so a
    // wait counted from the first would be over by now; counted from the last, 199 ms have passed
    // and nothing may be logged yet.
    advance(199);
    EXPECT_TRUE(owner.log.isEmpty());
    advance(1);
    EXPECT_EQ(owner.log, QStringList{"resize 667x375"});
    // Back to the same size within the settle time: nothing to rebuild.
    owner.log.clear();
    window().resize(700, 375);
    settle();
    window().resize(667, 375);
    settle();
    advance(300);
    EXPECT_TRUE(owner.log.isEmpty());
}

TEST_F(window_test, pages_stack_and_the_covered_or_removed_page_disappears)
{
    page_owner first, second;
    rt::page* a = push_page(&first, "Activity");
    rt::page* b = push_page(&second, "Activity");
    EXPECT_EQ(window().nav()->pages(), (QList<rt::page*>{a, b}));
    EXPECT_EQ(window().current_page(), b);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(first.log.contains("disappear"));
    // A QPointer turns null when its object is deleted, so it can still be asked after pop(), when
    // b may no longer be used.
    QPointer<rt::page> gone(b);
    window().nav()->pop();
    settle();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(second.log.contains("disappear"));
    EXPECT_EQ(window().current_page(), a);
    EXPECT_TRUE(a->isVisible());
    window().nav()->set_pages({});
    settle();
    EXPECT_EQ(window().nav()->count(), 0);
}

// A page deleted where it stands (the window's end) says so first and leaves the stack then: code
// run by its end that replaces the pages (a restart) never reaches it.
TEST_F(window_test, a_page_being_destroyed_has_left_the_stack_before_its_views_go)
{
    page_owner first, second;
    rt::page* a = push_page(&first, "Activity");
    rt::page* b = push_page(&second, "Activity");
    // Starts as true, so the test also fails if the handler on the root view never runs.
    bool listed_while_going = true;
    int disappeared = 0;
    QObject::connect(b, &rt::page::disappeared, [&disappeared] { ++disappeared; });
    // This runs in the middle of delete b. The page must be off the stack by then, or emptying the
    // stack from here would reach a page that is half destroyed.
    QObject::connect(b->root(), &QObject::destroyed, [&] {
        listed_while_going = window().nav()->pages().contains(b);
        window().nav()->set_pages({});  // as the restart does
    });
    delete b;
    settle();
    EXPECT_FALSE(listed_while_going);
    EXPECT_EQ(disappeared, 0);
    EXPECT_EQ(window().nav()->count(), 0);
    Q_UNUSED(a);
}

TEST_F(window_test, a_covered_page_lays_out_when_it_shows_again_at_a_new_size)
{
    page_owner below, above;
    push_page(&below, "Activity");
    push_page(&above, "Activity");
    // Drops the first layout and the disappearing under the second page, so that what follows can
    // come from the new size alone.
    below.log.clear();
    resize_window(667, 375);
    EXPECT_EQ(above.log.last(), "resize 667x375");
    EXPECT_TRUE(below.log.isEmpty());  // not rebuilt while covered
    window().nav()->pop();
    settle();
    EXPECT_EQ(below.log, QStringList{"resize 667x375"});
}

TEST_F(window_test, minimising_or_hiding_is_background_and_showing_again_foreground)
{
    QSignalSpy bg(&window(), &rt::main_window::background);
    QSignalSpy fg(&window(), &rt::main_window::foreground);
    window().showMinimized();
    settle();
    window().showNormal();
    settle();
    window().hide();
    settle();
    window().show();
    settle();
    // Minimising and hiding count once each, and so do the two returns.
    EXPECT_EQ(bg.count(), 2);
    EXPECT_EQ(fg.count(), 2);
    EXPECT_FALSE(window().in_background());
}

TEST_F(window_test, addresses_on_the_command_line_are_forwarded_after_start)
{
    QSignalSpy spy(&window(), &rt::main_window::open_url);
    window().forward_urls({"--flag", "quorvel://signin?code=1", "/home/x/file.txt", "https://example.org/a"});
    EXPECT_EQ(spy.count(), 0);
    settle();
    // The flag and the plain file path are dropped and the two addresses keep their order. An
    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toString(), "quorvel://signin?code=1");
    EXPECT_EQ(spy[1][0].toString(), "https://example.org/a");
}
