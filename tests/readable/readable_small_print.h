#pragma once
// Small print only where the room leaves no choice, and lines broken where a person reads them
// best: the rules the walk keeps beside those of readable_walk.h.
//
//   small_print(window)         every text drawn below a capital height of 10 px, with the size its
//                               room could hold, up to its set size (a label) or up to the larger
//                               of its set size and a 10 px capital (a button, whose size its
//                               holder sets): on more lines (a second line, a marked joint), in
//                               the empty room beside it (a label's empty neighbours in its row);
//                               the members of a row of buttons or of a group of labels drawn at one
//                               size, each in its own room. It could be larger where that size
//                               reaches 10 px or a whole pixel more: a fault.
//   line_break_faults(window)   a label's line broken at a marked joint (a soft hyphen or a
//                               zero-width space) where the text broken between words only fits
//                               its room at the drawn size; centred lines (not in a rounded
//                               outline) whose last line is one word where lines wrapped at a
//                               narrower width, as many, end with more than one (the lines can be
//                               balanced); a word broken where it need not be (word_break_faults).
//   word_break_faults(l, d, room)  a katakana word or a number and its counter ("2|枚") parted
//                               where the word fits a line;
//                               a line ending more than a third short of its room before a break
//                               inside a word; an abbreviation parted from the number it names
//                               ("n.|1"); a Russian one-letter word left at a line's end ("О|программе").
//   sizes_across_windows        a text drawn at a larger window (no side shorter) with a capital
//                               height under four fifths of what it had at a smaller one, and a
//                               whole pixel less: the larger window gave the smaller text. A fault
//                               where the order of its line breaks sets its size (a label whose
//                               translation marks joints, broken otherwise at the two windows);
//                               noted for the report otherwise.
#include <QHash>
#include <QTextLayout>
#include <QTextOption>

#include "platform_ui/label.h"
#include "readable_walk.h"

namespace qv::test::readable {

// The capital height below which a text is small print.
inline constexpr double small_print_cap = 10;

// The smallest half point of a face whose capital height reaches the height.
inline double size_for_cap(const QString& family, bool bold, bool italic, double cap)
{
    double size = 4;
    while (size < 80 && cap_height(rt::fonts::make(family, size, bold, italic)) < cap - 0.01)
        size += 0.5;
    return size;
}

// A text wrapped at a width as the painter wraps it (between words and at marked joints).
struct wrapped {
    QStringList lines;
    double widest = 0;
    double height = 0;
};

inline wrapped wrap_text(QString text, const QFont& font, double width)
{
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const double leading = QFontMetricsF(font).leading();
    wrapped out;
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height = std::ceil(height + leading) + line.height();
        out.widest = std::max(out.widest, line.naturalTextWidth());
        out.lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    out.height = std::max(0.0, height);
    return out;
}

inline bool wraps_into(const wrapped& w, const QSizeF& box, int most_lines = 0)
{
    return w.widest <= box.width() + 0.01 && w.height <= box.height() + 0.01 &&
           (most_lines == 0 || w.lines.size() <= most_lines);
}

// The largest size a text could take in a room.
struct room_size {
    double size = 0;
    QString how;  // where the room comes from
};

// The room beside a label in its row: its box widened over the empty labels next to it (a value
// left blank), up to the next view that shows something.
inline QRectF room_beside(const rt::label* l, const QWidget* window)
{
    QRectF room = box_in(l, window);
    const QWidget* holder = l->parentWidget();
    if (!holder)
        return room;
    const auto in_row = [&](const QRectF& b) {
        const double overlap = std::min(b.bottom(), room.bottom()) - std::max(b.top(), room.top());
        return overlap >= room.height() / 2;
    };
    for (bool grown = true; grown;) {
        grown = false;
        for (const QObject* o : holder->children()) {
            const auto* s = qobject_cast<const rt::label*>(o);
            if (!s || s == l || !s->isVisible() || !s->text().trimmed().isEmpty() || qAlpha(s->color()) > 0)
                continue;
            const QRectF b = box_in(s, window);
            if (!in_row(b) || room.contains(b))
                continue;
            const bool right = b.left() >= room.right() - 1 && b.left() <= room.right() + 8;
            const bool left = b.right() <= room.left() + 1 && b.right() >= room.left() - 8;
            if (!right && !left)
                continue;
            // Nothing else showing in between or over the widened part.
            const QRectF widened = room.united(b);
            bool clear = true;
            for (const QObject* p : holder->children()) {
                const auto* v = qobject_cast<const rt::view*>(p);
                if (!v || v == l || v == s || !v->isVisible() || !in_row(box_in(v, window)))
                    continue;
                const auto* vl = qobject_cast<const rt::label*>(v);
                if (vl && vl->text().trimmed().isEmpty() && qAlpha(vl->color()) == 0)
                    continue;
                const QRectF vb = box_in(v, window);
                if (vb.intersects(widened.adjusted(1, 1, -1, -1)) && !vb.contains(room))
                    clear = false;
            }
            if (clear) {
                room = widened;
                grown = true;
            }
        }
    }
    return room;
}

// The largest size, from `from` down to above `drawn` in half points, at which the label's text
// fits the room broken between words or at its marked joints; `drawn` when none does.
inline room_size label_room_size(const rt::label* l, const QRectF& room, double from, double drawn)
{
    const QString text = rt::join_words(l->text());
    const double radius = l->is_html() ? 0 : l->room_radius();
    for (double s = from; s > drawn + 0.01; s -= 0.5) {
        const QFont font = rt::fonts::make(l->font_family(), s, l->bold(), l->italic());
        // Inside a rounded outline the text keeps its room from it (a line, or a block of lines).
        QRectF space = room;
        if (radius > 0) {
            const QRectF one = rt::text_room(room, radius, QFontMetricsF(font).height());
            space = !one.isEmpty() && QFontMetricsF(font).horizontalAdvance(text) <= one.width() + 0.01
                        ? one
                        : rt::text_room(room, radius);
        }
        const wrapped w = wrap_text(text, font, space.width());
        if (space.isEmpty() || !wraps_into(w, space.size()))
            continue;
        QString how =
            w.lines.size() == 1 ? QStringLiteral("on one line") : QStringLiteral("on %1 lines").arg(w.lines.size());
        for (const QString& line : w.lines.mid(0, w.lines.size() - 1))
            if (line.endsWith(QChar(0x00AD)) || line.endsWith(QChar(0x200B)))
                how += QStringLiteral(", at a joint");
        return {s, how};
    }
    return {drawn, QString()};
}

// One text's small-print line: its capital height, the size its room could hold and whether that
// is a fault.
struct small_text {
    QString who;
    double cap = 0, could_cap = 0;
    double size = 0, could = 0;
    QString how;
    bool fault = false;
    QString sentence() const
    {
        return QStringLiteral("%1: capital height %2 px (size %3); its room holds %4 px (size %5)%6")
            .arg(who)
            .arg(cap, 0, 'f', 1)
            .arg(size)
            .arg(could_cap, 0, 'f', 1)
            .arg(could)
            .arg(how.isEmpty() ? QString() : QStringLiteral(" ") + how);
    }
};

// Every text the window draws below the small-print height, with the size its room could hold.
inline QList<small_text> small_print(const QWidget* window)
{
    QList<small_text> out;
    for (const seen_text& t : texts_in_sight(window)) {
        if (t.drawn.cap >= small_print_cap - 0.01)
            continue;
        small_text s;
        s.who = QStringLiteral("%1 %2 \"%3\"")
                    .arg(t.view->kind(), t.view->name(), QString(t.view->text()).replace('\n', ' '));
        s.cap = t.drawn.cap;
        s.size = rt::fonts::size_of(t.drawn.font);
        room_size best{s.size, QString()};
        if (const auto* l = qobject_cast<const rt::label*>(t.view)) {
            // Up to the size the page sets (a label is set small on purpose, a caption size shared
            // by its row); its own fit may only have made it smaller.
            const double from = l->text_size();
            // A group drawn at one size: each member in its own room.
            QList<const rt::label*> members = l->one_size_group();
            if (members.isEmpty())
                members << l;
            bool first = true;
            for (const rt::label* m : members) {
                if (!m->isVisible() || m->text().trimmed().isEmpty() || m->window() != l->window())
                    continue;
                const QRectF shown = m == l ? t.room : shown_room(m, window);
                if (shown.isEmpty())
                    continue;
                QRectF room = shown.intersected(box_in(m, window));
                room_size r = label_room_size(m, room, from, s.size);
                const QRectF beside = room_beside(m, window).intersected(QRectF(QPointF(0, 0), QSizeF(window->size())));
                if (beside.width() > room.width() + 0.5) {
                    const room_size wider = label_room_size(m, beside, from, r.size);
                    if (wider.size > r.size)
                        r = {wider.size, wider.how + QStringLiteral(" in the empty room beside it")};
                }
                if (first || r.size < best.size)
                    best = r;
                first = false;
            }
        } else if (const auto* b = qobject_cast<const rt::button*>(t.view)) {
            // A row of buttons draws at one size: each caption in its own room.
            QList<const rt::button*> row{b};
            for (const rt::button* o : b->row())
                row << o;
            const double from =
                std::max(b->text_size(), size_for_cap(b->font_family(), b->bold(), false, small_print_cap));
            for (double size = from; size > s.size + 0.01; size -= 0.5) {
                bool all = true, two = false;
                for (const rt::button* m : row) {
                    bool lines = false;
                    all = all && rt::caption_fits(m->text(), m->font_family(), size, m->bold(),
                                                  m->caption_room().size(), &lines);
                    two = two || lines;
                }
                if (all) {
                    best = {size, two ? QStringLiteral("on two lines") : QStringLiteral("on one line")};
                    break;
                }
            }
        }
        s.could = best.size;
        s.how = best.how;
        s.could_cap =
            cap_height(rt::fonts::make(t.drawn.font.family(), best.size, t.drawn.font.bold(), t.drawn.font.italic()));
        if (const auto* l = qobject_cast<const rt::label*>(t.view))
            s.could_cap = cap_height(rt::fonts::make(l->font_family(), best.size, l->bold(), l->italic()));
        else if (const auto* b = qobject_cast<const rt::button*>(t.view))
            s.could_cap = cap_height(rt::fonts::make(b->font_family(), best.size, b->bold()));
        s.fault = s.could_cap >= std::min(small_print_cap, s.cap + 1) - 0.01;
        out << s;
    }
    return out;
}

// The small-print faults of the window, one sentence each.
inline QStringList small_print_faults(const QWidget* window)
{
    QStringList out;
    for (const small_text& s : small_print(window))
        if (s.fault)
            out << s.sentence();
    return out;
}

// The width, in whole points, at which lines as many as at `width` are the narrowest.
inline double balanced_width(const QString& text, const QFont& font, double width)
{
    const wrapped full = wrap_text(text, font, width);
    int lo = 1, hi = int(std::floor(width));
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const wrapped w = wrap_text(text, font, mid);
        if (w.lines.size() <= full.lines.size() && w.widest <= mid + 0.01)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

inline bool one_word(const QString& line)
{
    const QString t = line.trimmed();
    return !t.isEmpty() && !t.contains(QLatin1Char(' ')) && !t.contains(QChar(0x00A0));
}

// Japanese and Chinese: a line that starts with a closing mark, a stop, a small kana, a
// prolonged-sound or iteration mark, or ends with an opening mark; a last line of a letter or two
// (a lone word counts a character) where the lines can be balanced; a Japanese line that starts
// inside a phrase (with its kana, after a letter) where the text broken between phrases fits.
inline bool han_or_kana(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
}

inline int letters_of(const QString& line)
{
    return int(std::count_if(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); }));
}

inline QStringList cjk_line_faults(const rt::label* l, const drawn_text& d, const QRectF& room)
{
    static const QString no_start = QStringLiteral(
        "\u3001\u3002\uFF0C\uFF0E\uFF09\u300D\u300F\u3011\u3015\u3009\u300B\uFF01\uFF1F\u30FB\uFF1A\uFF1B"
        "\u2026\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9"
        "\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FC\u3005\u309D\u309E\u30FD\u30FE");
    static const QString no_end = QStringLiteral("\uFF08\u300C\u300E\u3010\u3014\u3008\u300A");
    QStringList f;
    const QString written = l->text();
    if (!std::any_of(written.begin(), written.end(), han_or_kana) || d.lines.size() < 2)
        return f;
    QStringList lines;
    for (const drawn_line& line : d.lines)
        lines << line.text.trimmed();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        if (i > 0 && no_start.contains(lines[i].front()))
            f << QStringLiteral("a line starts with \"%1\"").arg(lines[i].front());
        if (i + 1 < lines.size() && no_end.contains(lines[i].back()))
            f << QStringLiteral("a line ends with \"%1\"").arg(lines[i].back());
    }
    const QString text = l->shown_text();
    const QString& last = lines.back();
    if (letters_of(last) <= 2 && std::any_of(last.begin(), last.end(), han_or_kana) &&
        !d.lines[d.lines.size() - 2].text.endsWith(QChar(QChar::LineSeparator))) {
        const wrapped balanced = wrap_text(text, d.font, balanced_width(text, d.font, room.width()));
        if (!balanced.lines.isEmpty() && letters_of(balanced.lines.back()) > letters_of(last))
            f << QStringLiteral("the last line holds %1 letter(s) alone where the lines can be balanced")
                     .arg(letters_of(last));
    }
    const auto hiragana = [](QChar c) { return c.unicode() >= 0x3041 && c.unicode() <= 0x309F; };
    bool split = false;
    for (qsizetype i = 1; i < lines.size(); ++i)
        split = split || (!lines[i].isEmpty() && hiragana(lines[i].front()) && !lines[i - 1].isEmpty() &&
                          lines[i - 1].back().isLetter());
    if (split && !l->whole_words()) {
        QString plain = l->text();
        plain.remove(QChar(0x00AD));
        plain.remove(QChar(0x200B));
        if (wraps_into(wrap_text(rt::whole_phrases(rt::kept_line_ends(plain)), d.font, room.width()), room.size()))
            f << QStringLiteral("a phrase broken where the text broken between phrases fits");
    }
    return f;
}

// Where the lines of a label break inside a word, and how they could keep it whole.
inline bool katakana_letter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x30A1 && u <= 0x30FA) || (u >= 0x30FC && u <= 0x30FF) || (u >= 0xFF66 && u <= 0xFF9F);
}

// The katakana word around the place in the text (from the letter before it to the one after).
inline QString katakana_word(const QString& text, qsizetype at)
{
    qsizetype a = at, b = at;
    while (a > 0 && (katakana_letter(text[a - 1]) || text[a - 1] == QChar(0x2060)))
        --a;
    while (b < text.size() && (katakana_letter(text[b]) || text[b] == QChar(0x2060)))
        ++b;
    return text.mid(a, b - a).remove(QChar(0x2060));
}

inline QStringList word_break_faults(const rt::label* l, const drawn_text& d, const QRectF& room)
{
    QStringList f;
    if (d.lines.size() < 2)
        return f;
    const QFontMetricsF fm(d.font);
    const double width = std::min(room.width(), l->wrap_width());
    QString drawn;
    for (const drawn_line& line : d.lines)
        drawn += line.text;
    static const QRegularExpression abbreviation(QStringLiteral("(^|\\s)(\\p{L}{1,3}\\.|n°|№)$"));
    static const QRegularExpression one_letter(QStringLiteral("(^|\\s)\\p{Cyrillic}$"));
    qsizetype at = 0;
    for (qsizetype i = 0; i + 1 < d.lines.size(); ++i) {
        QString line = d.lines[i].text;
        at += line.size();
        while (!line.isEmpty() && line.back() == QChar(0x2060))
            line.chop(1);
        QString next = d.lines[i + 1].text;
        while (!next.isEmpty() && next.front() == QChar(0x2060))
            next.remove(0, 1);
        const QString shown = line.trimmed();
        if (shown.isEmpty() || next.isEmpty())
            continue;
        const QChar last = shown.back(), first = next.front();
        // A break inside a Japanese word or phrase (a marked joint in a long word is the
        // translation's own choice).
        bool broken = false;
        const bool at_space = line.back().isSpace();
        if (!at_space && katakana_letter(last) && katakana_letter(first) &&
            fm.horizontalAdvance(katakana_word(drawn, at)) <= width + 0.01) {
            f << QStringLiteral("a katakana word broken after \"%1\"").arg(shown);
            broken = true;
        }
        if (!at_space && last.isDigit() && last.unicode() < 0x80 && han_or_kana(first)) {
            f << QStringLiteral("a number parted from its counter after \"%1\"").arg(shown);
            broken = true;
        }
        // A Japanese phrase broken: a line starts with its kana after a letter.
        if (!at_space && first.unicode() >= 0x3041 && first.unicode() <= 0x309F && last.isLetter())
            broken = true;
        if (first.isDigit() && abbreviation.match(shown).hasMatch())
            f << QStringLiteral("an abbreviation parted from its number after \"%1\"").arg(shown);
        if (at_space && one_letter.match(shown).hasMatch())
            f << QStringLiteral("a one-letter word left at the end of \"%1\"").arg(shown);
        if (broken && l->room_radius() <= 0 && d.lines[i].box.width() < width * 2 / 3)
            f << QStringLiteral("line \"%1\" ends %2 px short of its room (%3 px) before a break inside a word")
                     .arg(shown)
                     .arg(width - d.lines[i].box.width(), 0, 'f', 0)
                     .arg(width, 0, 'f', 0);
    }
    return f;
}

// Lines broken at a joint where a break between words fits, and a last line of one word where the
// lines can be balanced.
inline QStringList line_break_faults(const QWidget* window)
{
    QStringList out;
    for (const seen_text& t : texts_in_sight(window)) {
        const auto* l = qobject_cast<const rt::label*>(t.view);
        if (!l || !l->multiline() || t.drawn.lines.size() < 2)
            continue;
        const QString who = QStringLiteral("%1 %2 \"%3\"")
                                .arg(t.view->kind(), t.view->name(), QString(t.view->text()).replace('\n', ' '));
        QStringList lines;
        for (const drawn_line& d : t.drawn.lines)
            lines << d.text.trimmed();
        const QString drawn_as = QStringLiteral(" drawn as \"%1\"").arg(lines.join(QLatin1Char('|')));
        QStringList f;
        bool at_joint = false;
        for (qsizetype i = 0; i + 1 < t.drawn.lines.size(); ++i) {
            QString line = t.drawn.lines[i].text;
            while (!line.isEmpty() && line.back() == QChar(0x2060))
                line.chop(1);
            at_joint = at_joint || line.endsWith(QChar(0x00AD)) || line.endsWith(QChar(0x200B));
        }
        const QRectF room = t.room.intersected(box_in(l, window));
        if (at_joint) {
            QString plain = l->text();
            plain.remove(QChar(0x00AD));
            plain.remove(QChar(0x200B));
            plain = l->whole_words() ? rt::join_words(plain) : rt::kept_line_ends(plain);
            if (wraps_into(wrap_text(plain, t.drawn.font, room.width()), room.size()))
                f << QStringLiteral("a word broken at a joint where a break between words fits");
        }
        // Lines in a rounded outline take the outline's room as it is.
        if (l->alignment() & Qt::AlignHCenter && l->room_radius() <= 0 && one_word(t.drawn.lines.back().text)) {
            const QString text = l->shown_text();
            const wrapped balanced = wrap_text(text, t.drawn.font, balanced_width(text, t.drawn.font, room.width()));
            if (!balanced.lines.isEmpty() && !one_word(balanced.lines.back()))
                f << QStringLiteral("the last line holds one word where the lines can be balanced");
        }
        f << cjk_line_faults(l, t.drawn, room);
        f << word_break_faults(l, t.drawn, room);
        if (!f.isEmpty())
            out << who + drawn_as + QStringLiteral(": ") + f.join(QStringLiteral("; "));
    }
    return out;
}

// Whether window a is larger than b: no side shorter, one longer.
inline bool larger_window(const window_size& a, const window_size& b)
{
    return a.w >= b.w && a.h >= b.h && (a.w > b.w || a.h > b.h);
}

// Each text of a page by its view and its text, with its capital height at each window size
// measured: a text drawn at a larger window markedly smaller than at a smaller one is a fault.
class sizes_across_windows {
public:
    // The texts the window shows now, on the page `what`, at the window size; the faults of the
    // texts measured at a window larger or smaller before. The others markedly smaller go to
    // `noted`.
    QStringList record(const QWidget* window, const QString& what, const window_size& s, QStringList* noted = nullptr)
    {
        QHash<QString, seen> now;
        for (const seen_text& t : texts_in_sight(window)) {
            const auto* l = qobject_cast<const rt::label*>(t.view);
            const QString key = QStringLiteral("%1 %2 \"%3\"")
                                    .arg(t.view->kind(), t.view->name(), QString(t.view->text()).replace('\n', ' '));
            QStringList lines;
            for (const drawn_line& line : t.drawn.lines)
                lines << line.text.trimmed();
            const bool breaks = l && l->multiline() && rt::has_break_marks(l->text());
            const seen here{s, t.drawn.cap, lines.join(QLatin1Char('|')), breaks};
            // The smallest of the texts a page shows twice.
            if (!now.contains(key) || here.cap < now[key].cap)
                now[key] = here;
        }
        QStringList out;
        for (auto i = now.cbegin(); i != now.cend(); ++i) {
            QList<seen>& before = seen_[what + QLatin1Char(' ') + i.key()];
            for (const seen& b : std::as_const(before)) {
                const seen& large = larger_window(s, b.s) ? i.value() : b;
                const seen& small = larger_window(s, b.s) ? b : i.value();
                if (!larger_window(large.s, small.s) || !markedly_smaller(large.cap, small.cap))
                    continue;
                const QString f =
                    QStringLiteral("%1: capital height %2 px (\"%3\") at %4, %5 px (\"%6\") at the smaller %7")
                        .arg(i.key())
                        .arg(large.cap, 0, 'f', 1)
                        .arg(large.lines, QString::fromStdString(name_of(large.s)))
                        .arg(small.cap, 0, 'f', 1)
                        .arg(small.lines, QString::fromStdString(name_of(small.s)));
                // Broken the same way at both, the size comes from the room, not from where the lines break.
                if (i.value().line_breaks && large.lines != small.lines)
                    out << f;
                else if (noted)
                    *noted << what + QStringLiteral(": ") + f;
            }
            before << i.value();
        }
        return out;
    }
    // Under four fifths of the other's capital height, and a whole pixel less.
    static bool markedly_smaller(double cap, double other) { return cap < other * 4 / 5 - 0.01 && cap <= other - 1; }

private:
    struct seen {
        window_size s{};
        double cap = 0;
        QString lines;
        bool line_breaks = false;  // a label whose order of line breaks sets its size
    };
    QHash<QString, QList<seen>> seen_;
};

}  // namespace qv::test::readable
