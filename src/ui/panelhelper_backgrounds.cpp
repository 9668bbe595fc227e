// panelhelper: gradient backgrounds, dashed outlines and pictures painted over a view.
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "platform_ui/bitmap.h"
#include "platform_ui/canvas.h"
#include "platform_ui/image_view.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

// The start and end of a gradient in a w x h box, by the orientation names of the bitmap
// creator (an unknown name runs from left to right).
std::pair<QPointF, QPointF> gradient_line(const QString& orientation, double w, double h)
{
    // The name is matched after trimming and upper-casing, so " tl_br " works too: in a 100 x 40
    // box it gives a line from (0, 0) to (100, 40).
    const QString o = orientation.trimmed().toUpper();
    if (o == QLatin1String("RIGHT_LEFT"))
        return {{w, 0}, {0, 0}};
    if (o == QLatin1String("TOP_BOTTOM"))
        return {{0, 0}, {0, h}};
    if (o == QLatin1String("BOTTOM_TOP"))
        return {{0, h}, {0, 0}};
    if (o == QLatin1String("TL_BR"))
        return {{0, 0}, {w, h}};
    if (o == QLatin1String("BR_TL"))
        return {{w, h}, {0, 0}};
    if (o == QLatin1String("TR_BL"))
        return {{w, 0}, {0, h}};
    if (o == QLatin1String("BL_TR"))
        return {{0, h}, {w, 0}};
    return {{0, 0}, {w, 0}};
}

}  // namespace

void panelhelper::setgradient(rt::view* v, QRgb first, QRgb second)
{
    setgradientbackground(v, {first, second}, QStringLiteral("LEFT_RIGHT"));
}

QImage panelhelper::gradient_bitmap(int width, int height, const QList<QRgb>& colors, const QString& orientation)
{
    // Both sides are at least 1 because a QImage with a zero side is null and cannot be painted
    // on. The gradient line and the fill below still use the raw width and height, so a box of
    // width 0 gives one transparent pixel column.
    QImage img(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is filled before anything else. An empty
    // colour list then returns a fully transparent picture of the requested size.
    img.fill(Qt::transparent);
    if (colors.isEmpty())
        return img;
    const auto [from, to] = gradient_line(orientation, width, height);
    QLinearGradient g(from, to);
    // One colour needs its own branch: the even spacing below divides by size - 1, which would be
    // 0 / 0 here.
    if (colors.size() == 1) {
        g.setColorAt(0, QColor::fromRgba(colors[0]));
        g.setColorAt(1, QColor::fromRgba(colors[0]));
    } else {
        // The stops are spread evenly over the line, the first at 0 and the last at 1; three
        // colours land at 0, 0.5 and 1.
        for (int i = 0; i < colors.size(); ++i)
            g.setColorAt(double(i) / double(colors.size() - 1), QColor::fromRgba(colors[i]));
    }
    QPainter p(&img);
    p.fillRect(QRectF(0, 0, width, height), g);
    return img;
}

void panelhelper::setgradientbackground(rt::view* v, const QList<QRgb>& colors, const QString& orientation)
{
    // The interface scale of this platform is 1: a point is a pixel of the picture.
    const int w = int(std::trunc(v->width())), h = int(std::trunc(v->height()));
    // The gradient lives in a child view of its own, sent to the back so that the views already in
    // v stay in front of it. The picture is made in whole pixels, while the child takes the exact,
    // possibly fractional, size of v.
    auto* iv = new rt::image_view;
    v->add_view(iv, 0, 0, v->width(), v->height());
    iv->send_to_back();
    iv->set_bitmap(gradient_bitmap(w, h, colors, orientation));
}

void panelhelper::adddashedborder(rt::view* v, QRgb color) { v->set_dashed_border(color); }

void panelhelper::setbackgroundimage(rt::view* v, const QString& dir, const QString& filename, bool keepaspectratio)
{
    const int w = int(std::trunc(v->width())), h = int(std::trunc(v->height()));
    const QImage bmp = rt::bitmap::load_sized(dir, filename, w, h, keepaspectratio);
    rt::canvas cvs(v);
    const QRectF r(0, 0, v->width(), v->height());
    // The old drawing is cleared before the load result is looked at, so a picture that fails to
    // load leaves the view empty instead of showing the previous one.
    cvs.clear_rect(r);
    if (!bmp.isNull())
        cvs.draw_bitmap(bmp, r);
    cvs.refresh();
}

void panelhelper::setbackgroundimage2(rt::view* v, const QImage& bmp, bool /*keepaspectratio*/)
{
    // Unlike setbackgroundimage, nothing is cleared first: see-through parts of the picture let
    // the earlier drawing show, and a null picture leaves that drawing as it was.
    rt::canvas cvs(v);
    if (!bmp.isNull())
        cvs.draw_bitmap(bmp, QRectF(0, 0, v->width(), v->height()));
    cvs.refresh();
}

}  // namespace qv
