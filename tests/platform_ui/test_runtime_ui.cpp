// Owner-bound waits across a page rebuild, and exceptions escaping event handlers.
#include <QTest>

#include "platform/coro.h"
#include "platform/last_resort.h"
#include "platform/log.h"
#include "support/last_resort_witness.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// A small engine: its feedback and interval are sleeps bound to the engine itself.
class engine : public QObject {
public:
    // The panel is the parent, so deleting the panel deletes the engine too, and the engine does
    // not outlive the view it points to.
    engine(rt::view* stimuli, QStringList* log, int number) : QObject(stimuli), stimuli_(stimuli), log_(log), n_(number)
    {
    }
    QCoro::Task<void> answer()
    {
        stimuli_->set_color(0xFF00AA00);  // the check mark shows
        // Bound to this engine: if it is deleted during the wait, the coroutine is cancelled and
        // the lines below do not touch the deleted panel.
        co_await rt::sleep(this, 400);
        stimuli_->set_visible(false);  // on a deleted panel if this ever ran after a rebuild
        *log_ << QStringLiteral("engine %1 feedback").arg(n_);
        co_await rt::sleep(this, 600);
        stimuli_->set_visible(true);
        *log_ << QStringLiteral("engine %1 next trial").arg(n_);
    }

private:
    rt::view* stimuli_;
    QStringList* log_;
    int n_;
};

// The game page: every layout event (first build and each rotation) builds it again.
class game_module : public rt::sub_host {
public:
    explicit game_module(QStringList* log) : log_(log)
    {
        // The name is "Game", as given to push_page, plus "_Resize". It must be defined before the
        // page is pushed, as the first build is expected to have happened when push_page returns.
        def(QStringLiteral("Game_Resize"), [this](int w, int h) { build(w, h); });
    }
    void build(int w, int h)
    {
        rt::view* root = rt::main_window::instance()->current_page()->root();
        // Removes the old panel and, with it, the engine that is its child; this is what ends the
        // old engine's sleeps.
        root->remove_all_views();
        auto* stimuli = new rt::view;
        stimuli->set_name("stimuli");
        root->add_view(stimuli, 0, 0, w, h / 2);
        current = new engine(stimuli, log_, ++builds);
    }
    QPointer<engine> current;
    int builds = 0;

private:
    QStringList* log_;
};

class throwing_view : public rt::view {
protected:
    void mousePressEvent(QMouseEvent*) override { throw rt::error(QStringLiteral("press failed")); }
};

}  // namespace

using runtime_ui_test = ui_test;

TEST_F(runtime_ui_test, a_rotation_cancels_the_old_engines_sleeps)
{
    QStringList log;
    game_module module(&log);
    push_page(&module, "Game");
    ASSERT_EQ(module.builds, 1);
    rt::handle<void> old_answer = rt::start(module.current->answer());
    advance(100);  // in the middle of the feedback
    QPointer<engine> old_engine = module.current;
    resize_window(667, 375);  // a rotation rebuilds the page
    ASSERT_EQ(module.builds, 2);
    EXPECT_TRUE(old_engine.isNull());
    // Longer than the 400 + 600 ms of a whole answer, so a sleep that survived the rebuild would
    // have written to the log by now.
    advance(2000);
    EXPECT_TRUE(old_answer.cancelled());
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();

    rt::handle<void> answer = rt::start(module.current->answer());
    // Exactly 400 + 600 ms, enough for both sleeps to end and both lines to be logged.
    advance(1000);
    EXPECT_TRUE(answer.done() && !answer.cancelled());
    EXPECT_EQ(log, (QStringList{"engine 2 feedback", "engine 2 next trial"}));
}

TEST_F(runtime_ui_test, an_exception_from_an_event_handler_is_logged_and_the_loop_goes_on)
{
    test::expect_last_resort expected;
    QStringList logged;
    rt::set_log_sink([&](int id, const QString& text, QRgb) {
        if (id == rt::last_resort::log_id)
            logged << text;
    });
    rt::view* root = push_page()->root();
    auto* bad = new throwing_view;
    bad->set_name("badview");
    root->add_view(bad, 0, 0, 100, 100);
    auto* good = new rt::view;
    good->set_clickable(true);
    root->add_view(good, 0, 200, 100, 100);
    int clicks = 0;
    QObject::connect(good, &rt::view::clicked, [&] { ++clicks; });
    // The throwing view is clicked first, so the click counted on the other view shows that events
    // are still delivered after the exception.
    click(bad);
    click(good);
    // The sink holds a reference to the local list, so it is taken off before the list goes out of
    // scope.
    rt::set_log_sink(nullptr);
    EXPECT_EQ(clicks, 1);
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged[0].contains("MouseButtonPress") && logged[0].contains("badview") &&
                logged[0].contains("press failed"))
        << logged[0].toStdString();
}
