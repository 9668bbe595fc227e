// Scroll views with the mouse: a drag scrolls and never taps the view it started on, a tap
// stays a tap, a flick runs on virtual time, and the indicator shows while scrolling.
#include <QTest>

#include "platform_ui/button.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

class scroll_drag_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        owner.def("btnitem_click", [this] { log << "click"; });
        owner.def("btnitem_longclick", [this] { log << "longclick"; });
        owner.def("btnitem_touch",
                  [this](int action, double, double) { log << QStringLiteral("touch %1").arg(action); });
        owner.def("sv_scrollchanged", [this](int, int y) { offsets << y; });
        rt::view* root = push_page()->root();
        sv = new rt::scroll_view;
        sv->set_name("sv");
        sv->set_event(&owner, "sv");
        root->add_view(sv, 0, 0, 300, 400);
        sv->set_content_size(300, 2000);
        for (int i = 0; i < 20; ++i) {
            auto* b = new rt::button;
            b->set_name(QStringLiteral("btnitem%1").arg(i));
            b->set_event(&owner, "btnitem");
            b->set_text(QStringLiteral("Item %1").arg(i + 1));
            b->set_color(i % 2 ? qRgb(0xDD, 0xEE, 0xFF) : qRgb(0xFF, 0xFF, 0xFF));
            b->set_text_color(qRgb(0x20, 0x20, 0x20));
            sv->panel()->add_view(b, 0, i * 100, 300, 98);
        }
        settle();
    }
    // The widget a press at p (window coordinates) reaches, as the window would deliver it.
    QWidget* at(QPoint p) const { return window().childAt(p); }
    // Press at `from`, move in steps (step_ms of virtual time apart), release at the end.
    void drag(QPoint from, QPoint to, int steps, qint64 step_ms)
    {
        QWidget* w = at(from);
        ASSERT_NE(w, nullptr);
        QTest::mousePress(w, Qt::LeftButton, {}, w->mapFrom(&window(), from));
        for (int i = 1; i <= steps; ++i) {
            advance(step_ms);
            const QPoint p = from + (to - from) * i / steps;
            QTest::mouseMove(w, w->mapFrom(&window(), p));
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFrom(&window(), to));
        settle();
    }
    rt::sub_host owner;
    rt::scroll_view* sv = nullptr;
    QStringList log;
    QList<int> offsets;
};

}  // namespace

TEST_F(scroll_drag_test, a_drag_scrolls_and_the_view_it_started_on_gets_no_tap)
{
    drag({150, 350}, {150, 150}, 10, 100);                // slow: no flick
    EXPECT_EQ(sv->offset_y(), 180);                       // the first step of 20 points takes the drag over
    EXPECT_EQ(log, (QStringList{"touch 0", "touch 1"}));  // the touch ended, no click
    EXPECT_FALSE(sv->flicking());
    EXPECT_FALSE(offsets.isEmpty());
    EXPECT_EQ(offsets.last(), sv->offset_y());
    EXPECT_TRUE(sv->indicator_visible());
    save_png("scroll_drag_indicator.png");
    advance(rt::scroll_view::indicator_ms);
    EXPECT_FALSE(sv->indicator_visible());

    // Past the end it stops at the end; a sideways drag does not scroll a view that cannot.
    for (int i = 0; i < 6; ++i)
        drag({150, 390}, {150, 10}, 20, 100);
    EXPECT_EQ(sv->offset_y(), 1600);
    log.clear();
    drag({50, 200}, {250, 200}, 4, 100);
    EXPECT_EQ(sv->offset_x(), 0);
    EXPECT_TRUE(log.contains("touch 2"));  // the moves reach the button
    EXPECT_FALSE(log.contains("click"));
}

TEST_F(scroll_drag_test, a_tap_and_a_small_wobble_stay_taps)
{
    click(sv->panel()->find("btnitem1"));
    EXPECT_EQ(log, (QStringList{"touch 0", "touch 1", "click"}));
    log.clear();
    drag({150, 150}, {153, 145}, 2, 50);  // within the threshold, 100 ms
    EXPECT_EQ(log, (QStringList{"touch 0", "touch 2", "touch 2", "touch 1", "click"}));
    EXPECT_EQ(sv->offset_y(), 0);
    EXPECT_FALSE(sv->indicator_visible());
}

TEST_F(scroll_drag_test, a_flick_runs_on_virtual_time_and_slows_to_a_stop)
{
    drag({150, 380}, {150, 200}, 6, 10);  // 180 points in 60 ms
    const int released_at = sv->offset_y();
    EXPECT_TRUE(sv->flicking());
    settle();
    EXPECT_EQ(sv->offset_y(), released_at);  // nothing moves while time stands still
    advance(100);
    const int after_100 = sv->offset_y();
    EXPECT_GT(after_100, released_at);
    advance(100);
    const int after_200 = sv->offset_y();
    EXPECT_GT(after_200 - after_100, 0);
    EXPECT_LT(after_200 - after_100, after_100 - released_at);  // slowing down
    EXPECT_TRUE(sv->indicator_visible());
    advance(5000);
    EXPECT_FALSE(sv->flicking());
    EXPECT_FALSE(sv->indicator_visible());
    EXPECT_LE(sv->offset_y(), 1600);
    EXPECT_GT(sv->offset_y(), after_200);

    // A press during a flick stops it and taps nothing.
    sv->scroll_to(0, 0);
    drag({150, 380}, {150, 200}, 6, 10);
    advance(50);
    log.clear();
    const int caught_at = sv->offset_y();
    click(sv->panel()->find("btnitem3"));
    advance(500);
    EXPECT_EQ(sv->offset_y(), caught_at);
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

TEST_F(scroll_drag_test, a_kept_indicator_shows_whenever_the_content_is_larger_than_the_view)
{
    EXPECT_FALSE(sv->indicator_visible());
    sv->set_indicator_kept(true);
    EXPECT_TRUE(sv->indicator_visible());
    drag({150, 350}, {150, 150}, 10, 100);
    advance(10 * rt::scroll_view::indicator_ms);
    EXPECT_TRUE(sv->indicator_visible());  // it stays after the scrolling
    sv->set_content_size(300, 400);        // nothing left to scroll
    EXPECT_FALSE(sv->indicator_visible());
    sv->set_frame(0, 0, 300, 200);  // the view shrinks under its content
    EXPECT_TRUE(sv->indicator_visible());
    sv->set_indicator_kept(false);
    EXPECT_FALSE(sv->indicator_visible());
}
