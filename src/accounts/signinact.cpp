/*
 * Builds the sign-in form from two layouts, checks what was typed and passes it to the account
 * object. Events arrive by the names registered in the constructor, and the view pointers they use
 * are bound in createviews() and cleared by globals(). A sign-in ends by one of two routes: the
 * awaited call reports an exchange that failed, while the account's verdict comes as a
 * DbUserAccount event. The progress display also serves as a lock, since both buttons do nothing
 * while it shows, so a path that shows it must see to it that it is hidden again.
 */
#include "accounts/signinact.h"

#include "accounts/dbuseraccount.h"
#include "data/appstate.h"
#include "dialogs/floattextfield2.h"
#include "helpers/stringhelper.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/hud.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/scroll_view.h"

namespace qv {

namespace {
constexpr int log_id = 15112;
const page_registrar<signinact> registered(QStringLiteral("signinact"));

const rt::layout_bindings<signinact> page_views("SignIn_Layout", {{"scrollview1", &signinact::scrollview1},
                                                                  {"loginbuttonbar", &signinact::loginbuttonbar},
                                                                  {"remindbutton", &signinact::remindbutton},
                                                                  {"signinbutton", &signinact::signinbutton}});
const rt::layout_bindings<signinact> form_views("SignIn_Form2",
                                                {{"panelloginform", &signinact::panelloginform},
                                                 {"emailxpfloattextfield", &signinact::emailxpfloattextfield},
                                                 {"passwordxpfloattextfield", &signinact::passwordxpfloattextfield},
                                                 {"labelemail", &signinact::labelemail},
                                                 {"labelemailicon", &signinact::labelemailicon},
                                                 {"labelpassword", &signinact::labelpassword},
                                                 {"labelpasswordicon", &signinact::labelpasswordicon},
                                                 {"label1", &signinact::label1},
                                                 {"label2", &signinact::label2}});

// The shares are taken from the full width: at 1000 the sign-in button is 460 wide and runs from
// 520 to 980, which leaves a margin of 20 on the right.
const rt::layout_script_registrar page_script("SignIn_Layout", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
    s["remindbutton"].set_width(0.46 * s.W());
    s["signinbutton"].set_width(0.46 * s.W());
    s["signinbutton"].set_left(0.52 * s.W());
});
// Centring comes after scale_all() because it needs the panel's final width: with 1000 available
// and a scaled panel of 600, the left edge lands at 200.
const rt::layout_script_registrar form_script("SignIn_Form2", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
    s["panelloginform"].set_left(0.5 * s.W() - s["panelloginform"].width() / 2);
});

const QString key_email = QStringLiteral("loginemail");
const QString key_password = QStringLiteral("loginpassword");
}  // namespace

// The names must match those of the bound views and of the account object's events, as nothing
// else ties a handler to its source. Coroutine handlers go through rt::start, so the event's
// sender does not wait for them.
signinact::signinact() : account_form_page(QStringLiteral("signinact"))
{
    def(QStringLiteral("signinbutton_Click"), [this] { rt::start(signinbutton_click()); });
    def(QStringLiteral("remindbutton_Click"), [this] { rt::start(remindbutton_click()); });
    def(QStringLiteral("DbUserAccount_LoginSucceeded"), [this] { rt::start(dbuseraccount_loginsucceeded()); });
    def(QStringLiteral("DbUserAccount_LoginFailed"),
        [this](const QString& m) { rt::start(dbuseraccount_loginfailed(m)); });
    def(QStringLiteral("emailxpfloattextfield_FocusChanged"),
        [this](bool f) { emailxpfloattextfield_focuschanged(f); });
    def(QStringLiteral("passwordxpfloattextfield_FocusChanged"),
        [this](bool f) { rt::start(passwordxpfloattextfield_focuschanged(f)); });
    // Return in the password field sends the form (in the address it moves on to the password). The
    // password field takes the focus back first, so that a message box hands it back and a corrected
    // text goes with the next Return.
    def(QStringLiteral("passwordxpfloattextfield_EnterPressed"), [this] {
        if (passwordxpfloattextfield)
            passwordxpfloattextfield->requestfocusandshowkeyboard();
        rt::start(signinbutton_click());
    });
    // The member's address is passed, not its value: the fields are still null while the
    // constructor runs and get new views whenever the form is built.
    for (const char* n : {"labelemail_Click", "labelemailicon_Click"})
        def_focus(n, &signinact::emailxpfloattextfield);
    for (const char* n : {"labelpassword_Click", "labelpasswordicon_Click"})
        def_focus(n, &signinact::passwordxpfloattextfield);
    def(QStringLiteral("label1_Click"), [this] {
        if (emailxpfloattextfield)
            emailxpfloattextfield->focused = true;
    });
    def(QStringLiteral("label2_Click"), [this] {
        if (passwordxpfloattextfield)
            passwordxpfloattextfield->focused = true;
    });
    globals();
}

signinact& signinact::get()
{
    static signinact instance;
    return instance;
}

// A null field pointer tells the click, focus and pause handlers that there is no form. A view
// pointer added to the class has to be cleared here as well, or a handler could take an earlier
// form's view for a current one.
void signinact::globals()
{
    account_form_page::globals();
    loginbuttonbar = panelloginform = nullptr;
    scrollview1 = nullptr;
    remindbutton = signinbutton = nullptr;
    emailxpfloattextfield = passwordxpfloattextfield = nullptr;
    labelemail = labelemailicon = labelpassword = labelpasswordicon = label1 = label2 = nullptr;
}

// Counterpart of activity_pause(). A first showing wipes what an earlier visit left behind;
// otherwise the saved texts go back into the fields, which must already be bound because they are
// used without a test.
void signinact::restore_texts(bool first_time)
{
    rt::kvstore& temp = appstate::get().globalkvstemp;
    if (first_time) {
        temp.put(key_email, QString());
        kept_password_.clear();
    } else {
        emailxpfloattextfield->settext(rt::to_text(temp.getdefault(key_email, QString())));
        passwordxpfloattextfield->settext(kept_password_);
    }
}

void signinact::focus_first_field() { emailxpfloattextfield->requestfocusandshowkeyboard(); }

// load_form() has to come first, since it receives the binding tables and the lines after it use
// the bound pointers. The panel gets its position before finish_form() takes it over.
void signinact::createviews()
{
    rt::view* content = load_form(QStringLiteral("Sign In"), QStringLiteral("SignIn_Layout"), page_views.of(*this),
                                  scrollview1, QStringLiteral("SignIn_Form2"), form_views.of(*this));
    emailxpfloattextfield->setnextfield(passwordxpfloattextfield);
    // A long caption takes a second line, broken between words, before it shrinks.
    for (rt::depth_button* b : {remindbutton.data(), signinbutton.data()})
        if (b && b->xlbl()) {
            b->xlbl()->set_lines(0);
            b->xlbl()->set_whole_words(true);
        }
    setloginpanellocation();
    finish_form(scrollview1, content, panelloginform);
}

// The panel's present top is an input of the calculation as well as its target, so a repeated call
// starts from the position the previous one set. The button bar, the navigation panel and the form
// must exist by then.
void signinact::setloginpanellocation()
{
    panelloginform->set_top(account_form::form_top(height, loginbuttonbar->height(), topnavpanel->height(),
                                                   panelloginform->height(), panelloginform->top()));
}

// Both checks run, so a bad address together with a three-letter password yields both sentences,
// each followed by two blanks that keep them apart. The length is counted in UTF-16 units: exactly
// 6 passes, and a character outside the basic plane counts as two.
QString signinact::check_form(const QString& email, const QString& password)
{
    dbclass& db = appstate::get().db;
    QString error;
    if (!stringhelper::get().isvalidemailloose(email))
        error = db.translate(QStringLiteral("Invalid Email Address.")) + QStringLiteral("  ");
    if (password.size() < 6)
        error +=
            db.translate(QStringLiteral("Password must be at least 6 characters in length.")) + QStringLiteral("  ");
    return error;
}

QCoro::Task<void> signinact::signinbutton_click()
{
    if (!emailxpfloattextfield || rt::hud::showing())
        co_return;
    if (co_await account_form::tell_no_server(*this))
        co_return;
    dbclass& db = appstate::get().db;
    // Blanks inside the text go too, not just those at the ends, and this happens before the
    // length check: "ab cd e" shrinks to 5 characters and is refused, "ab cd ef" to 6 and passes.
    // The cleaned texts are written back so that the fields show what is checked and sent.
    const QString email = emailxpfloattextfield->gettext().remove(QLatin1Char(' '));
    const QString password = passwordxpfloattextfield->gettext().remove(QLatin1Char(' '));
    emailxpfloattextfield->settext(email);
    passwordxpfloattextfield->settext(password);
    const QString error = check_form(email, password);
    if (!error.isEmpty()) {
        co_await account_form::tell(*this, error, db.translate(QStringLiteral("Error")));
        co_return;
    }
    rt::hud::show(db.translate(QStringLiteral("Calling server...")));
    // A true exchange does not mean that the sign-in was accepted. The verdict follows through
    // DbUserAccount_LoginSucceeded or DbUserAccount_LoginFailed, and those handlers hide the
    // progress display. A false one is finished here, so the display has to be hidden before the
    // message.
    const exchange exchanged =
        co_await rt::start(dbuseraccount::instance().remote_attemptlogin(email, password, this)).wait(page_life());
    if (exchanged)
        co_return;  // the account object's event hides the progress display
    rt::hud::hide();
    co_await account_form::tell_failure(*this, exchanged.failure());
}

// Unlike a sign-in, this request has no event of its own: the whole answer is the awaited map, so
// the progress display is hidden in one place before the status is examined.
QCoro::Task<void> signinact::remindbutton_click()
{
    if (!emailxpfloattextfield || rt::hud::showing())
        co_return;
    if (co_await account_form::tell_no_server(*this))
        co_return;
    dbclass& db = appstate::get().db;
    const QString email = emailxpfloattextfield->gettext();
    if (!stringhelper::get().isvalidemailloose(email)) {
        co_await account_form::tell(*this, db.translate(QStringLiteral("Invalid Email Address.")),
                                    db.translate(QStringLiteral("Message")));
        co_return;
    }
    rt::hud::show(db.translate(QStringLiteral("Calling server...")));
    const orderedmap reply =
        co_await rt::start(dbuseraccount::instance().remote_requestpasswordchange(email)).wait(page_life());
    rt::hud::hide();
    const QString status = rt::to_text(reply.get(QStringLiteral("status")));
    const QString message = db.translate(rt::to_text(reply.get(QStringLiteral("message"))));
    // Only the status "failed" leads to the two flags, which tell how far the request got; a flag
    // missing from the reply reads as false. Any other unknown status, an empty one included, is
    // reported as a server problem.
    if (status == QLatin1String("notexists"))
        co_await account_form::tell(*this, message, db.translate(QStringLiteral("Account Not Found")));
    else if (status == QLatin1String("success"))
        co_await account_form::tell(*this, message, db.translate(QStringLiteral("Message")));
    else  // a status of its own means the server answered
        co_await account_form::tell_failure(
            *this, status != QLatin1String("failed")
                       ? request_failure::server_problem
                       : failure_of(rt::read_bool(reply.getdefault(QStringLiteral("sent"), false), false),
                                    rt::read_bool(reply.getdefault(QStringLiteral("answered"), false), false)));
}

// The page closes only after the awaited message step is over. The activity is tested after that
// wait, not before it, because it may have gone in the meantime.
QCoro::Task<void> signinact::dbuseraccount_loginsucceeded()
{
    rt::hud::hide();
    co_await account_form::tell_kept_for_this_run(*this, false);
    if (activity)
        activity->finish();
}

// The message is taken by value: the coroutine may go on after the event has returned, and a
// reference would not keep the sender's text alive.
QCoro::Task<void> signinact::dbuseraccount_loginfailed(QString message)
{
    rt::hud::hide();
    co_await tell_account_message(std::move(message));
}

// Only gaining the focus scrolls; the horizontal offset stays as it is.
void signinact::emailxpfloattextfield_focuschanged(bool hasfocus)
{
    rt::log(log_id, QStringLiteral("email field focus: ") + (hasfocus ? QStringLiteral("in") : QStringLiteral("out")));
    if (hasfocus && scrollview1 && emailxpfloattextfield)
        scrollview1->scroll_to(scrollview1->offset_x(), int(emailxpfloattextfield->mbase->top()));
}

QCoro::Task<void> signinact::passwordxpfloattextfield_focuschanged(bool hasfocus)
{
    rt::log(log_id,
            QStringLiteral("password field focus: ") + (hasfocus ? QStringLiteral("in") : QStringLiteral("out")));
    co_await rt::sleep(page_life(), 200);
    // The form may have been cleared or rebuilt during the sleep, so the pointers are tested only
    // now. The flag still holds the state at the time of the event: losing the focus scrolls back
    // to the top.
    if (!scrollview1 || !passwordxpfloattextfield)
        co_return;
    scrollview1->scroll_to(scrollview1->offset_x(), hasfocus ? int(passwordxpfloattextfield->mbase->top()) : 0);
}

// Nothing is saved when the user closes the page; texts from an earlier pause then stay until
// restore_texts() runs for a first showing. Testing the address field is enough for both fields,
// since they are bound from the same table and cleared together.
void signinact::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    if (user_closed || !emailxpfloattextfield)
        return;
    appstate::get().globalkvstemp.put(key_email, emailxpfloattextfield->gettext());
    kept_password_ = passwordxpfloattextfield->gettext();
}

}  // namespace qv
