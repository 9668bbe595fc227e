#include "data/held_text.h"

#include <QHash>

#include "helpers/player_name.h"
#include "platform/values.h"

namespace qv::held_text {

namespace {

// Numbers kept as text (scores, levels, times, years) and short words take far less than this.
constexpr int number_units = 32;
// A column this build does not know.
constexpr int other_units = 256;

const QHash<QString, int>& table()
{
    static const QHash<QString, int> units{
        {QStringLiteral("NAME"), player_name_max_units},
        // Game keys ("MENTALROTATION") and the games' English names.
        {QStringLiteral("GAME"), 64},
        {QStringLiteral("GAMENAME"), 128},
        // Ids: a new one is 18 characters, the server's at most 128.
        {QStringLiteral("UNIQUEID"), 128},
        {QStringLiteral("REMOTEKEY"), 128},
        {QStringLiteral("ACCOUNTID"), 128},
        // "yyyy-MM-dd HH:mm:ss", "3.1.0ip", "ios", "YES".
        {QStringLiteral("GAMEDATE"), number_units},
        {QStringLiteral("VERSION"), number_units},
        {QStringLiteral("OS"), number_units},
        {QStringLiteral("SYNCED"), 8},
        {QStringLiteral("LEVEL"), number_units},
        {QStringLiteral("SCORE1"), number_units},
        {QStringLiteral("SCORE2"), number_units},
        {QStringLiteral("SCORE3"), number_units},
        {QStringLiteral("ACCURACY"), number_units},
        {QStringLiteral("REACTIONTIME"), number_units},
        {QStringLiteral("TOTALANSWERED"), number_units},
        {QStringLiteral("TOTALRIGHT"), number_units},
        {QStringLiteral("TIMESPLAYED"), number_units},
        {QStringLiteral("LANGNO"), number_units},
        {QStringLiteral("YOB"), number_units},
        {QStringLiteral("LOCAL_LASTDATAOPTIME"), number_units},
        // An age range ("41-50") and the education, never filled.
        {QStringLiteral("AGE"), number_units},
        {QStringLiteral("EDUC"), 64},
        // The longest e-mail address there is, and a picture's address.
        {QStringLiteral("EMAIL"), 254},
        {QStringLiteral("PHOTOURL"), 2048},
    };
    return units;
}

}  // namespace

int most_units(const QString& column) { return table().value(column.toUpper(), other_units); }

QString text(const QString& column, const QString& value, bool* cut)
{
    const QString valid = rt::repair_text(value);
    const qsizetype at = rt::whole_units(valid, most_units(column));
    if (at == valid.size())
        return valid;
    if (cut)
        *cut = true;
    return valid.left(at);
}

QVariant held(const QString& column, const QVariant& value, bool* cut)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    return text(column, value.toString(), cut);
}

QString sql(const QString& column) { return QStringLiteral("valid_text(%1, %2)").arg(column).arg(most_units(column)); }

}  // namespace qv::held_text
