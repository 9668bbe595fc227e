/*
 * Wraps text in direction isolates, keeping the isolate marks inside it balanced.
 */
#include "helpers/isolated.h"

namespace qv {

namespace {
constexpr char16_t lri = 0x2066, rli = 0x2067, fsi = 0x2068, pdi = 0x2069;

QString wrapped(char16_t opening, const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(opening);
    // Isolates opened by the text and not yet closed; it never falls below 0.
    int open = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == lri || u == rli || u == fsi) {
            ++open;
        } else if (u == pdi) {
            if (open == 0)
                continue;  // would close the isolate around the text
            --open;
        }
        out += c;
    }
    // One closing mark for the wrapper plus one for each isolate left open: text with a single
    // unclosed opening ends in two.
    out += QString(open + 1, QChar(pdi));
    return out;
}
}  // namespace

QString isolated(const QString& text) { return wrapped(fsi, text); }

QString isolated_left_to_right(const QString& text) { return wrapped(lri, text); }

QString quoted_reason(const QString& reason)
{
    constexpr qsizetype longest = 300;
    const QString text = reason.trimmed();
    // 299 characters and the ellipsis make 300.
    return isolated_left_to_right(text.size() > longest ? text.left(longest - 1) + QChar(0x2026) : text);
}

}  // namespace qv
