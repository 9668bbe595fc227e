#pragma once
// The longest text each column of the application's tables holds: what the application itself
// writes there, with room to spare. Rows from outside (a backup's, the account server's, the older
// edition's) are held to it, so that no page, query or log line meets megabytes where a game key or
// a version goes. The measure is UTF-16 code units, so a held text never takes more than three
// bytes of UTF-8 for each. A NAME is held to the most code units a player name takes; it is then
// cut on whole characters (helpers/player_name.h), the same in every table.
#include <QString>
#include <QVariant>

namespace qv::held_text {

// The most UTF-16 code units the column holds, the same in every table; any case.
int most_units(const QString& column);

// The value held to most_units: a text is made valid (rt::repair_text, as sql() reads bytes that
// are not UTF-8), a longer one keeps its first units, cut on a whole code point, and `cut` is set;
// any other value is returned as it is.
QVariant held(const QString& column, const QVariant& value, bool* cut = nullptr);
// The same for a text known to be one (a null text stays null).
QString text(const QString& column, const QString& value, bool* cut = nullptr);

// SQL for the column's value held as held() holds it, to select from a table with that column: a
// text or blob becomes valid UTF-8 text (bytes that are not read as U+FFFD) held to most_units.
QString sql(const QString& column);

}  // namespace qv::held_text
