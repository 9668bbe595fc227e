/*
 * Builds the title, message and button of the box shown after a failed action from the exception's
 * text. The text is first matched to a known cause, which a story tells in its own words; failing
 * that, a readable text is quoted, and anything else gets general advice.
 */
#include "ui/failure_words.h"

#include "data/appstate.h"
#include "helpers/isolated.h"
#include "misc/cause_words.h"
#include "platform/failure_cause.h"

namespace qv {

namespace {
QString translated(const QString& english) { return appstate::get().db.translate(english); }

// A text a person can read as the reason: not the stand-ins of an exception without one.
bool readable(const QString& what)
{
    return !what.trimmed().isEmpty() && what != QLatin1String("unknown exception") &&
           what != QLatin1String("(no message)");
}
}  // namespace

rt::failure_notice::words failure_words(const QString& what)
{
    QString message;
    const rt::failure_cause cause = rt::cause_of_words(what);
    if (cause != rt::failure_cause::other) {
        cause_words::story story;
        story.add(
            translated(QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept.")),
            cause);
        story.mark_told();
        message = story.text();
    } else if (readable(what)) {
        // The reason is filled in after translation, so that the lookup gets the same English text
        // each time. A translation has to keep the %1, or the reason is not shown.
        message =
            translated(QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept. Try "
                                      "again. If this message comes back, the reason given may help: %1"))
                .arg(quoted_reason(what));
    } else {
        message = translated(
            QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept. Try again. "
                           "If this message comes back, start Quorvel again."));
    }
    return {translated(QStringLiteral("What you did could not be completed")), message,
            translated(QStringLiteral("OK"))};
}

}  // namespace qv
