/*
 * Paints the category pictures, which are playing cards, dice, people and tools, and saves them as
 * JPEG files. write() numbers each set from 1 and hands the number to that set's painter, which
 * uses it to pick symbols, colours and tilt, mostly from static tables indexed by n - 1; the
 * counts in category_set must therefore not exceed those tables. files() gives the same names in
 * the same order without painting, so the name patterns in both must change together. A picture
 * that cannot be saved, or an emoji that leaves too little ink, throws and ends the run.
 */
#include "category_set.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <stdexcept>

#include "fonts.h"

namespace qv::tools {

namespace {

// Pictures are square with this side. Card faces, dice and emoji use fixed pixel sizes, so
// changing it moves their centres but does not scale them.
constexpr int size = category_set::picture_size;

void save(const QImage& img, const QString& dir, const QString& name)
{
    // The format is given explicitly, so the file's suffix has no say in it. The folder is not
    // created here; if it is missing, the save fails and this throws.
    if (!img.save(QDir(dir).filePath(name), "JPG", 90))
        throw std::runtime_error("cannot write " + name.toStdString());
}

QImage canvas(QColor ground)
{
    // This format carries no alpha, which suits JPEG, as that stores no transparency.
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(ground);
    return img;
}

// ---- playing cards: a white card on green baize ----

QPainterPath suit_path(int suit, QPointF c, double s)
{
    // Suits 0 to 2 are spade, heart and club, and any other number gives a diamond. The shape is
    // built round c and stays within s of it on each side, so s acts as half the size.
    QPainterPath path;
    switch (suit) {
        case 0: {  // spade: an upside-down heart with a stem
            path.moveTo(c.x(), c.y() - s);
            path.cubicTo(c.x() + s * 0.2, c.y() - s * 0.6, c.x() + s * 1.05, c.y() - s * 0.2, c.x() + s * 0.75,
                         c.y() + s * 0.35);
            path.cubicTo(c.x() + s * 0.5, c.y() + s * 0.7, c.x() + s * 0.12, c.y() + s * 0.5, c.x(), c.y() + s * 0.25);
            path.cubicTo(c.x() - s * 0.12, c.y() + s * 0.5, c.x() - s * 0.5, c.y() + s * 0.7, c.x() - s * 0.75,
                         c.y() + s * 0.35);
            path.cubicTo(c.x() - s * 1.05, c.y() - s * 0.2, c.x() - s * 0.2, c.y() - s * 0.6, c.x(), c.y() - s);
            path.moveTo(c.x(), c.y() + s * 0.2);
            path.lineTo(c.x() + s * 0.35, c.y() + s);
            path.lineTo(c.x() - s * 0.35, c.y() + s);
            path.closeSubpath();
            break;
        }
        case 1:  // heart
            path.moveTo(c.x(), c.y() + s * 0.95);
            // The left half runs from the bottom tip up to the notch, and the next curve mirrors
            // it back to the tip.
            path.cubicTo(c.x() - s * 1.6, c.y() - s * 0.1, c.x() - s * 0.8, c.y() - s * 1.25, c.x(), c.y() - s * 0.5);
            path.cubicTo(c.x() + s * 0.8, c.y() - s * 1.25, c.x() + s * 1.6, c.y() - s * 0.1, c.x(), c.y() + s * 0.95);
            break;
        case 2:  // club: three balls and a stem
            path.addEllipse(QPointF(c.x(), c.y() - s * 0.45), s * 0.45, s * 0.45);
            path.addEllipse(QPointF(c.x() - s * 0.5, c.y() + s * 0.15), s * 0.45, s * 0.45);
            path.addEllipse(QPointF(c.x() + s * 0.5, c.y() + s * 0.15), s * 0.45, s * 0.45);
            path.moveTo(c.x(), c.y());
            path.lineTo(c.x() + s * 0.35, c.y() + s);
            path.lineTo(c.x() - s * 0.35, c.y() + s);
            path.closeSubpath();
            // Merges the balls and the stem into one outline. The path's default odd-even fill
            // would leave the areas covered by two of them unpainted.
            path = path.simplified();
            break;
        default:  // diamond
            path.moveTo(c.x(), c.y() - s);
            path.lineTo(c.x() + s * 0.7, c.y());
            path.lineTo(c.x(), c.y() + s);
            path.lineTo(c.x() - s * 0.7, c.y());
            path.closeSubpath();
            break;
    }
    return path;
}

QImage card(int n)
{
    static const char* ranks[] = {"A", "K", "Q", "J", "10", "9", "8", "7", "6", "5", "4", "3"};
    // The suits cycle while the ranks fall: 1 is the ace of spades, 2 the king of hearts, 3 the
    // queen of clubs, 4 the jack of diamonds and 5 the ten of spades. Odd suits are the red ones.
    const int suit = (n - 1) % 4;
    const QColor ink = suit % 2 ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x21, 0x21, 0x21);
    QImage img = canvas(QColor(0x1B, 0x5E, 0x20));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient felt(QPointF(size / 2.0, size / 2.0), size * 0.7);
    felt.setColorAt(0, QColor(0x2E, 0x7D, 0x32));
    felt.setColorAt(1, QColor(0x1B, 0x5E, 0x20));
    p.fillRect(img.rect(), felt);
    p.translate(size / 2.0, size / 2.0);
    // Odd cards lean left and even ones right, by 4, 6 or 8 degrees: card 1 gets -6, card 2 gets 8
    // and card 3 gets -4. The origin now lies at the card's centre, and the coordinates below
    // count from there.
    p.rotate((n % 2 ? -1 : 1) * (4 + n % 3 * 2));
    const QRectF face(-76, -104, 152, 208);
    p.setPen(Qt::NoPen);
    // The shadow goes first, so that the card covers all but its shifted edge.
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(face.translated(5, 6), 14, 14);
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(face, 14, 14);
    p.setPen(ink);
    p.setFont(fonts::sans_bold(34));
    const QString rank = QString::fromLatin1(ranks[n - 1]);
    p.drawText(QRectF(face.left() + 8, face.top() + 4, 60, 40), Qt::AlignLeft | Qt::AlignTop, rank);
    p.fillPath(suit_path(suit, QPointF(face.left() + 24, face.top() + 58), 12), ink);
    // Half a turn about the centre puts the same rank and suit upside down in the opposite corner
    // with unchanged coordinates. The restore is needed so that the middle of the card is drawn
    // upright.
    p.save();
    p.rotate(180);
    p.drawText(QRectF(face.left() + 8, face.top() + 4, 60, 40), Qt::AlignLeft | Qt::AlignTop, rank);
    p.fillPath(suit_path(suit, QPointF(face.left() + 24, face.top() + 58), 12), ink);
    p.restore();
    if (n == 1) {
        p.fillPath(suit_path(suit, QPointF(0, 4), 52), ink);
    } else if (n <= 4) {
        // A face card: a framed panel in the card's colours with its letter.
        const QRectF panel(-44, -62, 88, 128);
        p.setPen(QPen(ink, 4));
        // Only the queen, card 3, is odd here; the king and the jack get the blue panel.
        p.setBrush(n % 2 ? QColor(0xFF, 0xE0, 0x82) : QColor(0xBB, 0xDE, 0xFB));
        p.drawRect(panel);
        p.setFont(fonts::sans_bold(70));
        // The letter's box runs from -72 to 36, which centres it at -18 and leaves room for the
        // suit mark at 38.
        p.drawText(panel.adjusted(0, -10, 0, -30), Qt::AlignCenter, rank);
        p.fillPath(suit_path(suit, QPointF(0, 38), 16), ink);
    } else {
        // The pips of a number card where cards have them.
        const int pips = rank.toInt();
        // Ordered by pip count, starting at three. Positions run from -1 to 1 both ways and are
        // scaled to 26 across and 60 down when drawn.
        static const QList<QList<QPointF>> layouts = {
            {{0, -1}, {0, 0}, {0, 1}},
            {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
            {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
            {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
            {{-1, -1}, {1, -1}, {0, -0.5}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
            {{-1, -1}, {1, -1}, {0, -0.5}, {-1, 0}, {1, 0}, {0, 0.5}, {-1, 1}, {1, 1}},
            {{-1, -1}, {1, -1}, {-1, -1 / 3.0}, {1, -1 / 3.0}, {0, 0}, {-1, 1 / 3.0}, {1, 1 / 3.0}, {-1, 1}, {1, 1}},
            {{-1, -1},
             {1, -1},
             {0, -2 / 3.0},
             {-1, -1 / 3.0},
             {1, -1 / 3.0},
             {-1, 1 / 3.0},
             {1, 1 / 3.0},
             {0, 2 / 3.0},
             {-1, 1},
             {1, 1}},
        };
        // This branch sees cards 5 to 12, whose ranks are numbers from 10 down to 3, so the index
        // runs from 7 to 0. Above six pips the rows stand 30 or less apart instead of 60, hence
        // the smaller marks.
        for (const QPointF& q : layouts.at(pips - 3))
            p.fillPath(suit_path(suit, QPointF(q.x() * 26, q.y() * 60), pips > 6 ? 11 : 14), ink);
    }
    return img;
}

// ---- dice: one or two dice on a wooden table ----

void die(QPainter& p, QPointF c, double side, double angle, int pips, QColor body, QColor pip)
{
    // The die is drawn round its own centre, in fractions of its side. Without the matching
    // restore, the second die of a pair would be placed relative to the first.
    p.save();
    p.translate(c);
    p.rotate(angle);
    const QRectF face(-side / 2, -side / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRoundedRect(face.translated(side * 0.08, side * 0.1), side * 0.18, side * 0.18);
    // A darker copy, shifted by a twentieth of the side, shows past the face as the die's
    // thickness.
    p.setBrush(body.darker(130));
    p.drawRoundedRect(face.translated(side * 0.05, side * 0.05), side * 0.18, side * 0.18);
    p.setPen(QPen(body.darker(160), 3));
    p.setBrush(body);
    p.drawRoundedRect(face, side * 0.18, side * 0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(pip);
    const double lo = -side * 0.27, hi = side * 0.27, r = side * 0.09;
    // Pips add up in layers: odd counts get the centre, two and more one diagonal, four and more
    // the other, and six the middle of both sides. Five is thus the centre plus both diagonals.
    QList<QPointF> at;
    if (pips % 2)
        at << QPointF(0, 0);
    if (pips >= 2)
        at << QPointF(lo, lo) << QPointF(hi, hi);
    if (pips >= 4)
        at << QPointF(hi, lo) << QPointF(lo, hi);
    if (pips == 6)
        at << QPointF(lo, 0) << QPointF(hi, 0);
    for (const QPointF& q : at)
        p.drawEllipse(q, r, r);
    p.restore();
}

QImage dice(int n)
{
    struct look {
        QColor body, pip;
    };
    static const look looks[] = {
        {QColor(0xFA, 0xFA, 0xFA), QColor(0x21, 0x21, 0x21)},
        {QColor(0xD3, 0x2F, 0x2F), Qt::white},
        {QColor(0x19, 0x76, 0xD2), Qt::white},
        {QColor(0x38, 0x8E, 0x3C), Qt::white},
        {QColor(0x21, 0x21, 0x21), Qt::white},
        {QColor(0xFB, 0xC0, 0x2D), QColor(0x21, 0x21, 0x21)},
        {QColor(0x7B, 0x1F, 0xA2), Qt::white},
        {QColor(0xF5, 0x7C, 0x00), Qt::white},
        {QColor(0xFA, 0xFA, 0xFA), QColor(0xC6, 0x28, 0x28)},
        {QColor(0x00, 0x83, 0x8F), Qt::white},
        {QColor(0xEC, 0x40, 0x7A), Qt::white},
    };
    QImage img = canvas(QColor(0xC8, 0x9F, 0x6E));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xB0, 0x87, 0x58), 3));
    // The grain lines slope, ending 10 lower on the right than they start.
    for (int y = 18; y < size; y += 34)
        p.drawLine(QPointF(0, y), QPointF(size, y + 10));
    const look& l = looks[n - 1];
    if (n <= 6) {
        // Pictures 1 to 6 show one die with n pips. The tilt grows with n and changes side: 8
        // degrees for 1, -10 for 2.
        die(p, QPointF(size / 2.0, size / 2.0), 150, (n % 2 ? 1 : -1) * (6 + n * 2), n, l.body, l.pip);
    } else {
        static const int pairs[][2] = {{6, 1}, {3, 5}, {2, 4}, {5, 5}, {4, 6}};
        // Pictures from 7 on show a pair, so this table starts at n - 7. The dice turn opposite
        // ways, -19 and 17 degrees for 7, and the second lies on top where they overlap.
        const int* pr = pairs[n - 7];
        die(p, QPointF(84, 100), 104, -12 - n, pr[0], l.body, l.pip);
        die(p, QPointF(170, 160), 104, 10 + n, pr[1], l.body, l.pip);
    }
    return img;
}

// ---- emoji portraits and tools ----

QImage emoji_on(const QString& text, QImage img, double pixel_size, QPointF centre)
{
    // The emoji is drawn on a transparent layer of its own, so that its ink can be measured before
    // it is laid over the backdrop.
    QImage glyph(size, size, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixels are read.
        QPainter g(&glyph);
        g.setFont(fonts::emoji(pixel_size));
        g.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
    }
    // Samples every fourth pixel both ways, one in sixteen. Fewer than 200 mostly opaque samples,
    // about 3200 pixels, counts as no picture, and throwing keeps an empty backdrop from being
    // saved as a finished file.
    int inked = 0;
    for (int y = 0; y < size; y += 4)
        for (int x = 0; x < size; x += 4)
            inked += qAlpha(glyph.pixel(x, y)) > 128;
    if (inked < 200)
        throw std::runtime_error("the emoji font draws no picture for a category picture");
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The emoji sits in the middle of its layer, so shifting the layer by centre minus half the
    // size brings it to centre. For the middle of the picture the shift is zero.
    p.drawImage(QPointF(centre.x() - size / 2.0, centre.y() - size / 2.0), glyph);
    return img;
}

QString code(char32_t c, char32_t tone = 0)
{
    // Code points above 0xFFFF become two UTF-16 units here. The tone must directly follow its
    // base character to be drawn as one emoji; zero means no tone.
    QString s = QString::fromUcs4(&c, 1);
    if (tone)
        s += QString::fromUcs4(&tone, 1);
    return s;
}

QImage person(int n)
{
    struct who {
        char32_t c;
        char32_t tone;
    };
    static const who people[] = {
        {0x1F469, 0x1F3FB}, {0x1F468, 0x1F3FE}, {0x1F467, 0x1F3FC}, {0x1F466, 0x1F3FF}, {0x1F474, 0x1F3FD},
        {0x1F475, 0x1F3FB}, {0x1F9D4, 0x1F3FC}, {0x1F471, 0x1F3FD}, {0x1F476, 0x1F3FE}, {0x1F46E, 0x1F3FB},
        {0x1F477, 0x1F3FD}, {0x1F473, 0x1F3FF}, {0x1F9D5, 0x1F3FD}, {0x1F478, 0x1F3FC},
    };
    // A photo backdrop: a soft gradient whose hue moves from picture to picture.
    QImage img = canvas(Qt::white);
    {
        QPainter p(&img);
        // Both ends share one hue, and the lower one is stronger and darker. Steps of 47 degrees
        // wrap at 360: picture 7 gets 329 and picture 8 gets 16.
        const QColor top = QColor::fromHsv((n * 47) % 360, 40, 245), bottom = QColor::fromHsv((n * 47) % 360, 70, 200);
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(img.rect(), g);
    }
    const who& w = people[n - 1];
    return emoji_on(code(w.c, w.tone), img, 176, QPointF(size / 2.0, size / 2.0));
}

QImage tool(int n)
{
    static const char32_t tools[] = {0x1F528, 0x1FA9B, 0x1F527, 0x1FA9A, 0x1FA93, 0x26CF,
                                     0x1F5DC, 0x1F529, 0x1F4CF, 0x2702,  0x1F9F0, 0x1F58C};
    // A pegboard: light board, a grid of holes.
    QImage img = canvas(QColor(0xE8, 0xD5, 0xB0));
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x9C, 0x82, 0x5E));
        // Starting at half the spacing of 28 leaves half a gap at the top and left edges.
        for (int y = 14; y < size; y += 28)
            for (int x = 14; x < size; x += 28)
                p.drawEllipse(QPointF(x, y), 3.5, 3.5);
    }
    QString text = code(tools[n - 1]);
    // Applies to the entries 0x26CF and 0x2702. The selector has to come right after the character
    // it changes.
    if (tools[n - 1] < 0x10000)
        text += QChar(0xFE0F);  // the picture, not the text glyph
    return emoji_on(text, img, 150, QPointF(size / 2.0, size / 2.0));
}

}  // namespace

QStringList category_set::files()
{
    QStringList out;
    for (int n = 1; n <= card_count; ++n)
        out << QStringLiteral("category_cards%1.jpg").arg(n);
    for (int n = 1; n <= dice_count; ++n)
        out << QStringLiteral("category_dice%1.jpg").arg(n);
    for (int n = 1; n <= people_count; ++n)
        out << QStringLiteral("category_people%1.jpg").arg(n);
    // Tool names have no underscore after "category", unlike the other three sets; write() spells
    // them the same way.
    for (int n = 1; n <= tool_count; ++n)
        out << QStringLiteral("categorytools%1.jpg").arg(n);
    return out;
}

// The folder must already exist, and drawing text with Qt needs a running QGuiApplication. The
// emoji sets come last, so if the emoji font is missing, the cards and dice are already on disk
// when this throws.
void category_set::write(const QString& dir)
{
    for (int n = 1; n <= card_count; ++n)
        save(card(n), dir, QStringLiteral("category_cards%1.jpg").arg(n));
    for (int n = 1; n <= dice_count; ++n)
        save(dice(n), dir, QStringLiteral("category_dice%1.jpg").arg(n));
    for (int n = 1; n <= people_count; ++n)
        save(person(n), dir, QStringLiteral("category_people%1.jpg").arg(n));
    for (int n = 1; n <= tool_count; ++n)
        save(tool(n), dir, QStringLiteral("categorytools%1.jpg").arg(n));
}

}  // namespace qv::tools
