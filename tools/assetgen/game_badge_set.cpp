/*
 * Paints round badges from a table of games and saves them as PNG files, plus one title picture.
 * For each row a painter lays down the badge, then the emblem, then the level disc, each over the
 * last, on a clear canvas. Rows with a level are painted twice, the second time with only the
 * digit flipped. The emblems and digits are text, so the fonts must be loaded before write() runs;
 * files() reads the table alone and needs none. Both walk the same table with the same level test,
 * which keeps the listed names and the written files in step.
 */
#include "game_badge_set.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "fonts.h"

namespace qv::tools {

namespace {

// Side of a badge in pixels. Positions and pen widths below are fractions of it, so the drawing
// scales when it changes.
constexpr int size = 240;

// What a picture shows in its badge.
enum class emblem { glyph, text, flanker_arrows, mirrored_digit, dot_path, colour_word };

// One row of the table. The mark stays empty for the arrows and the dot path, which draw_emblem
// builds without it; a level above 0 adds the disc and a second, "_rtl" file.
struct game_picture {
    const char* file;  // the catalogue's picture name: the score key in lower case
    QRgb colour;       // the game's colour (catalogue "gamecolor")
    emblem kind;
    QString mark;  // a Font Awesome 4.7 glyph, or the text drawn
    int level;     // 1 or 2 for a game whose name carries its level, else 0
};

// Lightens for a factor of 1 or more, else darkens. Qt takes percentages, and darker() divides by
// its own, hence the inverse: 1.35 becomes lighter(135), while 0.78 becomes darker(128), from 100
// / 0.78 cut to a whole number.
QColor shade(QRgb c, double factor)
{
    QColor q(c);
    return factor >= 1 ? q.lighter(int(factor * 100)) : q.darker(int(100 / factor));
}

// A round badge in the game's colour with a white ring.
void badge(QPainter& p, QRgb colour)
{
    // The inset leaves room for the ring, whose pen is centred on the edge: the circle starts at
    // 9.6, the pen is 8.4 wide, so the ring's outer side lies at 5.4, inside the canvas.
    const QRectF r(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, shade(colour, 1.35));
    fill.setColorAt(1, shade(colour, 0.78));
    p.setPen(QPen(QColor(255, 255, 255, 235), size * 0.035));
    p.setBrush(fill);
    p.drawEllipse(r);
    // A soft light on the upper half.
    QRadialGradient light(QPointF(size * 0.42, size * 0.28), size * 0.42);
    light.setColorAt(0, QColor(255, 255, 255, 70));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    // Drawn 4.8 further in than the badge, at 14.4, just past the ring's inner side at 13.8, so
    // the light does not tint the ring.
    p.drawEllipse(r.adjusted(size * 0.02, size * 0.02, -size * 0.02, -size * 0.02));
}

// White text with a soft shadow, centred in r.
void shadowed_text(QPainter& p, const QRectF& r, const QFont& font, const QString& text, QColor colour = Qt::white)
{
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 70));
    // The shadow goes first, about 3 pixels right and 4 down, so that the text covers all but its
    // edge.
    p.drawText(r.translated(size * 0.012, size * 0.016), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

void draw_emblem(QPainter& p, const game_picture& g)
{
    const QRectF inner(size * 0.16, size * 0.16, size * 0.68, size * 0.68);
    switch (g.kind) {
        case emblem::glyph:
            shadowed_text(p, inner, fonts::awesome(size * 0.40), g.mark);
            break;
        case emblem::text:
            shadowed_text(p, inner, fonts::sans_bold(size * 0.30), g.mark);
            break;
        case emblem::flanker_arrows: {
            // Four arrows one way, the centre one the other way.
            const QString left(QChar(0xf060)), right(QChar(0xf061));
            // Five cells of 36 pixels centred on the badge: i = 0 starts at 120 - 2.5 * 36 = 30
            // and i = 4 ends at 210, which puts the odd arrow, i = 2, at 102 to 138, right in the
            // middle.
            const qreal w = size * 0.15;
            for (int i = 0; i < 5; ++i) {
                const QRectF cell(size * 0.5 + (i - 2.5) * w, size * 0.36, w, size * 0.28);
                shadowed_text(p, cell, fonts::awesome(size * 0.135), i == 2 ? right : left,
                              i == 2 ? QColor(255, 236, 140) : QColor(Qt::white));
            }
            break;
        }
        case emblem::mirrored_digit: {
            const QRectF left(size * 0.2, size * 0.25, size * 0.3, size * 0.5);
            shadowed_text(p, left, fonts::sans_bold(size * 0.36), g.mark);
            p.save();
            // Together these two map x to 240 - x, a flip about the middle. The same rectangle, 48
            // to 120, so lands on 120 to 192 and the copy is a true mirror image. The restore
            // below is needed before the axis and the level disc are drawn.
            p.translate(size * 1.0, 0);
            p.scale(-1, 1);
            shadowed_text(p, left, fonts::sans_bold(size * 0.36), g.mark, QColor(255, 255, 255, 200));
            p.restore();
            p.setPen(QPen(QColor(255, 255, 255, 160), size * 0.012, Qt::DashLine));
            p.drawLine(QPointF(size * 0.5, size * 0.24), QPointF(size * 0.5, size * 0.76));
            break;
        }
        case emblem::dot_path: {
            const QPointF dots[] = {{0.30, 0.66}, {0.40, 0.34}, {0.58, 0.56}, {0.70, 0.30}, {0.72, 0.70}};
            QPainterPath path;
            for (int i = 0; i < 5; ++i) {
                const QPointF at(dots[i].x() * size, dots[i].y() * size);
                if (i == 0)
                    path.moveTo(at);
                else
                    path.lineTo(at);
            }
            p.setPen(QPen(QColor(255, 236, 140), size * 0.025, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The path is open; with a brush set, Qt would fill the area between its ends.
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // The dots come after the line so that they cover its corners.
            for (const QPointF& d : dots)
                p.drawEllipse(QPointF(d.x() * size, d.y() * size), size * 0.045, size * 0.045);
            break;
        }
        case emblem::colour_word: {
            // A colour word in another colour's ink, on a white card.
            const QRectF card(size * 0.2, size * 0.33, size * 0.6, size * 0.34);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 240));
            p.drawRoundedRect(card, size * 0.05, size * 0.05);
            p.setFont(fonts::sans_bold(size * 0.15));
            // The ink is blue whatever the word says: the table's "RED" appears in blue, which is
            // the clash the badge shows.
            p.setPen(QColor(0x1E, 0x88, 0xE5));
            p.drawText(card, Qt::AlignCenter, g.mark);
            break;
        }
    }
}

// The level in a small white disc at the lower right. Pages mirror a game's picture right to
// left; the picture drawn for them has its digit mirrored, so that it reads right once shown.
void level_mark(QPainter& p, const game_picture& g, bool for_mirroring)
{
    // Level 0 means the game has no level to show, so the badge stays without a disc.
    if (g.level <= 0)
        return;
    const QRectF disc(size * 0.68, size * 0.68, size * 0.26, size * 0.26);
    p.setPen(QPen(shade(g.colour, 0.78), size * 0.015));
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    p.save();
    if (for_mirroring) {
        // Flips about the disc's own centre: x becomes 2 * 194.4 - x, so the rectangle from 163.2
        // to 225.6 maps onto itself and the digit turns over in place. Disc and emblem are left as
        // they are, since only the digit is redrawn the other way.
        p.translate(disc.center().x() * 2, 0);
        p.scale(-1, 1);
    }
    p.setFont(fonts::sans_bold(size * 0.16));
    p.setPen(shade(g.colour, 0.7));
    p.drawText(disc, Qt::AlignCenter, QString::number(g.level));
    p.restore();
}

QImage draw(const game_picture& g, bool for_mirroring = false)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; this clears the corners outside the round badge.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The order matters: the badge would hide an emblem drawn before it, and the level disc has to
    // lie over both.
    badge(p, g.colour);
    draw_emblem(p, g);
    level_mark(p, g, for_mirroring);
    return img;
}

// Takes one 16-bit unit, enough for the glyph codes in the table, which all lie below U+FFFF.
QString fa(char16_t code) { return QString(QChar(code)); }

// Every catalogue game, by its picture name. Glyphs are Font Awesome 4.7 code points.
std::vector<game_picture> all_games()
{
    // The first field is also the output name, so two rows with the same one would overwrite each
    // other. It must end in a four-character extension, which mirrored_file cuts off. A last field
    // above 0 yields two files.
    return {
        {"attention.png", qRgb(0, 144, 255), emblem::flanker_arrows, {}, 0},
        {"alteredstates.png", qRgb(234, 54, 59), emblem::glyph, fa(u'\uf24d'), 0},       // clone
        {"changingfocus.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf06e'), 0},       // eye
        {"changingdirections.png", qRgb(235, 77, 30), emblem::glyph, fa(u'\uf047'), 0},  // arrows
        {"mathflow.png", qRgb(0, 63, 89), emblem::glyph, fa(u'\uf0c1'), 0},              // link
        {"mathoperations.png", qRgb(150, 99, 255), emblem::text, QStringLiteral("\u00f7\u00d7"), 0},
        {"mathstar.png", qRgb(30, 147, 28), emblem::glyph, fa(u'\uf1ec'), 0},           // calculator
        {"vurirevovud.png", qRgb(234, 54, 59), emblem::glyph, fa(u'\uf03e'), 1},        // picture
        {"vurirevovudlevel2.png", qRgb(234, 54, 59), emblem::glyph, fa(u'\uf00e'), 2},  // zoom in
        {"mentalcategories.png", qRgb(232, 167, 11), emblem::glyph, fa(u'\uf009'), 0},  // th-large
        {"mentalrotation2.png", qRgb(117, 0, 95), emblem::glyph, fa(u'\uf01e'), 0},     // repeat
        {"unscramble.png", qRgb(184, 14, 15), emblem::glyph, fa(u'\uf074'), 0},         // random
        {"mirrorimages.png", qRgb(69, 39, 160), emblem::mirrored_digit, QStringLiteral("7"), 0},
        {"spatialmemory2.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf00a'), 0},  // th
        {"dots.png", qRgb(166, 40, 5), emblem::dot_path, {}, 0},
        {"vovizadezive.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf1b3'), 0},                // cubes
        {"selforderedlearningobjects.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf0cb'), 0},  // list-ol
        {"rerodizured.png", qRgb(106, 27, 154), emblem::glyph, fa(u'\uf247'), 0},                // object-group
        {"dividedattentioni.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf046'), 1},           // check-square
        {"dividedattention2.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf02c'), 2},           // tags
        {"anticipation.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf008'), 1},                // film
        {"anticipationlevel2.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf008'), 2},
        {"reactionsequence.png", qRgb(3, 121, 195), emblem::glyph, fa(u'\uf0e7'), 0},  // bolt
        {"mentalflex.png", qRgb(42, 109, 125), emblem::glyph, fa(u'\uf0ec'), 0},       // exchange
        {"mentalflex1.png", qRgb(28, 60, 112), emblem::colour_word, QStringLiteral("RED"), 1},
        {"vocabularystar.png", qRgb(0, 131, 143), emblem::glyph, fa(u'\uf005'), 0},         // star
        {"vocabularypower.png", qRgb(92, 146, 201), emblem::glyph, fa(u'\uf02d'), 0},       // book
        {"speedtrivia.png", qRgb(239, 108, 0), emblem::glyph, fa(u'\uf252'), 0},            // hourglass
        {"verbalconcepts.png", qRgb(113, 24, 110), emblem::glyph, fa(u'\uf0e8'), 0},        // sitemap
        {"similaritiesscramble.png", qRgb(144, 194, 38), emblem::glyph, fa(u'\uf042'), 0},  // adjust
        {"abstraction.png", qRgb(53, 67, 106), emblem::glyph, fa(u'\uf0eb'), 0},            // lightbulb
        {"wordmemory2.png", qRgb(117, 0, 95), emblem::glyph, fa(u'\uf0f6'), 2},             // file-text
        {"wordmemory.png", qRgb(117, 0, 95), emblem::glyph, fa(u'\uf0f6'), 1},
        {"zozoridova2.png", qRgb(28, 60, 112), emblem::glyph, fa(u'\uf10d'), 2},        // quote-left
        {"objectmemorylevel1.png", qRgb(117, 0, 95), emblem::glyph, fa(u'\uf1b2'), 1},  // cube
        {"facememorylevel1.png", qRgb(117, 0, 95), emblem::glyph, fa(u'\uf118'), 1},    // smile
        {"objectmemorylevel2.png", qRgb(117, 0, 95), emblem::glyph, fa(u'\uf1b2'), 2},
        {"zozoridova1.png", qRgb(117, 0, 95), emblem::glyph, fa(u'\uf1da'), 1},  // history
        {"facememorylevel2.png", qRgb(117, 0, 95), emblem::glyph, fa(u'\uf118'), 2},
        {"changingfocus2.png", qRgb(234, 54, 59), emblem::glyph, fa(u'\uf06e'), 2},
        {"stopandgo1.png", qRgb(237, 120, 1), emblem::glyph, fa(u'\uf256'), 1},   // hand
        {"memoryspan.png", qRgb(106, 27, 154), emblem::glyph, fa(u'\uf162'), 0},  // numeric order
        {"triviapower.png", qRgb(239, 108, 0), emblem::glyph, fa(u'\uf059'), 0},  // question
    };
}

// The games list's title-bar picture: a white game pad on clear.
QImage games_title()
{
    // This picture has its own, smaller canvas and does not use the badge size; the glyph is 0.72
    // * 144, about 104 pixels high.
    const int s = 144;
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(fonts::awesome(s * 0.72));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, fa(u'\uf11b'));
    return img;
}

// The picture for pages that mirror it: "<name>_rtl.png".
QString mirrored_file(const game_picture& g)
{
    // Drops ".png" before adding the ending: "wordmemory.png" becomes "wordmemory_rtl.png".
    return QString::fromLatin1(g.file).chopped(4) + QStringLiteral("_rtl.png");
}

}  // namespace

// Lists the names without drawing: each game's file, its mirrored one straight after if it has a
// level, and the title picture last. A change to the level test or to a name here has to be made
// in write() too.
QStringList game_badge_set::files()
{
    QStringList names;
    for (const game_picture& g : all_games()) {
        names << QString::fromLatin1(g.file);
        if (g.level > 0)
            names << mirrored_file(g);
    }
    names << QStringLiteral("games.png");
    return names;
}

void game_badge_set::write(const QString& dir)
{
    // QImage::save reports failure only by returning false, and it does not create folders, so dir
    // must exist. The exception stops the run at the first failure; files saved before it stay on
    // disk.
    auto save = [&](const QImage& img, const QString& file) {
        const QString path = QDir(dir).filePath(file);
        if (!img.save(path, "PNG"))
            throw std::runtime_error(QStringLiteral("%1: cannot write").arg(path).toStdString());
    };
    for (const game_picture& g : all_games()) {
        save(draw(g), QString::fromLatin1(g.file));
        if (g.level > 0)
            save(draw(g, true), mirrored_file(g));
    }
    save(games_title(), QStringLiteral("games.png"));
}

}  // namespace qv::tools
