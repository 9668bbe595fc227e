/*
 * Draws several numbered families of game pictures with QPainter and saves each under its family
 * name and number. Every drawing function takes a number counted from 1, picks colours and form
 * from it by table or remainder, and returns a finished image, which save() writes. Pictures that
 * need clear areas use an alpha format and go out as PNG; cars, paintings, dice and animals are
 * opaque and go out as JPEG. The cut-outs, the row game's shapes and the one-back cards share the
 * outlines of shape_path. files() and write() spell out the same names separately and must change
 * together.
 */
#include "game_picture_set.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "lcg.h"

namespace qv::tools {

namespace {

constexpr double pi = 3.14159265358979323846;

// Returns the corners of a regular polygon or, with inner above 0, of a star whose points
// alternate between radius r and inner. Five corners with an inner radius give ten points 36
// degrees apart, even ones outside. As y grows downwards, a start of -pi / 2 puts the first corner
// at the top. The first point is not repeated at the end.
QPolygonF regular(QPointF c, double r, int corners, double start, double inner = 0)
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

// Shape n (1..7): circle, square, triangle, star, diamond, heart, cross, filling most of r.
QPainterPath shape_path(int n, const QRectF& r)
{
    QPainterPath path;
    const QPointF c = r.center();
    // Half the width is the unit for all shapes, and the height is not looked at, so r should be
    // square.
    const double s = r.width() / 2;
    switch (n) {
        case 1:
            path.addEllipse(c, s * 0.86, s * 0.86);
            break;
        case 2:
            path.addRect(QRectF(c.x() - s * 0.74, c.y() - s * 0.74, s * 1.48, s * 1.48));
            break;
        case 3:
            // Moved down because a triangle reaches further up from its centre than down: with
            // radius 0.95 it spans from -0.79 to about +0.64 of s instead of -0.95 to +0.48.
            path.addPolygon(regular(QPointF(c.x(), c.y() + s * 0.16), s * 0.95, 3, -pi / 2));
            break;
        case 4:
            // Outer radius 0.95 and inner 0.4 of s; the small shift down balances the top point
            // against the two lower ones, which reach less far.
            path.addPolygon(regular(QPointF(c.x(), c.y() + s * 0.06), s * 0.95, 5, -pi / 2, s * 0.4));
            break;
        case 5:
            path.addPolygon(regular(c, s * 0.92, 4, -pi / 2));
            break;
        case 6: {
            const double w = s * 0.9;
            // Two curves that mirror each other: from the bottom tip up the left side to the notch
            // at 0.45 * w above the centre, then down the right side back to the tip.
            path.moveTo(c.x(), c.y() + w * 0.95);
            path.cubicTo(c.x() - w * 1.5, c.y() - w * 0.1, c.x() - w * 0.75, c.y() - w * 1.15, c.x(), c.y() - w * 0.45);
            path.cubicTo(c.x() + w * 0.75, c.y() - w * 1.15, c.x() + w * 1.5, c.y() - w * 0.1, c.x(), c.y() + w * 0.95);
            break;
        }
        // The cross, n = 7; any other number not handled above ends up here as well.
        default: {
            const double a = s * 0.28, b = s * 0.85;
            path.addRect(QRectF(c.x() - a, c.y() - b, 2 * a, 2 * b));
            path.addRect(QRectF(c.x() - b, c.y() - a, 2 * b, 2 * a));
            path.setFillRule(Qt::WindingFill);  // the bars overlap: one cross, no hole
            // Merges the two bars into one outline; otherwise a pen would also trace their edges
            // across the middle.
            path = path.simplified();
            break;
        }
    }
    // addPolygon leaves the last side open. Without closing it, a stroked triangle, star or
    // diamond would lack one side of its outline.
    path.closeSubpath();
    return path;
}

// The name's ending picks the format: JPEG at quality 88 for ".jpg", PNG with Qt's default setting
// for the rest. Throws when QImage::save returns false, so a failed picture ends the run.
void save(const QImage& img, const QString& dir, const QString& name)
{
    const bool jpg = name.endsWith(QLatin1String(".jpg"));
    if (!img.save(QDir(dir).filePath(name), jpg ? "JPG" : "PNG", jpg ? 88 : -1))
        throw std::runtime_error("cannot write " + name.toStdString());
}

// White (or black) all around, the shape itself clear: the colour behind shows as the shape.
QImage cutout(int n, bool dark)
{
    const int size = game_picture_set::picture_size;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(dark ? Qt::black : Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shape_path(n, QRectF(16, 16, size - 32, size - 32));
    // Clear mode erases what the path covers. In the normal mode a transparent fill would change
    // nothing and the shape would stay solid.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(path, Qt::transparent);
    // Back to normal mode, or the outline would be erased too. No brush is set, so drawPath
    // strokes the edge and leaves the hole clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(dark ? QColor(200, 200, 200) : QColor(60, 60, 60), 5));
    p.drawPath(path);
    return img;
}

// The row game's first set: four plain shapes, each in its own colour.
QImage category_shape(int n)
{
    // Blue, red, green, yellow: the order of the colour words that name them.
    static const QColor colours[] = {QColor(0x00, 0x91, 0xFE), QColor(0xFF, 0x2F, 0x2F), QColor(0x15, 0xFF, 0x1B),
                                     QColor(0xFF, 0xFF, 0x00)};
    // Runs parallel to the colours: 1 is a blue circle, 2 a red square, 3 a green triangle, 4 a
    // yellow star. Both tables have four entries, so n must be 1 to 4.
    static const int shapes[] = {1, 2, 3, 4};
    const int size = game_picture_set::picture_size;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shape_path(shapes[n - 1], QRectF(20, 20, size - 40, size - 40));
    // The outline is the fill colour darkened by half as much again, so it follows any change in
    // the table.
    p.setPen(QPen(colours[n - 1].darker(150), 6));
    p.setBrush(colours[n - 1]);
    p.drawPath(path);
    return img;
}

// A car from the side: five body styles, each car in its own colour (cars of one style in
// colours far apart).
QImage car(int n)
{
    static const QColor colours[] = {QColor(0xD3, 0x2F, 0x2F), QColor(0x19, 0x76, 0xD2), QColor(0x38, 0x8E, 0x3C),
                                     QColor(0xFB, 0xC0, 0x2D), QColor(0x7B, 0x1F, 0xA2), QColor(0xF5, 0x7C, 0x00),
                                     QColor(0x45, 0x5A, 0x64), QColor(0x00, 0x97, 0xA7), QColor(0xC2, 0x18, 0x5B),
                                     QColor(0x5D, 0x40, 0x37), QColor(0x9E, 0x9D, 0x24), QColor(0xFF, 0xCA, 0x28),
                                     QColor(0xEE, 0xEE, 0xEE), QColor(0x21, 0x21, 0x21), QColor(0xFF, 0x8A, 0x80)};
    const int size = game_picture_set::picture_size;
    // Styles repeat every five numbers while the colour follows n itself: cars 1, 6 and 11 are all
    // saloons, in red, orange and olive. The table has fifteen colours, so n must not go beyond
    // 15.
    const int style = (n - 1) % 5;
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Sky and road together cover the full height, 0.66 + 0.34, so the image needs no fill
    // beforehand.
    p.fillRect(QRectF(0, 0, size, size * 0.66), QColor(0xE3, 0xF2, 0xFD));
    p.fillRect(QRectF(0, size * 0.66, size, size * 0.34), QColor(0xB0, 0xBE, 0xC5));
    const QColor body = colours[n - 1];
    // base is the line from which all heights are measured upwards; the bodies end 12 to 14 pixels
    // above it. The cabins' x values below are fixed pixels, whereas right follows the picture
    // size, so a new size means new cabins.
    const double base = size * 0.72, left = 18, right = size - 18;
    QPainterPath shell;
    QPolygonF cabin;
    switch (style) {
        case 0:  // saloon
            shell.addRoundedRect(QRectF(left, base - 58, right - left, 44), 14, 14);
            cabin << QPointF(70, base - 58) << QPointF(95, base - 100) << QPointF(170, base - 100)
                  << QPointF(200, base - 58);
            break;
        case 1:  // small hatchback
            shell.addRoundedRect(QRectF(left + 20, base - 62, right - left - 40, 48), 16, 16);
            cabin << QPointF(60, base - 62) << QPointF(80, base - 112) << QPointF(180, base - 112)
                  << QPointF(200, base - 62);
            break;
        case 2:  // pick-up
            shell.addRoundedRect(QRectF(left, base - 56, right - left, 42), 8, 8);
            cabin << QPointF(40, base - 56) << QPointF(52, base - 110) << QPointF(120, base - 110)
                  << QPointF(128, base - 56);
            break;
        case 3:  // van
            shell.addRoundedRect(QRectF(left, base - 128, right - left, 114), 12, 12);
            // The van is one tall box. Its cabin stays empty, which the drawing steps below test
            // for.
            break;
        default:  // sports car
            shell.addRoundedRect(QRectF(left, base - 44, right - left, 32), 16, 16);
            cabin << QPointF(80, base - 44) << QPointF(120, base - 80) << QPointF(165, base - 80)
                  << QPointF(210, base - 44);
            break;
    }
    p.setPen(QPen(body.darker(170), 4));
    p.setBrush(body);
    if (!cabin.isEmpty())
        p.drawPolygon(cabin);
    // Drawn after the cabin, so the body's upper edge runs cleanly over the cabin's foot.
    p.drawPath(shell);
    p.setBrush(QColor(0x90, 0xCA, 0xF9));
    p.setPen(QPen(QColor(0x37, 0x47, 0x4F), 3));
    // The van's windows sit directly in its body, since it has no cabin to measure them from.
    if (style == 3) {
        p.drawRect(QRectF(left + 14, base - 116, 50, 36));
        p.drawRect(QRectF(left + 76, base - 116, 50, 36));
        p.drawRect(QRectF(left + 138, base - 116, 60, 36));
    } else if (!cabin.isEmpty()) {
        // Shrinks the cabin's bounds and splits them into two panes with 8 pixels between. For the
        // saloon, 70 to 200 becomes 82 to 188, and the panes run from 82 to 131 and from 139 to
        // 188.
        const QRectF b = cabin.boundingRect().adjusted(12, 10, -12, -6);
        p.drawRect(QRectF(b.left(), b.top(), b.width() / 2 - 4, b.height()));
        p.drawRect(QRectF(b.center().x() + 4, b.top(), b.width() / 2 - 4, b.height()));
    }
    p.setBrush(QColor(0x21, 0x21, 0x21));
    p.setPen(Qt::NoPen);
    // Both wheels stand 42 pixels in from the body's ends, tyre first and the hub on top. They are
    // drawn after the body so that they cover its lower edge.
    for (double x : {left + 42, right - 42}) {
        p.setBrush(QColor(0x21, 0x21, 0x21));
        p.drawEllipse(QPointF(x, base - 12), 24, 24);
        p.setBrush(QColor(0xBD, 0xBD, 0xBD));
        p.drawEllipse(QPointF(x, base - 12), 10, 10);
    }
    p.setBrush(QColor(0xFF, 0xEB, 0x3B));
    // The headlight sits at the right end, so every car faces right.
    p.drawEllipse(QPointF(right - 6, base - 40), 6, 6);
    return img;
}

// An abstract painting: four compositions over twelve palettes.
QImage art(int n)
{
    static const QColor grounds[] = {QColor(0xFF, 0xF8, 0xE1), QColor(0x1A, 0x23, 0x7E), QColor(0xE8, 0xF5, 0xE9),
                                     QColor(0x3E, 0x27, 0x23), QColor(0xFC, 0xE4, 0xEC), QColor(0x00, 0x4D, 0x40),
                                     QColor(0xFF, 0xEB, 0xEE), QColor(0x26, 0x32, 0x38), QColor(0xFF, 0xF3, 0xE0),
                                     QColor(0x4A, 0x14, 0x8C), QColor(0xE0, 0xF7, 0xFA), QColor(0xBF, 0x36, 0x0C)};
    const int size = game_picture_set::picture_size;
    QImage img(size, size, QImage::Format_RGB32);
    // One ground for each painting: the table has twelve, so n must be 1 to 12.
    img.fill(grounds[n - 1]);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The seed comes from n alone, 7936 for n = 1 and 15855 for n = 2, so a painting does not
    // depend on which others were drawn before it.
    lcg rnd(uint32_t(n) * 7919u + 17u);
    // Saturation and value start at 0.55 and 0.6, which keeps the random colours from turning pale
    // or dark.
    auto colour = [&] { return QColor::fromHsvF(rnd.next(), 0.55 + 0.4 * rnd.next(), 0.6 + 0.4 * rnd.next()); };
    // The composition repeats every four numbers: 1, 5 and 9 are rings, each on a different
    // ground.
    switch ((n - 1) % 4) {
        case 0:  // rings
            // From the largest, radius 119, to the smallest, 17: the other way round, later discs
            // would hide the earlier ones. Each disc gets its own centre, so the rings are not
            // concentric.
            for (int i = 7; i >= 1; --i) {
                p.setPen(Qt::NoPen);
                p.setBrush(colour());
                p.drawEllipse(QPointF(size * (0.35 + 0.3 * rnd.next()), size * (0.35 + 0.3 * rnd.next())), i * 17.0,
                              i * 17.0);
            }
            break;
        case 1:  // blocks with black lines
            for (int i = 0; i < 6; ++i) {
                const double x = rnd.next() * size * 0.7, y = rnd.next() * size * 0.7;
                p.fillRect(QRectF(x, y, 40 + rnd.next() * 90, 40 + rnd.next() * 90), colour());
            }
            p.setPen(QPen(Qt::black, 8));
            for (int i = 0; i < 3; ++i) {
                // One number places both lines: v = 30 gives a vertical line at 30 and a
                // horizontal one 30 pixels above the bottom edge.
                const double v = 30 + rnd.next() * (size - 60);
                p.drawLine(QPointF(v, 0), QPointF(v, size));
                p.drawLine(QPointF(0, size - v), QPointF(size, size - v));
            }
            break;
        case 2:  // waves
            for (int i = 0; i < 9; ++i) {
                QPainterPath wave;
                // Nine waves 28 pixels apart, from 10 to 234, each with its own height and phase.
                const double y0 = 10 + i * 28.0, amp = 8 + rnd.next() * 22, ph = rnd.next() * 6;
                wave.moveTo(0, y0);
                // The curve is a chain of straight pieces 8 pixels long in x, short enough to look
                // smooth under a 12 pixel pen.
                for (int x = 0; x <= size; x += 8)
                    wave.lineTo(x, y0 + amp * std::sin(x / 30.0 + ph));
                p.setPen(QPen(colour(), 12, Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
                p.drawPath(wave);
            }
            break;
        default:  // scattered triangles and dots
            for (int i = 0; i < 14; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(colour());
                const QPointF c(rnd.next() * size, rnd.next() * size);
                // Odd turns give triangles and even ones dots, seven of each. A dot's two radii
                // are drawn separately, so it is usually an oval.
                if (i % 2)
                    p.drawPolygon(regular(c, 18 + rnd.next() * 40, 3, rnd.next() * 6));
                else
                    p.drawEllipse(c, 8 + rnd.next() * 26, 8 + rnd.next() * 26);
            }
            break;
    }
    p.setPen(QPen(QColor(0x8D, 0x6E, 0x63), 10));
    p.setBrush(Qt::NoBrush);
    // The frame goes on last, to cover shapes that run to the edge. Its 10 pixel pen is centred 5
    // pixels in, so it fills exactly the outer 10 pixels.
    p.drawRect(QRectF(5, 5, size - 10, size - 10));
    return img;
}

// A die face with n pips (1..4), black on white.
QImage die(int n)
{
    const int size = game_picture_set::picture_size;
    QImage img(size, size, QImage::Format_RGB32);
    // JPEG has no transparency, so the corners outside the rounded face need a colour of their
    // own.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 50), 6));
    p.setBrush(QColor(0xFA, 0xFA, 0xFA));
    p.drawRoundedRect(QRectF(24, 24, size - 48, size - 48), 34, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x21, 0x21, 0x21));
    const double lo = 80, mid = size / 2.0, hi = size - 80, r = 22;
    QList<QPointF> pips;
    // The pips add up: 1 is the centre, 2 one diagonal, 3 that diagonal with the centre, and 4
    // both diagonals.
    if (n == 1 || n == 3)
        pips << QPointF(mid, mid);
    if (n >= 2)
        pips << QPointF(lo, lo) << QPointF(hi, hi);
    if (n == 4)
        pips << QPointF(hi, lo) << QPointF(lo, hi);
    for (const QPointF& c : pips)
        p.drawEllipse(c, r, r);
    return img;
}

// An animal's head: its own colour, ears and snout, so that each of the twelve reads apart.
QImage animal(int n)
{
    // One row per animal. The ear code also steers the face below: code 4 means no ears, and then
    // no nose on the snout either.
    struct kind {
        QColor fur;
        int ears;  // 0 pointed, 1 round, 2 long, 3 small, 4 none
        QColor snout;
    };
    static const kind kinds[] = {
        {QColor(0xFF, 0x98, 0x00), 0, QColor(0xFF, 0xE0, 0xB2)},  // fox
        {QColor(0x79, 0x55, 0x48), 1, QColor(0xD7, 0xCC, 0xC8)},  // bear
        {QColor(0xE0, 0xE0, 0xE0), 2, QColor(0xF8, 0xBB, 0xD0)},  // rabbit
        {QColor(0x9E, 0x9E, 0x9E), 1, QColor(0xF8, 0xBB, 0xD0)},  // mouse
        {QColor(0xF4, 0x8F, 0xB1), 3, QColor(0xEC, 0x40, 0x7A)},  // pig
        {QColor(0x42, 0x42, 0x42), 0, QColor(0xBD, 0xBD, 0xBD)},  // cat
        {QColor(0xFF, 0xEB, 0x3B), 4, QColor(0xFF, 0x6F, 0x00)},  // chick
        {QColor(0x8D, 0x6E, 0x63), 2, QColor(0x5D, 0x40, 0x37)},  // donkey
        {QColor(0x4C, 0xAF, 0x50), 4, QColor(0x81, 0xC7, 0x84)},  // frog
        {QColor(0xFF, 0xFF, 0xFF), 3, QColor(0x21, 0x21, 0x21)},  // panda
        {QColor(0x03, 0xA9, 0xF4), 4, QColor(0xFF, 0xC1, 0x07)},  // bird
        {QColor(0xFF, 0xC1, 0x07), 1, QColor(0x79, 0x55, 0x48)},  // lion
    };
    // The row is chosen by position, but the special cases below test n itself: 5 pig, 9 frog, 10
    // panda, 12 lion. Moving a row means changing its test as well.
    const kind& k = kinds[(n - 1) % 12];
    const int size = game_picture_set::picture_size;
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor(0xE8, 0xF5, 0xE9));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(40, 40, 40), 5);
    p.setPen(outline);
    // The head's centre lies 14 pixels below the middle to leave room for the ears.
    const QPointF c(size / 2.0, size / 2.0 + 14);
    p.setBrush(k.fur);
    if (n == 12) {  // the mane
        p.setBrush(QColor(0xE6, 0x51, 0x00));
        // The mane's radius of 112 exceeds the head's 86 by 80, so a rim stays visible once the
        // head covers its middle. The brush is then set back to the fur for ears and head.
        p.drawEllipse(c, 112, 112);
        p.setBrush(k.fur);
    }
    // The ears come before the head, which hides their inner ends and makes them look attached.
    switch (k.ears) {
        case 0:
            p.drawPolygon(QPolygonF(
                {QPointF(c.x() - 90, c.y() - 30), QPointF(c.x() - 80, c.y() - 130), QPointF(c.x() - 20, c.y() - 80)}));
            p.drawPolygon(QPolygonF(
                {QPointF(c.x() + 90, c.y() - 30), QPointF(c.x() + 80, c.y() - 130), QPointF(c.x() + 20, c.y() - 80)}));
            break;
        case 1:
            p.drawEllipse(QPointF(c.x() - 70, c.y() - 78), 34, 34);
            p.drawEllipse(QPointF(c.x() + 70, c.y() - 78), 34, 34);
            break;
        case 2:
            p.drawEllipse(QPointF(c.x() - 36, c.y() - 100), 20, 62);
            p.drawEllipse(QPointF(c.x() + 36, c.y() - 100), 20, 62);
            break;
        case 3:
            // The panda's ears are black while its head is white, so the fur brush has to be
            // restored before the head is drawn.
            p.setBrush(n == 10 ? QColor(0x21, 0x21, 0x21) : k.fur);
            p.drawEllipse(QPointF(c.x() - 66, c.y() - 72), 22, 22);
            p.drawEllipse(QPointF(c.x() + 66, c.y() - 72), 22, 22);
            p.setBrush(k.fur);
            break;
        default:
            break;
    }
    p.drawEllipse(c, 86, 80);
    // Eyes (the panda's in dark patches), then the snout or beak.
    if (n == 10) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x21, 0x21, 0x21));
        p.drawEllipse(QPointF(c.x() - 32, c.y() - 16), 20, 24);
        p.drawEllipse(QPointF(c.x() + 32, c.y() - 16), 20, 24);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(c.x() - 32, c.y() - 18), 12, 12);
    p.drawEllipse(QPointF(c.x() + 32, c.y() - 18), 12, 12);
    // The pupils sit 2 pixels lower than the whites, so the eyes look slightly down.
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(c.x() - 32, c.y() - 16), 6, 6);
    p.drawEllipse(QPointF(c.x() + 32, c.y() - 16), 6, 6);
    // The eyes were drawn without a pen; the snout, beak or mouth needs the outline again.
    p.setPen(outline);
    p.setBrush(k.snout);
    // The chick and the bird get a beak pointing down. The frog, also without ears, gets a mouth:
    // Qt counts arcs in sixteenths of a degree, so this one runs from 200 to 340 degrees through
    // the bottom, a smile. The others get an oval snout, a smaller one for the pig.
    if (k.ears == 4 && n != 9)
        p.drawPolygon(
            QPolygonF({QPointF(c.x() - 22, c.y() + 14), QPointF(c.x() + 22, c.y() + 14), QPointF(c.x(), c.y() + 48)}));
    else if (n == 9)
        p.drawArc(QRectF(c.x() - 46, c.y() - 10, 92, 60), 200 * 16, 140 * 16);
    else
        p.drawEllipse(QPointF(c.x(), c.y() + 34), n == 5 ? 30 : 34, n == 5 ? 22 : 26);
    // The pig has two nostrils; the other animals with ears have a single nose near the top of the
    // snout.
    if (n == 5) {
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(c.x() - 10, c.y() + 34), 5, 7);
        p.drawEllipse(QPointF(c.x() + 10, c.y() + 34), 5, 7);
    } else if (k.ears != 4) {
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(c.x(), c.y() + 22), 10, 7);
    }
    return img;
}

// The one-back game's thirteen pictures: a filled shape in its own colour on a pale card.
QImage oneback(int n)
{
    static const QColor colours[] = {QColor(0xE5, 0x39, 0x35), QColor(0x1E, 0x88, 0xE5), QColor(0x43, 0xA0, 0x47),
                                     QColor(0xFB, 0x8C, 0x00), QColor(0x8E, 0x24, 0xAA), QColor(0x00, 0xAC, 0xC1),
                                     QColor(0xFD, 0xD8, 0x35), QColor(0x6D, 0x4C, 0x41), QColor(0xD8, 0x1B, 0x60),
                                     QColor(0x3F, 0x51, 0xB5), QColor(0x7C, 0xB3, 0x42), QColor(0x54, 0x6E, 0x7A),
                                     QColor(0x21, 0x21, 0x21)};
    const int size = game_picture_set::picture_size;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 4));
    p.setBrush(QColor(0xFA, 0xFA, 0xFA));
    p.drawRoundedRect(QRectF(6, 6, size - 12, size - 12), 28, 28);
    // n indexes the thirteen colours directly, so it must be 1 to 13, whereas the shape wraps
    // round. With a shape_count of 7, picture 8 is a circle again, told from picture 1 by its
    // colour and its ring.
    p.setPen(QPen(colours[n - 1].darker(160), 6));
    p.setBrush(colours[n - 1]);
    p.drawPath(shape_path((n - 1) % game_picture_set::shape_count + 1, QRectF(34, 34, size - 68, size - 68)));
    if (n > game_picture_set::shape_count) {  // the second round: a white ring inside
        p.setPen(QPen(Qt::white, 12));
        p.setBrush(Qt::NoBrush);
        // With a shape_count of 7, picture 10 is shape 9 % 7 + 1 = 3, the triangle; its ring sits
        // lower, where the shape is wide enough to hold it.
        p.drawEllipse(QPointF(size / 2.0, size / 2.0 + (n == 10 ? 20 : 4)), 28, 28);
    }
    return img;
}

}  // namespace

// Names the pictures without drawing them, in the order in which write() saves them.
QStringList game_picture_set::files()
{
    QStringList out;
    for (int n = 1; n <= shape_count; ++n)
        out << QStringLiteral("shape%1.png").arg(n) << QStringLiteral("shapesblack%1.png").arg(n);
    for (int n = 1; n <= category_shape_count; ++n)
        out << QStringLiteral("categoryshapes%1.png").arg(n);
    for (int n = 1; n <= car_count; ++n)
        out << QStringLiteral("category_cars%1.jpg").arg(n);
    for (int n = 1; n <= art_count; ++n)
        out << QStringLiteral("categoryart%1.jpg").arg(n);
    for (int n = 1; n <= die_count; ++n)
        out << QStringLiteral("categorydie%1.jpg").arg(n);
    for (int n = 1; n <= animal_count; ++n)
        out << QStringLiteral("categoryanimals%1.jpg").arg(n);
    for (int n = 1; n <= oneback_count; ++n)
        out << QStringLiteral("vurirevovud%1.png").arg(n);
    return out;
}

// Draws and saves one picture at a time. An exception from save() leaves the earlier files in
// place and the rest undrawn. The counts used as loop limits must not exceed the tables in the
// drawing functions, which are indexed by n - 1 without a check.
void game_picture_set::write(const QString& dir)
{
    for (int n = 1; n <= shape_count; ++n) {
        save(cutout(n, false), dir, QStringLiteral("shape%1.png").arg(n));
        save(cutout(n, true), dir, QStringLiteral("shapesblack%1.png").arg(n));
    }
    for (int n = 1; n <= category_shape_count; ++n)
        save(category_shape(n), dir, QStringLiteral("categoryshapes%1.png").arg(n));
    for (int n = 1; n <= car_count; ++n)
        save(car(n), dir, QStringLiteral("category_cars%1.jpg").arg(n));
    for (int n = 1; n <= art_count; ++n)
        save(art(n), dir, QStringLiteral("categoryart%1.jpg").arg(n));
    for (int n = 1; n <= die_count; ++n)
        save(die(n), dir, QStringLiteral("categorydie%1.jpg").arg(n));
    for (int n = 1; n <= animal_count; ++n)
        save(animal(n), dir, QStringLiteral("categoryanimals%1.jpg").arg(n));
    for (int n = 1; n <= oneback_count; ++n)
        save(oneback(n), dir, QStringLiteral("vurirevovud%1.png").arg(n));
}

}  // namespace qv::tools
