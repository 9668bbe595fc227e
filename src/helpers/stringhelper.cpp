/*
 * Text helpers that hand back new values and leave their arguments unchanged, reached through one
 * shared instance that adds no state of its own. Number formatting is a free function that
 * round2xp calls with fixed settings. The whitespace routines build on one another, and the null
 * and value checks mostly forward to comparisonhelper, so a change there shows here too.
 */
#include "helpers/stringhelper.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>

#include "helpers/comparisonhelper.h"
#include "helpers/listhelper.h"
#include "helpers/text_parts.h"
#include "platform/log.h"
#include "platform/random.h"

namespace qv {

namespace util {

QString format_number(double number, int min_int, int max_frac, bool grouping)
{
    // Infinity and NaN print as words, which the digit handling below could not split.
    if (!std::isfinite(number))
        return rt::number_text(number);
    // This bound also keeps the buffer large enough: the largest double has 309 integer digits,
    // and a sign, a point and 17 decimals make 328 characters.
    max_frac = qBound(0, max_frac, 17);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", max_frac, number);  // exact value, ties to even
    QString s = QString::fromLatin1(buf);
    bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    QString int_part = s.section(QLatin1Char('.'), 0, 0);
    QString frac_part = s.section(QLatin1Char('.'), 1, 1);
    while (frac_part.endsWith(QLatin1Char('0')))
        frac_part.chop(1);
    while (int_part.size() > 1 && int_part.startsWith(QLatin1Char('0')))
        int_part.remove(0, 1);
    if (int_part == QLatin1String("0") && min_int == 0 && !frac_part.isEmpty())
        int_part.clear();
    while (int_part.size() < min_int)
        int_part.prepend(QLatin1Char('0'));
    if (int_part.isEmpty() && frac_part.isEmpty())
        int_part = QStringLiteral("0");
    // Works from the right, so an inserted comma does not shift the positions still to come:
    // 1234567 becomes 1234,567 and then 1,234,567.
    if (grouping)
        for (qsizetype i = int_part.size() - 3; i > 0; i -= 3)
            int_part.insert(i, QLatin1Char(','));
    QString out = frac_part.isEmpty() ? int_part : int_part + QLatin1Char('.') + frac_part;
    // The sign returns only if a nonzero digit is left, so -0.001 at two decimals reads "0" and
    // not "-0".
    if (negative && out.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        out.prepend(QLatin1Char('-'));
    return out;
}

}  // namespace util

namespace {
constexpr int log_id = 3010;

bool is_space_or_tab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool is_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

stringhelper::stringhelper() : rt::code_module(QStringLiteral("stringhelper")) {}

stringhelper& stringhelper::get()
{
    static stringhelper instance;
    return instance;
}

// Only a text of exactly one character is padded: "7" becomes "07", and an empty text stays empty.
QString stringhelper::addlz(const QString& text) const { return text.size() == 1 ? QLatin1Char('0') + text : text; }

QString stringhelper::addnleadzeros(const QString& text, int length) const
{
    QString out = text;
    while (out.size() < length)
        out.prepend(QLatin1Char('0'));
    return out;
}

QString stringhelper::convertarabicnumberstoenglish(const QString& text) const
{
    // U+0661..U+0669 are 1..9; U+0660, tenth in the order, is written "0".
    QString out = text;
    for (int pos = 1; pos <= 10; ++pos) {
        const QChar arabic(pos == 10 ? 0x0660 : 0x0660 + pos);
        const QString p = QString::number(pos);
        out.replace(arabic, comparisonhelper::get().isval2(p, QStringLiteral("10"), QStringLiteral("0"), p));
    }
    return out;
}

// With offset 0 the digit 0 becomes "A" and 5 becomes "F"; with offset 1 the digit 1 becomes "A".
// Other characters stay.
QString stringhelper::numberstoletters(const QString& text, int offset) const
{
    QString out = text;
    for (QChar& c : out)
        if (is_digit(c))
            c = QChar(65 + (c.unicode() - '0') - offset);
    return out;
}

// Collects runs of the digits 0 to 9 as texts, so leading zeros survive: "a012b3" gives "012" and
// "3".
rt::list stringhelper::getnumberstolist(const QString& text) const
{
    rt::list out = rt::list::make();
    QString run;
    bool previous_digit = false;
    for (const QChar c : text) {
        if (is_digit(c)) {
            if (!previous_digit)
                run.clear();
            run += c;
        } else if (previous_digit) {
            out.add(run);
        }
        previous_digit = is_digit(c);
    }
    // A run that reaches the end of the text has no following character to close it, so it is
    // added here.
    if (previous_digit)
        out.add(run);
    return out;
}

QString stringhelper::getleadingwhitespace(const QString& text) const
{
    qsizetype i = 0;
    while (i < text.size() && is_space_or_tab(text[i]))
        ++i;
    return text.left(i);
}

QString stringhelper::removeleadingwhitespace(const QString& text) const
{
    return text.mid(getleadingwhitespace(text).size());
}

QString stringhelper::removewhitespace(const QString& text) const
{
    QString out = text.trimmed();
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // One pass only halves a run of spaces, so it repeats until no pair is left: four become two,
    // then one.
    while (out.contains(QStringLiteral("  ")))
        out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return out;
}

QString stringhelper::removeallwhitespace(const QString& text) const
{
    if (!text.contains(QLatin1Char('\n')))
        return removewhitespace(text);
    // Cleaned line by line because removewhitespace would trim line breaks at the ends of the
    // whole text; here each break is kept, and so are empty lines.
    QStringList lines = rt::split_literal(text, QStringLiteral("\n"));
    for (QString& line : lines)
        line = removewhitespace(line);
    return lines.join(QLatin1Char('\n'));
}

// An empty text counts as blank, but a line break does not, since only spaces and tabs are
// accepted.
bool stringhelper::isemptyorwhitespaceonly(const QString& text) const
{
    for (const QChar c : text)
        if (!is_space_or_tab(c))
            return false;
    return true;
}

// A negative maximum gives an empty text.
QString stringhelper::limitstringsize(const QString& text, int maximum) const
{
    return text.size() > maximum ? text.left(qMax(0, maximum)) : text;
}

rt::list stringhelper::splitstring(const QString& text, int count) const
{
    rt::list out = rt::list::make();
    if (count <= 0)
        return out;
    // The first parts take one extra character each until the remainder is used up: "abcdefg" in 3
    // gives "abc", "de", "fg". With a count above the length, the last parts are empty.
    const qsizetype base = text.size() / count, extra = text.size() % count;
    qsizetype pos = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype n = base + (i < extra ? 1 : 0);
        out.add(text.mid(pos, n));
        pos += n;
    }
    return out;
}

// Splits by UTF-16 unit, so a character outside the basic plane becomes two items. An empty text
// gives an uninitialised list, not an empty one.
rt::list stringhelper::stringtolist(const QString& text) const
{
    if (text.isEmpty())
        return {};
    rt::list out = rt::list::make();
    for (const QChar c : text)
        out.add(QString(c));
    return out;
}

QString stringhelper::gettextstartingandendingwith(const QString& text, const QString& start, const QString& end,
                                                   bool inclusive) const
{
    QString result;
    if (text.contains(start) && text.contains(end)) {
        const qsizetype s = text.indexOf(start);
        if (inclusive) {
            const qsizetype e = text.indexOf(end, s);
            if (e >= 0)
                result = text.mid(s, e + end.size() - s);
        } else {
            const qsizetype from = s + start.size();
            const qsizetype e = text.indexOf(end, from + 1);
            const qsizetype stop = e >= 0 ? e : text.size() - 1;
            if (stop > from)
                result = text.mid(from, stop - from);
        }
    }
    if (!result.isEmpty())
        rt::log(log_id, QStringLiteral("Found: ") + result);
    return result;
}

// Cuts at the first dot, not the last: "a.tar.gz" becomes "a".
QString stringhelper::removefileextension(const QString& text) const
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

QString stringhelper::parsefilename(const QString& path) const
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole path is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString stringhelper::parsefoldername(const QString& path) const
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString stringhelper::parsewindowsfilename(const QString& path) const
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

// Counts matches from 1, without overlap. With fewer than n matches the text comes back unchanged,
// while n below 1 gives a null string.
QString stringhelper::replacenth(const QString& text, int n, const QString& find, const QString& replacement) const
{
    if (n < 1)
        return QString();
    qsizetype from = 0;
    for (int k = 1;; ++k) {
        const qsizetype at = text.indexOf(find, from);
        if (at < 0)
            return text;
        if (k == n)
            return text.left(at) + replacement + text.mid(at + find.size());
        // Moving on by at least one lets the search end even when the text to find is empty.
        from = at + qMax<qsizetype>(find.size(), 1);
    }
}

QString stringhelper::replacecaseinsensitiventh(const QString& text, const QString& find, const QString& replacement,
                                                int start) const
{
    // Replaces only the first match at or after start. Negative values are raised to 0 because Qt
    // would count them from the end.
    const qsizetype at = text.indexOf(find, qMax(0, start), Qt::CaseInsensitive);
    if (at < 0)
        return text;
    return text.left(at) + replacement + text.mid(at + find.size());
}

QString stringhelper::escapestring(const QString& text) const
{
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    out.replace(QLatin1Char('/'), QStringLiteral("\\/"));
    return out;
}

QString stringhelper::removewholewords(const rt::list& words, const QString& text) const
{
    const rt::list chars = stringtolist(text);
    const rt::list rest = listhelper::get().listsubtract(chars, words);
    // Nothing to subtract gives the characters unchanged.
    return (rest.is_initialized() ? rest : listhelper::get().byreflistcopy(chars)).to_text();
}

// Ties are judged on the exact binary value and go to the even digit: 2.5 at 0 decimals gives "2",
// and 0.125 at 2 gives "0.12".
QString stringhelper::round2xp(double number, int decimals) const
{
    return util::format_number(number, 1, decimals, true);
}

QString stringhelper::guid() const
{
    const QString h = rt::secure_hex(8).toUpper();
    // The three groups use the first 16 characters of h, in the shape 8-4-4.
    return h.mid(0, 8) + QLatin1Char('-') + h.mid(8, 4) + QLatin1Char('-') + h.mid(12, 4);
}

// The exact lower-case text "false" counts as null too; an empty text is left to rt::is_null.
bool stringhelper::isnull(const QVariant& text) const
{
    return rt::is_null(text) || rt::to_text(text) == QLatin1String("false");
}

QString stringhelper::isnull2(const QVariant& text, const QString& def) const
{
    return comparisonhelper::get().isnull2(text, def);
}

QString stringhelper::isval(const QString& text, const QString& match, const QString& replacement) const
{
    return comparisonhelper::get().isval(text, match, replacement);
}

QString stringhelper::isval2(const QString& text, const QString& match, const QString& if_equal,
                             const QString& if_not) const
{
    return comparisonhelper::get().isval2(text, match, if_equal, if_not);
}

}  // namespace qv
