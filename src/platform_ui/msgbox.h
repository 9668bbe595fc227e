#pragma once
// The asynchronous message box: a title, a message, up to three buttons and an optional icon,
// shown in the dialog host over a page. The handle completes with the response code
// (dialog_host::positive -1, negative -2, cancel -3); with an owner, "Msgbox_Result" (code)
// is raised on it as well, for code that waits for that event. A box whose page is closed
// completes as cancel; a page that rebuilds keeps it.
//
// One message at a time: a box asked for while a dialog is on screen (or while other boxes
// wait) waits until it is closed, then shows; a page closed meanwhile takes its waiting boxes
// with it (they complete as unanswered). A message the person did not ask for (a request's
// failure in the background, show_unasked) also waits while the progress display shows and
// while any asked-for box waits, so it never comes over a page that is busy with other work.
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
    // default_button: the answer that keeps the data, for a question whose positive answer
    // deletes or overwrites (it has the focus ring and answers Enter).
    static handle<int> ask(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                           const QString& negative, const QImage& icon = {}, view* over = nullptr,
                           int default_button = positive_code);
    // A message nobody asked for, over the page that is current now, once the window is idle
    // (no progress display, no dialog on screen, no other box waiting). A page closed before
    // then drops it: the handle completes with dialog_host::cancel. The caller logs the failure.
    static handle<int> show_unasked(const QString& message, const QString& title, const QString& positive);
    // Waits for a message's turn over that panel (a message dialog of another kind than these
    // boxes): at once when nothing is on screen, else after the dialogs before it. False when
    // the panel's page went first; cancelled when the owner goes first.
    static QCoro::Task<bool> wait_turn(view* over, QObject* owner);
    // A dialog closed or left the screen, or the progress display went: the next waiting box
    // gets its turn (after the current event, so that a flow that shows its next box at once
    // keeps the screen).
    static void next_turn();
    // The boxes waiting for their turn.
    static int waiting();
    // The panel a dialog covers when none is given (nullptr without a window or page).
    static view* default_panel();
    // The width of a box's content over a panel of that width: the box keeps clear of the
    // panel's sides and is no wider than a comfortable reading width.
    static double content_width(double panel_width);
};

}  // namespace qv::rt
