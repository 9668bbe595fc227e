// Touches through mirroring and rotation, the drawing layer's size, no effects over web views,
// the one animation driver, and the caches of labels and image views.
#include <QSignalSpy>
#include <QTest>

#include "platform/log.h"
#include "platform_ui/animator.h"
#include "platform_ui/button.h"
#include "platform_ui/canvas.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/touch_router.h"
#include "platform_ui/web_view.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

class transforms_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        root = push_page()->root();
    }
    // A press and release at a point of the window, delivered as Qt would (untransformed).
    void tap_window_at(QPoint p)
    {
        QWidget* top = &window();
        QWidget* target = top->childAt(p);
        if (!target)
            target = top;
        const QPoint local = target->mapFrom(top, p);
        QTest::mouseClick(target, Qt::LeftButton, {}, local);
        settle();
    }
    QPoint window_pos(rt::view* v, QPointF p) const { return v->mapTo(&window(), p.toPoint()); }
    rt::view* root = nullptr;
};

}  // namespace

TEST_F(transforms_test, a_mirrored_button_is_clicked_where_it_is_drawn)
{
    auto* panel = new rt::view;
    panel->set_name("panel");
    panel->set_color(0xFFDDDDDD);
    root->add_view(panel, 20, 100, 200, 100);
    auto* btn = new rt::button;
    btn->set_name("btn");
    btn->set_text("Go");
    btn->set_color(0xFF2060C0);
    btn->set_text_color(0xFFFFFFFF);
    panel->add_view(btn, 10, 10, 50, 40);
    QSignalSpy clicks(btn, &rt::view::clicked);
    QList<QPointF> touches;
    QObject::connect(btn, &rt::view::touched, [&](int, double x, double y) { touches << QPointF(x, y); });
    panel->set_scale(-1, 1);
    settle();
    save_png("transform_mirrored.png");

    tap_window_at(window_pos(panel, {35, 30}));  // where the button would be unmirrored: nothing there
    EXPECT_EQ(clicks.count(), 0);
    tap_window_at(window_pos(panel, {200 - 35 + 5, 30}));  // where it is drawn, 5 points right of its centre
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_FALSE(touches.isEmpty());
    EXPECT_NEAR(touches.last().x(), 20, 1.01);  // the point in the button's own (unmirrored) terms
    EXPECT_NEAR(touches.last().y(), 20, 1.01);
    click("btn");  // the fixture clicks where the button is drawn
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(transforms_test, a_rotated_button_takes_touches_on_its_picture_only)
{
    auto* btn = new rt::button;
    btn->set_name("turned");
    btn->set_text("Turn");
    btn->set_color(0xFF20A060);
    btn->set_text_color(0xFFFFFFFF);
    root->add_view(btn, 100, 200, 120, 40);
    QSignalSpy clicks(btn, &rt::view::clicked);
    btn->set_rotation(90);
    settle();
    save_png("transform_rotated.png");
    const QPointF c(60, 20);
    tap_window_at(window_pos(btn, c + QPointF(45, 0)));  // in its rectangle, outside its turned picture
    EXPECT_EQ(clicks.count(), 0);
    tap_window_at(window_pos(btn, c + QPointF(0, 45)));  // below its rectangle, on its picture
    EXPECT_EQ(clicks.count(), 1);
    btn->set_rotation(0);
    tap_window_at(window_pos(btn, c + QPointF(45, 0)));  // untransformed again
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(transforms_test, the_drawing_layer_follows_the_views_size)
{
    auto* v = new rt::view;
    root->add_view(v, 0, 0, 100, 50);
    rt::canvas c(v);
    c.draw_rect(QRectF(0, 0, 10, 10), 0xFFFF0000, true);
    const qreal dpr = v->layer().devicePixelRatio();
    v->set_width(200);
    EXPECT_EQ(v->layer().size(), QSize(int(200 * dpr), int(50 * dpr)));
    EXPECT_EQ(v->layer().pixel(int(5 * dpr), int(5 * dpr)), 0xFFFF0000u);   // kept
    EXPECT_EQ(qAlpha(v->layer().pixel(int(150 * dpr), int(25 * dpr))), 0);  // new room is clear
    c.draw_rect(QRectF(150, 20, 10, 10), 0xFF00FF00, true);                 // drawing reaches the new room
    EXPECT_EQ(v->layer().pixel(int(155 * dpr), int(25 * dpr)), 0xFF00FF00u);
    v->set_frame(0, 0, 20, 20);
    EXPECT_EQ(v->layer().size(), QSize(int(20 * dpr), int(20 * dpr)));
    EXPECT_EQ(v->layer().pixel(int(5 * dpr), int(5 * dpr)), 0xFFFF0000u);
}

#ifdef QT_NO_DEBUG  // debug builds assert instead
TEST_F(transforms_test, fades_and_turns_stay_off_views_holding_a_web_view)
{
    QStringList logged;
    rt::set_log_sink([&](int id, const QString&, QRgb) { logged << QString::number(id); });
    auto* panel = new rt::view;
    panel->set_name("webpanel");
    root->add_view(panel, 0, 0, 300, 300);
    panel->add_view(new rt::web_view, 0, 0, 300, 300);
    panel->set_alpha(0.5);
    panel->set_rotation(10);
    EXPECT_EQ(panel->graphicsEffect(), nullptr);
    EXPECT_EQ(panel->alpha(), 0.5);  // the model keeps what was set

    // A web view moved under a faded view takes the effect away.
    auto* faded = new rt::view;
    root->add_view(faded, 0, 300, 300, 300);
    faded->set_alpha(0.5);
    EXPECT_NE(faded->graphicsEffect(), nullptr);
    faded->add_view(new rt::web_view, 0, 0, 100, 100);
    EXPECT_EQ(faded->graphicsEffect(), nullptr);
    rt::set_log_sink(nullptr);
    EXPECT_TRUE(logged.contains("2002"));
}
#endif

TEST_F(transforms_test, one_driver_tick_moves_every_running_animation)
{
    clock_->set_instant_animations(false);
    QList<rt::view*> views;
    for (int i = 0; i < 20; ++i) {
        auto* v = new rt::view;
        v->set_color(0xFF336699);
        root->add_view(v, (i % 5) * 70, (i / 5) * 70, 60, 60);
        views << v;
    }
    settle();
    const size_t before = clock_->pending_tasks();
    const quint64 frames = rt::animator::frames_driven();
    for (auto* v : views)
        v->set_alpha_animated(320, 0.0);
    EXPECT_EQ(rt::animator::running_count(), 20);
    EXPECT_EQ(clock_->pending_tasks(), before + 1);  // one task for all of them
    clock_->advance(rt::animator::frame_ms);
    EXPECT_EQ(rt::animator::frames_driven(), frames + 1);
    for (auto* v : views)
        EXPECT_LT(v->presented_alpha(), 1.0);
    clock_->advance(400);
    EXPECT_EQ(rt::animator::running_count(), 0);
    for (auto* v : views)
        EXPECT_EQ(v->presented_alpha(), 0.0);
    clock_->advance(100);
    EXPECT_EQ(clock_->pending_tasks(), before);  // an idle driver asks for no more frames
}

TEST_F(transforms_test, cached_pictures_follow_their_labels_and_images)
{
    auto* l = new rt::label;
    root->add_view(l, 0, 0, 300, 80);
    l->set_multiline(true);
    l->set_html("<b>one two three four five six</b>");
    const QImage wide = l->snapshot();
    l->set_width(90);
    l->set_width(300);
    EXPECT_EQ(l->snapshot(), wide);  // laid out again at each width
    l->set_width(90);
    EXPECT_NE(l->snapshot().copy(0, 0, 90, 80), wide.copy(0, 0, 90, 80));
    l->set_width(300);
    l->set_html("<i>other</i>");
    EXPECT_NE(l->snapshot(), wide);

    auto* iv = new rt::image_view;
    root->add_view(iv, 0, 100, 100, 100);
    QImage big(2000, 2000, QImage::Format_ARGB32);
    big.fill(0xFFFF0000);
    iv->set_bitmap(big);
    const auto centre = [iv] {
        const QImage s = iv->snapshot();
        return s.pixel(s.width() / 2, s.height() / 2);
    };
    EXPECT_EQ(centre(), 0xFFFF0000u);
    big.fill(0xFF0000FF);
    iv->set_bitmap(big);
    EXPECT_EQ(centre(), 0xFF0000FFu);  // no stale scaled copy
    iv->set_frame(0, 100, 40, 40);
    const QImage small = iv->snapshot();
    EXPECT_EQ(small.pixel(small.width() - 1, small.height() - 1), 0xFF0000FFu);
}
