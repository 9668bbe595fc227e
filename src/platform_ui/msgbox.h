#pragma once
// The asynchronous message box: a title, a message, up to three buttons and an optional icon,
// shown in the dialog host over a page. The handle completes with the response code
// (dialog_host::positive -1, negative -2, cancel -3); with an owner, "Msgbox_Result" (code)
// is raised on it as well, for code that waits for that event. A page that rebuilds keeps its box.
// A box whose page closes before it is answered (while it shows or while it waits its turn):
// a box that only tells (one button: show without cancel and negative captions, and
// msgbox_turns::show_unasked) moves over the page that shows next and completes when answered
// there (as cancel when no page follows); a box with a choice (more buttons, or ask) completes
// as unanswered with its page. Code after a box that must not run once its page went binds its
// wait to the page (`.wait(page_life())`).
#include <QImage>

#include "platform/coro.h"
#include "platform/modules.h"

namespace qv::rt {

class view;

class msgbox {
public:
    static constexpr int unanswered = 0;
    static constexpr int positive_code = -1;  // dialog_host::positive

    // over: the panel to cover; nullptr: the root panel of the main window's current page.
    // default_button: the code of the button Enter answers (dialog_host::set_default_button).
    static handle<int> show(const QString& message, const QString& title, const QString& positive,
                            const QString& cancel, const QString& negative, const QImage& icon = {},
                            sub_host* owner = nullptr, view* over = nullptr, int default_button = positive_code);
    // The same box for a question whose answer is kept: only a button answers it. Closed in
    // any other way (Escape, its page closed or rebuilt, the window gone) it completes with
    // `unanswered`.
    static handle<int> ask(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                           const QString& negative, const QImage& icon = {}, view* over = nullptr);
    // The panel a dialog covers when none is given (nullptr without a window or page).
    static view* default_panel();
    // The width of a box's content over a panel of that width: the box keeps clear of the
    // panel's sides and is no wider than a comfortable reading width.
    static double content_width(double panel_width);
};

}  // namespace qv::rt
