#pragma once
// The last-resort handler. An exception that escapes posted work, a scheduled task, a timer
// tick, a delayed call by name, an event handler (rt::application::notify) or a coroutine
// that nobody awaits is logged with its context (log id 2001), and the loop carries on. A
// cancelled wait (rt::cancelled) is not a failure and is not logged.
#include <QString>
#include <exception>

namespace qv::rt {

class last_resort {
public:
    static constexpr int log_id = 2001;

    // Runs fn; an exception escaping it is reported and swallowed. False when fn threw.
    template <class F>
    static bool run(const QString& context, F&& fn) noexcept
    {
        try {
            fn();
            return true;
        } catch (...) {
            report(context, std::current_exception());
            return false;
        }
    }
    static void report(const QString& context, std::exception_ptr e) noexcept;
    // The text of an exception ("" for a cancelled wait).
    static QString describe(std::exception_ptr e);
};

}  // namespace qv::rt
