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
    int minx = 1000, miny = 1000;
    for (const QPoint& p : s) {
        minx = std::min(minx, p.x());
        miny = std::min(miny, p.y());
    }
    for (QPoint& p : s)
        p -= QPoint(minx, miny);
    std::sort(s.begin(), s.end(),
              [](const QPoint& a, const QPoint& b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return s;
}

QList<QPoint> mirrored(const QList<QPoint>& s)
{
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
    int w = 0, h = 0;
    for (const QPoint& p : shape) {
        w = std::max(w, p.x() + 1);
        h = std::max(h, p.y() + 1);
    }
    const double cell = size * 0.94 / 5;
    const double left = (size - w * cell) / 2, top = (size - h * cell) / 2;
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    for (const QPoint& p : shape)
        outline.addRect(left + p.x() * cell, top + p.y() * cell, cell, cell);
    outline = outline.simplified();
    const QColor fill = dark ? QColor(0xD8, 0xD8, 0xD8) : QColor(0xFF, 0xFF, 0xFF);
    const QColor edge = dark ? QColor(0x10, 0x10, 0x10) : QColor(0x26, 0x26, 0x26);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(dark ? QColor(0x70, 0x70, 0x70) : QColor(0x9A, 0x9A, 0x9A), 2));
    for (const QPoint& p : shape)
        painter.drawRect(QRectF(left + p.x() * cell + 5, top + p.y() * cell + 5, cell - 10, cell - 10));
    painter.setPen(QPen(edge, 7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(outline);
    return img;
}

// A scene's ground: a soft vertical gradient of the family's own hue, varied per picture.
QImage scene(QColor top, QColor bottom)
{
    const int size = reasoning_picture_set::picture_size;
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    return img;
}

void suit_mark(QPainter& p, QPointF c, double r, int suit)
{
    QPainterPath path;
    switch (suit) {
        case 0:  // heart
            path.moveTo(c.x(), c.y() + r);
            path.cubicTo(c.x() - 1.6 * r, c.y() - 0.2 * r, c.x() - 0.6 * r, c.y() - 1.4 * r, c.x(), c.y() - 0.5 * r);
            path.cubicTo(c.x() + 0.6 * r, c.y() - 1.4 * r, c.x() + 1.6 * r, c.y() - 0.2 * r, c.x(), c.y() + r);
            break;
        case 1:  // diamond
            path.moveTo(c.x(), c.y() - r);
            path.lineTo(c.x() + 0.75 * r, c.y());
            path.lineTo(c.x(), c.y() + r);
            path.lineTo(c.x() - 0.75 * r, c.y());
            path.closeSubpath();
            break;
        case 2:  // spade
            path.moveTo(c.x(), c.y() - r);
            path.cubicTo(c.x() + 1.6 * r, c.y() + 0.3 * r, c.x() + 0.5 * r, c.y() + 1.2 * r, c.x(), c.y() + 0.4 * r);
            path.cubicTo(c.x() - 0.5 * r, c.y() + 1.2 * r, c.x() - 1.6 * r, c.y() + 0.3 * r, c.x(), c.y() - r);
            path.addRect(QRectF(c.x() - 0.12 * r, c.y() + 0.3 * r, 0.24 * r, 0.7 * r));
            break;
        default:  // club
            path.addEllipse(c + QPointF(0, -0.45 * r), 0.45 * r, 0.45 * r);
            path.addEllipse(c + QPointF(-0.5 * r, 0.15 * r), 0.45 * r, 0.45 * r);
            path.addEllipse(c + QPointF(0.5 * r, 0.15 * r), 0.45 * r, 0.45 * r);
            path.addRect(QRectF(c.x() - 0.12 * r, c.y(), 0.24 * r, r));
            break;
    }
    p.fillPath(path, p.brush());
}

// A playing card (or a fan of two) on a table: suit, rank and the table's colour vary.
QImage card(int n)
{
    static const QColor tables[] = {QColor(0x1B, 0x5E, 0x20), QColor(0x0D, 0x47, 0xA1), QColor(0x4E, 0x34, 0x2E),
                                    QColor(0x88, 0x0E, 0x4F), QColor(0x37, 0x47, 0x4F), QColor(0x00, 0x60, 0x64)};
    const QColor table = tables[n % 6];
    QImage img = scene(table.lighter(125), table.darker(130));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int suit = n % 4;
    const int rank = 1 + (n * 3) % 10;
    const int cards = n % 3 == 0 ? 2 : 1;
    for (int c = 0; c < cards; ++c) {
        p.save();
        p.translate(128, 136);
        p.rotate((n * 37) % 44 - 22 + (cards == 2 ? (c == 0 ? -14 : 12) : 0));
        const QRectF face(-62, -86, 124, 172);
        p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 2));
        p.setBrush(QColor(0xFD, 0xFD, 0xFA));
        p.drawRoundedRect(face, 10, 10);
        p.setPen(Qt::NoPen);
        const int s = cards == 2 && c == 0 ? (suit + 1) % 4 : suit;
        p.setBrush(s < 2 ? QColor(0xC6, 0x28, 0x28) : QColor(0x21, 0x21, 0x21));
        QFont f = p.font();
        f.setPixelSize(26);
        f.setBold(true);
        p.setFont(f);
        p.setPen(p.brush().color());
        const QString label = rank == 1 ? QStringLiteral("A") : QString::number(rank);
        p.drawText(QRectF(-58, -84, 40, 30), Qt::AlignCenter, label);
        p.setPen(Qt::NoPen);
        const int shown = std::min(rank, 6);
        for (int k = 0; k < shown; ++k) {
            const double x = shown == 1 ? 0 : (k % 2 == 0 ? -24 : 24);
            const double y = shown == 1 ? 0 : -50 + (k / 2) * (100.0 / std::max(1, (shown - 1) / 2));
            suit_mark(p, QPointF(x, shown == 1 ? 0 : y), shown == 1 ? 34 : 15, s);
        }
        p.restore();
    }
    return img;
}

// One or two dice on a surface, seen slightly from above: colour, pips and turn vary.
QImage dice(int n)
{
    static const QColor bodies[] = {QColor(0xFA, 0xFA, 0xFA), QColor(0xE5, 0x39, 0x35), QColor(0x1E, 0x88, 0xE5),
                                    QColor(0x43, 0xA0, 0x47), QColor(0xFD, 0xD8, 0x35), QColor(0x21, 0x21, 0x21)};
    static const QColor grounds[] = {QColor(0xD7, 0xCC, 0xC8), QColor(0xB0, 0xBE, 0xC5), QColor(0xC5, 0xE1, 0xA5),
                                     QColor(0xFF, 0xE0, 0xB2), QColor(0xE1, 0xBE, 0xE7)};
    const QColor ground = grounds[n % 5];
    QImage img = scene(ground.lighter(110), ground.darker(115));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int count = n % 2 == 0 ? 2 : 1;
    for (int d = 0; d < count; ++d) {
        const QColor body = bodies[(n + 2 * d) % 6];
        const QColor pip =
            body.lightness() < 80 ? Qt::white : (body == bodies[0] ? QColor(0x21, 0x21, 0x21) : Qt::white);
        const double side = count == 2 ? 92 : 132;
        const QPointF c = count == 2 ? QPointF(d == 0 ? 78 : 172, d == 0 ? 150 : 110) : QPointF(128, 132);
        p.save();
        p.translate(c);
        p.rotate((n * 23 + d * 31) % 50 - 25);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawRoundedRect(QRectF(-side / 2 + 8, -side / 2 + 10, side, side), side * 0.18, side * 0.18);
        p.setBrush(body);
        p.setPen(QPen(body.darker(160), 3));
        p.drawRoundedRect(QRectF(-side / 2, -side / 2, side, side), side * 0.18, side * 0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(pip);
        const int value = 1 + (n * 5 + d * 2) % 6;
        const double o = side * 0.27, r = side * 0.085;
        QList<QPointF> at;
        if (value % 2 == 1)
            at << QPointF(0, 0);
        if (value >= 2)
            at << QPointF(-o, -o) << QPointF(o, o);
        if (value >= 4)
            at << QPointF(o, -o) << QPointF(-o, o);
        if (value == 6)
            at << QPointF(-o, 0) << QPointF(o, 0);
        for (const QPointF& q : at)
            p.drawEllipse(q, r, r);
        p.restore();
    }
    return img;
}

// A person from the waist up: skin, hair, clothes and the background vary.
QImage person(int n)
{
    static const QColor skins[] = {QColor(0xFF, 0xDB, 0xAC), QColor(0xF1, 0xC2, 0x7D), QColor(0xE0, 0xAC, 0x69),
                                   QColor(0xC6, 0x86, 0x42), QColor(0x8D, 0x55, 0x24)};
    static const QColor hairs[] = {QColor(0x21, 0x21, 0x21), QColor(0x6D, 0x4C, 0x41), QColor(0xF9, 0xA8, 0x25),
                                   QColor(0xBD, 0xBD, 0xBD), QColor(0xBF, 0x36, 0x0C)};
    static const QColor clothes[] = {QColor(0x1E, 0x88, 0xE5), QColor(0xE5, 0x39, 0x35), QColor(0x43, 0xA0, 0x47),
                                     QColor(0x8E, 0x24, 0xAA), QColor(0xFB, 0x8C, 0x00), QColor(0x37, 0x47, 0x4F),
                                     QColor(0x00, 0x89, 0x7B)};
    static const QColor grounds[] = {QColor(0xE3, 0xF2, 0xFD), QColor(0xFF, 0xF3, 0xE0), QColor(0xF1, 0xF8, 0xE9),
                                     QColor(0xFC, 0xE4, 0xEC)};
    const QColor ground = grounds[n % 4];
    QImage img = scene(ground, ground.darker(112));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skin = skins[n % 5], hair = hairs[(n * 2) % 5], cloth = clothes[n % 7];
    const int style = n % 3;  // 0 short hair, 1 long hair, 2 hat
    // Shoulders and body.
    p.setPen(Qt::NoPen);
    p.setBrush(cloth);
    QPainterPath body;
    body.moveTo(40, 256);
    body.cubicTo(40, 180, 80, 168, 128, 168);
    body.cubicTo(176, 168, 216, 180, 216, 256);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(skin.darker(108));
    p.drawRect(QRectF(114, 140, 28, 34));
    if (style == 1) {
        p.setBrush(hair);
        p.drawRoundedRect(QRectF(78, 64, 100, 130), 40, 40);
    }
    p.setBrush(skin);
    p.drawEllipse(QPointF(128, 108), 44, 52);
    p.setBrush(hair);
    if (style == 2) {
        p.setBrush(clothes[(n + 3) % 7]);
        p.drawRect(QRectF(82, 40, 92, 36));
        p.drawRect(QRectF(66, 70, 124, 10));
    } else {
        p.drawChord(QRectF(84, 54, 88, 64), 0, 180 * 16);
    }
    // Face.
    p.setBrush(QColor(0x26, 0x26, 0x26));
    p.drawEllipse(QPointF(112, 108), 5, 6);
    p.drawEllipse(QPointF(144, 108), 5, 6);
    p.setPen(QPen(QColor(0x8D, 0x3B, 0x2B), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(112, 118, 32, 22), 200 * 16, 140 * 16);
    if (n % 4 == 1) {  // glasses
        p.setPen(QPen(QColor(0x21, 0x21, 0x21), 3));
        p.drawEllipse(QPointF(112, 108), 13, 11);
        p.drawEllipse(QPointF(144, 108), 13, 11);
        p.drawLine(QPointF(125, 108), QPointF(131, 108));
    }
    return img;
}

// The outline of form f (0..12) in a box of side 1 centred at 0.
QPainterPath form(int f)
{
    QPainterPath p;
    auto polygon = [&p](std::initializer_list<QPointF> points) {
        QPolygonF poly(points);
        p.addPolygon(poly);
        p.closeSubpath();
    };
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
    const QColor colour = hues[o % 6][c];
    QTransform t;
    t.translate(size / 2.0, size / 2.0);
    t.scale(size * 0.78, size * 0.78);
    const QPainterPath shape = t.map(form(o % 13));
    const int marking = o / 13;  // 0 plain, 1 stripes, 2 dots, 3 ring
    auto draw = [&](const QPainterPath& piece) {
        p.fillPath(piece, colour);
        p.save();
        p.setClipPath(piece);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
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
    lt.translate(size / 2.0 - 22, size / 2.0).rotate(-12).translate(-size / 2.0, -size / 2.0);
    rt.translate(size / 2.0 + 22, size / 2.0).rotate(12).translate(-size / 2.0, -size / 2.0);
    const double scale = 0.82;
    QTransform shrink;
    shrink.translate(size / 2.0, size / 2.0).scale(scale, scale).translate(-size / 2.0, -size / 2.0);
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
    const QList<QPoint>& base = bases[(n / 4) % rotation_groups][(n % 4) / 2];
    return n % 2 == 0 ? normalised(base) : mirrored(base);
}

bool reasoning_picture_set::same_when_turned(const QList<QPoint>& a, const QList<QPoint>& b)
{
    QList<QPoint> t = a;
    const QList<QPoint> target = normalised(b);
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
    for (int n = 1; n <= card_count; ++n)
        save_jpg(card(n), dir, QStringLiteral("category_cards%1.jpg").arg(n));
    for (int n = 1; n <= dice_count; ++n)
        save_jpg(dice(n), dir, QStringLiteral("category_dice%1.jpg").arg(n));
    for (int n = 1; n <= people_count; ++n)
        save_jpg(person(n), dir, QStringLiteral("category_people%1.jpg").arg(n));
    for (int o = 0; o < colorstate_objects; ++o)
        for (int c = 0; c < 2; ++c)
            for (int st = 0; st < 2; ++st)
                save_jpg(colorstate(o, c, st), dir, QStringLiteral("colorstate%1.jpg").arg(4 * o + 2 * c + st + 1));
}

}  // namespace qv::tools
