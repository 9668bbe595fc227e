#pragma once
// Where and how a label's text is drawn, for tests that check that type reads: its block of lines
// at the drawn size, wrapped at the label's width and aligned as the label aligns it, and the lines
// themselves, so that a test can tell where they break.
#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "platform_ui/fonts.h"
#include "platform_ui/label.h"

namespace qv::test {

inline QFont drawn_font(const rt::label* l)
{
    return rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic());
}

// The drawn text's block in the label's own points.
inline QRectF drawn_block(const rt::label* l)
{
    const QFontMetricsF fm(drawn_font(l));
    const QRectF box(0, 0, l->width(), l->height());
    if (!l->multiline())
        return fm.boundingRect(box, int(l->alignment() | Qt::TextSingleLine), l->text());
    // Centred lines are wrapped at the label's balanced width, centred in its box.
    const double wrap = std::min<double>(box.width(), l->wrap_width());
    const QRectF wrapped(box.center().x() - wrap / 2, box.top(), wrap, box.height());
    return fm.boundingRect(wrap < box.width() ? wrapped : box, int(l->alignment() | Qt::TextWordWrap), l->shown_text());
}

// The drawn text's block in the coordinates of the label's parent.
inline QRectF drawn_block_in_parent(const rt::label* l) { return drawn_block(l).translated(l->frame().topLeft()); }

// The lines a paragraph takes at the width, as a painter lays it out (wrapped or not), without the
// joiners that keep words whole.
inline QStringList lines_at(const QString& paragraph, const QFont& font, double width, bool wrap = true)
{
    QStringList lines;
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << paragraph.mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
    }
    layout.endLayout();
    return lines;
}

// The lines as the label lays its text out, without the joiners that keep words whole.
inline QStringList drawn_lines(const rt::label* l)
{
    QStringList lines;
    const QStringList paragraphs = (l->multiline() ? l->shown_text() : l->laid_out_text()).split(QLatin1Char('\n'));
    const double width = l->multiline() ? std::min<double>(l->width(), l->wrap_width()) : l->width();
    for (const QString& paragraph : paragraphs) {
        if (!lines.isEmpty())
            lines.last() += QLatin1Char('\n');
        lines << lines_at(paragraph, drawn_font(l), width, l->multiline());
    }
    return lines;
}

// Every line but the last ends at a space, a hyphen, a colon, a line feed or where the text marks a
// break (a soft hyphen, drawn as a hyphen, or a zero-width space): no word is cut in two elsewhere.
inline bool breaks_between_words(const rt::label* l)
{
    const QStringList lines = drawn_lines(l);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QChar(0x00AD)) || line.endsWith(QChar(0x200B)))
            continue;
        // Marks that order the text (directional isolates) are no letters.
        while (!line.isEmpty() && line.back().category() == QChar::Other_Format)
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QChar last = line.back();
        if (!last.isSpace() && last != QLatin1Char('-') && last != QLatin1Char(':'))
            return false;
    }
    return true;
}

}  // namespace qv::test
