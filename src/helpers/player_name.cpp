#include "helpers/player_name.h"

#include <QTextBoundaryFinder>

namespace qv {

namespace {

// Where the text after `max_chars` whole characters begins, or -1 when it has no more than that.
qsizetype cut_at(const QString& name, int max_chars)
{
    // Each character is at least one UTF-16 unit, so a short name needs no walk.
    if (name.size() <= max_chars)
        return -1;
    if (max_chars == 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count == max_chars) {
            const qsizetype at = finder.position();
            return at < name.size() ? at : -1;
        }
    }
    return -1;
}

}  // namespace

QString cut_player_name(const QString& name, int max_chars)
{
    const qsizetype at = cut_at(name, qMax(0, max_chars));
    return at < 0 ? name : name.left(at);
}

bool player_name_too_long(const QString& name, int max_chars) { return cut_at(name, qMax(0, max_chars)) >= 0; }

}  // namespace qv
