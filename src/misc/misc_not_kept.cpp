// The person's words for a file write that did not reach the disk, and for a file that could not be read.
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "data/appstate.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/msgbox.h"

namespace qv {

namespace {
constexpr int log_id = 3004;

QString translated(const QString& english) { return appstate::get().db.translate(english); }

// Each kept thing's two sentences: what the person did, then that it was not saved; and what a
// page goes on without when its file is there and could not be read ("": none, that page never
// reads it).
struct sentences {
    unkept what;
    const char* not_kept;
    const char* not_read;
};
constexpr sentences told[] = {
    {unkept::exclusion, "You left this game out of the Training Center, but this change could not be saved.",
     "Quorvel could not read which games you left out of the Training Center, so it may propose one."},
    {unkept::hidden_item, "You changed which items the Learning Center shows, but this change could not be saved.",
     "Quorvel could not read which items you hid in the Learning Center, so all are shown."},
    {unkept::saved_place,
     "You left this game before its end, and the point where you stopped could not be saved on the disk, but "
     "Resume finds it while Quorvel stays open.",
     "Quorvel could not read this game’s saved place, so it starts again."},
    {unkept::pool,
     "You played this game, but the list of items it has shown could not be saved, so some may come again sooner.",
     "Quorvel could not read which items this game has already shown, so some may come again sooner."},
    {unkept::thirds,
     "You opened the Training Center, but its choice of games could not be saved, so it may choose again.",
     "Quorvel could not read the Training Center’s choice of games, so it chooses anew this time."},
    {unkept::export_file, "You exported your scores, but the file could not be saved.", ""},
    {unkept::instructions, "You opened the instructions, but their page could not be prepared.",
     "Quorvel could not read this game’s instructions page, so its short text is shown."},
    {unkept::instructions_text, "", "Quorvel could not read this game’s instructions, so they cannot be shown."},
    {unkept::learning_items, "", "Quorvel could not read the Learning Center’s items, so they cannot be shown now."},
    {unkept::languages, "", "Quorvel could not read its list of languages, so the language cannot be changed now."},
    {unkept::crash_report,
     "You chose to send the crash report, but it could not be made ready for your mail. It is offered again at the "
     "next start.",
     "Quorvel could not read the crash report, so it was not sent. It is offered again at the next start."},
    {unkept::game_row, "", "Quorvel could not read this game’s details, so it cannot be started now."},
};

const sentences& sentences_of(unkept what)
{
    return *std::find_if(std::begin(told), std::end(told), [what](const sentences& s) { return s.what == what; });
}

QString what_text(unkept what) { return translated(QString::fromUtf8(sentences_of(what).not_kept)); }

QString not_read_text(unkept what)
{
    const char* text = sentences_of(what).not_read;
    return translated(*text ? QString::fromUtf8(text) : QStringLiteral("Quorvel could not read some of your data."));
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

// One box told over the page after the current event, for everything that event found of its
// kind: the lines in the order found, each once, then the first failure's cause. `posted` lives
// while the box waits to be shown (a scheduler that drops it lets the next one start afresh).
struct pending_box {
    const char* title;
    QStringList lines;
    QList<unkept> what;
    std::optional<rt::failure_cause> cause;
    QString place, reason;
    std::weak_ptr<char> posted;
};
pending_box& kept_box()
{
    static pending_box b{"Your changes cannot be saved", {}, {}, {}, {}, {}, {}};
    return b;
}
pending_box& read_box()
{
    static pending_box b{"Some of your data could not be read", {}, {}, {}, {}, {}, {}};
    return b;
}

// What the program writes by itself again and again (at every game, at every opening of the
// Training Center): once the run has told its cause in full, a box would say nothing new, and
// it is said on the results page instead (a game's place is kept for the run by the game itself).
bool written_by_itself(unkept what)
{
    return what == unkept::pool || what == unkept::thirds || what == unkept::saved_place;
}
struct unsaid_note {
    unkept what;
    QString page;  // the page showing when it was not kept
};
QList<unsaid_note>& unsaid()
{
    static QList<unsaid_note> notes;
    return notes;
}

void tell_in(pending_box& box, const QString& line, std::optional<unkept> what, const std::exception* e)
{
    if (box.posted.expired()) {
        box.lines.clear();
        box.what.clear();
        box.cause.reset();
        box.posted = {};
    }
    if (!box.lines.contains(line))
        box.lines.append(line);
    if (what && !box.what.contains(*what))
        box.what.append(*what);
    if (e && !box.cause) {
        box.cause = rt::cause_of(*e);
        box.place = place_of(*e);
        box.reason = QString::fromUtf8(e->what());
    }
    if (!box.posted.expired())
        return;
    auto token = std::make_shared<char>();
    box.posted = token;
    // After the event, one box for all it found: the page that asked goes on first.
    rt::post([token, &box] {
        const QString text = box.lines.join(QLatin1Char(' '));
        cause_words::story words;
        if (box.cause)
            words.add(text, *box.cause, box.place, box.reason);
        else
            words.add_plain(text);
        box.lines.clear();
        box.what.clear();
        box.cause.reset();
        box.posted = {};
        words.mark_told();
        rt::msgbox::show(words.text(), translated(QString::fromLatin1(box.title)), translated(QStringLiteral("OK")),
                         QString(), QString());
    });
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

QString misc::not_read_words(unkept what, const std::exception& e)
{
    return not_read_text(what) + QLatin1Char(' ') +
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
    if (written_by_itself(what) && cause_words::told_before(rt::cause_of(e))) {
        if (what != unkept::saved_place)
            unsaid().append({what, pagestack::get().current_key()});
        return;
    }
    tell_in(kept_box(), what_text(what), what, &e);
}

void misc::globals() { unsaid().clear(); }

QStringList misc::take_unsaid(const QString& page)
{
    QStringList lines;
    for (auto it = unsaid().begin(); it != unsaid().end();) {
        // A game's items are said after that game; what no game wrote, after any.
        if (it->what == unkept::pool && it->page.compare(page, Qt::CaseInsensitive) != 0) {
            ++it;
            continue;
        }
        if (const QString line = what_text(it->what); !lines.contains(line))
            lines.append(line);
        it = unsaid().erase(it);
    }
    return lines;
}

void misc::tell_not_read(unkept what, const std::exception& e)
{
    rt::log(log_id, QStringLiteral("Not read: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
    const pending_box& kept = kept_box();
    if (!kept.posted.expired() && kept.what.contains(what))
        return;  // its box says already that the disk could not be read
    tell_in(read_box(), not_read_text(what), what, &e);
}

void misc::tell_place_not_whole()
{
    rt::log(log_id, QStringLiteral("Not resumed: the saved place is not whole"), 0xFFFF0000);
    tell_in(read_box(),
            translated(QStringLiteral(
                "This game’s saved place was not kept whole, so Quorvel cannot resume it; the game starts again.")),
            std::nullopt, nullptr);
}

}  // namespace qv
