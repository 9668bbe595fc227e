// A box as a person sees it on an X display (the ctest boxes_on_a_display runs these under Xvfb;
// offscreen the window is never composed with the web engine's picture, and they skip): the
// screen where the box stands shows the box, not the page under it, a translucent web view's
// included, and the box's cover dims the whole page around it.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "platform_ui/chart_view.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/web_view.h"
#include "support/ui_fixture.h"
#include "support/web_page.h"

using namespace qv;
using qv::test::ui_test;

namespace {

constexpr int page_w = 375, title_h = 50, web_h = 330, chart_h = 220;
constexpr QRgb green = qRgb(0, 208, 0);

bool greenish(QRgb p) { return qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60; }

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class boxes_on_a_display : public ui_test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        ui_test::SetUp();
        root = push_page()->root();
        root->set_color(0xFFFFFFFF);
        // A title row, a translucent web view whose page is all green (as the Learning Center's
        // item shows its text), and a chart.
        auto* title = new rt::view;
        title->set_color(0xFF2060C0);
        root->add_view(title, 0, 0, page_w, title_h);
        web = new rt::web_view;
        web->set_name("wkwebview1");
        web->set_transparent(true);
        root->add_view(web, 0, title_h, page_w, web_h);
        chart = new rt::chart_view;
        root->add_view(chart, 0, title_h + web_h, page_w, chart_h);
        chart->add_line("", qRgb(200, 0, 0));
        for (int i = 1; i <= 8; ++i)
            chart->add_line_point(QString::number(i), {double(i * 10)}, true);
        chart->draw_chart();
    }
    // The screen over the page (the window as the display composes it).
    QImage screen() const
    {
        const QRect area(root->mapToGlobal(QPoint(0, 0)), root->size());
        return window()
            .screen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The screen once it stays as it is and `ready` holds for it.
    QImage settled_screen(const std::function<bool(const QImage&)>& ready)
    {
        QImage shown, before;
        EXPECT_TRUE(test::wait_until(
            [&] {
                before = shown;
                test::wait_until([] { return false; }, 100);
                shown = screen();
                return ready(shown) && shown == before;
            },
            30000));
        return shown;
    }
    QRect in_page(const QWidget* w) const { return {w->mapTo(root, QPoint(0, 0)), w->size()}; }

    rt::view* root = nullptr;
    rt::web_view* web = nullptr;
    rt::chart_view* chart = nullptr;
};

}  // namespace

TEST_F(boxes_on_a_display, a_box_stands_above_a_web_view_and_a_chart_and_its_cover_dims_the_whole_page)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display: the ctest boxes_on_a_display";
    web->load_html(
        QStringLiteral("<html><body style='margin:0'><div style='background:rgb(0,208,0);height:3000px'>"
                       "Learning item</div></body></html>"));
    ASSERT_TRUE(test::page_text(web, "Learning item").contains("Learning item"));
    const QRect web_place = in_page(web);
    const QImage before = settled_screen([&](const QImage& s) { return near(s.pixel(web_place.center()), green, 8); });

    rt::handle<int> told = rt::msgbox::show("Your changes cannot be saved: the disk is full.",
                                            "Your changes cannot be saved", "OK", "", "");
    settle();
    const rt::view* body = find("dialog");
    const rt::view* text = find("msgboxtext");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(text, nullptr);
    const QRect box = in_page(body);
    ASSERT_TRUE(box.intersects(web_place));  // the box stands over the web view
    const QRgb body_colour = rt::dialog_host::body_color(rt::dialog_host::default_background);
    const QImage shown = settled_screen([&](const QImage& s) { return !greenish(s.pixel(box.center())); });
    shown.save(png_dir() + QStringLiteral("/box_on_a_display.png"), "PNG");

    // Where the box stands: its body and its white text, nothing of the page's green.
    int body_pixels = 0, green_pixels = 0, inside = 0;
    const QRect body_inner = box.adjusted(4, 4, -4, -4);
    for (int y = body_inner.top(); y <= body_inner.bottom(); ++y)
        for (int x = body_inner.left(); x <= body_inner.right(); ++x) {
            const QRgb p = shown.pixel(x, y);
            ++inside;
            body_pixels += near(p, body_colour, 3);
            green_pixels += greenish(p);
        }
    EXPECT_EQ(green_pixels, 0);
    EXPECT_GT(body_pixels, inside / 2);
    int white_pixels = 0;
    const QRect text_place = in_page(text) & shown.rect();
    for (int y = text_place.top(); y <= text_place.bottom(); ++y)
        for (int x = text_place.left(); x <= text_place.right(); ++x)
            white_pixels += near(shown.pixel(x, y), qRgb(255, 255, 255), 40);
    EXPECT_GT(white_pixels, 30);

    // Around it, the whole page dimmed by the cover (its black at 0x66): the title row, the web
    // view's page and the chart alike.
    int sampled = 0, not_dimmed = 0;
    QPoint first_not_dimmed;
    const QRect outside = box.adjusted(-3, -3, 3, 3);
    for (int y = 2; y < before.height() - 2; y += 7)
        for (int x = 2; x < before.width() - 2; x += 7) {
            if (outside.contains(x, y))
                continue;
            const QRgb was = before.pixel(x, y);
            const QRgb expected = qRgb(qRed(was) * 153 / 255, qGreen(was) * 153 / 255, qBlue(was) * 153 / 255);
            ++sampled;
            if (!near(shown.pixel(x, y), expected, 6) && not_dimmed++ == 0)
                first_not_dimmed = {x, y};
        }
    EXPECT_GT(sampled, 1000);
    EXPECT_EQ(not_dimmed, 0) << "first at " << first_not_dimmed.x() << "," << first_not_dimmed.y();

    // Closed, the page shows as before.
    click("btnpositive");
    ASSERT_TRUE(told.done());
    const QImage after = settled_screen([&](const QImage& s) { return near(s.pixel(box.center()), green, 8); });
    EXPECT_TRUE(near(after.pixel(web_place.center()), before.pixel(web_place.center()), 3));
}
