#pragma once
// What the e-mail sign-in and the registration pages share: the title bar over a holder panel
// whose scroll view carries the form, the theme, mirroring and translation of the three panels,
// message boxes bound to the page, and the keys of a desktop form (Escape goes back).
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/page_frame.h"

namespace qv {

namespace rt {
class scroll_view;
class view;
}  // namespace rt

namespace account_form {

// The title bar (tag "ButtonBar") with the title, and a holder panel under it filling the page.
struct frame {
    title_bar title;
    QPointer<rt::view> holderpanel;
};
frame build(page_module& page, double width, double height, const QString& title);

// The scroll view's content panel sized to the view and tagged "BasePanel".
rt::view* prepare_content(rt::scroll_view* scroll);

// Form top in the free height: centred when the form fits, never above 10.
double form_top(double height, double bar, double title, double form, double current_top);

// Light or dark theme on the panels (not recursive), the title bar and form mirrored for a
// right-to-left language, then every text translated.
void finish(page_module& page, const frame& f, rt::view* content, rt::view* form);

// A message box with one button "OK", waited for; it ends with the page.
QCoro::Task<void> tell(page_module& page, QString message, QString title);

// Without an account server the page says so in a message box (waited for) and sends nothing:
// true then.
QCoro::Task<bool> tell_no_server(page_module& page);

// Escape on the page raises its "btnback_Click" (a dialog on screen takes its own keys first).
void escape_goes_back(page_module& page);

// The current year of the local calendar (virtual time in tests).
int current_year();

}  // namespace account_form

}  // namespace qv
