// Keyword matching, e-mail checks and HTML text.
#include <QRegularExpression>
#include <QUrl>

#include "helpers/stringhelper.h"
#include "helpers/text_parts.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/label.h"

namespace qv {

namespace {
// Tests texts against keyword patterns, checks e-mail addresses by shape and reworks HTML. One
// loop picks a rule for each pattern from its marker character and hands the "^" ones to
// containsdistinctword. The other functions work alone on their arguments, and nothing is kept
// between calls.
constexpr int log_id = 3012;
}

bool stringhelper::containsanyoflist(const QString& text, const rt::list& patterns) const
{
    QString t = text;
    for (const QVariant& item : patterns.items()) {
        const QString pattern = rt::to_text(item);
        bool match = false;
        // The markers are tested in the order ~, @, ^ and the first one found decides. "cat~dog"
        // needs cat and no dog; "cat~" throws, because part drops the empty second piece.
        if (pattern.contains(QLatin1Char('~'))) {
            const QString a = util::part(pattern, QStringLiteral("~"), 0);
            const QString b = util::part(pattern, QStringLiteral("~"), 1);
            match = t.toLower().contains(a.toLower()) && !t.toLower().contains(b.toLower());
        } else if (pattern.contains(QLatin1Char('@'))) {
            const QString a = util::part(pattern, QStringLiteral("@"), 0);
            const QString where = util::part(pattern, QStringLiteral("@"), 1);
            double position = 0;
            if (where == QLatin1String("Start"))
                t = removeleadingwhitespace(t.trimmed());  // kept for the later patterns
            else
                position = rt::read_double(where);
            // Only the first occurrence counts: "ab@3" matches "xx ab" but not "ab ab", where it
            // is at 0.
            match = double(t.toLower().indexOf(a.toLower())) == position;
        } else if (pattern.contains(QLatin1Char('^'))) {
            match = containsdistinctword(QString(pattern).remove(QLatin1Char('^')), t, false);
        } else {
            match = t.toLower().contains(pattern.toLower());
        }
        if (match)
            return true;
    }
    return false;
}

bool stringhelper::containsdistinctword(const QString& word, const QString& text, bool case_sensitive) const
{
    const QString t = removeallwhitespace(case_sensitive ? text : text.toLower());
    const QString w = case_sensitive ? word : word.toLower();
    // Any character but a to z ends a piece, and a whole piece must equal the word: "cat" is found
    // in "cat,dog", not in "concat,dog".
    const QStringList pieces = rt::split_regex(t, QStringLiteral("[^a-zA-Z]"));
    return !pieces.isEmpty() && pieces.contains(w);
}

bool stringhelper::isvalidemailloose(const QString& address) const
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    rt::log(log_id, QStringLiteral("atpos %1").arg(at));
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    rt::log(log_id, QStringLiteral("dotpos %1").arg(dot));
    if (at < 1 || dot < at + 2 || dot + 2 >= address.size())
        return false;
    return !address.contains(QLatin1Char('\'')) && !address.contains(QLatin1Char('"'));
}

bool stringhelper::isvalidemailstring(const QString& address) const
{
    // The last domain label needs two characters, and an apostrophe before the "@" is accepted,
    // unlike in isvalidemailloose.
    static const QRegularExpression re(
        QStringLiteral("^(?i)[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@"
                       "(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])$"));
    if (re.match(address).hasMatch())
        return !address.trimmed().contains(QLatin1Char(' '));
    rt::log(log_id, QStringLiteral("Oops, please double check your email address"));
    return false;
}

QString stringhelper::striphtmltags(const QString& html) const
{
    rt::log(log_id, QStringLiteral("html before stripping tags ") + html);
    QString out;
    // Each piece keeps what stands before its "<": "<b>Hi</b> you" gives "", "Hi" and " you". A
    // ">" outside a tag is lost as well.
    for (const QString& piece : rt::split_literal(html, QStringLiteral(">"))) {
        const qsizetype lt = piece.indexOf(QLatin1Char('<'));
        out += lt < 0 ? piece : piece.left(lt);
    }
    rt::log(log_id, QStringLiteral("html after stripping tags ") + out);
    return out;
}

void stringhelper::sethtml(rt::label* label, const QString& html) const
{
    if (!label)
        return;
    // asprintf writes a decimal point in any locale, as CSS needs.
    const QString style = QStringLiteral("<style>*{font-family: '%1'; font-size:%2px;}</style>")
                              .arg(label->text_font().family(), QString::asprintf("%f", label->text_size()));
    label->set_html(html + style);
}

QString stringhelper::convertandroidfilereferenceshtmltoios(const QString& html) const
{
    // The base ends in "/" like the prefix it replaces, so the relative path follows on directly.
    const QString base = QUrl::fromLocalFile(rt::folders::assets() + QLatin1Char('/')).toString(QUrl::FullyEncoded);
    return QString(html).replace(QStringLiteral("file:///android_asset/"), base);
}

}  // namespace qv
