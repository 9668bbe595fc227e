#pragma once
// One message at a time. A message box (rt::msgbox::show, ask) that comes while another message is
// on screen, or while other boxes wait, waits until that one is closed, then shows, oldest first;
// a page closed meanwhile takes its waiting boxes with a choice along (they complete as
// unanswered, logged) and its boxes that only tell go on waiting over the next page (msgbox.h). A
// message is a host whose property "message" is true: the boxes, easydialogs' message dialog; a
// chooser or a field (the start's player list) is no message, and a box may come over it.
// A message the person did not ask for (a request's failure in the background) waits while any
// dialog is on screen, while the progress display shows and while any asked-for box waits, so it
// never comes over a page that is busy with other work (a flow ends its display before its own
// message).
#include <QString>

#include "platform/coro.h"

class QObject;

namespace qv::rt {

class view;

class msgbox_turns {
public:
    // A message nobody asked for, over the page that is current now, once the window is idle (no
    // progress display, no dialog on screen, no other box waiting). A page closed before it is
    // answered passes it on to the page that shows next (with no page left, the handle completes
    // with dialog_host::cancel). The caller logs the failure.
    static handle<int> show_unasked(const QString& message, const QString& title, const QString& positive);
    // Waits for a message's turn over that panel (a message dialog that is not one of the boxes):
    // at once when nothing is on screen, else after the dialogs before it. False when the panel's
    // page went first; cancelled when the owner goes first.
    static QCoro::Task<bool> wait_turn(view* over, QObject* owner);
    // Whether a box that comes now waits (unasked: a message nobody asked for).
    static bool busy(bool unasked);
    // A dialog closed or left the screen, or the progress display went: the next waiting box gets
    // its turn (after the current event, so that a flow that shows its next box at once keeps the
    // screen).
    static void next_turn();
    // The boxes waiting for their turn.
    static int waiting();
    // Whether a dialog (a message, with messages_only) is on screen: its cover shows in its window
    // (also before the window itself is shown); a dialog of a page that another page covers is not
    // (dialog_host.cpp).
    static bool dialog_on_screen(bool messages_only = false);
    static constexpr const char* message_property = "message";
};

}  // namespace qv::rt
