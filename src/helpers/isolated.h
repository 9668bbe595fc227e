#pragma once
// Text from outside (a player's name, an e-mail address, a path) shown inside other text is set
// apart as a bidirectional isolate: its own writing direction, and any direction marks it holds
// (U+202E reverses everything after it up to the end of the paragraph), reach no further than
// the text itself. Isolates the text opens are closed within it and closings it did not open
// are left out, so nothing in it can end the isolate early.
#include <QString>

namespace qv {

// First strong letter decides (U+2068 ... U+2069): an Arabic name in an English sentence reads
// right to left, an English one in Arabic left to right.
QString isolated(const QString& text);
// Always left to right (U+2066 ... U+2069): paths and addresses.
QString isolated_left_to_right(const QString& text);
// A reason the system or a library gave, quoted in a person's message: trimmed, cut after 299
// characters with "…", left to right.
QString quoted_reason(const QString& reason);

}  // namespace qv
