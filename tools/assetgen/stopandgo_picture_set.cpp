/*
 * Builds signs as vector outlines with QPainterPath, then rasterises them in black and stores them
 * as PNG files. write() walks the indices from 0 to count - 1 and passes go(i) and stop(i) through
 * draw() and save(), while files() yields the same names without drawing. Shapes are combined with
 * united() and subtracted(), so a cut-out is a real hole that stays transparent in the picture. No
 * state is carried from one picture to the next.
 */
#include "stopandgo_picture_set.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <stdexcept>

namespace qv::tools {

namespace {

constexpr double pi = 3.14159265358979323846;
// The helpers centre their shapes on S / 2, but most coordinates and radii below are plain numbers
// laid out for 256. Changing picture_size alone would therefore shift some parts against others
// instead of scaling the signs.
constexpr int S = stopandgo_picture_set::picture_size;

// Returns the corners of a regular polygon around c. The first corner lies at angle start in
// radians, and since y grows downwards the rest follow clockwise on screen.
QPolygonF regular(QPointF c, double r, int corners, double start)
{
    QPolygonF poly;
    for (int i = 0; i < corners; ++i) {
        const double a = start + 2 * pi * i / corners;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return poly;
}

// A right-pointing arrow: shaft and head, centred.
QPainterPath arrow(double shaft_h, double head_w)
{
    // The tip and the tail keep 30 units from the edges. With shaft_h 70 and head_w 100 the shaft
    // covers x 30 to 126 and y 93 to 163, and the head runs from x 126 to 226 and is 180 high.
    QPainterPath p;
    const double c = S / 2.0, left = 30, right = S - 30, head = right - head_w;
    p.moveTo(left, c - shaft_h / 2);
    p.lineTo(head, c - shaft_h / 2);
    p.lineTo(head, c - 90);
    p.lineTo(right, c);
    p.lineTo(head, c + 90);
    p.lineTo(head, c + shaft_h / 2);
    p.lineTo(left, c + shaft_h / 2);
    p.closeSubpath();
    return p;
}

// A ">" band whose left edge starts at x: thick is its horizontal thickness and w is how far the
// point reaches beyond that, so it ends at x + thick + w.
QPainterPath chevron(double x, double w, double thick)
{
    QPainterPath p;
    const double c = S / 2.0;
    p.moveTo(x, c - 95);
    p.lineTo(x + thick, c - 95);
    p.lineTo(x + thick + w, c);
    p.lineTo(x + thick, c + 95);
    p.lineTo(x, c + 95);
    p.lineTo(x + w, c);
    p.closeSubpath();
    return p;
}

// The start angle of pi / 8 puts flat sides at the top, bottom, left and right. The radius r goes
// to the corners, so the flat sides are nearer: for r = 124 they lie about 114.6 from the centre.
QPainterPath octagon(double r)
{
    QPainterPath p;
    p.addPolygon(regular(QPointF(S / 2.0, S / 2.0), r, 8, pi / 8));
    p.closeSubpath();
    return p;
}

// Turns text into an outline, so that it can be filled or cut out like other shapes. The height is
// the font's pixel size, not the height of the letters.
QPainterPath word(const QString& text, double height, const QPointF& centre)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(height));
    QPainterPath p;
    p.addText(0, 0, f, text);
    // The text was laid out from a baseline at the origin. Centring its bounding box instead makes
    // the placement independent of the font's ascent and side bearings.
    const QRectF b = p.boundingRect();
    return p.translated(centre - b.center());
}

// Returns the outline of go sign n. The default branch serves index 8, so raising count without
// adding a case would repeat the "GO" picture.
QPainterPath go(int n)
{
    QPainterPath p;
    const QPointF c(S / 2.0, S / 2.0);
    switch (n) {
        case 0: {  // play mark
            p.addPolygon(QPolygonF({QPointF(60, 30), QPointF(226, 128), QPointF(60, 226)}));
            p.closeSubpath();
            break;
        }
        case 1:  // arrow to the right
            p = arrow(70, 100);
            break;
        case 2:  // double chevron
            // The first chevron spans x 30 to 160 and the second 125 to 255. Their bounding boxes
            // overlap, but the bands stay 45 apart along any row, because the second point nests
            // into the first one's shape.
            p = chevron(30, 80, 50).united(chevron(125, 80, 50));
            break;
        case 3: {  // ring with a play mark
            p.addEllipse(c, 118, 118);
            QPainterPath hole;
            hole.addEllipse(c, 94, 94);
            p = p.subtracted(hole);
            QPainterPath tri;
            tri.addPolygon(QPolygonF({QPointF(98, 68), QPointF(190, 128), QPointF(98, 188)}));
            tri.closeSubpath();
            // The triangle's farthest corners are about 67 from the centre, well inside the hole's
            // radius of 94, so the mark stays clear of the ring.
            p = p.united(tri);
            break;
        }
        case 4: {  // check mark
            QPainterPath stroke;
            stroke.moveTo(36, 132);
            stroke.lineTo(100, 196);
            stroke.lineTo(222, 60);
            QPainterPathStroker s;
            s.setWidth(46);
            s.setCapStyle(Qt::RoundCap);
            s.setJoinStyle(Qt::RoundJoin);
            // The stroker converts the open line into a fillable outline, which is needed because
            // draw() paints with a brush and no pen. Its width of 46 adds 23 on each side, so the
            // mark reaches from x 13 to 245.
            p = s.createStroke(stroke);
            break;
        }
        case 5: {  // rounded square with an arrow cut out
            p.addRoundedRect(QRectF(18, 18, 220, 220), 40, 40);
            // QTransform applies the call made last first: the arrow's centre moves to the origin,
            // the arrow shrinks to 62 percent, and the centre moves back. Without the two
            // translations it would shrink towards the top left corner.
            QTransform t;
            t.translate(c.x(), c.y());
            t.scale(0.62, 0.62);
            t.translate(-c.x(), -c.y());
            p = p.subtracted(t.map(arrow(64, 96)));
            break;
        }
        case 6: {  // arrow up
            QTransform t;
            t.translate(c.x(), c.y());
            // With y pointing down, a negative angle turns anticlockwise, so the right-pointing
            // arrow ends up pointing upwards.
            t.rotate(-90);
            t.translate(-c.x(), -c.y());
            p = t.map(arrow(70, 100));
            break;
        }
        case 7: {  // walking figure
            p.addEllipse(QPointF(140, 40), 26, 26);
            // Each moveTo starts a separate limb. The round caps, 15 in radius, fill the joints at
            // hip and shoulders, and the cap at the neck just overlaps the head, so the figure
            // comes out in one piece.
            QPainterPath limbs;
            limbs.moveTo(132, 78);
            limbs.lineTo(112, 160);  // body
            limbs.moveTo(112, 160);
            limbs.lineTo(80, 236);  // back leg
            limbs.moveTo(112, 160);
            limbs.lineTo(168, 232);  // front leg
            limbs.moveTo(130, 92);
            limbs.lineTo(184, 136);  // front arm
            limbs.moveTo(126, 96);
            limbs.lineTo(76, 140);  // back arm
            QPainterPathStroker s;
            s.setWidth(30);
            s.setCapStyle(Qt::RoundCap);
            s.setJoinStyle(Qt::RoundJoin);
            p = p.united(s.createStroke(limbs));
            break;
        }
        default:
            p = word(QStringLiteral("GO"), 150, c);
            break;
    }
    return p;
}

// Returns the outline of stop sign n, with index 8 served by the default branch as in go().
QPainterPath stop(int n)
{
    QPainterPath p;
    const QPointF c(S / 2.0, S / 2.0);
    switch (n) {
        case 0:  // octagon
            p = octagon(124);
            break;
        case 1: {  // octagon with a bar cut out
            QPainterPath bar;
            bar.addRect(QRectF(52, 108, 152, 40));
            p = octagon(124).subtracted(bar);
            break;
        }
        case 2: {  // cross
            QPainterPath stroke;
            stroke.moveTo(50, 50);
            stroke.lineTo(206, 206);
            stroke.moveTo(206, 50);
            stroke.lineTo(50, 206);
            QPainterPathStroker s;
            s.setWidth(52);
            s.setCapStyle(Qt::RoundCap);
            p = s.createStroke(stroke);
            break;
        }
        case 3: {  // ring with a slash
            p.addEllipse(c, 118, 118);
            QPainterPath hole;
            hole.addEllipse(c, 88, 88);
            p = p.subtracted(hole);
            QPainterPath slash;
            slash.moveTo(66, 66);
            slash.lineTo(190, 190);
            QPainterPathStroker s;
            s.setWidth(32);
            p = p.united(s.createStroke(slash));
            break;
        }
        case 4: {  // raised hand
            p.addRoundedRect(QRectF(64, 112, 128, 124), 40, 40);
            // Each row holds left edge, top and width. The left edge is moved by -2, and the
            // height of 150 - top makes all fingers end at y 150, which is 38 below the palm's top
            // edge, so they join it.
            const double fingers[][3] = {{70, 70, 26}, {103, 34, 27}, {136, 30, 27}, {169, 54, 25}};
            for (const auto& f : fingers) {
                QPainterPath finger;
                finger.addRoundedRect(QRectF(f[0] - 2, f[1], f[2], 150 - f[1]), 13, 13);
                p = p.united(finger);
            }
            QPainterPath thumb;
            // The thumb is modelled around its pivot at the origin, mostly to the left of it. It
            // is first turned 40 degrees clockwise, then moved to (80, 186) inside the palm, so it
            // sticks out to the upper left.
            thumb.addRoundedRect(QRectF(-78, -14, 92, 28), 14, 14);
            QTransform t;
            t.translate(80, 186);
            t.rotate(40);
            p = p.united(t.map(thumb));
            break;
        }
        case 5: {  // no-entry disc: a disc with a bar cut out
            p.addEllipse(c, 120, 120);
            QPainterPath bar;
            bar.addRect(QRectF(46, 106, 164, 44));
            p = p.subtracted(bar);
            break;
        }
        case 6: {  // a square stop button in a ring
            p.addEllipse(c, 120, 120);
            QPainterPath hole;
            hole.addEllipse(c, 96, 96);
            p = p.subtracted(hole);
            QPainterPath square;
            square.addRect(QRectF(80, 80, 96, 96));
            p = p.united(square);
            break;
        }
        case 7: {  // an octagon outline with a raised bar
            // Subtracting the smaller octagon leaves a frame about 22 thick, measured across its
            // flat sides.
            p = octagon(124).subtracted(octagon(100));
            QPainterPath bar;
            bar.addRoundedRect(QRectF(106, 62, 44, 132), 14, 14);
            p = p.united(bar);
            break;
        }
        default:  // "STOP" on an octagon
            p = octagon(124).subtracted(word(QStringLiteral("STOP"), 70, c));
            break;
    }
    return p;
}

// Fills the path on a transparent canvas of S by S pixels and returns it with straight alpha.
QImage draw(const QPainterPath& path)
{
    QImage img(S, S, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    // simplified() merges overlapping subpaths into one outline, so overlaps are not treated as
    // holes by the odd-even fill rule.
    p.drawPath(path.simplified());
    // The painter has to finish before the image it paints on is converted.
    p.end();
    // Straight alpha: every drawn pixel is black with its own coverage as alpha.
    return img.convertToFormat(QImage::Format_ARGB32);
}

// QImage takes the format from the file name's suffix, so name must end in ".png" to keep the
// alpha channel.
void save(const QImage& img, const QString& dir, const QString& name)
{
    if (!img.save(QDir(dir).filePath(name)))
        throw std::runtime_error("cannot write " + name.toStdString());
}

}  // namespace

QStringList stopandgo_picture_set::files()
{
    QStringList names;
    // Names alternate between go and stop: gng_go0.png, gng_stop0.png, gng_go1.png and so on. The
    // patterns must stay equal to those in write(), or the list would name files that are never
    // drawn.
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("gng_go%1.png").arg(i) << QStringLiteral("gng_stop%1.png").arg(i);
    return names;
}

void stopandgo_picture_set::write(const QString& dir)
{
    for (int i = 0; i < count; ++i) {
        save(draw(go(i)), dir, QStringLiteral("gng_go%1.png").arg(i));
        save(draw(stop(i)), dir, QStringLiteral("gng_stop%1.png").arg(i));
    }
}

}  // namespace qv::tools
