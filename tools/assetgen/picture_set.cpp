/*
 * Paints a fixed table of pictures in code and saves each one under its table name in a given
 * folder. The table pairs every file name with a callable that paints and returns a finished
 * image, so names can be listed without any painting. Listing and writing both walk this one
 * table, which keeps the reported names and the saved files in step. The painting functions share
 * no changing state, and the scattered nodes of the splash come from a fixed seed, so the order of
 * the table entries does not affect what a picture looks like.
 */
#include "picture_set.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "fonts.h"
#include "lcg.h"

namespace qv::tools {

namespace {

const QString brain_emoji = QStringLiteral("\U0001F9E0");

QImage transparent(QSize size)
{
    // A QImage built from a size holds undefined pixels, so the clear fill is needed before
    // anything is drawn over it.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void draw_centered_text(QPainter& p, const QRectF& r, const QFont& font, const QString& text, const QColor& color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// Dark blue background with a glowing network of nodes around the upper centre.
QImage splash(QSize size, bool with_title)
{
    // This format has no usable alpha and starts undefined; the gradient fill below covers every
    // pixel.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Lengths that must look alike in both orientations are fractions of m, the shorter side: 720
    // for both 720 x 1280 and 1280 x 720.
    const qreal w = size.width(), h = size.height(), m = std::min(w, h);
    const bool portrait = h > w;
    const QPointF centre(w / 2, portrait ? h * 0.3 : h * 0.28);

    QRadialGradient bg(centre, std::max(w, h) * 0.9);
    bg.setColorAt(0.0, QColor(0x0B, 0x5C, 0x7A));
    bg.setColorAt(0.45, QColor(0x00, 0x2B, 0x3E));
    bg.setColorAt(1.0, QColor(0x00, 0x12, 0x1C));
    p.fillRect(img.rect(), bg);

    // The constant seed keeps the network the same on each run. Node positions and then node radii
    // are taken from this one sequence, so changing the number of nodes or the order of the calls
    // changes the whole picture.
    lcg rnd(20240611u);
    std::vector<QPointF> nodes;
    const qreal rx = m * (portrait ? 0.42 : 0.5), ry = m * 0.24;
    // Points outside the unit circle are thrown away and the rest are stretched to an ellipse by
    // rx and ry. The loop counts kept points, not tries, so it ends with exactly 80.
    while (nodes.size() < 80) {
        const qreal x = rnd.next() * 2 - 1, y = rnd.next() * 2 - 1;
        if (x * x + y * y <= 1)
            nodes.emplace_back(centre.x() + x * rx, centre.y() + y * ry);
    }
    const qreal reach = m * 0.13;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Starting at i + 1 visits each pair once; a second pass over the same translucent line
        // would make it brighter.
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            const QPointF d = nodes[i] - nodes[j];
            const qreal dist = std::hypot(d.x(), d.y());
            if (dist < reach) {
                // Opacity falls linearly with length: with m = 720 the reach is 93.6 pixels, so a
                // line of 46.8 gets alpha 75 and one close to the reach almost vanishes instead of
                // stopping abruptly.
                p.setPen(QPen(QColor(0x7F, 0xE3, 0xFF, int(150 * (1 - dist / reach))), m * 0.003));
                p.drawLine(nodes[i], nodes[j]);
            }
        }
    }
    // Without this the pen of the last line would outline every glow.
    p.setPen(Qt::NoPen);
    for (const QPointF& n : nodes) {
        const qreal r = m * (0.006 + 0.01 * rnd.next());
        // The gradient lies in picture coordinates, so each node needs its own. It reaches alpha 0
        // exactly at the radius of the ellipse, which leaves no visible rim.
        QRadialGradient glow(n, r * 3);
        glow.setColorAt(0, QColor(0xB8, 0xF2, 0xFF, 220));
        glow.setColorAt(1, QColor(0x7F, 0xE3, 0xFF, 0));
        p.setBrush(glow);
        p.drawEllipse(n, r * 3, r * 3);
    }

    if (with_title) {
        // The box is placed by its bottom edge: in portrait, 1280 x 0.5 = 640 is the bottom and
        // 640 - 115.2 = 524.8 the top.
        const QRectF title(0, (portrait ? h * 0.5 : h * 0.4) - m * 0.16, w, m * 0.16);
        // The translucent black copy, shifted by about 4 pixels, has to come first so that the
        // white title covers it and only a shadow shows.
        draw_centered_text(p, title.translated(m * 0.006, m * 0.006), fonts::sans_bold(m * 0.11),
                           QStringLiteral("Quorvel"), QColor(0, 0, 0, 140));
        draw_centered_text(p, title, fonts::sans_bold(m * 0.11), QStringLiteral("Quorvel"), Qt::white);
    }
    return img;
}

// Rounded blue square with the brain emoji, drawn large and scaled down smoothly.
QImage app_icon(int size)
{
    const int big = 512;
    QImage img = transparent({big, big});
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, big);
    bg.setColorAt(0, QColor(0x1E, 0x88, 0xE5));
    bg.setColorAt(1, QColor(0x0D, 0x3B, 0x66));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, big, big), big * 0.22, big * 0.22);
    p.fillPath(shape, bg);
    draw_centered_text(p, QRectF(0, 0, big, big), fonts::emoji(big * 0.56), brain_emoji, Qt::white);
    // Painting is finished before the picture is read for scaling.
    p.end();
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A white Font Awesome glyph on a transparent square.
QImage tile_icon(char16_t glyph)
{
    const int size = 256;
    QImage img = transparent({size, size});
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A single QChar is enough for the icon font's code points such as U+F140. The brain emoji
    // lies above U+FFFF and takes two UTF-16 units, so it is passed as a string instead.
    draw_centered_text(p, QRectF(0, 0, size, size), fonts::awesome(size * 0.7), QString(QChar(glyph)), Qt::white);
    return img;
}

// The brain emoji on a white disc (the About page's title bar).
QImage brain_circle()
{
    const int size = 256;
    QImage img = transparent({size, size});
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The margin of 4 pixels keeps the smoothed rim inside the picture; at the full size it would
    // be cut flat at the four sides.
    p.drawEllipse(QRectF(4, 4, size - 8, size - 8));
    draw_centered_text(p, QRectF(0, 0, size, size), fonts::emoji(size * 0.56), brain_emoji, Qt::white);
    return img;
}

// A white glyph on a round badge of the colour: readable on light and dark title bars.
QImage badge_icon(char16_t glyph, QColor colour)
{
    const int size = 256;
    QImage img = transparent({size, size});
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(8, 8, size - 16, size - 16));
    draw_centered_text(p, QRectF(0, 0, size, size), fonts::awesome(size * 0.55), QString(QChar(glyph)), Qt::white);
    return img;
}

QImage emoji_icon(const QString& emoji)
{
    const int size = 256;
    QImage img = transparent({size, size});
    QPainter p(&img);
    draw_centered_text(p, QRectF(0, 0, size, size), fonts::emoji(size * 0.78), emoji, Qt::white);
    return img;
}

// A filled circle with a white mark: a check for right answers, a cross for wrong ones.
QImage feedback_mark(bool right)
{
    const qreal size = 200;
    QImage img = transparent({int(size), int(size)});
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(right ? QColor(0x2E, 0x9E, 0x44) : QColor(0xE5, 0x39, 0x35));
    p.drawEllipse(QRectF(4, 4, size - 8, size - 8));
    p.setPen(QPen(Qt::white, size * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (right) {
        // In the 200 pixel picture the tick runs through (56, 104), (88, 136) and (146, 72); the
        // round caps add 11 pixels beyond each end.
        const QPointF tick[] = {{size * 0.28, size * 0.52}, {size * 0.44, size * 0.68}, {size * 0.73, size * 0.36}};
        p.drawPolyline(tick, 3);
    } else {
        p.drawLine(QPointF(size * 0.32, size * 0.32), QPointF(size * 0.68, size * 0.68));
        p.drawLine(QPointF(size * 0.68, size * 0.32), QPointF(size * 0.32, size * 0.68));
    }
    return img;
}

// A large typographic quotation mark in mid grey, readable on light and dark pages.
QImage quote_mark(bool open)
{
    QImage img = transparent({120, 100});
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The box runs from -10 to 130, so the text line is centred at y = 60 in a picture 100 high.
    // Quotation marks sit high in their line, and the lower centre brings them down into view.
    draw_centered_text(p, QRectF(0, -10, 120, 140), fonts::sans_bold(150),
                       open ? QStringLiteral("\u201C") : QStringLiteral("\u201D"), QColor(0x8A, 0x8F, 0x99));
    return img;
}

// The extension in file also selects the format in which the picture is saved.
struct picture {
    QString file;
    std::function<QImage()> draw;
};

std::vector<picture> all_pictures()
{
    // The list is built anew on each call, but nothing is painted until a draw member is called.
    // File names must be unique, since a repeated one would overwrite the earlier picture.
    return {
        // Splash: the start-up page shows the "no_text" pictures under its own title labels.
        {"splash_portrait_no_text.jpg",
         [] {
             return splash({720, 1280}, false);
         }},
        {"splash_landscape_no_text.jpg",
         [] {
             return splash({1280, 720}, false);
         }},
        {"pro_splashscreen_portrait.jpg",
         [] {
             return splash({720, 1280}, true);
         }},
        {"pro_splashScreen_landscape.jpg",
         [] {
             return splash({1280, 720}, true);
         }},
        // Application icon.
        {"iconpro100.png", [] { return app_icon(100); }},
        {"icon72.png", [] { return app_icon(72); }},
        // Main-menu tiles (Font Awesome 4.7 code points).
        {"menu_trainingcenter.png", [] { return tile_icon(u'\uf140'); }},  // bullseye
        {"menu_settings.png", [] { return tile_icon(u'\uf013'); }},        // cog
        {"menu_games.png", [] { return tile_icon(u'\uf11b'); }},           // gamepad
        {"menu_about.png", [] { return tile_icon(u'\uf05a'); }},           // info-circle
        {"menu_learning.png", [] { return tile_icon(u'\uf19d'); }},        // graduation-cap
        {"menu_scores.png", [] { return tile_icon(u'\uf080'); }},          // bar-chart
        {"menu_brain.png", [] { return emoji_icon(brain_emoji); }},
        // The learning pages: the title bar's icon, a concept (a book) and an activity (steps).
        {"learning.png", [] { return tile_icon(u'\uf19d'); }},                             // graduation-cap
        {"reading.png", [] { return badge_icon(u'\uf02d', QColor(0xE0, 0x8A, 0x1E)); }},   // book
        {"sequence.png", [] { return badge_icon(u'\uf0cb', QColor(0x2E, 0x9E, 0x44)); }},  // list-ol
        // The About and survey pages' title bar.
        {"braincircle.png", [] { return brain_circle(); }},
        // The settings page's title bar.
        {"settingstop.png", [] { return badge_icon(u'\uf013', QColor(0x1E, 0x88, 0xE5)); }},  // cog
        // Answer feedback and the blank picture.
        {"checkmark.png", [] { return feedback_mark(true); }},
        {"button_clear.png", [] { return feedback_mark(false); }},
        // Quotation marks of the quoted-text stimulus layouts.
        {"quote_open.png", [] { return quote_mark(true); }},
        {"quote_close.png", [] { return quote_mark(false); }},
        {"1px.png",
         [] {
             return transparent({1, 1});
         }},
    };
}

}  // namespace

QStringList picture_set::files()
{
    QStringList names;
    for (const picture& pic : all_pictures())
        names.append(pic.file);
    return names;
}

void picture_set::write(const QString& dir)
{
    // The first failure ends the loop and leaves the pictures already saved in place. The folder
    // must exist, because saving does not create it.
    for (const picture& pic : all_pictures()) {
        const QString path = QDir(dir).filePath(pic.file);
        // The test is case-sensitive, and any name not ending in ".jpg" is saved as PNG. JPEG
        // stores no transparency, so it suits only pictures painted edge to edge, like the splash.
        const bool jpeg = pic.file.endsWith(QStringLiteral(".jpg"));
        // Quality -1 asks Qt for its default setting.
        if (!pic.draw().save(path, jpeg ? "JPG" : "PNG", jpeg ? 88 : -1))
            throw std::runtime_error(QStringLiteral("%1: cannot write").arg(path).toStdString());
    }
}

}  // namespace qv::tools
