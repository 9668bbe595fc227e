#pragma once
// The last-resort handler. An exception that escapes posted work, a scheduled task, a timer
// tick, a delayed call by name, an event handler (rt::application::notify) or a coroutine
// that nobody awaits is logged with its context (log id 2001), and the loop carries on. A
// cancelled wait (rt::cancelled) is not a failure and is not logged.
//
// It is a net, not an answer: a report of a person's action (an event handler, a coroutine, a
// delayed call by name, a completion callback) is also handed to the teller that a higher layer
// installs (one message over the page). Work that runs on its own (posted work, scheduled
// tasks, timer ticks, animation steps, start-up) is only logged. A listener (the tests'
// witness) hears every report, whatever the log does with it. A failure already told where it
// was thrown (rt::told_error) is only logged, in words of its own ("Failure already told").
#include <QString>
#include <exception>
#include <functional>

namespace qv::rt {

class last_resort {
public:
    static constexpr int log_id = 2001;

    // Whether the failing work was a person's action or ran on its own.
    enum class origin { background, action };
    struct report_info {
        QString context;
        QString what;  // the exception's text
        origin from = origin::background;
    };
    using hearer = std::function<void(const report_info&)>;

    // Runs fn; an exception escaping it is reported and swallowed. False when fn threw.
    template <class F>
    static bool run(const QString& context, F&& fn, origin from = origin::background) noexcept
    {
        try {
            fn();
            return true;
        } catch (...) {
            report(context, std::current_exception(), from);
            return false;
        }
    }
    static void report(const QString& context, std::exception_ptr e, origin from = origin::background) noexcept;
    // The text of an exception ("" for a cancelled wait).
    static QString describe(std::exception_ptr e);

    // Told of the reports of a person's action, on the thread of the application object only
    // (nullptr: none). A report that arrives while the teller runs is only logged.
    static void set_teller(hearer teller);
    // Hears every report, after the log (nullptr: none).
    static void set_listener(hearer listener);
};

}  // namespace qv::rt
