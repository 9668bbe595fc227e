/*
 * Builds the page around an account form and shows its messages. activity_create in
 * account_form_page takes the activity's size, then calls the subclass's createviews, for which
 * load_form puts up the title bar, holder panel, scroll view and form, and finish_form sizes,
 * themes, mirrors and translates them. finish_form relies on the frame that load_form stored in
 * the page, so load_form has to run first. The tell functions are coroutines that wait for their
 * message box no longer than the page lives.
 */
#include "accounts/account_form.h"

#include <QEvent>
#include <QKeyEvent>

#include "accounts/dbuseraccount.h"
#include "data/appstate.h"
#include "dialogs/floatfield_base.h"
#include "globals/globalvars.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform/scheduler.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/hud.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/text_field.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv::account_form {

namespace {
constexpr int log_id = 15095;

// Sends Escape pressed anywhere on the page to the page's Back.
class escape_filter : public QObject {
public:
    escape_filter(QObject* parent, page_module* page) : QObject(parent), page_(page) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The type is tested before the cast, which is valid only for key events; anything but an
        // Escape press goes on to its receiver.
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
            return false;
        // Escape is swallowed, not passed on, when the page is gone or a HUD is showing, so it
        // cannot close a page in the middle of an operation.
        if (!page_ || rt::hud::showing())
            return true;
        rt::call_sub_delayed(page_, QStringLiteral("btnback_Click"));
        return true;
    }

private:
    // Guarded, because the filter belongs to the panel and not to the page: it reads null once the
    // page is destroyed.
    QPointer<page_module> page_;
};
}  // namespace

frame build(page_module& page, double width, double height, const QString& title)
{
    frame f;
    f.title = page_frame::add_title_bar(page, width);
    f.title.panel->set_tag(QStringLiteral("ButtonBar"));
    f.title.titlelbl->set_text(title);
    f.holderpanel = new rt::view;
    f.holderpanel->set_name(QStringLiteral("holderpanel"));
    page.activitypanel->add_view(f.holderpanel, 0, page_frame::title_height, width, height - page_frame::title_height);
    return f;
}

rt::view* prepare_content(rt::scroll_view* scroll)
{
    rt::view* content = scroll->panel();
    content->set_tag(QStringLiteral("BasePanel"));
    // Starts the content at exactly the visible size, fractions cut off; finish_form sets the real
    // height once the form is placed.
    scroll->set_content_size(int(scroll->width()), int(scroll->height()));
    content->resize(int(scroll->width()), int(scroll->height()));
    return content;
}

double form_top(double height, double bar, double title, double form, double current_top)
{
    // With height 800, bar 50, title 50 and form 400, the free 700 exceeds 400 and the top is (800
    // - 50 - 400 - 60) / 2 = 145. A form that does not fit keeps current_top. Either result is
    // raised to 10 when smaller: a form of 695 gives -2.5, so 10.
    double top = current_top;
    if (height - bar - title > form)
        top = (height - bar - form - 60) / 2;
    return top < 10 ? 10 : top;
}

void finish(page_module& page, const frame& f, rt::view* content, rt::view* form)
{
    const bool dark = globalvars::get().darkmode;
    for (rt::view* v : {f.holderpanel.data(), content, page.activitypanel.data()}) {
        if (dark)
            panelhelper::applydefaultdarktheme(v, false);
        else
            panelhelper::applydefaultlighttheme(v, false);
    }
    // The title bar in the page's colours.
    const QRgb text = panelhelper::getcolortext();
    f.title.panel->set_color(panelhelper::getcolorbackground());
    f.title.titlelbl->set_text_color(text);
    f.title.btnback->set_text_color(text);
    // The divider is looked up by name and may be absent; its grey depends on the theme, not on
    // the page's background colour.
    if (rt::view* divider = f.title.panel->find(QStringLiteral("pnltitledivider")))
        divider->set_color(dark ? 0xFF505050 : 0xFFD2D2D2);
    f.title.btninfo->set_visible(false);
    if (globalvars::get().righttoleft) {
        panelhelper::fliplayout(f.title.panel, false);
        panelhelper::fliplayout(form, true);
        // The fields' hints are pictures of text: placed on the right, not drawn mirrored.
        for (rt::view* v : form->findChildren<rt::view*>())
            if (auto* field = rt::layout_cast<floatfield_base>(v)) {
                if (field->hintimageview)
                    field->hintimageview->set_scale(1, 1);
                if (auto* input = qobject_cast<rt::text_field*>(field->gettextfield()))
                    input->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
            }
    }
    // Starts from the activity panel, so one call covers the title bar and the form, both placed
    // under it.
    appstate::get().db.translatepanel(page.activitypanel);
}

// The texts are taken by value because the coroutine keeps using its parameters after it suspends,
// when a caller's temporary could be gone.
QCoro::Task<void> tell(page_module& page, QString message, QString title)
{
    dbclass& db = appstate::get().db;
    co_await rt::msgbox::show(message, title, db.translate(QStringLiteral("OK")), QString(), QString())
        .wait(page.page_life());
}

QCoro::Task<void> tell_failure(page_module& page, request_failure failure)
{
    co_await tell(page, dbuseraccount::failure_text(failure), appstate::get().db.translate(QStringLiteral("Error")));
}

QCoro::Task<void> tell_kept_for_this_run(page_module& page, bool registered)
{
    dbuseraccount& account = dbuseraccount::instance();
    // Empty when there is nothing to tell; the page then carries on without a box.
    const std::optional<dbuseraccount::kept_for_run> why = account.take_kept_for_this_run();
    if (!why)
        co_return;
    dbclass& db = appstate::get().db;
    cause_words::story story;
    story.add(db.translate(registered ? QStringLiteral("Your account was created, and you are signed in until Quorvel "
                                                       "closes, but this computer could not keep your sign-in: the "
                                                       "next time Quorvel starts, sign in again with your e-mail "
                                                       "address and password.")
                                      : QStringLiteral("You are signed in until Quorvel closes, but this computer "
                                                       "could not keep your sign-in: the next time Quorvel starts, "
                                                       "you will need to sign in again.")),
              why->cause, misc::shown_path(why->file));
    // A second sentence with the same cause and file, added only when later changes are affected
    // as well as the sign-in.
    if (why->changes_too)
        story.add(db.translate(QStringLiteral("From now on Quorvel keeps your changes only until it closes.")),
                  why->cause, misc::shown_path(why->file));
    rt::log(log_id, QStringLiteral("Told over the page: ") + story.text());
    rt::handle<int> shown =
        rt::msgbox::show(story.text(), db.translate(QStringLiteral("Signed in for this session only")),
                         db.translate(QStringLiteral("OK")), QString(), QString());
    // Marked once the box has been requested and before the wait: if the page goes and cuts the
    // wait short, the story already counts as told.
    story.mark_told();
    co_await shown.wait(page.page_life());
}

QCoro::Task<bool> tell_no_server(page_module& page)
{
    if (dbuseraccount::instance().has_server())
        co_return false;
    dbclass& db = appstate::get().db;
    co_await tell(page, db.translate(QString::fromLatin1(dbuseraccount::no_server_text)),
                  db.translate(QStringLiteral("Message")));
    co_return true;
}

void escape_goes_back(page_module& page)
{
    // The panel is the filter's parent and deletes it. Each call installs another filter, so call
    // this once for each panel built.
    if (page.activitypanel)
        page.activitypanel->installEventFilter(new escape_filter(page.activitypanel, &page));
}

// Converted to local time before the year is taken, so around New Year the person's own calendar
// decides.
int current_year() { return rt::datetime::to_local(rt::clock::now()).date().year(); }

}  // namespace qv::account_form

namespace qv {

account_form_page::account_form_page(const QString& name) : page_module(name)
{
    // The name must stay exactly as escape_filter spells it, since Escape reaches this handler
    // through that string.
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
}

// Returns the page to its unbuilt state. The view pointers are only cleared; no view is deleted
// here.
void account_form_page::globals()
{
    page_module::globals();
    width = height = 0;
    frame = {};
    topnavpanel = holderpanel = nullptr;
}

void account_form_page::activity_create(bool first_time)
{
    if (!activity || !activitypanel)
        return;
    // The size must be known before createviews, because load_form builds the frame from these
    // fields. Texts and focus come after it, as they need existing fields.
    width = int(activity->getwidth());
    height = int(activity->getheight());
    createviews();
    restore_texts(first_time);
    account_form::escape_goes_back(*this);
    focus_first_field();
}

void account_form_page::btnback_click()
{
    if (activity)
        activity->finish();
}

rt::view* account_form_page::load_form(const QString& title, const QString& page_layout,
                                       const QList<rt::layout_binding>& page_views,
                                       const QPointer<rt::scroll_view>& scroll, const QString& form_layout,
                                       const QList<rt::layout_binding>& form_views)
{
    frame = account_form::build(*this, width, height, title);
    topnavpanel = frame.title.panel;
    holderpanel = frame.holderpanel;
    rt::layout::load(holderpanel, page_layout, this, page_views);
    // scroll is a reference to the page's own pointer and is read only here, after the page layout
    // has been loaded with its bindings; a copy made at the call could still be null.
    rt::view* content = account_form::prepare_content(scroll);
    rt::layout::load(content, form_layout, this, form_views);
    holderpanel->set_tag(QStringLiteral("BasePanel"));
    return content;
}

void account_form_page::finish_form(rt::scroll_view* scroll, rt::view* content, rt::view* form)
{
    // A form at top 100 with height 700 gives a content height of 820. In a scroll view 600 high
    // the scrollable height is 820; in one 900 high it is 900, so it never falls below the visible
    // height.
    content->set_height(form->top() + form->height() + 20);
    scroll->set_content_height(qMax(int(content->height()), int(scroll->height())));
    account_form::finish(*this, frame, content, form);
}

QCoro::Task<void> account_form_page::tell_account_message(QString message)
{
    dbclass& db = appstate::get().db;
    co_await account_form::tell(*this, db.translate(message), db.translate(QStringLiteral("Message")));
}

}  // namespace qv
