// The base view: geometry, tree and lookups, look, animations and touch.
#include <QSignalSpy>
#include <QTest>
#include <ctime>

#include "platform_ui/answer_input.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// Records the events raised on it by name.
class recorder : public rt::sub_host {
public:
    // events and args grow together, one entry each per call, so equal indexes belong together
    // until a test clears just one of them.
    QStringList events;
    QList<QVariantList> args;
    void listen(const QString& full_event, int arity)
    {
        register_sub(full_event, arity, [this, full_event](const QVariantList& a) {
            // Stored in lower case, so expectations do not depend on how the name was spelled when
            // registering.
            events << full_event.toLower();
            args << a;
            return QVariant();
        });
    }
};

class view_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        root = push_page()->root();
    }
    // A 100 x 100 panel "pnl" whose clicks and long clicks the owner records.
    rt::view* tap_panel(recorder& owner)
    {
        owner.listen("pnl_click", 0);
        owner.listen("pnl_longclick", 0);
        rt::view* v = add("pnl", 0, 0, 100, 100);
        v->set_event(&owner, "pnl");
        return v;
    }
    rt::view* add(const QString& name, double l, double t, double w, double h, rt::view* parent = nullptr)
    {
        auto* v = new rt::view;
        v->set_name(name);
        (parent ? parent : root)->add_view(v, l, t, w, h);
        return v;
    }
    rt::view* root = nullptr;
};

}  // namespace

TEST_F(view_test, geometry_setters_truncate_toward_zero_and_exact_setters_keep_fractions)
{
    // Truncation differs from rounding down for negatives: -3.7 becomes -3, not -4, and 100.99
    // becomes 100.
    rt::view* v = add("v", 10.9, -3.7, 100.99, 20.5);
    EXPECT_EQ(v->frame(), QRectF(10, -3, 100, 20));
    v->set_left(-0.5);
    v->set_width(33.999);
    EXPECT_EQ(v->left(), 0);
    EXPECT_EQ(v->width(), 33);
    EXPECT_EQ(v->right(), 33);
    v->set_frame_exact(QRectF(1.5, 10.7, 20.25, 20.6));
    EXPECT_DOUBLE_EQ(v->top(), 10.7);
    EXPECT_DOUBLE_EQ(v->bottom(), 31.3);
    // The edges 1.5, 10.7 and 31.3 drop to 1, 10 and 31, so the height is 31 - 10 = 21 although
    // 20.6 alone would truncate to 20.
    EXPECT_EQ(v->geometry(), QRect(1, 10, 20, 21));  // the picture snaps to whole pixels
}

TEST_F(view_test, views_below_are_depth_first_and_lookups_follow_that_order)
{
    rt::view* a = add("a", 0, 0, 100, 100);
    rt::view* a1 = add("a1", 0, 0, 10, 10, a);
    rt::view* b = add("B", 0, 0, 50, 50);
    rt::view* a2 = add("a2", 0, 0, 10, 10, a);
    a1->set_tag(QStringLiteral("stim"));
    b->set_tag(7);
    a2->set_tag(QStringLiteral("stim"));
    // B was added before a2 but comes last, because everything below a is listed before a's next
    // sibling.
    EXPECT_EQ(root->views_below(), (QList<rt::view*>{a, a1, a2, b}));
    EXPECT_EQ(root->find("b"), b);  // names ignore case
    EXPECT_EQ(root->find_by_tag(QStringLiteral("stim")), a1);
    EXPECT_EQ(root->find_by_tag(7.0), b);                        // 7 equals 7.0
    EXPECT_EQ(root->find_by_tag(QStringLiteral("7")), nullptr);  // but not "7"
    EXPECT_EQ(a1->parent_view(), a);
}

TEST_F(view_test, removal_hides_at_once_leaves_lookups_and_deletes_later)
{
    rt::view* a = add("a", 0, 0, 100, 100);
    add("inner", 0, 0, 10, 10, a);
    // A QPointer turns null when its object is deleted, which lets the test tell a removed view
    // from a deleted one.
    QPointer<rt::view> guard(a);
    a->remove_view();
    EXPECT_TRUE(guard);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(root->find("a"), nullptr);
    // inner was not removed itself; it leaves the lookups because its parent did.
    EXPECT_EQ(root->find("inner"), nullptr);
    settle();
    EXPECT_FALSE(guard);

    // Removed and added again (moved to another panel): it stays.
    rt::view* moved = add("moved", 0, 0, 10, 10);
    rt::view* other = add("other", 0, 0, 100, 100);
    QPointer<rt::view> kept(moved);
    moved->remove_view();
    // Adding it again before the event loop runs has to call off the pending deletion, otherwise
    // settle would delete it.
    other->add_view(moved, 5, 5, 10, 10);
    settle();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(moved->isVisible());
    EXPECT_EQ(root->find("moved"), moved);
}

TEST_F(view_test, colour_border_and_text_colour_setters)
{
    rt::view* v = add("v", 0, 0, 40, 40);
    v->set_color_and_border(0xFF112233, 2, 0xFF445566, 20);
    EXPECT_EQ(v->color(), 0xFF112233u);
    EXPECT_EQ(v->border_width(), 2);
    EXPECT_EQ(v->border_color(), 0xFF445566u);
    EXPECT_EQ(v->corner_radius(), 20);
    v->set_text_color(0xFFFF0000);  // a panel has no text colour: ignored
    EXPECT_EQ(v->text_color(), 0u);
    // The radius is half of the 40-point side, which rounds the view to a circle, so the centre is
    // sampled, clear of border and corners.
    const QImage img = v->snapshot();
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2).rgba(), 0xFF112233u);
}

TEST_F(view_test, animations_set_the_model_at_once_and_move_the_picture_over_time)
{
    // The fixture starts with instant animations; without this the picture would jump to the
    // target at once.
    clock_->set_instant_animations(false);
    rt::view* v = add("v", 0, 0, 100, 100);
    v->set_layout_animated(400, 200, 0, 100, 100);
    v->set_alpha_animated(400, 0.0);
    EXPECT_EQ(v->left(), 200);  // read back: the target
    EXPECT_EQ(v->alpha(), 0.0);
    // Half of the 400 ms, so the picture should be near half of 200; the margin of 10 leaves room
    // for frame steps.
    advance(200);
    EXPECT_NEAR(v->geometry().x(), 100, 10);
    advance(250);
    EXPECT_EQ(v->geometry().x(), 200);
    v->set_visible_animated(300, false);
    // is_visible reads the model, isVisible the Qt widget, which must stay shown until the fade is
    // over.
    EXPECT_FALSE(v->is_visible());
    EXPECT_TRUE(v->isVisible());  // still fading
    advance(350);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(view_test, animations_are_instant_under_virtual_time)
{
    rt::view* v = add("v", 0, 0, 100, 100);
    v->set_layout_animated(500, 10, 20, 30, 40);
    v->set_color_animated(500, 0xFF00FF00);
    v->set_rotation_animated(500, 90);
    EXPECT_EQ(v->geometry(), QRect(10, 20, 30, 40));
    EXPECT_EQ(v->color(), 0xFF00FF00u);
    EXPECT_DOUBLE_EQ(v->rotation(), 90);
}

TEST_F(view_test, rotation_takes_the_shorter_arc)
{
    clock_->set_instant_animations(false);
    rt::view* v = add("v", 0, 0, 100, 100);
    // (start, target, angle shown half-way)
    const struct {
        // 270 is reached backwards over -90, hence -45 half-way; 170 to -170 crosses 180 in 20
        // degrees; the tie at 180 turns forwards; 181 is the same as -179, so half is -89.5.
        double from, to, halfway;
    } cases[] = {{0, 90, 45}, {0, 270, -45}, {170, -170, 180}, {0, 180, 90}, {0, 181, -89.5}};
    for (const auto& c : cases) {
        v->set_rotation(c.from);
        v->set_rotation_animated(1000, c.to);
        // Compared modulo 360, since the same direction may be held as 270 or -90.
        EXPECT_NEAR(std::remainder(v->rotation() - c.to, 360.0), 0, 1e-9);  // the model at once
        advance(500);
        const QTransform t = v->presented_transform();
        // For a rotation m11 is the cosine and m12 the sine, so atan2 gives the angle shown,
        // between -180 and 180.
        const double shown = std::atan2(t.m12(), t.m11()) * 180 / M_PI;
        EXPECT_NEAR(std::remainder(shown - c.halfway, 360.0), 0, 2.0) << c.from << " to " << c.to;
        // Runs past the end of the 1000 ms, so the next case does not start with this turn under
        // way.
        advance(600);
    }
}

TEST_F(view_test, mirroring_is_a_pure_scale_about_the_centre)
{
    rt::view* v = add("v", 0, 0, 40, 20);
    auto* inner = new rt::view;
    inner->set_color(0xFFFF0000);
    v->add_view(inner, 0, 0, 10, 20);  // red on the left
    v->set_scale(-1, 1);
    EXPECT_EQ(v->transform(), QTransform::fromScale(-1, 1));
    const QImage img = root->snapshot();
    // The red strip from 0 to 10 lands at 30 to 40 in a view 40 wide, so x = 35 is red and x = 5
    // is not.
    EXPECT_EQ(img.pixelColor(35, 10).rgba(), 0xFFFF0000u);  // now on the right
    EXPECT_NE(img.pixelColor(5, 10).rgba(), 0xFFFF0000u);
    v->set_scale(1, 1);
    EXPECT_TRUE(v->transform().isIdentity());
}

TEST_F(view_test, a_release_within_300_ms_is_a_tap_and_longer_a_long_press)
{
    recorder owner;
    rt::view* v = tap_panel(owner);
    // 299 and 300 stand on either side of the limit: 300 itself is already a long press.
    const struct {
        qint64 held;
        const char* event;
    } cases[] = {{0, "pnl_click"}, {299, "pnl_click"}, {300, "pnl_longclick"}, {1000, "pnl_longclick"}};
    for (const auto& c : cases) {
        owner.events.clear();
        press_for(v, c.held);
        EXPECT_EQ(owner.events, QStringList{c.event}) << "held " << c.held;
    }
}

TEST_F(view_test, an_answer_view_taps_at_the_press_however_long_it_is_held)
{
    recorder owner;
    rt::view* v = tap_panel(owner);
    rt::set_answers_at_press(v, true);
    for (const qint64 held : {0, 299, 300, 1000}) {
        owner.events.clear();
        // Moves the clock between cases, so a stamp left from the previous press cannot pass for
        // the new one.
        clock_->advance(7);
        QTest::mousePress(v, Qt::LeftButton, {}, QPoint(50, 50));
        EXPECT_EQ(owner.events, QStringList{"pnl_click"}) << "held " << held;  // before the release
        EXPECT_EQ(rt::last_answer_press_us(), clock_->monotonic_ms() * 1000);
        advance(held);
        // The release must add nothing: neither a second click nor, from 300 ms on, a long click.
        QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(50, 50));
        settle();
        EXPECT_EQ(owner.events, QStringList{"pnl_click"}) << "held " << held;
    }
}

// A press whose event was stamped on the monotonic clock (X11's server time) and delivered late
// counts from the event's time; a fresh one, or one on another clock, counts from its delivery.
TEST_F(view_test, an_answer_press_delivered_late_is_stamped_at_the_event_time_on_the_monotonic_clock)
{
    recorder owner;
    rt::view* v = tap_panel(owner);
    rt::set_answers_at_press(v, true);
    // Reads the real monotonic clock, not the test's virtual one, because the event times are
    // compared with the real one.
    const auto real_ms = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return quint64(ts.tv_sec) * 1000 + quint64(ts.tv_nsec) / 1000000;
    };
    // Each case gives the range by which the stamp may precede delivery. An event 20 ms old gets
    // 18.5 to 21.5 ms, as timestamps are whole milliseconds and real time goes on while the test
    // runs; 0 to 0 means the stamp is the delivery time.
    const struct {
        rt::input_clock clock;
        qint64 made_ago_ms;  // -1: an event time on another clock
        qint64 min_early_us, max_early_us;
    } cases[] = {{rt::input_clock::monotonic, 20, 18500, 21500}, {rt::input_clock::monotonic, 0, 0, 0},
                 {rt::input_clock::monotonic, 5000, 0, 0},  // older than any late delivery: not this clock
                 {rt::input_clock::unrelated, 20, 0, 0},         {rt::input_clock::detect, 20, 0, 0},  // offscreen
                 {rt::input_clock::monotonic, -1, 0, 0}};
    for (const auto& c : cases) {
        rt::set_input_clock(c.clock);
        clock_->advance(7);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), v->mapToGlobal(QPointF(50, 50)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        press.setTimestamp(c.made_ago_ms < 0 ? 1234 : real_ms() - quint64(c.made_ago_ms));
        QCoreApplication::sendEvent(v, &press);
        // Virtual time stands still during the delivery, so the difference is how far the stamp
        // was moved back.
        const qint64 early = clock_->monotonic_ms() * 1000 - rt::last_answer_press_us();
        EXPECT_GE(early, c.min_early_us) << int(c.clock) << " " << c.made_ago_ms;
        EXPECT_LE(early, c.max_early_us) << int(c.clock) << " " << c.made_ago_ms;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 50), v->mapToGlobal(QPointF(50, 50)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v, &release);
        settle();
    }
    // The clock choice is not part of the view and would carry over into later tests.
    rt::set_input_clock(rt::input_clock::detect);
}

TEST_F(view_test, a_paint_watch_reports_the_frame_that_draws_the_view_or_a_view_inside_it)
{
    rt::view* panel = add("panel", 0, 0, 200, 200);
    settle();
    QList<qint64> stamps;
    rt::watch_next_paint(panel, [&](qint64 us) { stamps << us; });
    const qint64 t0 = clock_->monotonic_ms();
    // Time passes with nothing to draw, so the expected stamp, t0 + 30, can only come from the
    // frame and not from the call to watch_next_paint.
    clock_->advance(30);
    EXPECT_TRUE(stamps.isEmpty());  // nothing drawn yet
    auto* inner = new rt::label;
    inner->set_text("stimulus");
    panel->add_view(inner, 10, 10, 100, 40);
    settle();  // the frame that shows it
    ASSERT_FALSE(stamps.isEmpty());
    EXPECT_EQ(stamps.last(), (t0 + 30) * 1000);
    // The number of reports within the frame is left open, so the count is kept and compared
    // instead of being expected to be 1.
    const int reported = int(stamps.size());
    advance(50);
    inner->set_text("again");
    settle();  // a later frame: the watch has ended
    EXPECT_EQ(stamps.size(), reported);
}

TEST_F(view_test, touch_events_carry_the_action_and_the_position)
{
    recorder owner;
    owner.listen("canvas_touch", 3);
    rt::view* v = add("canvas", 10, 10, 200, 200);
    v->set_event(&owner, "canvas");
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseMove(v, QPoint(50, 60));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(50, 60));
    settle();
    ASSERT_EQ(owner.args.size(), 3);
    // Actions are 0 for down, 2 for move and 1 for up; positions are counted from the view's
    // corner, not from the page, where it stands at 10, 10.
    EXPECT_EQ(owner.args[0], (QVariantList{0, 20.0, 30.0}));
    EXPECT_EQ(owner.args[1], (QVariantList{2, 50.0, 60.0}));
    EXPECT_EQ(owner.args[2], (QVariantList{1, 50.0, 60.0}));
}

TEST_F(view_test, a_view_hidden_or_disabled_while_pressed_ends_the_touch_without_a_click)
{
    const std::function<void(rt::view*)> cases[] = {[](rt::view* v) { v->set_visible(false); },
                                                    [](rt::view* v) { v->set_enabled(false); }};
    for (const auto& change : cases) {
        recorder owner;
        for (const char* e : {"pnl_click", "pnl_longclick"})
            owner.listen(e, 0);
        rt::view* v = add("pnl", 0, 0, 100, 100);
        v->set_event(&owner, "pnl");
        // Registered by hand rather than with listen, since this handler also changes the view in
        // the middle of the touch.
        owner.register_sub("pnl_touch", 3, [&](const QVariantList& a) {
            owner.events << "pnl_touch";
            owner.args << a;
            if (a[0].toInt() == rt::view::touch_down)
                change(v);  // the handler changes the view it was touched on
            return QVariant();
        });
        // Through the window, as the system delivers it (the changed view gets no release).
        const QPoint at = v->mapTo(&window(), QPoint(50, 50));
        QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, at);
        // Long enough for a long press, so a long click would show up if the touch were still
        // alive.
        advance(400);
        QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, at);
        settle();
        EXPECT_EQ(owner.events, (QStringList{"pnl_touch", "pnl_touch"}));
        ASSERT_EQ(owner.args.size(), 2);
        EXPECT_EQ(owner.args[1], (QVariantList{1, 50.0, 50.0}));  // a cancelled touch arrives as up
        v->remove_view();
    }
}

TEST_F(view_test, views_without_events_and_views_without_user_interaction_let_taps_through)
{
    recorder owner;
    owner.listen("back_click", 0);
    rt::view* back = add("back", 0, 0, 200, 200);
    back->set_event(&owner, "back");
    auto* caption = new rt::label;
    caption->set_text("caption");
    back->add_view(caption, 0, 0, 200, 50);  // a label with no event
    click(caption);
    EXPECT_EQ(owner.events.size(), 1);

    recorder front_owner;
    front_owner.listen("front_click", 0);
    rt::view* front = add("front", 0, 0, 200, 200);
    front->set_event(&front_owner, "front");
    // front covers back completely and has an event of its own, so only this setting sends the tap
    // on to back.
    front->set_user_interaction(false);
    click(front);
    EXPECT_EQ(owner.events.size(), 2);
    EXPECT_TRUE(front_owner.events.isEmpty());
}

TEST_F(view_test, a_handler_may_remove_the_view_it_was_called_for)
{
    rt::sub_host owner;
    rt::view* v = add("btn", 0, 0, 50, 50);
    v->set_event(&owner, "btn");
    // Works because removal only hides and detaches the view; the object lives on until the event
    // loop deletes it, after the handler has returned.
    owner.register_sub("btn_click", 0, [v](const QVariantList&) {
        v->remove_view();
        return QVariant();
    });
    click(v);
    EXPECT_EQ(root->find("btn"), nullptr);
}

TEST_F(view_test, a_removed_view_deleted_after_the_next_frame_does_not_draw_its_parent_again)
{
    struct paint_counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    rt::view* panel = add("panel", 0, 0, 200, 200);
    panel->set_color(0xFF102030);
    rt::view* child = add("child", 10, 10, 50, 50, panel);
    child->set_color(0xFFFF0000);
    settle();
    // Installed after settle, so the first drawing of the panel is not counted.
    panel->installEventFilter(&counter);
    child->remove_view();
    // The frame comes first, the deletion after it (as when the view was removed inside a handler).
    QCoreApplication::sendPostedEvents(root->window(), QEvent::UpdateRequest);
    EXPECT_EQ(counter.paints, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Carries out any repaint the deletion might have asked for, so an unchanged count shows that
    // there was none.
    settle();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(root->find("child"), nullptr);
}
