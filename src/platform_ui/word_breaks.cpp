#include "platform_ui/word_breaks.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

namespace qv::rt {

bool breaks_inside_words(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool has_break_marks(const QString& text) { return text.contains(QChar(0x00AD)) || text.contains(QChar(0x200B)); }

QString without_break_marks(QString text)
{
    text.remove(QChar(0x00AD));
    text.remove(QChar(0x200B));
    return text;
}

QString breakable_long_words(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF fm(font);
    const auto ends_word = [](QChar c) { return c.isSpace() || c == QChar(0x200B) || c == QChar(0x00AD); };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && !ends_word(text.at(end)))
            ++end;
        const QString word = text.mid(i, end - i);
        // Japanese and Chinese runs break between their letters already, by their own rules.
        const bool breaks_itself =
            std::any_of(word.begin(), word.end(), [](QChar c) { return breaks_inside_words(c.unicode()); });
        if (word.isEmpty() || breaks_itself || fm.horizontalAdvance(word) <= width) {
            out += word;
        } else {
            // Between graphemes, so a letter and its marks or a surrogate pair stay together.
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
                if (from > 0)
                    out += QChar(0x200B);
                out += word.mid(from, at - from);
                from = at;
            }
        }
        if (end < text.size())
            out += text.at(end);
        i = end + 1;
    }
    return out;
}

namespace {
char32_t code_at(const QString& text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                                               : char32_t(text.at(i).unicode());
}

bool hiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool katakana(char32_t c) { return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
// A letter of a katakana word: the letters, small ones, the prolonged-sound and iteration marks
// (not the middle dot between two words), full or half width.
bool katakana_letter(char32_t c)
{
    return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}
bool han(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }
bool digit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19); }

// Marks a Japanese or Chinese line never starts with: closing marks, stops, small kana, the
// prolonged-sound and iteration marks.
bool starts_no_line(char32_t c)
{
    static const QString marks = QStringLiteral(
        "\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u203C\u2047\u2048\u2049\u2025\u2026"
        "\u309D\u309E\u30FD\u30FE\u3005\u303B\u30FC\uFF70"
        "\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
        "\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6"
        "\uFF09\u300D\u300F\u3011\u3015\u3009\u300B\uFF3D\uFF5D\u3019\u3017\u301F\uFF60");
    return (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF6F) || (c <= 0xFFFF && marks.contains(QChar(c)));
}

// Marks a Japanese or Chinese line never ends with: opening marks.
bool ends_no_line(char32_t c)
{
    static const QString marks =
        QStringLiteral("\uFF08\u300C\u300E\u3010\u3014\u3008\u300A\uFF3B\uFF5B\u3018\u3016\u301D\uFF5F");
    return c <= 0xFFFF && marks.contains(QChar(c));
}

bool cjk(char32_t c) { return breaks_inside_words(c) || starts_no_line(c) || ends_no_line(c); }

bool letter_at(char32_t c)
{
    return !QChar::isSpace(c) && c != U'-' && c != U'\u00AD' && c != U'\u200B' && c != U'\u2060';
}

// The text with a word joiner between two letters where `joins(a, b, at)` says so, b at `at` in
// the text (joiners already there stay and count as no letter).
template <class Joins>
QString joined(const QString& text, Joins joins)
{
    QString out;
    out.reserve(text.size() + text.size() / 2);
    char32_t previous = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = code_at(text, i);
        const qsizetype n = c > 0xFFFF ? 2 : 1;
        const bool letter = letter_at(c);
        if (previous && letter && joins(previous, c, i))
            out += QChar(0x2060);
        out += text.mid(i, n);
        previous = letter ? c : 0;
        i += n;
    }
    return out;
}

// The text with a word joiner at each place between two letters where a line breaks if the
// joiner is not there: `keep(a, b, at)` says which breaks are kept.
template <class Keep>
QString joined_except(const QString& text, Keep keep)
{
    return joined(text, [&](char32_t a, char32_t b, qsizetype at) { return (cjk(a) || cjk(b)) && !keep(a, b, at); });
}

// A line may break between the two letters as the languages allow.
bool may_break(char32_t a, char32_t b) { return !starts_no_line(b) && !ends_no_line(a); }

// The two letters belong to one word a line keeps whole: a run of katakana, a number and its
// counter ("2枚", "16個").
bool one_word(char32_t a, char32_t b)
{
    return (katakana_letter(a) && katakana_letter(b)) || (digit(a) && cjk(b) && !ends_no_line(b));
}

// A Japanese phrase ends after its kana or a stop, where a letter of another kind begins the next.
bool ends_phrase(char32_t a, char32_t b)
{
    if (!may_break(a, b) || one_word(a, b))
        return false;
    const bool a_ends = hiragana(a) || starts_no_line(a) || !cjk(a);
    return a_ends && !hiragana(b);
}

bool has_kana(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return hiragana(c.unicode()) || katakana(c.unicode()); });
}
}  // namespace

QString kept_one_letter_words(const QString& text)
{
    // A Cyrillic letter standing alone (no letter, mark, digit, joiner or hyphen before it) and
    // followed by a space and more text.
    static const QRegularExpression one_letter(QStringLiteral(
        "(?<![\\p{L}\\p{M}\\p{N}\\x{00AD}\\x{200B}\\x{2060}'\\x{2019}.-])(?=\\p{L})(\\p{Cyrillic}) (?=\\S)"));
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; }))
        return text;
    QString kept = text;
    kept.replace(one_letter, QStringLiteral("\\1") + QChar(0x00A0));
    return kept;
}

QString join_words(const QString& text)
{
    // A number stays with the word before it ("Level 1", "Stufe 2").
    static const QRegularExpression number_after_space(QStringLiteral(" (?=\\d+(\\s|$))"));
    QString kept = kept_one_letter_words(text);
    kept.replace(number_after_space, QString(QChar(0x00A0)));
    return joined(kept,
                  [](char32_t a, char32_t b, qsizetype) { return breaks_inside_words(a) || breaks_inside_words(b); });
}

QString kept_line_ends(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return breaks_inside_words(c.unicode()); }))
        return kept_one_letter_words(text);
    return joined_except(text, [](char32_t a, char32_t b, qsizetype) { return may_break(a, b); });
}

QString kept_words(const QString& text)
{
    if (!has_kana(text))
        return text;
    return joined_except(text, [](char32_t a, char32_t b, qsizetype) { return may_break(a, b) && !one_word(a, b); });
}

QString caption_words(const QString& text)
{
    if (!has_kana(text))
        return kept_one_letter_words(text);
    return joined_except(text, [](char32_t a, char32_t b, qsizetype) {
        return may_break(a, b) && ((katakana_letter(a) && han(b)) || (han(a) && katakana_letter(b)));
    });
}

QString whole_phrases(const QString& text)
{
    if (!has_kana(text))
        return text;
    return joined_except(text, [](char32_t a, char32_t b, qsizetype) { return ends_phrase(a, b); });
}

QString whole_phrases(const QString& text, const QFont& font, double width)
{
    if (!has_kana(text))
        return text;
    // The phrases, each from a place a line may break at to the next (a space breaks too).
    QList<qsizetype> starts{0};
    char32_t previous = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = code_at(text, i);
        const bool letter = letter_at(c);
        if (previous && letter && (cjk(previous) || cjk(c)) && ends_phrase(previous, c))
            starts << i;
        else if (!letter && c != U'\u2060')
            starts << i + 1;
        previous = letter ? c : 0;
        i += c > 0xFFFF ? 2 : 1;
    }
    starts << text.size();
    // A phrase wider than a line breaks inside, between its words, where a line fills.
    const QFontMetricsF fm(font);
    QList<bool> too_wide;
    for (qsizetype k = 0; k + 1 < starts.size(); ++k)
        too_wide << (fm.horizontalAdvance(
                         without_break_marks(text.mid(starts[k], starts[k + 1] - starts[k])).remove(QChar(0x2060))) >
                     width + 0.01);
    return joined_except(text, [&](char32_t a, char32_t b, qsizetype at) {
        if (ends_phrase(a, b))
            return true;
        const auto k = std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
        return k >= 0 && k < too_wide.size() && too_wide[k] && may_break(a, b) && !one_word(a, b);
    });
}

bool short_last_line(const QString& text, const QFont& font, double width)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    QTextLayout layout(t, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine last;
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        last = line;
        ++count;
    }
    layout.endLayout();
    if (count < 2)
        return false;
    const QString line = t.mid(last.textStart(), last.textLength());
    // After a forced line break the last line is the author's.
    const QString before = t.mid(0, last.textStart());
    if (before.endsWith(QChar(QChar::LineSeparator)))
        return false;
    int letters = 0;
    bool han_or_kana = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i).isLetterOrNumber())
            ++letters;
        han_or_kana = han_or_kana || breaks_inside_words(line.at(i).unicode());
    }
    return han_or_kana && letters <= 2;
}

QStringList unbreakable_parts(const QString& text)
{
    QStringList parts;
    QString part;
    const auto end_part = [&] {
        if (!part.isEmpty())
            parts << part;
        part.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace() || c == QChar(0x200B)) {
            end_part();
        } else if (c == QLatin1Char('-') || c == QChar(0x00AD)) {
            part += QLatin1Char('-');
            end_part();
        } else {
            part += c;
        }
    }
    end_part();
    return parts;
}

bool whole_words_worth(double whole_size, double broken_size) { return whole_size >= broken_size * 4 / 5 - 1e-9; }
}  // namespace qv::rt
