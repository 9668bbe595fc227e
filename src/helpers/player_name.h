#pragma once
// The longest player name Quorvel keeps. A name is typed by a person, but one can also arrive from a
// backup or the account server; there it is cut to this length on whole characters (grapheme
// clusters), so that no page has to lay out, and no log line carry, megabytes of name.
#include <QString>

namespace qv {

inline constexpr int player_name_max_chars = 60;
// The most UTF-16 code units one character of a name takes. The longest emoji sequences a keyboard
// gives (a couple with skin tones) take 15; a longer cluster (a letter under thousands of accents,
// a chain of emoji joined without end) is cut there, on a whole code point, and the name ends with it.
inline constexpr int player_name_max_char_units = 32;
// So a name never takes more code units than this.
inline constexpr int player_name_max_units = player_name_max_chars * player_name_max_char_units;

// The name cut to at most `max_chars` whole characters; a name within the limit comes back as it is.
QString cut_player_name(const QString& name, int max_chars = player_name_max_chars);

// True when cut_player_name would change the name.
bool player_name_too_long(const QString& name, int max_chars = player_name_max_chars);

// A player's name as a page shows it, among other text or in a list: cut as above, without the
// marks that would turn its own letters around (embeddings and overrides, U+202A..U+202E, which a
// name from a backup, the server or the older edition may hold: "Imp" U+202E "evil" reads "Impevil",
// as its letters were typed), and set apart as a bidirectional isolate (helpers/isolated.h).
QString shown_player_name(const QString& name);

// A name from outside (a sign-in provider, the account server, the older edition) as a player's
// name: made valid text (rt::repair_text), then cut to player_name_max_chars. `cut` is set when
// the name was longer.
QString held_player_name(const QString& name, bool* cut = nullptr);

}  // namespace qv
