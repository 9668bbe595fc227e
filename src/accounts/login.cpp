/*
 * Builds and drives the account page: it registers the page and its layouts, creates the views,
 * and answers buttons and account events through handlers registered by name. activity_create()
 * builds the views in their signed-out form, and activity_resume() then puts them into a signed-in
 * form when the shared dbuseraccount holds an initialized user. A change of dark mode runs the
 * same two steps again. The view pointers belong to the last build and may be null, while
 * userrequestedopen decides whether the page closes itself after a sign-in or a skip.
 */
#include "accounts/login.h"

#include <QApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

#include "accounts/account_deletion.h"
#include "accounts/account_form.h"
#include "accounts/appleauthbutton.h"
#include "accounts/dbuseraccount.h"
#include "accounts/http_job.h"
#include "accounts/oauth_signin.h"
#include "data/appstate.h"
#include "data/dbutils2.h"
#include "dialogs/easydialogs.h"
#include "globals/globalvars.h"
#include "helpers/isolated.h"
#include "helpers/player_name.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/form_keys.h"
#include "platform_ui/hud.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/switch_view.h"
#include "ui/labelsextra.h"
#include "ui/page_frame.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 15090;
// Within this time of the last signedin() another call leaves the views alone, unless the page was
// rebuilt, its width changed or the theme is being switched.
constexpr qint64 refresh_ms = 5000;
constexpr qint64 max_picture_bytes = 5 * 1024 * 1024;
const page_registrar<login> registered(QStringLiteral("Login"));

const rt::layout_bindings<login> welcome_views("Welcome", {{"lblname", &login::lblname},
                                                           {"labelinformation", &login::labelinformation},
                                                           {"label1", &login::label1},
                                                           {"privacypolicylabel", &login::privacypolicylabel},
                                                           {"imageviewicon", &login::imageviewicon},
                                                           {"xpswitchdarkmode", &login::xpswitchdarkmode},
                                                           {"btnsigningoogle", &login::btnsigningoogle},
                                                           {"appleauthbutton1", &login::appleauthbutton1},
                                                           {"btnsigninemail", &login::btnsigninemail},
                                                           {"btncreateaccount", &login::btncreateaccount},
                                                           {"btnskip", &login::btnskip},
                                                           {"btnsignout", &login::btnsignout},
                                                           {"btndeleteaccount", &login::btndeleteaccount},
                                                           {"btnprivacy", &login::btnprivacy}});
// The same table without btnsigningoogle and appleauthbutton1: this layout does not bind those two
// members, which is why code shared by both layouts checks them for null.
const rt::layout_bindings<login> no_oauth_views("Welcome_No_Oauth", {{"lblname", &login::lblname},
                                                                     {"labelinformation", &login::labelinformation},
                                                                     {"label1", &login::label1},
                                                                     {"privacypolicylabel", &login::privacypolicylabel},
                                                                     {"imageviewicon", &login::imageviewicon},
                                                                     {"xpswitchdarkmode", &login::xpswitchdarkmode},
                                                                     {"btnsigninemail", &login::btnsigninemail},
                                                                     {"btncreateaccount", &login::btncreateaccount},
                                                                     {"btnskip", &login::btnskip},
                                                                     {"btnsignout", &login::btnsignout},
                                                                     {"btndeleteaccount", &login::btndeleteaccount},
                                                                     {"btnprivacy", &login::btnprivacy}});

// Uses the current width, so the width has to be set before the view is centred: at width 144,
// centring on 160 gives a left edge of 88.
void centre_at(rt::script_view v, double x) { v.set_left(x - v.width() / 2); }
// Moves the right edge by changing the width alone, so the left edge has to be final before the
// call.
void set_right(rt::script_view v, double x) { v.set_width(x - v.left()); }

// Portrait, both layouts: Sign Out and Skip 45 % of the width, the column centred.
void portrait_columns(rt::layout_script& s, bool providers)
{
    s.set_scale_rate(0.3);
    const double W = s.W();
    s["btnsignout"].set_width(0.45 * W);
    s["btnskip"].set_width(0.45 * W);
    s["btnsignout"].set_left(0.48 * W - s["btnsignout"].width());
    s["btnskip"].set_left(0.52 * W);
    centre_at(s["btncreateaccount"], 0.5 * W);
    centre_at(s["btnskip"], 0.5 * W);
    if (providers) {
        // Google and e-mail share the width of the Apple button with 10 units between them: at W =
        // 320 Google ends at 155 and e-mail starts at 165. The Apple button is centred first
        // because both outer edges are read from it.
        auto apple = s["appleauthbutton1"], google = s["btnsigningoogle"], email = s["btnsigninemail"];
        centre_at(apple, 0.5 * W);
        google.set_left(apple.left());
        set_right(google, 0.5 * W - 5);
        email.set_left(0.5 * W + 5);
        set_right(email, apple.right());
    } else {
        centre_at(s["btnsignout"], 0.5 * W);
        centre_at(s["btnsigninemail"], 0.5 * W);
    }
    // Sign Out may share the centre line with Skip, because signedin_viewstate() hides Skip when
    // it shows Sign Out.
    centre_at(s["btnsignout"], 0.5 * W);
    centre_at(s["btndeleteaccount"], 0.5 * W);
}

// Landscape: the picture and texts on the left half, the buttons in four rows on the right half.
void landscape_rows(rt::layout_script& s, bool providers)
{
    s.set_scale_rate(0.3);
    s.scale_all();
    const double W = s.W(), H = s.H(), gap = 5;
    auto label1 = s["label1"], email = s["btnsigninemail"], create = s["btncreateaccount"];
    auto skip = s["btnskip"], signout = s["btnsignout"];
    auto first = providers ? s["btnsigningoogle"] : email;
    // The heading over the buttons takes a line of its text size.
    label1.set_height(std::max(label1.height(), 20.0));
    s["labelinformation"].set_width(first.left() - s["imageviewicon"].right() - 20);
    const double row = login::rowheight(H, label1.bottom(), providers);
    if (providers) {
        label1.set_top(s["lblname"].top());
        for (const char* name :
             {"appleauthbutton1", "btnsigningoogle", "btnsigninemail", "btncreateaccount", "btnsignout", "btnskip"})
            s[QLatin1String(name)].set_height(row);
        s["btnsigningoogle"].set_top(label1.bottom() + gap);
        s["appleauthbutton1"].set_top(label1.bottom() + gap);
        email.set_top(s["btnsigningoogle"].bottom() + gap);
    } else {
        for (const char* name : {"btnsigninemail", "btncreateaccount", "btnsignout", "btnskip"})
            s[QLatin1String(name)].set_height(row);
        email.set_top(label1.bottom() + gap);
    }
    // Each row hangs on the bottom of the one above, so the heights have to be set first and the
    // tops from the upper row down. Skip and Sign Out share the last row.
    create.set_top(email.bottom() + gap);
    skip.set_top(create.bottom() + gap);
    signout.set_top(create.bottom() + gap);
    // The welcome stays in the left half, clear of the buttons.
    s["lblname"].set_width(std::min(0.5 * W - 2 * gap, 0.5 * W - gap - s["lblname"].left()));
    set_right(s["labelinformation"], 0.5 * W - gap);
    // The left edge is set before the right one, because set_right() derives the width from it: at
    // W = 568 a view runs from 289 to 563.
    const auto right_half = [&](rt::script_view v) {
        v.set_left(0.5 * W + gap);
        set_right(v, W - gap);
    };
    if (providers) {
        right_half(label1);
        auto apple = s["appleauthbutton1"], google = s["btnsigningoogle"];
        apple.set_left(label1.left());
        // Apple stops half a gap before the middle of the heading and Google starts one gap later:
        // at W = 568 the heading spans 289 to 563, so Apple ends at 423.5 and Google starts at
        // 428.5.
        set_right(apple, label1.left() + label1.width() / 2 - gap / 2);
        google.set_left(apple.right() + gap);
        set_right(google, W - gap);
    }
    right_half(email);
    right_half(create);
    centre_at(skip, 0.75 * W);
    if (!providers) {
        label1.set_width(0.5 * W - 2 * gap);
        right_half(label1);
    }
    // Delete Account covers the place of the e-mail button, which signedin_viewstate() hides when
    // it shows Delete Account. The copy comes last, when the e-mail button has its final position
    // and size.
    auto del = s["btndeleteaccount"];
    del.set_left(email.left());
    del.set_width(email.width());
    del.set_top(email.top());
    del.set_height(email.height());
}

const auto general = [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
};
const rt::layout_script_registrar welcome_all("Welcome", "", general);
const rt::layout_script_registrar welcome_portrait("Welcome", "320x568",
                                                   [](rt::layout_script& s) { portrait_columns(s, true); });
const rt::layout_script_registrar welcome_landscape("Welcome", "568x320",
                                                    [](rt::layout_script& s) { landscape_rows(s, true); });
const rt::layout_script_registrar no_oauth_all("Welcome_No_Oauth", "", general);
const rt::layout_script_registrar no_oauth_portrait("Welcome_No_Oauth", "320x568",
                                                    [](rt::layout_script& s) { portrait_columns(s, false); });
const rt::layout_script_registrar no_oauth_landscape("Welcome_No_Oauth", "568x320",
                                                     [](rt::layout_script& s) { landscape_rows(s, false); });

const QString server_error =
    QStringLiteral("The action could not be completed due to a server error. Please try again later.");

}  // namespace

login::login() : page_module(QStringLiteral("login"))
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("btnskip_Click"), [this] { btnskip_click(); });
    def(QStringLiteral("btncreateaccount_Click"), [this] { btncreateaccount_click(); });
    def(QStringLiteral("btnsigninemail_Click"), [this] { btnsigninemail_click(); });
    def(QStringLiteral("btnsigningoogle_Click"), [this] { btnsigningoogle_click(); });
    def(QStringLiteral("btnprivacy_Click"), [this] { btnprivacy_click(); });
    def(QStringLiteral("btnsignout_Click"), [this] { btnsignout_click(); });
    def(QStringLiteral("btndeleteaccount_Click"), [this] { rt::start(btndeleteaccount_click()); });
    def(QStringLiteral("xpswitchdarkmode_ValueChanged"), [this](bool v) { xpswitchdarkmode_valuechanged(v); });
    def(QStringLiteral("privacypolicylabel_Click"), [] {});
    def(QStringLiteral("SignedIn"), [this] { rt::start(signedin()); });
    def(QStringLiteral("DbUserAccount_LoginFailed"),
        [this](const QString& message) { rt::start(provider_login_failed(message)); });
    def(QStringLiteral("DbUserAccount_OauthAccountCreated"),
        [this] { return rt::start(dbuseraccount_oauthaccountcreated()); });  // awaited by the account object
    page_frame::def_testlog(*this);
    globals();
}

// The single instance is created on the first call and lives until the program ends, so values
// such as lastloggedin and darkmodechanging outlast each build of the views.
login& login::get()
{
    static login instance;
    return instance;
}

bool login::take_input(const page_input& input)
{
    const auto* r = input.get<logindata>();
    if (!r)
        return false;
    userrequestedopen = r->userrequestedopen;
    iconfilename = r->iconfilename;
    return true;
}

// Runs a default logindata through take_input(), so both fields return to that record's defaults;
// titlelabeltext is not part of the record and stays.
void login::clear_input() { take_input(page_input(logindata{})); }

// Beyond the base class's part this clears the view pointers only; the page's flags and times keep
// their values. The constructor calls it too, and there the call reaches this class's version.
void login::globals()
{
    page_module::globals();
    holderpanel = nullptr;
    for (QPointer<rt::label>* l : {&titlelbl, &lblname, &labelinformation, &label1, &privacypolicylabel})
        *l = nullptr;
    imageviewicon = nullptr;
    xpswitchdarkmode = nullptr;
    for (QPointer<rt::depth_button>* b : {&btnback, &btnsigningoogle, &btnsigninemail, &btncreateaccount, &btnskip,
                                          &btnsignout, &btndeleteaccount, &btnprivacy})
        *b = nullptr;
    appleauthbutton1 = nullptr;
}

QString login::t(const QString& text) const { return appstate::get().db.translate(text); }

QString login::layoutname()
{
    return oauth_config::get().any() ? QStringLiteral("Welcome") : QStringLiteral("Welcome_No_Oauth");
}

// For H = 320 and a heading ending at 30 the rows are (320 - 30 - 30.5) / 4 = 64.875 high with
// providers and (320 - 30) / 4 = 72.5 without. label1_bottom counts only in the first case.
double login::rowheight(double H, double label1_bottom, bool with_providers)
{
    constexpr double gap = 5;
    return with_providers ? (H - label1_bottom - 6.1 * gap) / 4 : (H - 6 * gap) / 4;
}

// Accepts a number of exactly four characters that gives an age from 5 to 115. With current_year
// 2025 the years 1910 to 2020 pass, while 1909 (age 116) and 2021 (age 4) fail.
bool login::yobcheck(const QString& text, int current_year)
{
    bool number = false;
    const int year = text.toInt(&number);
    if (!number || text.size() != 4)
        return false;
    const int age = current_year - year;
    return 5 <= age && age < 116;
}

// ---- page contract ----

void login::activity_create(bool first_time)
{
    // The old views have to go before createview() adds a new set to the same panel.
    if (!first_time && activity)
        activity->removeallviews();
    createview();
}

void login::activity_resume()
{
    // Back from a page opened here (sign-in, registration): that page's controls had the keyboard.
    take_the_keyboard();
    // An initialized appuser takes precedence, so signedin() runs even when currentuser is
    // initialized too; with neither, the page keeps its signed-out form.
    const dbuseraccount& account = dbuseraccount::instance();
    if (account.appuser.IsInitialized)
        rt::start(signedin());
    else if (account.currentuser.IsInitialized)
        rt::start(email_signedin());
}

void login::activity_pause(bool user_closed)
{
    // The focus is remembered only if it lies inside this page, and before the base class handles
    // the pause; take_the_keyboard() uses it on the next resume.
    if (QWidget* focus = QApplication::focusWidget(); activitypanel && focus && activitypanel->isAncestorOf(focus))
        focus_when_covered_ = focus;
    page_module::activity_pause(user_closed);
    if (user_closed)
        rt::call_sub_delayed(pagestack::find_page(QStringLiteral("Main2")), QStringLiteral("LoginDone"));
}

void login::createview()
{
    if (!activity || !activitypanel)
        return;
    width_ = activity->getwidth();
    height_ = activity->getheight();
    // Makes the next signedin() apply the signed-in form to these new views even within
    // refresh_ms.
    unrefreshed_ = true;
    const title_bar bar = page_frame::add_title_bar(*this, width_);
    bar.panel->set_tag(QStringLiteral("ButtonBar"));
    titlelbl = bar.titlelbl;
    btnback = bar.btnback;
    titlelbl->set_text(QStringLiteral("Registration"));
    if (bar.btninfo)
        bar.btninfo->set_visible(false);

    holderpanel = new rt::view;
    holderpanel->set_name(QStringLiteral("holderpanel"));
    activitypanel->add_view(holderpanel, 0, page_frame::title_height, width_, height_ - page_frame::title_height);
    const QString name = layoutname();
    // The table must fit the layout being loaded: the code below uses lblname, imageviewicon,
    // xpswitchdarkmode and labelinformation without a null check, so both tables have to bind
    // them.
    rt::layout::load(holderpanel, name, this,
                     name == QLatin1String("Welcome") ? welcome_views.of(*this) : no_oauth_views.of(*this));
    if (!titlelabeltext.isEmpty())
        lblname->set_text(titlelabeltext);
    if (!iconfilename.isEmpty()) {
        const QImage picture(rt::folders::assets() + QLatin1Char('/') + iconfilename);
        if (!picture.isNull())
            imageviewicon->set_bitmap(picture);
    }
    holderpanel->set_tag(QStringLiteral("BasePanel"));
    xpswitchdarkmode->set_value(globalvars::get().darkmode);
    // Theme: the stored choice, else the desktop's appearance.
    const bool dark =
        rt::read_bool(appstate::get().globalkvs.getdefault(QStringLiteral("DarkMode"), panelhelper::isnightmode()));
    if (dark) {
        panelhelper::applydefaultdarktheme(holderpanel, false);
        panelhelper::applydefaultdarktheme(bar.panel, false);
    } else {
        panelhelper::applydefaultlighttheme(holderpanel, false);
        panelhelper::applydefaultlighttheme(activitypanel, false);
    }
    page_frame::colour_title_bar(bar, dark ? 0xFF282828 : 0xFFF2F2F2, dark ? 0xFFFFFFFF : 0xFF202020);
    appstate::get().db.translatepanel(activitypanel);
    // Without a server the account buttons answer that there is none; the page says it first.
    if (!dbuseraccount::instance().has_server())
        labelinformation->set_text(t(QString::fromLatin1(local_only_text)));
    if (globalvars::get().righttoleft) {
        panelhelper::fliplayout(activitypanel, false);
        labelinformation->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
    }
    keys_of_the_page();
}

// Views that the loaded layout lacks are left out, but hidden ones stay in, so callers that give
// the focus have to test visibility themselves.
QList<QWidget*> login::keyboard_order() const
{
    QList<QWidget*> order;
    if (appleauthbutton1 && appleauthbutton1->btn)
        order << appleauthbutton1->btn;
    for (rt::view* v :
         {static_cast<rt::view*>(btnsigningoogle), static_cast<rt::view*>(btnsigninemail),
          static_cast<rt::view*>(btncreateaccount), static_cast<rt::view*>(btnskip), static_cast<rt::view*>(btnsignout),
          static_cast<rt::view*>(btndeleteaccount), static_cast<rt::view*>(xpswitchdarkmode),
          static_cast<rt::view*>(btnprivacy), static_cast<rt::view*>(btnback)})
        if (v)
            order << v;
    return order;
}

// Tab moves through the buttons and the switch in reading order; the first choice has the focus.
void login::keys_of_the_page()
{
    rt::form_keys(activitypanel);
    const QList<QWidget*> order = keyboard_order();
    for (QWidget* w : order)
        w->setFocusPolicy(Qt::StrongFocus);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    focus_when_covered_ = nullptr;
    // isVisibleTo() asks whether the control would show if the panel did, so this also works
    // before the panel itself is on the screen.
    for (QWidget* w : order)
        if (w->isVisibleTo(activitypanel)) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
}

void login::take_the_keyboard()
{
    if (!activitypanel)
        return;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->isVisible() && activitypanel->isAncestorOf(focus))
        return;
    // Used once and then forgotten. The QPointer is null if the control has been destroyed, and a
    // control hidden in the meantime, such as Skip after a sign-in, is passed over for the first
    // one shown.
    QWidget* back = focus_when_covered_;
    focus_when_covered_ = nullptr;
    if (back && activitypanel->isAncestorOf(back) && back->isVisibleTo(activitypanel)) {
        back->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w : keyboard_order())
        if (w->isVisibleTo(activitypanel)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

// ---- signed-in states ----

void login::setwelcomelabeltext()
{
    // An e-mail address wins over a name, and without either the local playername is shown. The
    // address is isolated as left-to-right text so that right-to-left surroundings do not reorder
    // it.
    const userrecord& u = dbuseraccount::instance().currentuser;
    QString text;
    if (u.UserEmail.isEmpty())
        text = t(QStringLiteral("Welcome")) + QStringLiteral(": ") +
               shown_player_name(u.UserName.isEmpty() ? appstate::get().db.playername : u.UserName);
    else
        text = t(QStringLiteral("Account")) + QStringLiteral(": ") + isolated_left_to_right(u.UserEmail);
    if (lblname)
        labelsextra::get().autosizetext(lblname, text);
}

// Turns the signed-out form into the signed-in one; nothing here turns it back, which takes a
// rebuild. With email set it also hides label1 and says that the user is signed in; signedin()
// hides label1 itself and leaves labelinformation as it is.
void login::signedin_viewstate(bool email)
{
    setwelcomelabeltext();
    if (email) {
        if (label1)
            label1->set_visible(false);
        if (labelinformation)
            labelinformation->set_text(t(QStringLiteral("You are signed in.")));
    }
    for (rt::depth_button* b : {btnskip.data(), btnsigninemail.data(), btnsigningoogle.data(), btncreateaccount.data()})
        if (b)
            b->set_visible(false);
    for (rt::depth_button* b : {btnsignout.data(), btndeleteaccount.data()})
        if (b) {
            b->set_visible(true);
            b->xlbl()->set_visible(true);
        }
    if (appleauthbutton1 && appleauthbutton1->base())
        appleauthbutton1->base()->set_visible(false);
    // Hiding the sign-in buttons can leave the keyboard without a visible control; Sign Out then
    // takes it.
    if (btnsignout && !(QApplication::focusWidget() && QApplication::focusWidget()->isVisible()))
        btnsignout->setFocus(Qt::OtherFocusReason);
}

void login::close_page()
{
    if (!userrequestedopen && activity)
        activity->finish();
}

// Brings the page into its signed-in form and lets close_page() decide whether it ends. Calls that
// run through renew lastloggedin, so calls 3 seconds apart stay inside the 5-second window and
// skip the refresh, unless another condition asks for it.
QCoro::Task<void> login::signedin()
{
    if (label1)
        label1->set_visible(false);
    const qint64 now = rt::clock::now();
    // A page built since the last refresh shows the signed-out layout: it is refreshed whatever the time.
    if (now - lastloggedin > refresh_ms || orientationchanging() || darkmodechanging || unrefreshed_) {
        lastloggedin = now;
        unrefreshed_ = false;
        // An rt::error while the views change is logged and does not keep the page from closing
        // below.
        try {
            signedin_viewstate(false);
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Signed-in view: ") + e.message());
        }
        co_await account_form::tell_kept_for_this_run(*this, false);
        close_page();
        co_await rt::sleep(page_life(), 0);
        downloadpicture();
    }
    darkmodechanging = false;
    lastloggedin = rt::clock::now();
}

QCoro::Task<void> login::email_signedin()
{
    signedin_viewstate(true);
    close_page();
    co_await rt::sleep(page_life(), 0);
    const auth_user& user = dbuseraccount::instance().appuser;
    if (user.IsInitialized && !user.PhotoUrl.isEmpty())
        downloadpicture();
}

// Asking also stores the new width, so a change is reported once: from 320 to 568 the first call
// returns true and the next one false. Without an activity the width counts as 0. signedin() gets
// to this call only when its time test fails.
bool login::orientationchanging()
{
    const int w = activity ? activity->getwidth() : 0;
    const bool changed = lastsceenwidth != w;
    lastsceenwidth = w;
    return changed;
}

// The account's photo replaces the picture; any failure leaves the picture as it is.
void login::downloadpicture()
{
    // Only http and https addresses are fetched; an account without a photo has an empty, hence
    // invalid, URL and ends here.
    const QUrl url(dbuseraccount::instance().appuser.PhotoUrl);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;
    QNetworkReply* reply = http_job::manager().get(QNetworkRequest(url));
    // The page can be rebuilt or closed while the download runs; the QPointer becomes null when
    // the view is destroyed, and the finished handler checks it.
    QPointer<rt::image_view> target = imageviewicon;
    // abort() makes the reply finish with an error, so an oversized photo ends in the handler
    // below and the old picture stays. The limit applies to the bytes received, not to an
    // announced size.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > max_picture_bytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, target] {
        // Comes before the early returns so that the reply is freed on each path; the deletion
        // waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError || !target)
            return;
        const QImage picture = QImage::fromData(reply->readAll());
        if (!picture.isNull())
            target->set_bitmap(picture);
    });
}

// ---- buttons ----

void login::btnskip_click()
{
    appstate::get().globalkvs.put(QStringLiteral("AccountSkip"), 1);
    local_create_guest_account();
}

void login::btnback_click()
{
    // Going back from a page opened with userrequestedopen just closes it; otherwise it counts as
    // a skip and is stored as one.
    if (userrequestedopen) {
        if (activity)
            activity->finish();
    } else {
        btnskip_click();
    }
}

// Creates no account: it only closes the page, and only when userrequestedopen is false.
void login::local_create_guest_account() { close_page(); }

void login::btncreateaccount_click() { pagestack::get().startactivity(QStringLiteral("regnewact")); }

void login::btnsigninemail_click() { pagestack::get().startactivity(QStringLiteral("signinact")); }

void login::btnsigningoogle_click() { dbuseraccount::instance().signinwithgoogle(this); }

void login::btnprivacy_click() { misc::get().openprivacyurl(); }

void login::btnsignout_click() { rt::start(cleardata()); }

QCoro::Task<void> login::cleardata()
{
    const int answer =
        co_await rt::msgbox::show(t(QStringLiteral("All scoring data and game progress will be erased from your "
                                                   "device for Quorvel. Do you wish to continue?")),
                                  t(QStringLiteral("Warning")), t(QStringLiteral("Clear Data")),
                                  t(QStringLiteral("Cancel")), QString(), QImage(), nullptr, activitypanel,
                                  rt::dialog_host::cancel)  // Enter keeps the data
            .wait(page_life());
    if (answer != rt::dialog_host::positive)
        co_return;
    misc::get().clearthedatanow();
    pagestack::get().exitapplication();
}

QCoro::Task<void> login::btndeleteaccount_click()
{
    if (co_await account_form::tell_no_server(*this))
        co_return;
    auto* dialogs = new easydialogs(activitypanel);
    dialogs->initialize(activitypanel);
    dialogs->dialog->set_default_button(rt::dialog_host::negative);  // Enter keeps the account
    // The bin of the icon font, black made red.
    const QImage icon = panelhelper::replacecolor(
        ratingbar::glyph_picture(QChar(0xE872), QStringLiteral("Material Icons"), 48, 0xFF000000), 0xFF000000,
        0xFFFF0000, true);
    const dialogresult r =
        co_await dialogs
            ->showdialog(t(QStringLiteral("Delete Account")),
                         t(QStringLiteral("Do you wish to permanently delete all of your data "
                                          "from our servers?")),
                         t(QStringLiteral("Yes")), t(QStringLiteral("No")), t(QStringLiteral("Cancel")), icon)
            .wait(page_life());
    rt::log(log_id, QStringLiteral("DialogResult.ButtonResponse = ") + QString::number(r.ButtonResponse));
    rt::log(log_id, QStringLiteral("DialogResult.ButtonValue = ") + rt::to_text(r.ButtonValue));
    // No, Cancel and a dialog ended in another way stop here; only the positive answer reaches the
    // deletion.
    if (r.ButtonResponse != rt::dialog_host::positive)
        co_return;
    co_await account_deletion::run(page_life());
}

// The message is a copy held in the coroutine's frame, since a caller's reference may be gone when
// the function resumes. Blank text and the exact text "null" are replaced by server_error; other
// text goes through t() and is shown.
QCoro::Task<void> login::provider_login_failed(QString message)
{
    rt::hud::hide();
    // A reply without a message gives "null".
    const bool said = !message.trimmed().isEmpty() && message != QLatin1String("null");
    co_await account_form::tell(*this, t(said ? message : server_error), t(QStringLiteral("Failed")));
}

void login::xpswitchdarkmode_valuechanged(bool value)
{
    // Set before the rebuild, so that the signedin() started by activity_resume() refreshes the
    // new views; signedin() also clears it.
    darkmodechanging = true;
    // createview() reads the stored choice for the theme and globalvars for the switch, so both
    // have to be written before the rebuild.
    appstate::get().globalkvs.put(QStringLiteral("DarkMode"), value);
    globalvars::get().darkmode = value;
    activity_create(false);
    activity_resume();
}

// ---- provider account created on the server ----

QCoro::Task<bool> login::dbuseraccount_oauthaccountcreated()
{
    dbuseraccount& account = dbuseraccount::instance();
    dbclass& db = appstate::get().db;
    account.currentuser.YOB = -1;
    db.yob = -1;
    // An rt::error from the update is only logged: the provider account is kept and the result is
    // true all the same.
    try {
        co_await rt::start(db.update_age());
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Year of birth not updated: ") + e.message());
    }
    account.keep_provider_account();
    co_return true;
}

}  // namespace qv
