#pragma once
// Where a label with whole words may break a line.
#include <QString>
#include <QStringList>

namespace qv::rt {

// The parts of a text that a label with whole words keeps on one line each: the text split at
// spaces, hyphens, soft hyphens and zero-width spaces (the marks a translation puts where a long
// word may break), a part that ends at a hyphen or a soft hyphen ending with "-", as it is drawn
// at a line's end.
QStringList unbreakable_parts(const QString& text);

}  // namespace qv::rt
