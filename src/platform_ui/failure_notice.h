#pragma once
// Tells a person that what they did failed: a report of the last resort that comes from a
// person's action (an event handler, a coroutine, a delayed call by name) becomes one message
// box over the current page of the main window, posted so that it is built after the failed work
// has unwound; the page stays usable. While one such box shows (or is on its way), later reports
// are only logged (no stack of boxes). Without a window showing a page (start-up, the end of the
// run) nothing is shown.
#include <QString>
#include <functional>

namespace qv::rt {

class failure_notice {
public:
    struct words {
        QString title;
        QString message;
        QString ok;
    };
    // The words for an exception's text, in the interface language (the ui layer gives the
    // catalogue's).
    using wording = std::function<words(const QString& what)>;

    // Takes the last resort's teller; nullptr gives it back.
    static void install(wording w);
    // Whether a box of a failure shows now or is on its way.
    static bool showing();
};

}  // namespace qv::rt
