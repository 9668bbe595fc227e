/*
 * Runs the account registration form from layout to server request. Layout bindings fill the view
 * pointers in createviews, the constructor ties named events to handlers, and the button or Return
 * in the last field leads to buttoncreateaccount_click, which cleans and checks the texts before
 * inituserfromformandtrytocreateaccount sends them as a userrecord. The verdict on a completed
 * exchange arrives as a separate event, while a failed exchange is reported on the spot.
 * activity_pause and restore_texts work as a pair over the same fields.
 */
#include "accounts/regnewact.h"

#include "data/appstate.h"
#include "dialogs/borderfloattextfield.h"
#include "helpers/comparisonhelper.h"
#include "helpers/stringhelper.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/scroll_view.h"

namespace qv {

namespace {
const page_registrar<regnewact> registered(QStringLiteral("regnewact"));
const QString form_layout = QStringLiteral("account_create_new_form_with_username2");

// The names on the left must match the view names in the layout; createviews passes both binding
// tables to load_form, which needs them to reach the members.
const rt::layout_bindings<regnewact> page_views("Account_Create_New",
                                                {{"scrollview1", &regnewact::scrollview1},
                                                 {"panelcreateaccountbuttonholder",
                                                  &regnewact::panelcreateaccountbuttonholder},
                                                 {"buttoncreateaccount", &regnewact::buttoncreateaccount}});
const rt::layout_bindings<regnewact> form_views("account_create_new_form_with_username2",
                                                {{"panelaccountform", &regnewact::panelaccountform},
                                                 {"edittextusername", &regnewact::edittextusername},
                                                 {"edittextemail", &regnewact::edittextemail},
                                                 {"edittextyob", &regnewact::edittextyob},
                                                 {"edittextpassword", &regnewact::edittextpassword},
                                                 {"edittextpasswordreentry", &regnewact::edittextpasswordreentry},
                                                 {"labelusername", &regnewact::labelusername},
                                                 {"labelusernameicon", &regnewact::labelusernameicon},
                                                 {"labelemail", &regnewact::labelemail},
                                                 {"labelemailicon", &regnewact::labelemailicon},
                                                 {"labelyob", &regnewact::labelyob},
                                                 {"labelyobicon", &regnewact::labelyobicon},
                                                 {"labelyobstar", &regnewact::labelyobstar},
                                                 {"labelpassword", &regnewact::labelpassword},
                                                 {"labelpasswordicon", &regnewact::labelpasswordicon},
                                                 {"labelpasswordreentry", &regnewact::labelpasswordreentry},
                                                 {"labelpasswordreentryicon", &regnewact::labelpasswordreentryicon},
                                                 {"label7", &regnewact::label7}});

const rt::layout_script_registrar page_script("Account_Create_New", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
    // Centres the button: with a width of 320 and a button of 200 the left edge is 160 - 100 = 60.
    s["buttoncreateaccount"].set_left(0.5 * s.W() - s["buttoncreateaccount"].width() / 2);
});
const rt::layout_script_registrar form_script("account_create_new_form_with_username2", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    auto yob = s["edittextyob"];
    auto form = s["panelaccountform"];
    // Shortens the year field when it would run past the form's right edge, leaving a margin of
    // 10. With the form at 10 and 300 wide, a field at 150 and 200 wide ends at 350, beyond 310,
    // so its width becomes 310 - 150 - 10 = 150.
    if (yob.left() + yob.width() > form.left() + form.width())
        yob.set_width(form.left() + form.width() - yob.left() - 10);
});
const rt::layout_script_registrar form_landscape_script(
    "account_create_new_form_with_username2", "568x320", [](rt::layout_script& s) {
        s.set_scale_rate(0.3);
        // In this variant label7 gets the width left over to the right of the year field: a form
        // 540 wide and a field ending at 210 leave 330.
        s["label7"].set_width(s["panelaccountform"].width() - (s["edittextyob"].left() + s["edittextyob"].width()));
    });

// Kept texts: key and field, in the order they are stored and read back.
struct kept_field {
    const char* key;
    QPointer<borderfloattextfield> regnewact::*field;
};
// activity_pause and restore_texts both walk this table, so a text added here is saved, restored
// and cleared without further code. The passwords stay out of it because its entries go to the
// key-value store.
const kept_field kept_fields[] = {{"EditTextEmail", &regnewact::edittextemail},
                                  {"EditTextYOB", &regnewact::edittextyob},
                                  {"EditTextUserName", &regnewact::edittextusername}};
}  // namespace

regnewact::regnewact() : account_form_page(QStringLiteral("regnewact"))
{
    // Handlers are plain callables, so each coroutine is launched with rt::start and the handler
    // returns at once.
    def(QStringLiteral("buttoncreateaccount_Click"), [this] { rt::start(buttoncreateaccount_click()); });
    def(QStringLiteral("DbUserAccount_AccountCreationSucceeded"),
        [this](const QString&) { rt::start(dbuseraccount_accountcreationsucceeded()); });
    def(QStringLiteral("DbUserAccount_AccountCreationFailed"),
        [this](const QString& m) { rt::start(dbuseraccount_accountcreationfailed(m)); });
    using field_ptr = QPointer<borderfloattextfield> regnewact::*;
    // A tap on a label or its icon puts the focus in the field it belongs to; the strings are
    // event names and must match the view names plus "_Click".
    const std::pair<const char*, field_ptr> taps[] = {
        {"labelusername_Click", &regnewact::edittextusername},
        {"labelusernameicon_Click", &regnewact::edittextusername},
        {"labelemail_Click", &regnewact::edittextemail},
        {"labelemailicon_Click", &regnewact::edittextemail},
        {"labelyob_Click", &regnewact::edittextyob},
        {"labelyobicon_Click", &regnewact::edittextyob},
        {"labelyobstar_Click", &regnewact::edittextyob},
        {"labelpassword_Click", &regnewact::edittextpassword},
        {"labelpasswordicon_Click", &regnewact::edittextpassword},
        {"labelpasswordreentry_Click", &regnewact::edittextpasswordreentry},
        {"labelpasswordreentryicon_Click", &regnewact::edittextpasswordreentry}};
    for (const auto& [sub, field] : taps)
        def_focus(sub, field);
    // The nickname field has no entry, so focusing it does not move the scroll view.
    const std::pair<const char*, field_ptr> scrolling[] = {
        {"edittextemail_FocusChanged", &regnewact::edittextemail},
        {"edittextyob_FocusChanged", &regnewact::edittextyob},
        {"edittextpassword_FocusChanged", &regnewact::edittextpassword},
        {"edittextpasswordreentry_FocusChanged", &regnewact::edittextpasswordreentry}};
    for (const auto& [sub, field] : scrolling)
        def(QString::fromLatin1(sub), [this, field = field](bool has) { focusonview2(this->*field, has); });
    // Return in the last field sends the form; in the others it moves on. The last field takes the
    // focus back first, so that a message box hands it back and a corrected text goes with the next
    // Return.
    def(QStringLiteral("edittextpasswordreentry_EnterPressed"), [this] {
        if (edittextpasswordreentry)
            edittextpasswordreentry->requestfocusandshowkeyboard();
        rt::start(buttoncreateaccount_click());
    });
    // Puts the view pointers in their empty state; the handlers defined above look at them only
    // when an event arrives.
    globals();
}

regnewact& regnewact::get()
{
    // The single page object is built on first use and outlives its views, which is why the views
    // are held in QPointer and the kept passwords survive a rebuild.
    static regnewact instance;
    return instance;
}

void regnewact::globals()
{
    // The base class resets its own state first, then every view pointer of this page is cleared.
    // The null edittextemail is what buttoncreateaccount_click and activity_pause test to learn
    // that there is no form.
    account_form_page::globals();
    panelcreateaccountbuttonholder = panelaccountform = nullptr;
    scrollview1 = nullptr;
    buttoncreateaccount = nullptr;
    edittextusername = edittextemail = edittextyob = edittextpassword = edittextpasswordreentry = nullptr;
    labelusername = labelusernameicon = labelemail = labelemailicon = labelyob = labelyobicon = labelyobstar =
        labelpassword = labelpasswordicon = labelpasswordreentry = labelpasswordreentryicon = label7 = nullptr;
}

void regnewact::restore_texts(bool first_time)
{
    rt::kvstore& temp = appstate::get().globalkvstemp;
    // A fresh opening wipes what an earlier visit left behind, so old texts and passwords cannot
    // reappear; a rebuild of the page puts them back into the new fields. The second branch needs
    // the fields to exist already.
    if (first_time) {
        for (const kept_field& k : kept_fields)
            temp.put(QString::fromLatin1(k.key), QString());
        kept_password_.clear();
        kept_reentry_.clear();
    } else {
        for (const kept_field& k : kept_fields)
            (this->*k.field)->settext(rt::to_text(temp.getdefault(QString::fromLatin1(k.key), QString())));
        edittextpassword->settext(kept_password_);
        edittextpasswordreentry->settext(kept_reentry_);
    }
}

void regnewact::focus_first_field() { edittextusername->requestfocusandshowkeyboard(); }

void regnewact::createviews()
{
    // Must come first: it fills the view pointers that the rest of the method uses without
    // checking.
    rt::view* content = load_form(QStringLiteral("Registration"), QStringLiteral("Account_Create_New"),
                                  page_views.of(*this), scrollview1, form_layout, form_views.of(*this));
    // Chains the fields in reading order. The password re-entry gets no next field, because its
    // Return sends the form.
    edittextusername->setnextfield(edittextemail);
    edittextemail->setnextfield(edittextyob);
    edittextyob->setnextfield(edittextpassword);
    edittextpassword->setnextfield(edittextpasswordreentry);
    panelaccountform->set_left(int((content->width() - panelaccountform->width()) / 2));  // centred when wider
    // The vertical place depends on the heights of the page, the button holder, the top bar and
    // the form, so it is worked out after loading, when these are known.
    panelaccountform->set_top(account_form::form_top(height, panelcreateaccountbuttonholder->height(),
                                                     topnavpanel->height(), panelaccountform->height(),
                                                     panelaccountform->top()));
    finish_form(scrollview1, content, panelaccountform);
}

// Empty text passes since the year is optional. In 2024 "2019" gives age 5 and passes, "1909"
// gives 115 and passes, "1908" gives 116 and is refused because the upper bound is exclusive. "85"
// is refused for its length as well as its age.
bool regnewact::yob_accepted(const QString& text, int current_year)
{
    const QString y = stringhelper::get().convertarabicnumberstoenglish(text);
    if (y.isEmpty())
        return true;
    bool number = false;
    const double year = y.toDouble(&number);
    if (!number)
        return false;
    const int age = int(current_year - year);
    return y.size() == 4 && comparisonhelper::get().betweenlowerinclusive(age, 5, 116);
}

// Expects a year that yob_accepted has let through; an empty one is stored as 0. Each call draws a
// new LocalUniqueId, so two attempts with the same texts make two different records.
userrecord regnewact::record_from(const QString& nickname, const QString& email, const QString& yob)
{
    userrecord u;
    u.Initialize();
    u.LocalUniqueId = stringhelper::get().guid();
    u.UserEmail = email;
    const QString year = stringhelper::get().convertarabicnumberstoenglish(yob);
    u.YOB = year.isEmpty() ? 0 : int(year.toDouble());
    // The form shows the translated word, but the record holds the English one, so that a guest
    // looks the same in every language.
    u.UserName = nickname == appstate::get().db.translate(QStringLiteral("Guest")) ? QStringLiteral("Guest") : nickname;
    return u;
}

QCoro::Task<void> regnewact::buttoncreateaccount_click()
{
    // Without views there is nothing to read; the event can still be raised by name.
    if (!edittextemail)
        co_return;
    if (co_await account_form::tell_no_server(*this))
        co_return;
    dbclass& db = appstate::get().db;
    // Spaces are taken out of these four fields, passwords included, before any check. A password
    // typed as "ab c def" therefore becomes "abcdef", passes the minimum of 6 and is sent in that
    // form. The nickname keeps its spaces.
    for (borderfloattextfield* f :
         {edittextemail.data(), edittextyob.data(), edittextpassword.data(), edittextpasswordreentry.data()})
        if (f->gettext().contains(QLatin1Char(' ')))
            f->settext(f->gettext().remove(QLatin1Char(' ')));
    // A blank nickname is filled in visibly, in the person's language; record_from turns it back
    // into the English word.
    if (edittextusername->gettext().isEmpty())
        edittextusername->settext(db.translate(QStringLiteral("Guest")));
    QString error;
    // The length is measured before the quotation marks are removed, so they count towards the 50.
    if (edittextusername->gettext().size() > 50)
        error = QStringLiteral("Nick name cannot be more than 50 characters in length.  ");
    edittextusername->settext(edittextusername->gettext().remove(QLatin1Char('\'')).remove(QLatin1Char('"')));
    const QString password = edittextpassword->gettext();
    // From here each fault is appended instead of ending the check, so one box lists all of them
    // and the person can correct them together.
    if (!stringhelper::get().isvalidemailloose(edittextemail->gettext()))
        error += db.translate(QStringLiteral("Invalid Email Address.")) + QStringLiteral("  ");
    if (password.size() < 6)
        error +=
            db.translate(QStringLiteral("Password must be at least 6 characters in length.")) + QStringLiteral("  ");
    if (password != edittextpasswordreentry->gettext())
        error += db.translate(QStringLiteral("Mismatch Password and Confirm Password")) + QStringLiteral(".  ");
    if (!yob_accepted(edittextyob->gettext(), account_form::current_year()))
        error += db.translate(QStringLiteral("Check your Year of Birth")) + QStringLiteral(".  ");
    // Nothing is sent while a fault stands; the cleaned texts remain in the fields for correction.
    if (!error.isEmpty()) {
        co_await account_form::tell(*this, error, db.translate(QStringLiteral("Error")));
        co_return;
    }
    co_await inituserfromformandtrytocreateaccount();
}

QCoro::Task<void> regnewact::inituserfromformandtrytocreateaccount()
{
    // The record is built before the first suspension, so later edits in the fields do not change
    // what is sent.
    const userrecord u = record_from(edittextusername->gettext(), edittextemail->gettext(), edittextyob->gettext());
    // The wait is tied to page_life(), as the page may go away while the request is out. The
    // password travels beside the record and is not part of it.
    const exchange exchanged = co_await rt::start(dbuseraccount::instance().remote_attemptaccountcreation(
                                                      u, edittextpassword->gettext(), this))
                                   .wait(page_life());
    if (exchanged)
        co_return;  // the account object's event follows
    co_await account_form::tell_failure(*this, exchanged.failure());
}

QCoro::Task<void> regnewact::dbuseraccount_accountcreationsucceeded()
{
    // The notice is awaited before the page closes. The activity may have gone in the meantime,
    // hence the test before finish().
    co_await account_form::tell_kept_for_this_run(*this, true);
    if (activity)
        activity->finish();
}

// The message is taken by value: the coroutine can outlive the event's argument, which the handler
// holds only by reference.
QCoro::Task<void> regnewact::dbuseraccount_accountcreationfailed(QString message)
{
    co_await tell_account_message(std::move(message));
}

void regnewact::focusonview2(borderfloattextfield* field, bool hasfocus)
{
    if (!scrollview1 || !field || !field->mbase)
        return;
    // Brings the focused field to the top of the scroll view, and returns to the top of the form
    // when the focus is lost. The horizontal offset is left as it is.
    scrollview1->scroll_to(scrollview1->offset_x(), hasfocus ? int(field->mbase->top()) : 0);
}

void regnewact::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    // A page closed by the person keeps nothing. The second test covers a pause before the form
    // was loaded, when the fields are null.
    if (user_closed || !edittextemail)
        return;
    rt::kvstore& temp = appstate::get().globalkvstemp;
    for (const kept_field& k : kept_fields)
        temp.put(QString::fromLatin1(k.key), (this->*k.field)->gettext());
    // The passwords go to members, not to the key-value store used for the other texts.
    kept_password_ = edittextpassword->gettext();
    kept_reentry_ = edittextpasswordreentry->gettext();
}

}  // namespace qv
