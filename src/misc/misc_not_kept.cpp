// The person's words for a file write that did not reach the disk.
#include <QList>
#include <QStringList>
#include <memory>
#include <utility>

#include "data/appstate.h"
#include "helpers/isolated.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/msgbox.h"

namespace qv {

namespace {
constexpr int log_id = 3004;

QString translated(const QString& english) { return appstate::get().db.translate(english); }

QString what_text(unkept what)
{
    switch (what) {
        case unkept::exclusion:
            return translated(
                QStringLiteral("Quorvel could not keep that this game is left out of the Training Center."));
        case unkept::hidden_item:
            return translated(QStringLiteral("Quorvel could not keep which items you hid in the Learning Center."));
        case unkept::saved_place:
            return translated(QStringLiteral("Quorvel could not keep this game’s place, so Resume may not find it."));
        case unkept::pool:
            return translated(QStringLiteral(
                "Quorvel could not keep which items this game has already shown, so some may come again sooner."));
        case unkept::thirds:
            return translated(QStringLiteral(
                "Quorvel could not keep the Training Center’s choice of games, so it may choose again."));
        case unkept::export_file:
            return translated(QStringLiteral("Quorvel could not save the exported scores."));
        case unkept::instructions:
            return translated(QStringLiteral("Quorvel could not prepare the instructions page."));
    }
    return QString();
}

QString why_text(const std::exception& e)
{
    const auto* failed = dynamic_cast<const rt::files::io_error*>(&e);
    QString why;
    if (failed && failed->disk_full())
        why = translated(QStringLiteral(
            "The disk is full; what was kept before is unchanged. Make room on the disk, then try again."));
    else if (failed && failed->read_only())
        why = translated(QStringLiteral(
            "Its folder can only be read; what was kept before is unchanged. Make it writable, then try again."));
    else if (failed && failed->disk_failed())
        why =
            translated(QStringLiteral("The disk could not be read or written; what was kept before is unchanged. "
                                      "Check the disk, then try again."));
    else {
        why = translated(QStringLiteral("What was kept before is unchanged. The reason given: %1"))
                  .arg(quoted_reason(QString::fromUtf8(e.what())));
    }
    return why;
}

// What the writes of the current event left unkept, in the order found, and the first reason;
// `posted` lives while the box that tells them waits to be shown (a scheduler that drops it
// lets the next failure start afresh).
struct unkept_now {
    QList<unkept> what;
    QString why;
    std::weak_ptr<char> posted;
};
unkept_now& pending()
{
    static unkept_now p;
    return p;
}
}  // namespace

QString misc::not_kept_words(unkept what, const std::exception& e)
{
    return what_text(what) + QLatin1Char(' ') + why_text(e);
}

void misc::tell_not_kept(unkept what, const std::exception& e)
{
    rt::log(log_id, QStringLiteral("Not kept: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
    unkept_now& p = pending();
    if (!p.posted.expired()) {
        if (!p.what.contains(what))
            p.what.append(what);
        return;
    }
    auto token = std::make_shared<char>();
    p = {{what}, why_text(e), token};
    // After the event that wrote, one box for all it left unkept: the page that asked goes on first.
    rt::post([token] {
        const unkept_now told = std::exchange(pending(), {});
        QStringList lines;
        for (const unkept w : told.what)
            lines << what_text(w);
        rt::msgbox::show(lines.join(QLatin1Char(' ')) + QLatin1Char(' ') + told.why,
                         translated(QStringLiteral("Your changes cannot be saved")), translated(QStringLiteral("OK")),
                         QString(), QString());
    });
}

}  // namespace qv
