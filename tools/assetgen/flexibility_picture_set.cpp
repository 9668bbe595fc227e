/*
 * Paints a numbered series of black silhouettes on a transparent ground and saves each as a PNG.
 * write() runs through the numbers and silhouette() prepares the image, while outline() builds the
 * shape as a path from a centre and a half side. Shapes with corners on circles come from star(),
 * free polygons from points(). files() and write() each build the file names, so their patterns
 * must change together.
 */
#include "flexibility_picture_set.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <stdexcept>

namespace qv::tools {

namespace {

constexpr double pi = 3.14159265358979323846;

// With inner above 0, corners alternate between the two radii: five corners give ten points, 36
// degrees apart. With inner 0 the result is a regular polygon. y grows downwards, so a start of
// -pi / 2 puts the first corner at the top.
QPolygonF star(QPointF c, double r, int corners, double start, double inner)
{
    QPolygonF poly;
    const int points = inner > 0 ? corners * 2 : corners;
    for (int i = 0; i < points; ++i) {
        const double a = start + 2 * pi * i / points;
        const double rr = inner > 0 && (i % 2) ? inner : r;
        poly << QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    }
    return poly;
}

// Takes coordinates from -1 to 1 around the centre, y downwards, and scales them by s.
QPolygonF points(std::initializer_list<QPointF> pts, double s, QPointF c)
{
    QPolygonF poly;
    for (const QPointF& p : pts)
        poly << QPointF(c.x() + p.x() * s, c.y() + p.y() * s);
    return poly;
}

// The outline of silhouette n inside a square of half side s around c.
QPainterPath outline(int n, QPointF c, double s)
{
    QPainterPath path;
    switch (n) {
        case 0:  // ring: the inner circle is the hole
            path.addEllipse(c, s * 0.9, s * 0.9);
            path.addEllipse(c, s * 0.5, s * 0.5);
            // Both circles run the same way, so the winding rule used below would fill the hole.
            // The ring therefore returns early.
            path.setFillRule(Qt::OddEvenFill);
            return path;
        case 1:  // circle
            path.addEllipse(c, s * 0.85, s * 0.85);
            break;
        case 2:  // triangle
            // Moved down because a triangle reaches further up than down from its centre: it now
            // spans -0.8 s to 0.625 s.
            path.addPolygon(star(QPointF(c.x(), c.y() + s * 0.15), s * 0.95, 3, -pi / 2, 0));
            break;
        case 3:  // five-pointed star
            path.addPolygon(star(c, s * 0.95, 5, -pi / 2, s * 0.4));
            break;
        case 4:  // heart
            path.moveTo(c.x(), c.y() + s * 0.85);
            // The control points leave the square, but the curve bulges only to about 0.79 s.
            path.cubicTo(c.x() - s * 1.35, c.y() - s * 0.1, c.x() - s * 0.7, c.y() - s * 1.05, c.x(), c.y() - s * 0.4);
            path.cubicTo(c.x() + s * 0.7, c.y() - s * 1.05, c.x() + s * 1.35, c.y() - s * 0.1, c.x(), c.y() + s * 0.85);
            break;
        case 5:  // cross
            path.addRect(QRectF(c.x() - s * 0.25, c.y() - s * 0.85, s * 0.5, s * 1.7));
            path.addRect(QRectF(c.x() - s * 0.85, c.y() - s * 0.25, s * 1.7, s * 0.5));
            break;
        case 6:  // arrow to the right
            path.addPolygon(points(
                {{-0.9, -0.25}, {0.1, -0.25}, {0.1, -0.7}, {0.9, 0}, {0.1, 0.7}, {0.1, 0.25}, {-0.9, 0.25}}, s, c));
            break;
        case 7:  // crescent
            path.addEllipse(c, s * 0.85, s * 0.85);
            {
                QPainterPath bite;
                // The bite reaches beyond the disc's edge (0.49 + 0.7 against 0.85), so it opens
                // the rim instead of making a hole.
                bite.addEllipse(QPointF(c.x() + s * 0.45, c.y() - s * 0.2), s * 0.7, s * 0.7);
                path = path.subtracted(bite);
            }
            break;
        case 8:  // hexagon
            path.addPolygon(star(c, s * 0.9, 6, 0, 0));
            break;
        case 9:  // lightning bolt
            path.addPolygon(points(
                {{0.2, -0.95}, {-0.55, 0.1}, {-0.05, 0.1}, {-0.3, 0.95}, {0.6, -0.2}, {0.05, -0.2}, {0.35, -0.95}}, s,
                c));
            break;
        case 10:  // house
            path.addPolygon(points(
                {{0, -0.9}, {0.85, -0.1}, {0.6, -0.1}, {0.6, 0.85}, {-0.6, 0.85}, {-0.6, -0.1}, {-0.85, -0.1}}, s, c));
            break;
        case 11:  // eight-pointed sun
            path.addPolygon(star(c, s * 0.95, 8, 0, s * 0.55));
            break;
        case 12:  // key hole: a circle on a wedge
            path.addEllipse(QPointF(c.x(), c.y() - s * 0.35), s * 0.45, s * 0.45);
            // The points run clockwise like Qt's ellipse; in the opposite order the overlap would
            // cancel out under the winding rule and become a hole.
            path.addPolygon(points({{-0.2, -0.2}, {0.2, -0.2}, {0.5, 0.9}, {-0.5, 0.9}}, s, c));
            break;
        case 13:  // L block
            path.addPolygon(
                points({{-0.7, -0.9}, {-0.2, -0.9}, {-0.2, 0.4}, {0.8, 0.4}, {0.8, 0.9}, {-0.7, 0.9}}, s, c));
            break;
        case 14:  // hourglass
            path.addPolygon(
                points({{-0.75, -0.9}, {0.75, -0.9}, {0.1, 0}, {0.75, 0.9}, {-0.75, 0.9}, {-0.1, 0}}, s, c));
            break;
        default:  // three dots
            path.addEllipse(QPointF(c.x(), c.y() - s * 0.5), s * 0.38, s * 0.38);
            path.addEllipse(QPointF(c.x() - s * 0.5, c.y() + s * 0.42), s * 0.38, s * 0.38);
            path.addEllipse(QPointF(c.x() + s * 0.5, c.y() + s * 0.42), s * 0.38, s * 0.38);
            break;
    }
    // Must come before simplified(), which merges by the fill rule: the default odd-even rule
    // would cut out the middle of the cross.
    path.setFillRule(Qt::WindingFill);  // overlapping parts make one figure
    return path.simplified();
}

}  // namespace

QStringList flexibility_picture_set::files()
{
    QStringList out;
    for (int n = 0; n < silhouette_count; ++n)
        out << QStringLiteral("changingfocus_2_%1.png").arg(n);
    return out;
}

QImage flexibility_picture_set::silhouette(int n)
{
    QImage img(picture_size, picture_size, QImage::Format_ARGB32);
    // A new image is uninitialised, so it is cleared before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half side leaves a margin of 12 pixels.
    p.fillPath(outline(n, QPointF(picture_size / 2.0, picture_size / 2.0), picture_size / 2.0 - 12), Qt::black);
    return img;
}

void flexibility_picture_set::write(const QString& dir)
{
    // Numbers above 15 would all give the three dots. save() does not create dir, and a failure
    // leaves the files already written in place.
    for (int n = 0; n < silhouette_count; ++n)
        if (!silhouette(n).save(QDir(dir).filePath(QStringLiteral("changingfocus_2_%1.png").arg(n)), "PNG"))
            throw std::runtime_error("cannot write changingfocus_2_" + std::to_string(n) + ".png");
}

}  // namespace qv::tools
