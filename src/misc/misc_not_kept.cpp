// The person's words for a file write that did not reach the disk.
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <memory>
#include <utility>

#include "data/appstate.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/msgbox.h"

namespace qv {

namespace {
constexpr int log_id = 3004;

QString translated(const QString& english) { return appstate::get().db.translate(english); }

// What the person did, then that it was not kept.
QString what_text(unkept what)
{
    switch (what) {
        case unkept::exclusion:
            return translated(
                QStringLiteral("You left this game out of the Training Center, but that could not be saved."));
        case unkept::hidden_item:
            return translated(
                QStringLiteral("You changed which items the Learning Center shows, but that could not be saved."));
        case unkept::saved_place:
            return translated(QStringLiteral(
                "You left this game before its end, but its place could not be saved, so Resume may not find it."));
        case unkept::pool:
            return translated(
                QStringLiteral("You played this game, but which items it has shown could not be saved, so some may "
                               "come again sooner."));
        case unkept::thirds:
            return translated(
                QStringLiteral("You opened the Training Center, but the games it chose could not be saved, so it "
                               "may choose again."));
        case unkept::export_file:
            return translated(QStringLiteral("You exported your scores, but the file could not be saved."));
        case unkept::instructions:
            return translated(QStringLiteral("You opened the instructions, but their page could not be prepared."));
    }
    return QString();
}

// Where the failure happened, as the person reads it: the folder of the file (the per-player
// files' names mean nothing to a person).
QString place_of(const std::exception& e)
{
    const auto* failed = dynamic_cast<const rt::files::io_error*>(&e);
    if (!failed || failed->path().isEmpty())
        return QString();
    return misc::shown_path(QFileInfo(failed->path()).absolutePath());
}

// What the writes of the current event left unkept, in the order found, and the first failure's
// cause; `posted` lives while the box that tells them waits to be shown (a scheduler that drops it
// lets the next failure start afresh).
struct unkept_now {
    QList<unkept> what;
    rt::failure_cause cause = rt::failure_cause::other;
    QString place, reason;
    std::weak_ptr<char> posted;
};
unkept_now& pending()
{
    static unkept_now p;
    return p;
}
}  // namespace

bool misc::change_stands(const std::exception& e)
{
    const auto* failed = dynamic_cast<const rt::files::write_error*>(&e);
    return failed && failed->new_bytes_stand();
}

QString misc::not_kept_words(unkept what, const std::exception& e)
{
    // A file outside the data folder: its cause, without the data's advice.
    return what_text(what) + QLatin1Char(' ') +
           cause_words::told(rt::cause_of(e), place_of(e), QString::fromUtf8(e.what()));
}

void misc::tell_not_kept(unkept what, const std::exception& e)
{
    if (change_stands(e)) {
        // Only the folder's sync failed: the new file is in place, so the change is made.
        rt::log(log_id, QStringLiteral("Kept, unsynced: ") + QString::fromUtf8(e.what()), 0xFFFF8C00);
        return;
    }
    rt::log(log_id, QStringLiteral("Not kept: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
    unkept_now& p = pending();
    if (!p.posted.expired()) {
        if (!p.what.contains(what))
            p.what.append(what);
        return;
    }
    auto token = std::make_shared<char>();
    p = {{what}, rt::cause_of(e), place_of(e), QString::fromUtf8(e.what()), token};
    // After the event that wrote, one box for all it left unkept: the page that asked goes on first.
    rt::post([token] {
        const unkept_now told = std::exchange(pending(), {});
        QStringList lines;
        for (const unkept w : told.what)
            lines << what_text(w);
        cause_words::story words;
        words.add(lines.join(QLatin1Char(' ')), told.cause, told.place, told.reason);
        words.mark_told();
        rt::msgbox::show(words.text(), translated(QStringLiteral("Your changes cannot be saved")),
                         translated(QStringLiteral("OK")), QString(), QString());
    });
}

}  // namespace qv
