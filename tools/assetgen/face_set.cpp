/*
 * Picks face descriptions at random from a fixed seed, rejecting those too like the ones already
 * kept, and paints a kept face at a requested size. The constructor compares candidates by
 * counting differing features and, if asked, by comparing small pictures that it makes with
 * draw(). draw() turns the stored values into colours and a head geometry and hands them to the
 * drawing helpers. These work in one 256 x 256 space and place most parts by fractions of the
 * head's width and height. Painting goes from back to front, so the order of the calls decides
 * what covers what.
 */
#include "face_set.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <random>
#include <stdexcept>

#include "picture_check.h"

namespace qv::tools {

namespace {

// How many values each feature has, in the order of face_set::feature.
constexpr face_set::features feature_values = {4, 6, 10, 7, 3, 4, 8, 4, 4, 3, 4, 4, 5, 3, 2, 3, 3};
// This relies on the order of the enum: eyes has the value 8, so features 0 to 7 count as seen
// first. Moving a feature across eyes changes which differences the constructor counts as first.
constexpr int seen_first = face_set::eyes;  // features before this one are seen first
// The least number of features (seen first, and in all) in which two faces differ.
constexpr int differ_first = 3;
constexpr int differ_all = 5;
// The pictures are compared at this size while the faces are chosen (the check compares them
// smaller still).
constexpr int compared_size = 128;

// Each palette needs at least as many entries as its feature has in feature_values (6 skins, 7
// hair colours, 8 shirts, 3 irises), because draw() indexes it with the stored value unchecked.
const QColor skins[] = {{0xF9, 0xD9, 0xC1}, {0xF1, 0xC2, 0x7D}, {0xE0, 0xAC, 0x69},
                        {0xC6, 0x86, 0x42}, {0x8D, 0x55, 0x24}, {0x5C, 0x3A, 0x21}};
const QColor hairs[] = {{0x1B, 0x1B, 0x1B}, {0x3B, 0x23, 0x14}, {0x6A, 0x4E, 0x32}, {0x8E, 0x3B, 0x16},
                        {0xD8, 0xB3, 0x5A}, {0xA9, 0xA9, 0xA9}, {0xC4, 0x51, 0x1E}};
const QColor shirts[] = {{0x1E, 0x5A, 0xA8}, {0xC0, 0x39, 0x2B}, {0x27, 0xAE, 0x60}, {0x8E, 0x44, 0xAD},
                         {0xF3, 0x9C, 0x12}, {0x2C, 0x3E, 0x50}, {0x16, 0xA0, 0x85}, {0xE8, 0x43, 0x93}};
const QColor irises[] = {{0x5B, 0x3A, 0x1A}, {0x2E, 0x6D, 0xB4}, {0x3A, 0x8A, 0x4A}};

// Glasses and facial hair are absent on most faces, earrings on most.
int draw_feature(std::mt19937& rng, int f)
{
    // This number is drawn for each feature, even where the default case ignores it and draws
    // another. Adding, dropping or reordering a draw therefore changes the faces that follow. The
    // standard fixes the output of mt19937, and plain remainders keep the faces the same across
    // standard libraries.
    const int r = int(rng() % 100);
    switch (f) {
        case face_set::glasses:
            // r runs from 0 to 99 and the limits add up: 60 % of draws give no glasses, 20 % round
            // and 20 % rectangular ones. A draw of 75, for instance, gives 1.
            return r < 60 ? 0 : r < 80 ? 1 : 2;
        case face_set::facial_hair:
            return r < 52 ? 0 : r < 68 ? 1 : r < 84 ? 2 : 3;
        case face_set::earrings:
            return r < 75 ? 0 : 1;
        default:
            return int(rng() % uint32_t(feature_values[size_t(f)]));
    }
}

// The head's centre and size in the 256-unit space. y grows downwards, so top() is the smaller y:
// 118 - 168 / 2 = 34 for the round face.
struct geometry {
    double cx = 128, cy = 118, w = 150, h = 170;
    double top() const { return cy - h / 2; }
    QRectF rect(double grow = 0) const
    {
        return QRectF(cx - w / 2 - grow, cy - h / 2 - grow, w + 2 * grow, h + 2 * grow);
    }
};

// Hair, eyes, mouth and the rest follow these sizes, but shoulders and collars sit at fixed
// heights. A much shorter or higher head would pull the neck out of the shirt.
geometry face_geometry(int shape)
{
    switch (shape) {
        case 0:
            return {128, 118, 156, 168};  // round
        case 1:
            return {128, 116, 132, 186};  // oval
        case 2:
            return {128, 118, 160, 170};  // square jaw
        default:
            return {128, 116, 146, 182};  // pointed chin
    }
}

// grow pushes the outline's box out on each side, so hair and beards can reuse the head's shape a
// little beyond the skin. Shapes 0 and 1 are both ellipses and differ only in their geometry.
QPainterPath face_path(int shape, const geometry& g, double grow = 0)
{
    QPainterPath p;
    const QRectF r = g.rect(grow);
    if (shape == 2) {
        p.addRoundedRect(r, r.width() * 0.36, r.height() * 0.3);
    } else if (shape == 3) {
        // A round brow narrowing to the chin.
        p.moveTo(r.left(), r.top() + r.height() * 0.42);
        // The control points lie above the box, but the curve stays inside: halfway along, y is
        // 0.25 * 0.42 - 0.75 * 0.1 = 0.03 of the height below the top.
        p.cubicTo(r.left(), r.top() - r.height() * 0.1, r.right(), r.top() - r.height() * 0.1, r.right(),
                  r.top() + r.height() * 0.42);
        // The second control point is level with the chin, so the curve arrives there horizontally
        // and joins its mirror image without a corner.
        p.cubicTo(r.right(), r.top() + r.height() * 0.78, r.center().x() + r.width() * 0.14, r.bottom(), r.center().x(),
                  r.bottom());
        p.cubicTo(r.center().x() - r.width() * 0.14, r.bottom(), r.left(), r.top() + r.height() * 0.78, r.left(),
                  r.top() + r.height() * 0.42);
        p.closeSubpath();
    } else {
        p.addEllipse(r);
    }
    return p;
}

// Everything higher than y, as a rectangle reaching past the picture's edges. Intersecting with it
// keeps the upper part of a shape, subtracting it keeps the lower part.
QPainterPath above(double y)
{
    QPainterPath p;
    p.addRect(QRectF(-50, -50, 400, y + 50));
    return p;
}

// Leaves the painter without a pen, just as stroke() leaves it without a brush. Code that draws
// directly afterwards must set what it needs itself.
void fill(QPainter& p, const QPainterPath& path, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

void stroke(QPainter& p, const QPainterPath& path, const QColor& c, double width)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Painted before the ears and the face, which cover its middle, so only what sticks out around the
// head remains visible. Styles without hair behind the head return without drawing.
void hair_back(QPainter& p, int style, const geometry& g, const QColor& c)
{
    QPainterPath path;
    switch (style) {
        case 4:  // long straight
            path.addRoundedRect(QRectF(g.cx - g.w / 2 - 16, g.top() - 10, g.w + 32, g.h + 52), 60, 50);
            break;
        case 5:  // bob
            path.addRoundedRect(QRectF(g.cx - g.w / 2 - 18, g.top() - 12, g.w + 36, g.h * 0.78), 70, 60);
            break;
        case 6:  // afro
            path.addEllipse(QPointF(g.cx, g.cy - g.h * 0.12), g.w * 0.74, g.h * 0.6);
            break;
        case 7:  // bun on top
            path.addEllipse(QPointF(g.cx, g.top() - 16), 30, 26);
            break;
        case 8:  // ponytail at the side
            path.addEllipse(QRectF(g.cx + g.w / 2 - 12, g.cy - g.h * 0.28, 42, g.h * 0.72));
            break;
        default:
            return;
    }
    fill(p, path, c);
}

void hair_front(QPainter& p, int style, int shape, const geometry& g, const QColor& c)
{
    // Seven units larger than the face, so the hair stands slightly proud of the skin. The default
    // cap reaches 22 % of the way down the head; styles 1, 7 and 8 use it unchanged.
    const QPainterPath head = face_path(shape, g, 7);
    QPainterPath cap = head.intersected(above(g.top() + g.h * 0.22));
    switch (style) {
        case 0:  // bald: a little shine
            p.setPen(QPen(QColor(255, 255, 255, 70), 6, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // The shine runs from 100 to 150 degrees, on the upper left of the skull.
            p.drawArc(QRectF(g.cx - g.w * 0.3, g.top() + 10, g.w * 0.36, g.h * 0.3), 100 * 16, 50 * 16);
            return;
        case 2: {  // side part: swept low to one side
            QPainterPath sweep;
            sweep.moveTo(-50, -50);
            sweep.lineTo(300, -50);
            sweep.lineTo(300, g.top() + g.h * 0.34);
            // The curve climbs from the low right side to the parting, a quarter of the width left
            // of the middle. On the round face that is x = 128 - 39 = 89, 20 units below the top.
            sweep.cubicTo(g.cx + g.w * 0.2, g.top() + g.h * 0.18, g.cx - g.w * 0.1, g.top() + g.h * 0.2,
                          g.cx - g.w * 0.25, g.top() + g.h * 0.12);
            sweep.lineTo(-50, g.top() + g.h * 0.3);
            sweep.closeSubpath();
            cap = head.intersected(sweep);
            break;
        }
        case 3: {  // spiky
            for (int i = 0; i < 7; ++i) {
                // Seven spikes from -0.42 to +0.42 of the width, since 6 * 0.14 = 0.84. Their
                // bases lie 22 units below the top, above the cap's lower edge (37 units on the
                // shortest head), so they merge with the cap.
                const double x = g.cx - g.w * 0.42 + i * g.w * 0.14;
                QPainterPath spike;
                spike.moveTo(x - 16, g.top() + 22);
                spike.lineTo(x, g.top() - 22 + (i % 2) * 8);
                spike.lineTo(x + 16, g.top() + 22);
                spike.closeSubpath();
                cap = cap.united(spike);
            }
            break;
        }
        case 4:    // long straight: parted in the middle, framing the temples
        case 5: {  // bob: a straight fringe, framing the cheeks down to the jaw
            const double fringe = style == 5 ? g.top() + g.h * 0.3 : g.top() + g.h * 0.12;
            cap = head.intersected(above(fringe));
            QPainterPath inner;
            // The opening for the face. Its upper end is at 0.12 - 0.5 = -0.38 of the height from
            // the centre, which is 0.12 below the top: exactly the long style's fringe, so no gap
            // appears between fringe and strands. The bob's fringe comes lower and covers the top
            // of the opening.
            inner.addEllipse(QPointF(g.cx, g.cy + g.h * 0.12), g.w * (style == 5 ? 0.4 : 0.38), g.h * 0.5);
            const double low = style == 5 ? g.cy + g.h * 0.2 : g.cy + g.h * 0.05;
            // Subtracting the opening from a slightly enlarged face leaves a strand at each side,
            // cut off at low.
            cap = cap.united(face_path(shape, g, 8).subtracted(inner).intersected(above(low)));
            if (style == 4) {  // the parting
                QPainterPath part;
                // A wedge narrowing from 6 to 2 units. It ends at 0.14 of the height, just past
                // the fringe at 0.12, so it divides the hair completely.
                part.moveTo(g.cx - 3, g.top() - 10);
                part.lineTo(g.cx + 3, g.top() - 10);
                part.lineTo(g.cx + 1, g.top() + g.h * 0.14);
                part.lineTo(g.cx - 1, g.top() + g.h * 0.14);
                part.closeSubpath();
                cap = cap.subtracted(part);
            }
            break;
        }
        case 6: {  // afro: a bumpy hairline
            for (int i = 0; i < 6; ++i) {
                QPainterPath curl;
                // The curls hang below the cap's edge: on a head 168 high they reach 33.6 + 14 =
                // 47.6 units below the top, where the cap ends at 37.
                curl.addEllipse(QPointF(g.cx - g.w * 0.36 + i * g.w * 0.144, g.top() + g.h * 0.2), 16, 14);
                cap = cap.united(curl);
            }
            break;
        }
        case 9: {  // bangs down to the brows
            // The brows are already painted, so this fringe can cover them. On a head 168 high it
            // ends 55.4 units below the top, and the brows' base line is at 0.46 * 168 - 22 =
            // 55.3.
            cap = head.intersected(above(g.top() + g.h * 0.33));
            break;
        }
        default:
            break;
    }
    fill(p, cap.simplified(), c);
}

void draw_eyes(QPainter& p, int style, const QColor& iris, const geometry& g, const QColor& skin)
{
    // The glasses, the brows and the lines beside the eyes repeat this height and the 0.2 offset
    // sideways, so they must change together.
    const double y = g.cy - g.h * 0.04;
    for (int side : {-1, 1}) {
        const QPointF at(g.cx + side * g.w * 0.2, y);
        // The almond and sleepy styles leave a pen set, which would otherwise outline the second
        // eye's white and iris.
        p.setPen(Qt::NoPen);
        switch (style) {
            case 0:  // dots
                p.setBrush(QColor(0x22, 0x22, 0x22));
                p.drawEllipse(at, 7, 7);
                break;
            case 1:  // round with iris
                p.setBrush(Qt::white);
                p.drawEllipse(at, 13, 11);
                p.setBrush(iris);
                p.drawEllipse(at, 7.5, 7.5);
                p.setBrush(QColor(0x11, 0x11, 0x11));
                p.drawEllipse(at, 3.8, 3.8);
                p.setBrush(Qt::white);
                p.drawEllipse(at + QPointF(2.5, -2.5), 1.8, 1.8);
                break;
            case 2: {  // almond
                QPainterPath a;
                a.moveTo(at + QPointF(-15, 0));
                a.quadTo(at + QPointF(0, -13), at + QPointF(15, 0));
                a.quadTo(at + QPointF(0, 11), at + QPointF(-15, 0));
                fill(p, a, Qt::white);
                p.setPen(Qt::NoPen);
                p.setBrush(iris);
                p.drawEllipse(at, 6, 6);
                p.setBrush(QColor(0x11, 0x11, 0x11));
                p.drawEllipse(at, 3, 3);
                // Drawn last because the iris overhangs the lower lid: its radius is 6, while the
                // lid's curve is only 11 / 2 = 5.5 below the centre. The line, 2 wide, covers the
                // difference.
                stroke(p, a, QColor(0x33, 0x22, 0x11), 2);
                break;
            }
            default: {  // sleepy: heavy lids
                p.setBrush(Qt::white);
                p.drawEllipse(at, 13, 10);
                p.setBrush(iris);
                p.drawEllipse(at + QPointF(0, 2), 7, 7);
                p.setBrush(QColor(0x11, 0x11, 0x11));
                p.drawEllipse(at + QPointF(0, 2), 3.5, 3.5);
                p.setBrush(skin.darker(115));
                // A chord from 0 to 180 degrees is the upper half of the ellipse. Painted over the
                // iris in darkened skin, it leaves only the lower half of the eye open.
                p.drawChord(QRectF(at.x() - 14, at.y() - 11, 28, 22), 0, 180 * 16);
                p.setPen(QPen(QColor(0x33, 0x22, 0x11), 2.5));
                p.drawLine(at + QPointF(-14, 0), at + QPointF(14, 0));
                break;
            }
        }
    }
}

void draw_brows(QPainter& p, int style, const geometry& g, const QColor& c)
{
    // 22 units above the eye line, whatever the head's size.
    const double y = g.cy - g.h * 0.04 - 22;
    for (int side : {-1, 1}) {
        const double x = g.cx + side * g.w * 0.2;
        QPainterPath b;
        switch (style) {
            case 0:  // thin straight
                b.moveTo(x - 14, y);
                b.lineTo(x + 14, y);
                stroke(p, b, c, 3);
                break;
            case 1:  // thick
                b.moveTo(x - 15, y);
                b.lineTo(x + 15, y);
                stroke(p, b, c, 8);
                break;
            case 2:  // arched
                b.moveTo(x - 15, y + 4);
                b.quadTo(x, y - 10, x + 15, y + 4);
                stroke(p, b, c, 4.5);
                break;
            default:  // angled: inner ends lower
                b.moveTo(x - side * 15, y - 5);
                b.lineTo(x + side * 15, y + 5);
                stroke(p, b, c, 5);
                break;
        }
    }
}

void draw_nose(QPainter& p, int style, const geometry& g, const QColor& skin)
{
    const QColor shade = skin.darker(135);
    // Shades are derived from the skin, as darker() with a factor above 100 darkens a colour, so
    // the nose shows on each skin tone.
    const double x = g.cx, y = g.cy + g.h * 0.1;
    QPainterPath n;
    switch (style) {
        case 0:  // small curve
            n.moveTo(x - 8, y);
            n.quadTo(x, y + 9, x + 8, y);
            stroke(p, n, shade, 3.5);
            break;
        case 1:  // long
            n.moveTo(x + 2, y - 30);
            n.lineTo(x - 6, y + 4);
            n.quadTo(x + 2, y + 9, x + 9, y + 2);
            stroke(p, n, shade, 3.5);
            break;
        case 2:  // button
            p.setPen(Qt::NoPen);
            p.setBrush(skin.darker(118));
            p.drawEllipse(QPointF(x, y), 9, 8);
            break;
        default:  // wide with nostrils
            n.moveTo(x - 16, y + 2);
            n.quadTo(x, y + 14, x + 16, y + 2);
            stroke(p, n, shade, 3.5);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawEllipse(QPointF(x - 7, y + 3), 3, 2.2);
            p.drawEllipse(QPointF(x + 7, y + 3), 3, 2.2);
            break;
    }
}

void draw_mouth(QPainter& p, int style, const geometry& g)
{
    const QColor lips(0x9E, 0x2A, 0x2B);
    // draw_facial_hair() repeats this height to leave room for the lips and to place the
    // moustache; keep the two equal.
    const double x = g.cx, y = g.cy + g.h * 0.26;
    QPainterPath m;
    switch (style) {
        case 0:  // smile
            m.moveTo(x - 22, y - 4);
            m.quadTo(x, y + 14, x + 22, y - 4);
            stroke(p, m, lips, 4.5);
            break;
        case 1: {  // grin with teeth
            m.moveTo(x - 26, y - 6);
            // A quadratic curve reaches only halfway to its control point. In the middle the upper
            // edge is therefore at y - 4 and the lower one at y + 10, which leaves 14 units of
            // teeth.
            m.quadTo(x, y - 2, x + 26, y - 6);
            m.quadTo(x, y + 26, x - 26, y - 6);
            fill(p, m, Qt::white);
            stroke(p, m, lips, 3.5);
            break;
        }
        case 2:  // straight
            m.moveTo(x - 18, y);
            m.lineTo(x + 18, y);
            stroke(p, m, lips, 4.5);
            break;
        case 3:  // open "O"
            m.addEllipse(QPointF(x, y + 2), 10, 12);
            fill(p, m, QColor(0x5A, 0x14, 0x14));
            stroke(p, m, lips, 3);
            break;
        default:  // smirk
            m.moveTo(x - 20, y + 2);
            m.quadTo(x + 4, y + 6, x + 22, y - 8);
            stroke(p, m, lips, 4.5);
            break;
    }
}

// Painted before the mouth, so the lips stay on top. Style 1 is the moustache alone, 2 the beard
// with the moustache, 3 the goatee alone.
void draw_facial_hair(QPainter& p, int style, int shape, const geometry& g, const QColor& c)
{
    if (style == 0)
        return;
    const double mouth_y = g.cy + g.h * 0.26;
    if (style == 2) {  // full beard over the jaw
        // The jaw is the enlarged face without its upper part, and an oval around the mouth is cut
        // out so that skin shows about the lips.
        QPainterPath jaw = face_path(shape, g, 3).subtracted(above(g.cy + g.h * 0.1));
        QPainterPath mouth;
        mouth.addEllipse(QPointF(g.cx, mouth_y + 2), 28, 15);
        fill(p, jaw.subtracted(mouth), c);
    } else if (style == 3) {  // goatee
        QPainterPath goatee;
        goatee.addEllipse(QPointF(g.cx, g.cy + g.h * 0.43), 18, 16);
        // The oval runs past the chin and has to be clipped: on a head 168 high it reaches 72.2 +
        // 16 = 88.2 below the centre, while the chin is at 84.
        fill(p, goatee.intersected(face_path(shape, g, 2)), c);
    }
    if (style == 1 || style == 2) {  // moustache
        QPainterPath m;
        m.moveTo(g.cx - 26, mouth_y - 6);
        m.quadTo(g.cx - 12, mouth_y - 22, g.cx, mouth_y - 13);
        m.quadTo(g.cx + 12, mouth_y - 22, g.cx + 26, mouth_y - 6);
        m.quadTo(g.cx, mouth_y - 12, g.cx - 26, mouth_y - 6);
        fill(p, m, c);
    }
}

void draw_glasses(QPainter& p, int style, const geometry& g)
{
    if (style == 0)
        return;
    const double y = g.cy - g.h * 0.04;
    const double dx = g.w * 0.2;
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 4));
    // Almost transparent white, because the lenses are painted over the finished eyes.
    p.setBrush(QColor(255, 255, 255, 40));
    for (int side : {-1, 1}) {
        const QPointF at(g.cx + side * dx, y);
        if (style == 1)
            p.drawEllipse(at, 19, 19);
        else
            p.drawRoundedRect(QRectF(at.x() - 21, at.y() - 15, 42, 30), 6, 6);
    }
    // The bridge joins the inner rims, so it needs half the lens width. It exists only while 0.2 *
    // w exceeds 21, that is, on heads wider than 105; the narrowest here is 132, leaving 10.8
    // units between rectangular lenses.
    const double inner = style == 1 ? 19 : 21;
    p.drawLine(QPointF(g.cx - dx + inner, y), QPointF(g.cx + dx - inner, y));
}

void draw_cheeks(QPainter& p, int style, const geometry& g)
{
    p.setPen(Qt::NoPen);
    if (style == 1) {  // blush
        p.setBrush(QColor(255, 110, 110, 80));
        for (int side : {-1, 1})
            p.drawEllipse(QPointF(g.cx + side * g.w * 0.28, g.cy + g.h * 0.13), 16, 10);
    } else if (style == 2) {  // freckles
        p.setBrush(QColor(0x8B, 0x5A, 0x2B, 170));
        for (int side : {-1, 1})
            for (const QPointF d : {QPointF(-7, -3), QPointF(0, 3), QPointF(7, -2), QPointF(3, -8)})
                p.drawEllipse(QPointF(g.cx + side * g.w * 0.26, g.cy + g.h * 0.1) + d, 2.2, 2.2);
    }
}

// The neckline: a V, a round neck, a shirt collar or a turtleneck.
void draw_collar(QPainter& p, int style, const geometry& g, const QColor& neck, const QColor& shirt)
{
    // Heights are absolute because the shoulders are too. The openings are painted in the neck's
    // colour over the shirt and so look like bare skin.
    QPainterPath c;
    switch (style) {
        case 0:
            c.moveTo(g.cx - 26, 220);
            c.lineTo(g.cx, 250);
            c.lineTo(g.cx + 26, 220);
            c.closeSubpath();
            fill(p, c, neck);
            break;
        case 1:
            c.addEllipse(QPointF(g.cx, 216), 30, 14);
            fill(p, c, neck);
            break;
        case 2:
            c.moveTo(g.cx - 24, 218);
            c.lineTo(g.cx, 240);
            c.lineTo(g.cx + 24, 218);
            c.closeSubpath();
            fill(p, c, neck);
            for (int side : {-1, 1}) {
                QPainterPath flap;
                flap.moveTo(g.cx + side * 28, 210);
                flap.lineTo(g.cx + side * 2, 242);
                flap.lineTo(g.cx + side * 40, 236);
                flap.closeSubpath();
                fill(p, flap, Qt::white);
                stroke(p, flap, QColor(0xB0, 0xB6, 0xBE), 1.5);
            }
            break;
        default:
            // Covers the lower neck. Its upper edge at 196 disappears behind the chin, which is
            // painted later and reaches down to 202 or more.
            c.addRoundedRect(QRectF(g.cx - 34, 196, 68, 36), 12, 12);
            fill(p, c, shirt.darker(125));
            for (int i = 1; i < 4; ++i) {
                QPainterPath fold;
                fold.moveTo(g.cx - 30, 196 + i * 9);
                fold.lineTo(g.cx + 30, 196 + i * 9);
                stroke(p, fold, shirt.darker(150), 1.5);
            }
            break;
    }
}

// Ears: round, large and standing out, or small.
void draw_ears(QPainter& p, int style, const geometry& g, const QColor& c)
{
    // The face is painted over the inner part of the ears. Beyond the head's widest line they
    // stick out by 2 + 11 = 13 units for style 0, 25 for the large and 8 for the small ones.
    for (int side : {-1, 1}) {
        QPainterPath ear;
        if (style == 1)
            ear.addEllipse(QPointF(g.cx + side * (g.w / 2 + 9), g.cy), 16, 24);
        else if (style == 2)
            ear.addEllipse(QPointF(g.cx + side * (g.w / 2 + 1), g.cy + 6), 7, 11);
        else
            ear.addEllipse(QPointF(g.cx + side * (g.w / 2 + 2), g.cy + 4), 11, 17);
        fill(p, ear, c);
        if (style == 1) {
            QPainterPath inner;
            inner.addEllipse(QPointF(g.cx + side * (g.w / 2 + 10), g.cy), 7, 13);
            stroke(p, inner, c.darker(125), 2);
        }
    }
}

// Lines of age: none, a lined forehead, or that with lines beside the eyes and the mouth.
void draw_age_lines(QPainter& p, int style, const geometry& g, const QColor& c)
{
    if (style == 0)
        return;
    for (int i = 0; i < 3; ++i) {
        QPainterPath line;
        const double y = g.top() + g.h * 0.2 + i * 8;
        // Each line is 4 units shorter at both ends than the one above: 60, 52 and 44 wide.
        // hair_front() is painted later, so a low fringe covers them.
        line.moveTo(g.cx - 30 + i * 4, y + 3);
        line.quadTo(g.cx, y - 3, g.cx + 30 - i * 4, y + 3);
        stroke(p, line, c, 2);
    }
    if (style < 2)
        return;
    for (int side : {-1, 1}) {
        QPainterPath fold;
        fold.moveTo(g.cx + side * 18, g.cy + g.h * 0.14);
        fold.quadTo(g.cx + side * 34, g.cy + g.h * 0.24, g.cx + side * 30, g.cy + g.h * 0.33);
        stroke(p, fold, c, 2.2);
        // 20 units outwards from the eye's centre, clear of the widest eye, whose corner is at 15.
        // The three lines fan out from there, as their ends are spread by 8 units and their starts
        // by 5.
        const double ex = g.cx + side * (g.w * 0.2 + 20);
        for (int k = -1; k <= 1; ++k) {
            QPainterPath crow;
            crow.moveTo(ex, g.cy - g.h * 0.04 + k * 5);
            crow.lineTo(ex + side * 8, g.cy - g.h * 0.04 + k * 8);
            stroke(p, crow, c, 1.6);
        }
    }
}

}  // namespace

// With count zero or less the set stays empty. The same arguments give the same faces in the same
// order.
face_set::face_set(int count, double min_distance)
{
    std::mt19937 rng(20240535u);
    std::vector<picture_signature> pictures;
    for (int tries = 0; int(faces_.size()) < count; ++tries) {
        // The limit counts kept and rejected candidates alike. It ends the search with an
        // exception when the demands cannot be met, for example with a min_distance set too high,
        // instead of looping forever.
        if (tries > 200 * count)
            throw std::runtime_error("only " + std::to_string(faces_.size()) + " faces are far enough apart");
        features f{};
        for (int i = 0; i < feature_count; ++i)
            f[size_t(i)] = draw_feature(rng, i);
        bool distinct = true;
        for (const features& o : faces_) {
            int first = 0, all = 0;
            for (int i = 0; i < feature_count; ++i) {
                if (f[size_t(i)] != o[size_t(i)]) {
                    ++all;
                    if (i < seen_first)
                        ++first;
                }
            }
            // all includes first, so both limits must hold: faces differing in three of the first
            // features and one other have all = 4 and are too similar.
            if (first < differ_first || all < differ_all) {
                distinct = false;
                break;
            }
        }
        if (!distinct)
            continue;
        // The face goes in before its picture is checked because draw() looks it up by index. If
        // the picture turns out too close, pop_back() below takes it out again.
        faces_.push_back(f);
        if (min_distance <= 0)
            continue;
        // Differing features need not show: dot eyes, for example, are drawn without the iris
        // colour. The pictures are therefore compared as well. pictures holds one signature for
        // each face accepted so far, so the new face is not compared with itself.
        const picture_signature s = picture_signature::of(draw(int(faces_.size()) - 1, compared_size), Qt::white);
        for (size_t i = 0; distinct && i < pictures.size(); ++i)
            distinct = s.distance(pictures[i]) >= min_distance;
        if (distinct)
            pictures.push_back(s);
        else
            faces_.pop_back();
    }
}

// index must lie between 0 and size() - 1, as at() does not check it, and size must be positive.
QImage face_set::draw(int index, int size) const
{
    const features& f = at(index);
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates are in 256 units: at size 128 everything is drawn at half
    // scale.
    p.scale(size / 256.0, size / 256.0);

    // A ground close enough to white that only the face and its clothes count as the picture.
    QRadialGradient bg(QPointF(128, 96), 200);
    bg.setColorAt(0, QColor(0xFC, 0xFD, 0xFE));
    bg.setColorAt(1, QColor(0xEA, 0xEF, 0xF4));
    // A new QImage has undefined contents, so this fill must cover the whole picture.
    p.fillRect(QRectF(0, 0, 256, 256), bg);

    const geometry g = face_geometry(f[shape]);
    const QColor skin_c = skins[f[skin]], hair_c = hairs[f[hair_colour]];

    // Shoulders and neck.
    QPainterPath body;
    body.addEllipse(QRectF(30, 214, 196, 110));
    fill(p, body, shirts[f[shirt]]);
    QPainterPath neck;
    // The neck starts inside the face, which hides its upper end, and must reach below the
    // shoulders' top at 214. On the round head it ends at 118 + 50.4 + 56 = 224.4.
    neck.addRoundedRect(QRectF(g.cx - 22, g.cy + g.h * 0.3, 44, 56), 10, 10);
    fill(p, neck, skin_c.darker(112));
    draw_collar(p, f[collar], g, skin_c.darker(112), shirts[f[shirt]]);

    hair_back(p, f[hair_style], g, hair_c);
    draw_ears(p, f[ears], g, skin_c.darker(106));
    const QPainterPath face = face_path(f[shape], g);
    fill(p, face, skin_c);
    stroke(p, face, skin_c.darker(125), 2);
    draw_age_lines(p, f[age_lines], g, skin_c.darker(128));
    draw_cheeks(p, f[cheeks], g);
    draw_facial_hair(p, f[facial_hair], f[shape], g, hair_c);
    draw_eyes(p, f[eyes], irises[f[eye_colour]], g, skin_c);
    // Bald faces still have a hair colour, used for the brows and the beard.
    draw_brows(p, f[brows], g, f[hair_style] == 0 ? hair_c.darker(110) : hair_c);
    draw_nose(p, f[nose], g, skin_c);
    draw_mouth(p, f[mouth], g);
    // The front hair follows the features so that a fringe can fall over the forehead, and the
    // glasses follow the hair so that their frames stay whole.
    hair_front(p, f[hair_style], f[shape], g, hair_c);
    draw_glasses(p, f[glasses], g);
    if (f[earrings]) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE6, 0xB8, 0x22));
        for (int side : {-1, 1})
            p.drawEllipse(QPointF(g.cx + side * (g.w / 2 + 3), g.cy + 24), 5, 5);
    }
    return img;
}

}  // namespace qv::tools
