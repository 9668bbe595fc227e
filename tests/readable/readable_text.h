#pragma once
// Texts a person reads whole: what a label draws, measured as the painter lays it out, and the
// rules a drawn text keeps on every page, in every language and at every window size.
//
//   measure(label, in)            every line the label's text takes at its drawn size and where
//                                 the painter puts it (alignment and direction as drawn, lines
//                                 past the label's box too), in the coordinates of `in`;
//   faults(label, room, in)       what breaks the rules, as sentences (none: the text reads):
//                                 every line's glyph box inside the room the page gives the text
//                                 and inside the label (its widget clips the rest), clear of
//                                 every view named in the room, nothing elided, words kept whole
//                                 where the label keeps them, the capital height at or above the
//                                 floor (one floor, whatever the window's shape);
//   expect_readable(label, room, what, in)   the same as a test's expectation.
//
// A word that cannot fit its room at the floor is the only excuse for a smaller text: name it in
// `room::excused` (the test's table), and it excuses only a text that holds it and only while it
// really does not fit at the floor.
//
// The shared tables: `window_sizes` (portrait and landscape phones and a small tablet) and
// `languages` (the 13 languages by the catalogue's number). HTML labels are not measured.
#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform_ui/button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"

namespace qv::test::readable {

// ---- the shared tables ----

struct window_size {
    int w, h;
};
inline constexpr window_size window_sizes[] = {{375, 667}, {360, 640}, {667, 375}, {640, 360}, {1024, 600}};
inline std::string name_of(const window_size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// The catalogue's language numbers and their codes.
struct language {
    int number;
    const char* code;
};
inline constexpr language languages[] = {{1, "en"}, {2, "es"}, {3, "pt"},  {4, "fr"},  {5, "de"},  {6, "ar"}, {7, "ru"},
                                         {8, "ja"}, {9, "tr"}, {10, "it"}, {11, "in"}, {12, "zh"}, {13, "el"}};

// ---- the floors (capital height in pixels; a point is a pixel) ----

// Running text, names, captions and status lines.
inline constexpr double text_floor = 8;
// A page's or a game's title.
inline constexpr double title_floor = 10;

// The capital height of a font.
inline double cap_height(const QFont& f) { return QFontMetricsF(f).capHeight(); }

// ---- what is drawn ----

struct drawn_line {
    QString text;       // the line's characters (a break's space too), without the joiners that keep words whole
    QRectF box;         // its glyph box: the line's advance by its height, where it is drawn
    bool drawn = true;  // false: past the box's foot, where the painter stops laying lines out
};

struct drawn_text {
    QList<drawn_line> lines;  // every line the text needs at the drawn size, drawn or not
    QRectF label;             // the label's box (its widget clips what it draws)
    QFont font;               // the drawn font
    double cap = 0;           // its capital height
    bool elided = false;      // a single line shortened with an ellipsis
};

// The label's widget box in the coordinates of `in` (an ancestor; the label's parent if null).
inline QRectF box_in(const QWidget* w, const QWidget* in = nullptr)
{
    const QWidget* to = in ? in : w->parentWidget();
    const QPoint at = to ? w->mapTo(to, QPoint(0, 0)) : w->pos();
    return QRectF(at, QSizeF(w->width(), w->height()));
}

// A text laid out as its painter lays it out (QPainter::drawText in rt::draw_text_in_box): lines
// at the font, wrapped at the box's width, placed with the alignment in the text's own direction;
// `at` is the box's place in the coordinates measured in. radius > 0: inside a rounded outline the
// text takes its room where it fits there.
inline drawn_text measure_text(QString text, const QFont& font, const QRectF& at, Qt::Alignment align, bool wrap,
                               double radius = 0)
{
    drawn_text d;
    d.label = at;
    d.font = font;
    d.cap = cap_height(d.font);
    const QFontMetricsF fm(d.font);
    if (!wrap && fm.horizontalAdvance(text) > d.label.width() + 0.01) {
        d.elided = true;
        text = fm.elidedText(text, Qt::ElideRight, d.label.width());
    }
    QRectF box(QPointF(0, 0), d.label.size());
    if (radius > 0) {
        const QRectF room = rt::text_room(box, radius, text, d.font, wrap);
        const QRectF need =
            fm.boundingRect(QRectF(0, 0, room.width(), 1e6), int(wrap ? Qt::TextWordWrap : Qt::TextSingleLine), text);
        if (!room.isEmpty() && need.width() <= room.width() + 0.01 && need.height() <= room.height() + 0.01)
            box = room;
    }
    text.replace(QLatin1Char('\n'), wrap ? QChar(QChar::LineSeparator) : QChar(QLatin1Char(' ')));
    QTextLayout layout(text, d.font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(rt::text_direction(text));
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    struct placed {
        QTextLine line;
        double y;
        bool drawn;
    };
    // The painter lays lines out until they fill the box's height and draws those; the block it
    // aligns is theirs, whatever follows.
    QList<placed> lines;
    const double leading = fm.leading();
    double height = -leading, drawn_height = 0;
    bool full = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? box.width() : 1e6);
        height = std::ceil(height + leading);
        lines.append({line, height, !full});
        height += line.height();
        if (!full)
            drawn_height = height;
        full = full || height >= box.height();
    }
    layout.endLayout();
    double yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = box.height() - drawn_height;
    else if (align & Qt::AlignVCenter)
        yoff = (box.height() - drawn_height) / 2;
    const QPointF origin = d.label.topLeft() + box.topLeft();
    for (const placed& p : lines) {
        const double advance = p.line.naturalTextWidth();
        double x = 0;
        QString shown = text.mid(p.line.textStart(), p.line.textLength());
        if (align & Qt::AlignRight)
            x = box.width() - advance;
        else if (align & Qt::AlignHCenter)
            x = (box.width() - advance) / 2;
        shown.remove(QChar(0x2060));
        d.lines.append({shown, QRectF(origin.x() + x, origin.y() + yoff + p.y, advance, p.line.height()), p.drawn});
    }
    return d;
}

// The label's text as its painter lays it out, in the coordinates of `in`.
inline drawn_text measure(const rt::label* l, const QWidget* in = nullptr)
{
    // Balanced lines are wrapped at the label's balanced width, on the side they are aligned to.
    const QRectF box = box_in(l, in);
    const double wrap = l->multiline() ? std::min(box.width(), l->wrap_width()) : box.width();
    const double x = l->alignment() & Qt::AlignHCenter ? box.center().x() - wrap / 2
                     : l->alignment() & Qt::AlignRight ? box.right() - wrap
                                                       : box.left();
    const QRectF at(x, box.top(), wrap, box.height());
    drawn_text d = measure_text(l->multiline() ? l->shown_text() : l->laid_out_text(),
                                rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic()),
                                wrap < box.width() ? at : box, l->alignment(), l->multiline(),
                                l->is_html() ? 0 : l->room_radius());
    d.label = box;
    return d;
}

// A plain button's caption as its painter lays it out, in the coordinates of `in`.
inline drawn_text measure(const rt::button* b, const QWidget* in = nullptr)
{
    QString text = b->text();
    if (b->caption_wraps())
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return measure_text(text, rt::fonts::make(b->font_family(), b->drawn_text_size(), b->bold()),
                        b->caption_room().translated(box_in(b, in).topLeft()), Qt::AlignCenter, b->caption_wraps());
}

// ---- the rules ----

// A round view the text keeps clear of (a picture's badge).
struct circle {
    QPointF centre;
    double radius = 0;
};

// The room the page gives a text, in the coordinates the text is measured in.
struct room {
    QRectF rect;             // null: the label's own box
    QList<QRectF> clear_of;  // views the text lies beside or over
    QList<circle> clear_of_round;
    double floor = text_floor;  // capital height in pixels
    QStringList excused;        // words that cannot fit the room at the floor
};

inline constexpr double slack = 1;  // a glyph may reach a little past its advance; lines sit on whole pixels

inline std::string quoted(const QString& s) { return "\"" + s.toStdString() + "\""; }

// The lines as "line|line" for messages.
inline std::string lines_of(const drawn_text& d)
{
    QStringList texts;
    for (const drawn_line& line : d.lines)
        texts << line.text.trimmed();
    return quoted(texts.join(QLatin1Char('|')));
}

// True when the word, at the floor in the label's face, is wider than the room.
inline bool too_wide_at_floor(const rt::label* l, const QString& word, double floor, double width)
{
    double size = floor;  // the size whose capital height reaches the floor
    while (cap_height(rt::fonts::make(l->font_family(), size, l->bold(), l->italic())) < floor)
        size += 0.5;
    const QFontMetricsF fm(rt::fonts::make(l->font_family(), size, l->bold(), l->italic()));
    return fm.horizontalAdvance(word) > width + 0.01;
}

// Every break of the rules by what the label draws in the room (in `in`'s coordinates; the
// label's parent's if null). A hidden or empty label draws nothing and breaks nothing.
inline QStringList faults(const rt::label* l, const room& r, const QWidget* in = nullptr)
{
    QStringList out;
    if (!l || !l->isVisibleTo(l->window()) || l->text().trimmed().isEmpty())
        return out;
    const drawn_text d = measure(l, in);
    const QRectF rect = r.rect.isNull() ? d.label : r.rect;
    const QRectF inside = rect.intersected(d.label).adjusted(-slack, -slack, slack, slack);
    const auto line_at = [](const drawn_line& line, const QRectF& b) {
        return QStringLiteral("line \"%1\" at (%2, %3, %4 x %5)")
            .arg(line.text.trimmed())
            .arg(b.x(), 0, 'f', 1)
            .arg(b.y(), 0, 'f', 1)
            .arg(b.width(), 0, 'f', 1)
            .arg(b.height(), 0, 'f', 1);
    };
    for (const drawn_line& line : d.lines) {
        const QRectF b = line.box;
        if (!line.drawn) {
            out << line_at(line, b) + QStringLiteral(" left out (the lines above fill the label)");
            continue;
        }
        if (!inside.contains(b))
            out << line_at(line, b) + QStringLiteral(" outside its room (%1, %2, %3 x %4)")
                                          .arg(rect.x(), 0, 'f', 1)
                                          .arg(rect.y(), 0, 'f', 1)
                                          .arg(rect.width(), 0, 'f', 1)
                                          .arg(rect.height(), 0, 'f', 1);
        const QRectF ink = b.adjusted(slack, slack, -slack, -slack);
        for (const QRectF& v : r.clear_of)
            if (ink.intersects(v))
                out << line_at(line, b) + QStringLiteral(" over a view at (%1, %2, %3 x %4)")
                                              .arg(v.x(), 0, 'f', 1)
                                              .arg(v.y(), 0, 'f', 1)
                                              .arg(v.width(), 0, 'f', 1)
                                              .arg(v.height(), 0, 'f', 1);
        for (const circle& c : r.clear_of_round) {
            const QPointF nearest(std::clamp(c.centre.x(), ink.left(), ink.right()),
                                  std::clamp(c.centre.y(), ink.top(), ink.bottom()));
            if (std::hypot(nearest.x() - c.centre.x(), nearest.y() - c.centre.y()) < c.radius)
                out << line_at(line, b) + QStringLiteral(" over the round view at (%1, %2)")
                                              .arg(c.centre.x(), 0, 'f', 1)
                                              .arg(c.centre.y(), 0, 'f', 1);
        }
    }
    if (d.elided)
        out << QStringLiteral("elided");
    // A label that keeps words whole breaks only at a space, a hyphen, a colon or a line feed, or
    // where its text marks a break (a soft hyphen, drawn as a hyphen, or a zero-width space).
    if (l->whole_words() && l->multiline())
        for (qsizetype i = 0; i + 1 < d.lines.size(); ++i) {
            QString line = d.lines[i].text;
            if (line.endsWith(QChar(0x00AD)) || line.endsWith(QChar(0x200B)))
                continue;
            while (!line.isEmpty() && line.back().category() == QChar::Other_Format)
                line.chop(1);
            const QChar last = line.isEmpty() ? QChar(QLatin1Char(' ')) : line.back();
            if (!last.isSpace() && last != QLatin1Char('-') && last != QLatin1Char(':') &&
                last != QChar(QChar::LineSeparator))
                out << QStringLiteral("a word broken after \"%1\"").arg(line);
        }
    if (d.cap < r.floor - 0.01) {
        bool excused = false;
        const QStringList words = l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& word : r.excused)
            if (words.contains(word) && too_wide_at_floor(l, word, r.floor, std::min(rect.width(), d.label.width())))
                excused = true;
        if (!excused)
            out << QStringLiteral("capital height %1 px (size %2) below the floor %3")
                       .arg(d.cap, 0, 'f', 1)
                       .arg(rt::fonts::size_of(d.font))
                       .arg(r.floor);
    }
    return out;
}

// A drawn text shortened with an ellipsis, or drawn with a capital below the floor.
inline QStringList cut_or_small(const drawn_text& d, double floor)
{
    QStringList out;
    if (d.elided)
        out << QStringLiteral("elided");
    if (d.cap < floor - 0.01)
        out << QStringLiteral("capital height %1 px (size %2) below the floor %3")
                   .arg(d.cap, 0, 'f', 1)
                   .arg(rt::fonts::size_of(d.font))
                   .arg(floor);
    return out;
}

// The rules as a test's expectation: one failure naming the label, its text and every fault.
inline void expect_readable(const rt::label* l, const room& r, const std::string& what, const QWidget* in = nullptr)
{
    ASSERT_NE(l, nullptr) << what;
    const QStringList f = faults(l, r, in);
    EXPECT_TRUE(f.isEmpty()) << what << " " << l->name().toStdString() << " " << quoted(l->text()) << " drawn as "
                             << lines_of(measure(l, in)) << ": " << f.join(QStringLiteral("; ")).toStdString();
}

}  // namespace qv::test::readable
