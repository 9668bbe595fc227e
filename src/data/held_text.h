#pragma once
// The longest text each column of the application's tables holds: what the application itself
// writes there, with room to spare. Rows from outside (a backup's, the account server's) are held
// to it, so that no page, query or log line meets megabytes where a game key or a version goes.
// A NAME is held to the most code units a player name takes; it is then cut on whole characters
// (helpers/player_name.h), the same in every table.
#include <QString>
#include <QVariant>

namespace qv::held_text {

// The most characters (code points) the column holds, the same in every table; any case.
int most_chars(const QString& column);

// The value held to most_chars: a longer text keeps its first characters (a code point is never
// split) and `cut` is set; any other value is returned as it is.
QVariant held(const QString& column, const QVariant& value, bool* cut = nullptr);

// SQL for the column's value held as held() holds it, to select from a table with that column (a
// longer text or blob keeps its first characters or bytes; a NAME stored as a blob reads as text).
QString sql(const QString& column);

}  // namespace qv::held_text
