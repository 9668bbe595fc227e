// The person's words for a file write that did not reach the disk, and for a file that could not be read.
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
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

// What a page goes on without when a file that is there could not be read.
QString not_read_text(unkept what)
{
    switch (what) {
        case unkept::exclusion:
            return translated(QStringLiteral(
                "Quorvel could not read which games you left out of the Training Center, so it may propose one."));
        case unkept::hidden_item:
            return translated(
                QStringLiteral("Quorvel could not read which items you hid in the Learning Center, so all are shown."));
        case unkept::saved_place:
            return translated(QStringLiteral("Quorvel could not read this game’s saved place, so it starts again."));
        case unkept::pool:
            return translated(QStringLiteral(
                "Quorvel could not read which items this game has already shown, so some may come again sooner."));
        case unkept::thirds:
            return translated(QStringLiteral(
                "Quorvel could not read the Training Center’s choice of games, so it chooses anew this time."));
        case unkept::instructions:
            return translated(
                QStringLiteral("Quorvel could not read this game’s instructions page, so its short text is shown."));
        case unkept::export_file:
            break;
    }
    return translated(QStringLiteral("Quorvel could not read some of your data."));
}

QString why_text(const std::exception& e)
{
    const auto* failed = dynamic_cast<const rt::files::io_error*>(&e);
    // A file refused to this user for reading is not a folder that can only be read.
    const bool read = dynamic_cast<const rt::files::read_error*>(&e) != nullptr;
    QString why;
    if (failed && failed->disk_full())
        why = translated(QStringLiteral(
            "The disk is full; what was kept before is unchanged. Make room on the disk, then try again."));
    else if (failed && !read && failed->read_only())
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

// One box told over the page after the current event, for everything that event found of its
// kind: the lines in the order found, each once, then the first reason. `posted` lives while the
// box waits to be shown (a scheduler that drops it lets the next one start afresh).
struct pending_box {
    const char* title;
    QStringList lines;
    QList<unkept> what;
    QString why;
    std::weak_ptr<char> posted;
};
pending_box& kept_box()
{
    static pending_box b{"Your changes cannot be saved", {}, {}, {}, {}};
    return b;
}
pending_box& read_box()
{
    static pending_box b{"Some of your data could not be read", {}, {}, {}, {}};
    return b;
}

void tell_in(pending_box& box, const QString& line, std::optional<unkept> what, const QString& why)
{
    if (!box.posted.expired()) {
        if (!box.lines.contains(line))
            box.lines.append(line);
        if (what && !box.what.contains(*what))
            box.what.append(*what);
        if (box.why.isEmpty())
            box.why = why;
        return;
    }
    auto token = std::make_shared<char>();
    box.lines = {line};
    box.what = what ? QList<unkept>{*what} : QList<unkept>{};
    box.why = why;
    box.posted = token;
    // After the event, one box for all it found: the page that asked goes on first.
    rt::post([token, &box] {
        QStringList lines = std::exchange(box.lines, {});
        const QString why = std::exchange(box.why, {});
        box.what.clear();
        if (!why.isEmpty())
            lines << why;
        rt::msgbox::show(lines.join(QLatin1Char(' ')), translated(QString::fromLatin1(box.title)),
                         translated(QStringLiteral("OK")), QString(), QString());
    });
}
}  // namespace

QString misc::not_kept_words(unkept what, const std::exception& e)
{
    return what_text(what) + QLatin1Char(' ') + why_text(e);
}

QString misc::not_read_words(unkept what, const std::exception& e)
{
    return not_read_text(what) + QLatin1Char(' ') + why_text(e);
}

void misc::tell_not_kept(unkept what, const std::exception& e)
{
    rt::log(log_id, QStringLiteral("Not kept: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
    tell_in(kept_box(), what_text(what), what, why_text(e));
}

void misc::tell_not_read(unkept what, const std::exception& e)
{
    rt::log(log_id, QStringLiteral("Not read: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
    const pending_box& kept = kept_box();
    if (!kept.posted.expired() && kept.what.contains(what))
        return;  // its box says already that the disk could not be read
    tell_in(read_box(), not_read_text(what), what, why_text(e));
}

void misc::tell_place_not_whole()
{
    rt::log(log_id, QStringLiteral("Not resumed: the saved place is not whole"), 0xFFFF0000);
    tell_in(read_box(),
            translated(QStringLiteral(
                "This game’s saved place was not kept whole, so Quorvel cannot resume it; the game starts again.")),
            std::nullopt, QString());
}

}  // namespace qv
