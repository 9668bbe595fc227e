#pragma once
// What the e-mail sign-in and the registration pages share: the title bar over a holder panel
// whose scroll view carries the form, the theme, mirroring and translation of the three panels,
// message boxes bound to the page, the keys of a desktop form (Escape goes back), and the page
// module around them (account_form_page).
#include <QObject>
#include <QPointer>
#include <QString>
#include "platform/task.h"

#include "accounts/request_failure.h"
#include "pages/page_module.h"
#include "platform_ui/layout.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class depth_button;
class label;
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
// A request that failed: why (request_failure's reason) and what the person can do, titled "Error".
QCoro::Task<void> tell_failure(page_module& page, request_failure failure);

// A sign-in or registration whose account this computer keeps only until Quorvel closes (the data
// file did not take it) says so, with the cause, in a box over the page, waited for before the
// page goes; nothing when the account was kept. `registered`: the flow made the account.
QCoro::Task<void> tell_kept_for_this_run(page_module& page, bool registered);

// Without an account server the page says so in a message box (waited for) and sends nothing:
// true then.
QCoro::Task<bool> tell_no_server(page_module& page);

// Escape on the page raises its "btnback_Click" (a dialog on screen takes its own keys first).
void escape_goes_back(page_module& page);

// The current year of the local calendar (virtual time in tests).
int current_year();

}  // namespace account_form

// The page module of an account form: Back closes it; it is built at the page's size with its
// form, the texts it kept come back (or are cleared on a first showing), Escape goes back and the
// first field takes the keyboard focus.
class account_form_page : public page_module {
    Q_OBJECT
public:
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override {}
    void btnback_click();

    int width = 0, height = 0;
    account_form::frame frame;
    QPointer<rt::view> topnavpanel;
    QPointer<rt::view> holderpanel;

protected:
    explicit account_form_page(const QString& name);
    virtual void createviews() = 0;
    // The texts kept while the page was rebuilt or in the background, or none on a first showing.
    virtual void restore_texts(bool first_time) = 0;
    virtual void focus_first_field() = 0;

    // The frame with its title, the page layout in the holder panel and the form layout in the
    // scroll view's content panel; returns that content panel.
    rt::view* load_form(const QString& title, const QString& page_layout, const QList<rt::layout_binding>& page_views,
                        const QPointer<rt::scroll_view>& scroll, const QString& form_layout,
                        const QList<rt::layout_binding>& form_views);
    // The content as high as the placed form (the scroll view reaches the whole form also when the
    // page is lower than it), then the theme, mirroring and translation.
    void finish_form(rt::scroll_view* scroll, rt::view* content, rt::view* form);
    // The account object's message, translated, in a box titled "Message".
    QCoro::Task<void> tell_account_message(QString message);
    // A tap on the label (sub "<label>_Click") moves the keyboard focus into the field.
    template <class Page, class Field>
    void def_focus(const char* sub, QPointer<Field> Page::*field)
    {
        def(QString::fromLatin1(sub), [this, field] {
            if (Field* f = static_cast<Page*>(this)->*field)
                f->requestfocusandshowkeyboard();
        });
    }
};

}  // namespace qv
