#pragma once
// The keys of a form on a desktop: Enter, Return and Space press the control that has the keyboard
// focus inside it as a tap does (a button or another view that takes taps is clicked, a switch
// toggles). Escape stays the window's Back; a control that takes the key itself (a text field's
// Space) keeps it.
#include <QWidget>

namespace qv::rt {

// Watches the form's key presses (once, however often it is called for the same form).
void form_keys(QWidget* form);

}  // namespace qv::rt
