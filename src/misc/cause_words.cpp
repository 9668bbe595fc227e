// The words of every cause, and which of them this run has told in full.
#include "misc/cause_words.h"

#include <iterator>

#include "data/appstate.h"
#include "helpers/isolated.h"

namespace qv::cause_words {

namespace {
QString translated(const char* english) { return appstate::get().db.translate(QString::fromUtf8(english)); }

// One row per cause: told without a place, told with one (%1), the advice.
struct words {
    rt::failure_cause cause;
    const char* told;
    const char* told_at;
    const char* advice;
};
// The reason given (`refused`, `other`) follows the sentence; the advice of every cause ends with what it
// means until then.
constexpr words table[] = {
    {rt::failure_cause::held, "Another program is using Quorvel’s data file.", "Another program is using %1.",
     "Close the other program, then start Quorvel again."},
    {rt::failure_cause::full, "The disk is full.", "The disk that holds %1 is full.",
     "Make room on the disk, then start Quorvel again."},
    {rt::failure_cause::read_only, "Quorvel’s data can only be read, not written.", "%1 can only be read, not written.",
     "Make the folder and its files writable, then start Quorvel again."},
    {rt::failure_cause::no_permission, "Quorvel may not open its data: your user lacks the permission.",
     "Quorvel may not open %1: your user lacks the permission.",
     "Give your user permission to read and write the folder and its files, then start Quorvel again."},
    {rt::failure_cause::disk, "The disk failed to read or write Quorvel’s data.",
     "The disk failed to read or write %1.", "Check the disk, then start Quorvel again."},
    {rt::failure_cause::damaged, "Quorvel’s data file is damaged.", "%1 is damaged.",
     "Start Quorvel again: it sets a damaged file aside and starts without it."},
    {rt::failure_cause::missing, "Quorvel’s data file was moved, replaced or deleted.",
     "%1 was moved, replaced or deleted.", "Start Quorvel again."},
    {rt::failure_cause::refused, "The tables in Quorvel’s data file do not accept this change.",
     "The tables in %1 do not accept this change.", "Start Quorvel again."},
    {rt::failure_cause::other, "Quorvel could not use its data file.", "Quorvel could not use %1.",
     "Start Quorvel again."},
};
constexpr const char* until_then = "Until then, what you do may not be saved.";
constexpr const char* reason_given = "The reason given: %1";

const words& row(rt::failure_cause cause)
{
    for (const words& w : table)
        if (w.cause == cause)
            return w;
    return table[std::size(table) - 1];
}

// One bit per cause told in full this run.
unsigned& told_in_run()
{
    static unsigned told = 0;
    return told;
}
unsigned bit(rt::failure_cause cause) { return 1u << unsigned(cause); }
}  // namespace

QString told(rt::failure_cause cause, const QString& place, const QString& reason)
{
    const words& w = row(cause);
    QString text = place.isEmpty() ? translated(w.told) : translated(w.told_at).arg(place);
    const bool gives_reason = cause == rt::failure_cause::refused || cause == rt::failure_cause::other;
    if (gives_reason && !reason.trimmed().isEmpty())
        text += QLatin1Char(' ') + translated(reason_given).arg(quoted_reason(reason));
    return text;
}

QString advice(rt::failure_cause cause)
{
    return translated(row(cause).advice) + QLatin1Char(' ') + translated(until_then);
}

bool told_before(rt::failure_cause cause) { return (told_in_run() & bit(cause)) != 0; }

void forget_told() { told_in_run() = 0; }

void story::add(const QString& what, rt::failure_cause cause, const QString& place, const QString& reason)
{
    const QString why = told(cause, place, reason);
    // A cause at a place is told once in the box for all it stopped (the files of one folder).
    if (told_here_.contains(why)) {
        add_plain(what);
        return;
    }
    told_here_.append(why);
    const QString said = what.isEmpty() ? why : what + QLatin1Char(' ') + why;
    said_.append(said);
    parts_.append(!told_before(cause) && !causes_.contains(cause) ? said + QLatin1Char(' ') + advice(cause) : said);
    causes_.append(cause);
}

void story::add_plain(const QString& text)
{
    if (text.isEmpty() || said_.contains(text))
        return;
    said_.append(text);
    parts_.append(text);
}

QString story::text() const { return parts_.join(QStringLiteral("\n\n")); }

void story::mark_told() const
{
    for (const rt::failure_cause c : causes_)
        told_in_run() |= bit(c);
}

}  // namespace qv::cause_words
