#include "helpers/player_name.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "helpers/isolated.h"
#include "platform/values.h"

namespace qv {

namespace {

// Where the text after `max_chars` whole characters begins, or -1 when it has no more than that.
qsizetype cut_at(const QString& name, int max_chars)
{
    // Each character is at least one UTF-16 unit, so a short name needs no walk.
    if (name.size() <= std::min(max_chars, player_name_max_char_units))
        return -1;
    if (max_chars == 0)
        return 0;
    // Only the part a cut can keep is walked, and one unit more: a name of megabytes costs no more
    // than a long one. Boundaries before the end of that part are those of the whole name.
    const qsizetype walked = std::min<qsizetype>(name.size(), qsizetype(max_chars) * player_name_max_char_units + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name.constData(), walked);
    int count = 0;
    qsizetype start = 0;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        if (at - start > player_name_max_char_units)
            return rt::whole_units(name, start + player_name_max_char_units);
        if (++count == max_chars)
            return at < name.size() ? at : -1;
        start = at;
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

QString shown_player_name(const QString& name)
{
    QString shown = cut_player_name(name);
    shown.removeIf([](QChar c) { return c.unicode() >= 0x202A && c.unicode() <= 0x202E; });
    return isolated(shown);
}

QString held_player_name(const QString& name, bool* cut)
{
    const QString valid = rt::repair_text(name);
    const qsizetype at = cut_at(valid, player_name_max_chars);
    if (at < 0)
        return valid;
    if (cut)
        *cut = true;
    return valid.left(at);
}

}  // namespace qv
