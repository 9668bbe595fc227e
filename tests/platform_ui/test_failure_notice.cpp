// The last resort as a net: an exception that escapes a person's action is told over the page
// in one message box, and the page goes on.
#include <QTest>

#include "platform/coro.h"
#include "platform/errors.h"
#include "platform/last_resort.h"
#include "platform/log.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/failure_notice.h"
#include "platform_ui/label.h"
#include "platform_ui/nav_controller.h"
#include "support/last_resort_witness.h"
#include "support/log_capture.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

class failure_notice_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        rt::failure_notice::install([](const QString& what) {
            return rt::failure_notice::words{QStringLiteral("Not done"), QStringLiteral("It failed: ") + what,
                                             QStringLiteral("OK")};
        });
        root = push_page(&owner)->root();
        add_button(QStringLiteral("save"), 0);
        add_button(QStringLiteral("wait"), 100);
        add_button(QStringLiteral("other"), 200);
        owner.def("save_click", [] { throw rt::error(QStringLiteral("database is locked")); });
        owner.def("wait_click", [this] { rt::start(page_step()); });
        owner.def("other_click", [this] { ++other_clicks; });
    }
    void TearDown() override
    {
        rt::failure_notice::install(nullptr);
        ui_test::TearDown();
    }
    void add_button(const QString& name, double top)
    {
        auto* b = new rt::view;
        b->set_name(name);
        b->set_event(&owner, name);
        root->add_view(b, 0, top, 375, 90);
    }
    // A page's coroutine: it waits, bound to the page, then fails.
    QCoro::Task<void> page_step()
    {
        co_await rt::sleep(&owner, 100);
        throw rt::error(QStringLiteral("database or disk is full"));
    }
    // The failure boxes on screen, by their text.
    QStringList boxes() const
    {
        QStringList out;
        for (auto* l : window().findChildren<rt::label*>(QStringLiteral("msgboxtext")))
            if (!l->removed() && l->isVisible())
                out << l->text();
        return out;
    }
    rt::sub_host owner;
    rt::view* root = nullptr;
    int other_clicks = 0;
};

// An account's job, bound to an owner that stays: it waits, then fails.
QCoro::Task<void> failing_job(rt::owner_ref owner)
{
    co_await rt::sleep(owner, 100);
    throw rt::error(QStringLiteral("database or disk is full"));
}

// A page that waits for the job and takes its failure.
QCoro::Task<void> page_waits(rt::handle<void> job, rt::owner_ref page, bool* took)
{
    try {
        co_await job.wait(page);
    } catch (const rt::error&) {
        *took = true;
    }
}

}  // namespace

TEST_F(failure_notice_test, a_click_whose_handler_throws_is_told_once_over_the_page_and_the_page_goes_on)
{
    test::expect_last_resort expected;
    test::log_capture log;
    click("save");
    ASSERT_EQ(boxes(), QStringList{"It failed: database is locked"});
    EXPECT_EQ(find("dialogtitle")->text(), "Not done");
    save_png("failure_notice_over_the_page.png");
    // A second report while the box shows: logged, and no second box.
    rt::last_resort::report(QStringLiteral("the event MouseButtonRelease"),
                            std::make_exception_ptr(rt::error(QStringLiteral("again"))),
                            rt::last_resort::origin::action);
    settle();
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(expected.count(), 2);
    EXPECT_TRUE(log.has("2001 Unhandled exception in the event") && log.has("database is locked"))
        << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.has("again"));
    EXPECT_TRUE(rt::failure_notice::showing());

    click("btnpositive");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(rt::failure_notice::showing());
    click("other");  // the page answers its next input
    EXPECT_EQ(other_clicks, 1);

    // The next failure is told again; two reports in a row, before the box is built, give one box.
    click("save");
    EXPECT_EQ(boxes().size(), 1);
    click("btnpositive");
    for (const char* what : {"first", "second"})
        rt::last_resort::report(QStringLiteral("a coroutine"),
                                std::make_exception_ptr(rt::error(QString::fromLatin1(what))),
                                rt::last_resort::origin::action);
    settle();
    EXPECT_EQ(boxes(), QStringList{"It failed: first"});
}

TEST_F(failure_notice_test, a_page_coroutine_that_fails_after_its_wait_is_told_over_the_page)
{
    test::expect_last_resort expected;
    click("wait");
    EXPECT_TRUE(boxes().isEmpty());
    advance(100);
    EXPECT_EQ(boxes(), QStringList{"It failed: database or disk is full"});
    ASSERT_EQ(expected.count(), 1);
    EXPECT_TRUE(expected.reports()[0].startsWith("a coroutine: ")) << expected.reports()[0].toStdString();
    click("btnpositive");
    click("other");
    EXPECT_EQ(other_clicks, 1);
}

// Work that runs on its own is logged only; a cancelled wait is not a failure at all.
TEST_F(failure_notice_test, posted_work_timers_and_cancelled_waits_show_no_box)
{
    test::expect_last_resort expected;
    rt::post([] { throw rt::error(QStringLiteral("posted")); });
    rt::lifetime life;
    rt::timer tick(
        life, 10, [] { throw rt::error(QStringLiteral("ticked")); }, false);
    tick.set_enabled(true);
    rt::last_resort::report(QStringLiteral("a coroutine"), std::make_exception_ptr(rt::cancelled{}),
                            rt::last_resort::origin::action);
    advance(10);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(expected.reports(), (QStringList{"posted work: posted", "a timer tick: ticked"}));
}

// Without a page (start-up before the first one, the end of the run) nothing is shown.
TEST_F(failure_notice_test, a_report_without_a_page_is_only_logged)
{
    test::expect_last_resort expected;
    window().nav()->set_pages({});
    settle();
    ASSERT_EQ(current_page(), nullptr);
    rt::last_resort::report(QStringLiteral("an event"), std::make_exception_ptr(rt::error(QStringLiteral("x"))),
                            rt::last_resort::origin::action);
    EXPECT_FALSE(rt::failure_notice::showing());
    EXPECT_EQ(expected.count(), 1);
}

// The person left the page that waited for the job: its failure is no longer taken there, so it
// is told once over the page now showing. A page still waiting takes it, and nothing is told.
TEST_F(failure_notice_test, a_job_that_fails_after_its_waiting_page_went_is_told_once_over_the_current_page)
{
    test::expect_last_resort expected;
    rt::lifetime account;
    auto left = std::make_unique<QObject>();
    bool took = false;
    rt::handle<void> job = rt::start(failing_job(account));
    rt::handle<void> waiter = rt::start(page_waits(job, left.get(), &took));
    left.reset();
    advance(100);
    EXPECT_TRUE(waiter.cancelled());
    EXPECT_FALSE(took);
    EXPECT_EQ(boxes(), QStringList{"It failed: database or disk is full"});
    EXPECT_EQ(expected.reports(), QStringList{"a coroutine: database or disk is full"});
    click("btnpositive");

    auto gone = std::make_unique<QObject>();
    QObject stays;
    rt::handle<void> second = rt::start(failing_job(account));
    rt::handle<void> gone_waiter = rt::start(page_waits(second, gone.get(), &took));
    rt::handle<void> staying_waiter = rt::start(page_waits(second, &stays, &took));
    gone.reset();
    advance(100);
    EXPECT_TRUE(took);
    EXPECT_TRUE(gone_waiter.cancelled());
    EXPECT_TRUE(staying_waiter.done() && !staying_waiter.failed());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(expected.count(), 1);
}

// A tap whose end comes after the current event (the view hid under the finger): a failure in
// its handler is still the person's action, told over the page.
TEST_F(failure_notice_test, a_touch_ended_after_the_current_event_is_the_person_s_action)
{
    test::expect_last_resort expected;
    owner.def("hold_touch", [](int action, double, double) {
        if (action == rt::view::touch_up)
            throw rt::error(QStringLiteral("database is locked"));
    });
    add_button(QStringLiteral("hold"), 300);
    rt::view* hold = find(QStringLiteral("hold"));
    ASSERT_NE(hold, nullptr);
    QTest::mousePress(hold, Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    hold->set_visible(false);
    settle();
    EXPECT_EQ(boxes(), QStringList{"It failed: database is locked"});
    EXPECT_EQ(expected.reports(), QStringList{"the touch's end: database is locked"});
}
