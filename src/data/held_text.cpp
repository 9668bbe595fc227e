#include "data/held_text.h"

#include <QHash>

#include "helpers/player_name.h"

namespace qv::held_text {

namespace {

// Numbers kept as text (scores, levels, times, years) and short words take far less than this.
constexpr int number_chars = 32;
// A column this build does not know.
constexpr int other_chars = 256;

const QHash<QString, int>& table()
{
    static const QHash<QString, int> chars{
        {QStringLiteral("NAME"), player_name_max_units},
        // Game keys ("MENTALROTATION") and the games' English names.
        {QStringLiteral("GAME"), 64},
        {QStringLiteral("GAMENAME"), 128},
        // Ids: a new one is 18 characters, the server's at most 128.
        {QStringLiteral("UNIQUEID"), 128},
        {QStringLiteral("REMOTEKEY"), 128},
        {QStringLiteral("ACCOUNTID"), 128},
        // "yyyy-MM-dd HH:mm:ss", "3.1.0ip", "ios", "YES".
        {QStringLiteral("GAMEDATE"), number_chars},
        {QStringLiteral("VERSION"), number_chars},
        {QStringLiteral("OS"), number_chars},
        {QStringLiteral("SYNCED"), 8},
        {QStringLiteral("LEVEL"), number_chars},
        {QStringLiteral("SCORE1"), number_chars},
        {QStringLiteral("SCORE2"), number_chars},
        {QStringLiteral("SCORE3"), number_chars},
        {QStringLiteral("ACCURACY"), number_chars},
        {QStringLiteral("REACTIONTIME"), number_chars},
        {QStringLiteral("TOTALANSWERED"), number_chars},
        {QStringLiteral("TOTALRIGHT"), number_chars},
        {QStringLiteral("TIMESPLAYED"), number_chars},
        {QStringLiteral("LANGNO"), number_chars},
        {QStringLiteral("YOB"), number_chars},
        {QStringLiteral("LOCAL_LASTDATAOPTIME"), number_chars},
        // An age range ("41-50") and the education, never filled.
        {QStringLiteral("AGE"), number_chars},
        {QStringLiteral("EDUC"), 64},
        // The longest e-mail address there is, and a picture's address.
        {QStringLiteral("EMAIL"), 254},
        {QStringLiteral("PHOTOURL"), 2048},
    };
    return chars;
}

}  // namespace

int most_chars(const QString& column) { return table().value(column.toUpper(), other_chars); }

QVariant held(const QString& column, const QVariant& value, bool* cut)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    const int most = most_chars(column);
    if (text.size() <= most)  // a code point is one or two units
        return value;
    qsizetype at = 0;
    for (int chars = 0; chars < most && at < text.size(); ++chars)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    if (at == text.size())
        return value;
    if (cut)
        *cut = true;
    return text.left(at);
}

QString sql(const QString& column)
{
    const int most = most_chars(column);
    if (column.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(
                   "CASE typeof(%1) WHEN 'text' THEN substr(%1, 1, %2) WHEN 'blob' THEN substr(CAST(%1 AS "
                   "TEXT), 1, %2) ELSE %1 END")
            .arg(column)
            .arg(most);
    return QStringLiteral("CASE WHEN typeof(%1) IN ('text', 'blob') THEN substr(%1, 1, %2) ELSE %1 END")
        .arg(column)
        .arg(most);
}

}  // namespace qv::held_text
