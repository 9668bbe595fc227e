/*
 * Decides whether to ask the user for a rating, asks in one or two dialogs and keeps the answer in
 * the global key-value store. A caller makes the object with create, passes its module, a value
 * and a threshold to initialize, then calls checkshow, which starts run_check as a coroutine. The
 * remote configuration picks one of two question flows, and both hand their last answer to mark.
 * The outcome goes back through the module's sub rb_finished.
 */
#include "games_list/reviewbugger2.h"

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 16104;

// The English text itself is the key of the translation, so rewording a question also changes what
// is looked up.
QString tr(const QString& english) { return appstate::get().db.translate(english); }
rt::kvstore& store() { return appstate::get().globalkvs; }
}  // namespace

std::shared_ptr<reviewbugger2> reviewbugger2::create()
{
    std::shared_ptr<reviewbugger2> rb(new reviewbugger2);
    rb->globals();
    return rb;
}

void reviewbugger2::globals()
{
    callingmodule = nullptr;
    thegamename.clear();
    thevalue = 0;
    thethreshhold = 0;
    rateshown.clear();
    oldformat.clear();
}

QString reviewbugger2::initialize(rt::sub_host* module, const QString& gamename, qint32 value, qint32 threshhold)
{
    // Clears what an earlier run left, so that an object used again starts with no old date or
    // format.
    globals();
    callingmodule = module;
    thegamename = gamename;
    thevalue = value;
    thethreshhold = threshhold;
    return {};
}

// Needs an object owned by a shared_ptr, as create returns it. The coroutine gets its own
// reference, so the caller may drop its one while a dialog is still open.
void reviewbugger2::checkshow() { rt::start(run_check(shared_from_this())); }

QCoro::Task<void> reviewbugger2::run_check(std::shared_ptr<reviewbugger2> self)
{
    bool ratedtheapp = false;
    try {
        // The default "0" equals no date, so a store without the key counts as not yet asked
        // today.
        rateshown = rt::to_text(store().getdefault(QStringLiteral("rateshown"), QStringLiteral("0")));
        oldformat = rt::datetime::date_format();
        // The day is stored and compared as text, so both sides must be written in the same
        // format. The previous one is kept in oldformat for the end of the run.
        rt::datetime::set_date_format(QStringLiteral("yyyy-MM-dd"));
        const QString today = rt::datetime::date(rt::datetime::now());
        // Asks at most once a day, and only while "rated" is still "no". The threshold is
        // inclusive: with 5, a value of 4 does not ask and 5 does.
        const bool due = today != rateshown &&
                         rt::to_text(store().getdefault(QStringLiteral("rated"), QStringLiteral("no"))) == "no" &&
                         thevalue >= thethreshhold;
        if (due) {
            // Stored before the dialog appears, so a question left unanswered still counts as
            // today's.
            store().put(QStringLiteral("rateshown"), today);
            if (globalvars::get().remotecfgdata.Review_Bugger_Type == QStringLiteral("Like_Screen"))
                ratedtheapp = co_await askratingquestions_with_screener();
            else
                ratedtheapp = co_await askratingquestions_without_screener();
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("reviewbugger2.checkshow: ") + e.message());
    }
    // Also reached when nothing was due or an rt::error was caught, then with false, so a module
    // waiting for the sub is still told.
    if (callingmodule && rt::sub_exists(callingmodule, QStringLiteral("rb_finished"), 1))
        rt::call_sub(callingmodule, QStringLiteral("rb_finished"), {ratedtheapp});
    // Empty when reading the store failed before the format was saved; then there is nothing to
    // put back.
    if (!oldformat.isEmpty())
        rt::datetime::set_date_format(oldformat);
    (void)self;  // held until here: the caller keeps no reference
}

QCoro::Task<int> reviewbugger2::ask(const QString& message, const QString& title, const QString& positive,
                                    const QString& cancel, const QString& negative)
{
    const QImage icon = rt::bitmap::load(rt::folders::assets(), QStringLiteral("icon72.png"));
    // Only labels with text are translated; an empty one is passed on as an empty string.
    auto h =
        rt::msgbox::ask(tr(message), tr(title), positive.isEmpty() ? QString() : tr(positive),
                        cancel.isEmpty() ? QString() : tr(cancel), negative.isEmpty() ? QString() : tr(negative), icon);
    co_return co_await h.wait(life_);
}

QCoro::Task<bool> reviewbugger2::askratingquestions_with_screener()
{
    int g = 0;
    bool rated = false;
    // Once "love" is stored, the first question is skipped and counts as answered with Yes.
    if (rt::to_text(store().getdefault(QStringLiteral("love"), QString())).isEmpty())
        g = co_await ask(QStringLiteral("Have you enjoyed your experience with Quorvel so far?"),
                         QStringLiteral("Feedback"), QStringLiteral("Yes"), QString(), QStringLiteral("No"));
    else
        g = rt::dialog_host::positive;
    if (g == rt::dialog_host::positive) {
        try {
            const int answer = co_await ask(
                QStringLiteral("We hope you can take a moment to support the development of Quorvel by providing a "
                               "rating in the store. Would you like to rate Quorvel now?"),
                QStringLiteral("Quorvel Rating"), QStringLiteral("Rate"), QStringLiteral("Never Ask Again"),
                QStringLiteral("Later"));
            rt::log(log_id, QStringLiteral("reviewbugger2: rating question answered %1").arg(answer));
            // Even Later stores "love", so the next time starts at the rating question; a dialog
            // that ended unanswered leaves the first question in place.
            if (answer != rt::msgbox::unanswered)
                store().put(QStringLiteral("love"), QStringLiteral("yes"));
            g = answer;
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("reviewbugger2: ") + e.message());
        }
    } else {
        try {
            if (g == rt::dialog_host::negative) {
                // A No to the first question ends the asking: "declined" is no longer the "no"
                // that run_check requires.
                store().put(QStringLiteral("rated"), QStringLiteral("declined"));
                co_await ask(QStringLiteral("Thank you"), QStringLiteral("Thank you for your feedback."),
                             QStringLiteral("OK"), QString(), QString());
            }
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("reviewbugger2: ") + e.message());
        }
    }
    if (g == rt::dialog_host::positive) {
        rated = true;
        rt::log(log_id, QStringLiteral("reviewbugger2: opening the review page"));
        misc::get().rateapp();
    }
    mark(g);
    co_return rated;
}

QCoro::Task<bool> reviewbugger2::askratingquestions_without_screener()
{
    // This flow has a single question and neither reads nor writes "love".
    bool rated = false;
    const int answer = co_await ask(QStringLiteral("Did you like this game?"), QStringLiteral("Rate this app"),
                                    QStringLiteral("Rate"), QStringLiteral("Never Ask Again"), QStringLiteral("Later"));
    if (answer == rt::dialog_host::positive) {
        rated = true;
        misc::get().rateapp();
    }
    mark(answer);
    co_return rated;
}

// After the store page opened: a mark the settings file does not take is kept for the run (and
// told by the store's report), so Rate always reaches the store.
void reviewbugger2::mark(int answer)
{
    // Rate gives "yes" and Never Ask Again gives "declined", and both stop later questions. Later
    // gives no value, so "rated" stays as it was and the question can return on another day.
    const QString value = answer == rt::dialog_host::positive ? QStringLiteral("yes")
                          : answer == rt::dialog_host::cancel ? QStringLiteral("declined")
                                                              : QString();
    if (value.isEmpty())
        return;
    try {
        store().put(QStringLiteral("rated"), value);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("reviewbugger2: the answer not kept: ") + e.message(), 0xFFFF0000);
    }
}

QString reviewbugger2::reset()
{
    // Puts back the values that run_check takes as defaults, so a question can come due again on
    // the same day, beginning with the first one where the screener is used.
    store().put(QStringLiteral("rateshown"), QStringLiteral("0"));
    store().put(QStringLiteral("playcount"), 0);
    store().put(QStringLiteral("love"), QString());
    store().put(QStringLiteral("rateaskcount"), 0);
    store().put(QStringLiteral("rated"), QStringLiteral("no"));
    return {};
}

QString reviewbugger2::doschedulebugger(int) { return {}; }

}  // namespace qv
