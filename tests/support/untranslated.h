#pragma once
// Whether a text told in another language still holds English sentences: each sentence of the
// English text (ending in ". ", "? ", "! " or at the end) that the other text holds word for word.
// A path or a quoted reason stays as it is in every language, but never makes a sentence alone.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace qv::test {

inline QStringList sentences_of(const QString& text)
{
    static const QRegularExpression end(QStringLiteral("(?<=[.?!])\\s+"));
    QStringList out;
    for (const QString& s : text.split(end, Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

inline QStringList english_left(const QString& english, const QString& other)
{
    QStringList left;
    for (const QString& s : sentences_of(english))
        if (other.contains(s))
            left << s;
    return left;
}

}  // namespace qv::test
