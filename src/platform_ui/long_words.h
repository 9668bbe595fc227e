#pragma once
// Words longer than a line (a file's name, an address) in a text of several lines.
#include <QFont>
#include <QString>

namespace qv::rt {

// The text with a zero-width space between the letters of each word wider than a line of that
// width at the font: such a word breaks where a line fills instead of running past the line's
// ends. Words between spaces and break marks; a word with Han, kana or Hangul letters (which
// break between them already) and other texts unchanged.
QString breakable_long_words(const QString& text, const QFont& font, double width);

}  // namespace qv::rt
