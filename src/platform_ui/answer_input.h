#pragma once
// Answers taken like experiment software takes them, on the monotonic clock in microseconds:
// an answer view takes a press as its tap at the press, and a paint watch tells when a view is
// first drawn into the window's frame (a stimulus's onset).
#include <QtGlobal>
#include <functional>

class QInputEvent;

namespace qv::rt {

class view;

// The scheduler's monotonic clock in µs.
qint64 monotonic_us();

// An answer view takes a press as its tap at once (clicked and "Click" at the press, nothing at
// the release), so holding never delays or loses an answer; it has no long press.
void set_answers_at_press(view* v, bool on);
bool answers_at_press(const view* v);
// Monotonic µs at which the latest press reached an answer view (-1: none yet). The press is
// stamped as it arrives in the view, before any handling.
qint64 last_answer_press_us();

// Which clock input events' timestamps are on. `detect` (the default): on X11, whose server time
// is the monotonic clock in milliseconds, each press's time is checked against that clock, and the
// first one that lies ahead of it turns the timestamps off for the run; other platforms' are not
// used. `monotonic` trusts them (events made by a program that stamps them so); `unrelated`
// never uses them.
enum class input_clock { detect, monotonic, unrelated };
void set_input_clock(input_clock c);
// How long before its delivery (µs) the event was made, when its timestamp is on the monotonic
// clock and lies more than 2 ms (and less than 1 s) before now; 0 otherwise. A press delivered
// late by a busy UI thread is stamped at the event's time, not at its delivery.
qint64 input_event_delay_us(const QInputEvent* e);

// Reports when v, or a view inside it, is next drawn into the window's frame: fn gets the
// monotonic µs at the end of that drawing, and again for each later drawing inside v in the same
// frame (the views drawn on top). The frame ends when the event loop takes over. A new watch
// replaces the earlier one.
void watch_next_paint(view* v, std::function<void(qint64 us)> fn);
void stop_paint_watch(view* v);

}  // namespace qv::rt
