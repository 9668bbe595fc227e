/*
 * Draws two families of puzzle pictures: block shapes in a light and a dark palette, and coloured
 * objects that are whole or broken. Block shapes come from a small table of bases, are mirrored
 * where the number asks for it, and are brought to one normal form that both the comparison and
 * the drawing rely on. Writing first proves that the shapes within a group differ under turning,
 * and only then saves anything. Every picture follows from its number alone, with no randomness,
 * so the numbering in the file names is part of the contract.
 */
#include "reasoning_picture_set.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qv::tools {

namespace {

// Each group: a chiral shape and the same shape with one block moved.
const QList<QPoint> bases[reasoning_picture_set::rotation_groups][2] = {
    {{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
    {{{1, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 2}}, {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}},
    {{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}},
     {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {2, 4}}},
    {{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {1, 2}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {2, 2}}},
    {{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}},
     {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}}},
};

// Moved so that the smallest x and y are 0, sorted.
QList<QPoint> normalised(QList<QPoint> s)
{
    // The start value must exceed every coordinate, which the small block grids satisfy. An empty
    // list passes through unchanged.
    int minx = 1000, miny = 1000;
    for (const QPoint& p : s) {
        minx = std::min(minx, p.x());
        miny = std::min(miny, p.y());
    }
    for (QPoint& p : s)
        p -= QPoint(minx, miny);
    // One fixed order, by row and then by column, lets two shapes with the same blocks compare
    // equal as lists, whatever order their blocks were given in.
    std::sort(s.begin(), s.end(),
              [](const QPoint& a, const QPoint& b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return s;
}

QList<QPoint> mirrored(const QList<QPoint>& s)
{
    // Negating x flips the shape and normalising moves it back to zero: columns 0, 1, 2 become 0,
    // -1, -2 and then 2, 1, 0.
    QList<QPoint> out;
    for (const QPoint& p : s)
        out << QPoint(-p.x(), p.y());
    return normalised(out);
}

void save(const QImage& img, const QString& dir, const QString& name)
{
    if (!img.save(QDir(dir).filePath(name), "PNG"))
        throw std::runtime_error("cannot write " + name.toStdString());
}

// The blocks on a clear ground, centred: light blocks with a dark edge (the dark appearance's a
// little dimmer), so that the shape reads on every square colour.
QImage rotation_picture(const QList<QPoint>& shape, bool dark)
{
    const int size = reasoning_picture_set::picture_size;
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Width and height are taken from the largest coordinates alone, so the shape must already
    // start at 0 in both directions.
    int w = 0, h = 0;
    for (const QPoint& p : shape) {
        w = std::max(w, p.x() + 1);
        h = std::max(h, p.y() + 1);
    }
    // Five cells fill 94% of the picture: a cell is 48.128 pixels, and a shape five blocks long
    // leaves 7.68 at each end, enough for the outer half of the 7 pixel edge.
    const double cell = size * 0.94 / 5;
    // A shape 3 blocks wide and 4 high starts at left 55.8 and top 31.7.
    const double left = (size - w * cell) / 2, top = (size - h * cell) / 2;
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    for (const QPoint& p : shape)
        outline.addRect(left + p.x() * cell, top + p.y() * cell, cell, cell);
    // Merging the squares removes the sides they share, so the heavy edge runs only around the
    // whole shape.
    outline = outline.simplified();
    const QColor fill = dark ? QColor(0xD8, 0xD8, 0xD8) : QColor(0xFF, 0xFF, 0xFF);
    const QColor edge = dark ? QColor(0x10, 0x10, 0x10) : QColor(0x26, 0x26, 0x26);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(dark ? QColor(0x70, 0x70, 0x70) : QColor(0x9A, 0x9A, 0x9A), 2));
    for (const QPoint& p : shape)
        painter.drawRect(QRectF(left + p.x() * cell + 5, top + p.y() * cell + 5, cell - 10, cell - 10));
    // The edge is drawn last, over the fill and the thin inner squares that mark the single
    // blocks.
    painter.setPen(QPen(edge, 7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(outline);
    return img;
}

// The outline of form f (0..12) in a box of side 1 centred at 0.
QPainterPath form(int f)
{
    QPainterPath p;
    // The points do not repeat the first one, so closing the subpath supplies the last side of the
    // stroked outline.
    auto polygon = [&p](std::initializer_list<QPointF> points) {
        QPolygonF poly(points);
        p.addPolygon(poly);
        p.closeSubpath();
    };
    // Corners alternate between radius 0.5 and the inner radius, starting at -90 degrees, which is
    // straight up because y grows downwards.
    auto star = [&p](int tips, double inner) {
        QPolygonF poly;
        for (int i = 0; i < 2 * tips; ++i) {
            const double a = M_PI * i / tips - M_PI / 2, r = i % 2 == 0 ? 0.5 : 0.5 * inner;
            poly << QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.addPolygon(poly);
        p.closeSubpath();
    };
    switch (f) {
        case 0:
            p.addEllipse(QPointF(0, 0), 0.46, 0.46);
            break;
        case 1:
            p.addRoundedRect(QRectF(-0.42, -0.42, 0.84, 0.84), 0.08, 0.08);
            break;
        case 2:
            polygon({{0, -0.48}, {0.48, 0.4}, {-0.48, 0.4}});
            break;
        case 3:
            star(5, 0.45);
            break;
        case 4:  // heart
            p.moveTo(0, 0.45);
            p.cubicTo(-0.75, -0.05, -0.3, -0.65, 0, -0.2);
            p.cubicTo(0.3, -0.65, 0.75, -0.05, 0, 0.45);
            break;
        case 5:
            // The inner radius 0.5 x 0.866 = 0.433 is the distance from the centre to the sides of
            // a hexagon, so the inner corners fall on straight sides and the star becomes a
            // regular hexagon.
            star(6, 0.866);
            break;
        case 6:  // cross
            polygon({{-0.15, -0.46},
                     {0.15, -0.46},
                     {0.15, -0.15},
                     {0.46, -0.15},
                     {0.46, 0.15},
                     {0.15, 0.15},
                     {0.15, 0.46},
                     {-0.15, 0.46},
                     {-0.15, 0.15},
                     {-0.46, 0.15},
                     {-0.46, -0.15},
                     {-0.15, -0.15}});
            break;
        case 7: {  // moon
            QPainterPath disc, bite;
            disc.addEllipse(QPointF(0, 0), 0.46, 0.46);
            bite.addEllipse(QPointF(0.22, -0.08), 0.38, 0.38);
            p = disc.subtracted(bite);
            break;
        }
        case 8:  // arrow
            polygon({{-0.46, -0.14}, {0.05, -0.14}, {0.05, -0.4}, {0.48, 0}, {0.05, 0.4}, {0.05, 0.14}, {-0.46, 0.14}});
            break;
        case 9:  // diamond
            polygon({{0, -0.48}, {0.34, 0}, {0, 0.48}, {-0.34, 0}});
            break;
        case 10:  // drop
            p.moveTo(0, -0.48);
            p.cubicTo(0.2, -0.2, 0.38, 0.02, 0.38, 0.16);
            p.cubicTo(0.38, 0.38, 0.2, 0.48, 0, 0.48);
            p.cubicTo(-0.2, 0.48, -0.38, 0.38, -0.38, 0.16);
            p.cubicTo(-0.38, 0.02, -0.2, -0.2, 0, -0.48);
            break;
        case 11:  // bell
            p.moveTo(-0.42, 0.3);
            p.cubicTo(-0.3, 0.2, -0.32, -0.4, 0, -0.42);
            p.cubicTo(0.32, -0.4, 0.3, 0.2, 0.42, 0.3);
            p.closeSubpath();
            // The small circle spans y from 0.30 to 0.46 and so hangs just under the closed base
            // line at 0.30.
            p.addEllipse(QPointF(0, 0.38), 0.08, 0.08);
            break;
        default:  // house
            polygon(
                {{-0.4, -0.02}, {0, -0.46}, {0.4, -0.02}, {0.32, -0.02}, {0.32, 0.44}, {-0.32, 0.44}, {-0.32, -0.02}});
            break;
    }
    return p;
}

// Object o (0..51) in colour c and state s: one of 13 forms with one of 4 markings, in a colour
// pair of its own; state 1 is the object broken in two along a jagged crack.
QImage colorstate(int o, int c, int s)
{
    static const QColor hues[][2] = {
        {QColor(0xE5, 0x39, 0x35), QColor(0x1E, 0x88, 0xE5)}, {QColor(0x43, 0xA0, 0x47), QColor(0x8E, 0x24, 0xAA)},
        {QColor(0xFB, 0x8C, 0x00), QColor(0x00, 0x89, 0x7B)}, {QColor(0xFD, 0xD8, 0x35), QColor(0x5E, 0x35, 0xB1)},
        {QColor(0xD8, 0x1B, 0x60), QColor(0x7C, 0xB3, 0x42)}, {QColor(0x6D, 0x4C, 0x41), QColor(0x03, 0x9B, 0xE5)}};
    const int size = reasoning_picture_set::picture_size;
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Form, marking and colour pair all derive from o: object 20 has form 20 % 13 = 7, marking 20
    // / 13 = 1 and pair 20 % 6 = 2. The value c picks one colour of the pair and must be 0 or 1.
    const QColor colour = hues[o % 6][c];
    QTransform t;
    // Qt applies the later call first: the unit form is enlarged to about 200 pixels and then
    // moved to the middle.
    t.translate(size / 2.0, size / 2.0);
    t.scale(size * 0.78, size * 0.78);
    const QPainterPath shape = t.map(form(o % 13));
    const int marking = o / 13;  // 0 plain, 1 stripes, 2 dots, 3 ring
    auto draw = [&](const QPainterPath& piece) {
        p.fillPath(piece, colour);
        // The clip confines the markings to the piece. It is undone before the outline, whose
        // outer half would otherwise be cut away.
        p.save();
        p.setClipPath(piece);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        // Markings are laid out on the picture, not on the piece, so they stay level on tilted
        // halves. Every second row of dots is shifted by 22: the row at y = 62 starts at x = 40,
        // the one at 18 starts at x = 18.
        if (marking == 1)
            for (int y = 0; y < size; y += 36)
                p.drawRect(QRectF(0, y, size, 12));
        else if (marking == 2)
            for (int y = 18; y < size; y += 44)
                for (int x = 18 + (y / 44 % 2) * 22; x < size; x += 44)
                    p.drawEllipse(QPointF(x, y), 8, 8);
        else if (marking == 3)
            p.drawEllipse(QPointF(size / 2.0, size / 2.0), 34, 34);
        p.restore();
        p.setPen(QPen(colour.darker(170), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(piece);
    };
    if (s == 0) {
        draw(shape);
        return img;
    }
    // A jagged crack down the middle; the halves move apart and tilt.
    QPolygonF left, right;
    // Both cutting areas reach 10 pixels past the picture and share the same crack points, so
    // together they cover the object without a gap. The crack swings between x = 114 and x = 142
    // in steps of 32 pixels down.
    left << QPointF(-10, -10);
    right << QPointF(size + 10, -10);
    for (int i = 0; i <= 8; ++i) {
        const QPointF k(size / 2.0 + (i % 2 == 0 ? -14 : 14), size * i / 8.0);
        left << k;
        right << k;
    }
    left << QPointF(-10, size + 10);
    right << QPointF(size + 10, size + 10);
    QPainterPath lp, rp;
    lp.addPolygon(left);
    rp.addPolygon(right);
    QTransform lt, rt;
    // Read from right to left: the picture's centre goes to the origin, the half is turned, then
    // it is set down 22 pixels to the side. The opposite angles make the halves lean apart at the
    // top.
    lt.translate(size / 2.0 - 22, size / 2.0).rotate(-12).translate(-size / 2.0, -size / 2.0);
    rt.translate(size / 2.0 + 22, size / 2.0).rotate(12).translate(-size / 2.0, -size / 2.0);
    // Shrinking about the centre makes room for the shift and the tilt, which would otherwise push
    // wide forms towards the border.
    const double scale = 0.82;
    QTransform shrink;
    shrink.translate(size / 2.0, size / 2.0).scale(scale, scale).translate(-size / 2.0, -size / 2.0);
    // The cut is made on the untouched shape, where the crack is defined; shrinking and moving
    // follow.
    draw(lt.map(shrink.map(shape.intersected(lp))));
    draw(rt.map(shrink.map(shape.intersected(rp))));
    return img;
}

void save_jpg(const QImage& img, const QString& dir, const QString& name)
{
    if (!img.save(QDir(dir).filePath(name), "JPG", 88))
        throw std::runtime_error("cannot write " + name.toStdString());
}

}  // namespace

QList<QPoint> reasoning_picture_set::rotation_shape(int n)
{
    // Four numbers belong to a group: n / 4 selects it, the next bit the base or its changed
    // version, and odd numbers the mirror image. Shape 15 is group 3, changed version, mirrored.
    // Numbers must not be negative; those from 20 on wrap round to the first group.
    const QList<QPoint>& base = bases[(n / 4) % rotation_groups][(n % 4) / 2];
    return n % 2 == 0 ? normalised(base) : mirrored(base);
}

bool reasoning_picture_set::same_when_turned(const QList<QPoint>& a, const QList<QPoint>& b)
{
    QList<QPoint> t = a;
    const QList<QPoint> target = normalised(b);
    // Each round compares and then makes a quarter turn, (x, y) to (-y, x), which covers all four
    // positions. The turned coordinates may be negative, so a normalised copy is compared. Shapes
    // with different numbers of blocks never match.
    for (int turn = 0; turn < 4; ++turn) {
        if (normalised(t) == target)
            return true;
        for (QPoint& p : t)
            p = QPoint(-p.y(), p.x());
    }
    return false;
}

QStringList reasoning_picture_set::files()
{
    QStringList out;
    for (int n = 0; n < rotation_groups * 4; ++n)
        out << QStringLiteral("mentalrotationstim%1.png").arg(n)
            << QStringLiteral("mentalrotationstimdark%1.png").arg(n);
    return out;
}

void reasoning_picture_set::write(const QString& dir)
{
    // All six pairs of each group are tested before the first file is written. A base that equals
    // its own mirror image after turning is caught here too, as its neighbour in the numbering is
    // that mirror image.
    for (int g = 0; g < rotation_groups; ++g)
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                if (same_when_turned(rotation_shape(4 * g + i), rotation_shape(4 * g + j)))
                    throw std::runtime_error("rotation shapes " + std::to_string(4 * g + i) + " and " +
                                             std::to_string(4 * g + j) + " are turned copies");
    for (int n = 0; n < rotation_groups * 4; ++n) {
        save(rotation_picture(rotation_shape(n), false), dir, QStringLiteral("mentalrotationstim%1.png").arg(n));
        save(rotation_picture(rotation_shape(n), true), dir, QStringLiteral("mentalrotationstimdark%1.png").arg(n));
    }
    // State varies fastest, then colour, then object: object 20 owns numbers 81 to 84, and the
    // last object, 51, ends at 4 x 51 + 2 + 1 + 1 = 208.
    for (int o = 0; o < colorstate_objects; ++o)
        for (int c = 0; c < 2; ++c)
            for (int st = 0; st < 2; ++st)
                save_jpg(colorstate(o, c, st), dir, QStringLiteral("colorstate%1.jpg").arg(4 * o + 2 * c + st + 1));
}

}  // namespace qv::tools
