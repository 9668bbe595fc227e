#pragma once
// The account page ("Login"): sign in with a provider, with e-mail (page "signinact") or create
// an account (page "regnewact"), skip account setup, sign out (all local data cleared), delete the
// server account, the privacy policy and dark mode. Start-up opens it at a first start
// (userrequestedopen false: it closes once the player skips or is signed in); the settings page
// opens it with userrequestedopen true. The openers open it with a logindata record.
// Layout "Welcome" when a provider is configured (assets/config/oauth.json), else
// "Welcome_No_Oauth".
#include <QPointer>
#include <QString>
#include "platform/task.h"

#include "pages/page_module.h"

namespace qv {

namespace rt {
class depth_button;
class image_view;
class label;
class switch_view;
class view;
}  // namespace rt

class appleauthbutton;

class login : public page_module {
    Q_OBJECT
public:
    static login& get();
    void globals() override;
    // A logindata record: who opened the page and the picture it shows.
    bool take_input(const page_input& input) override;
    void clear_input() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    void activity_pause(bool user_closed) override;

    void createview();
    void setwelcomelabeltext();
    QCoro::Task<void> signedin();
    QCoro::Task<void> email_signedin();
    void downloadpicture();
    QCoro::Task<void> cleardata();
    void local_create_guest_account();
    bool orientationchanging();
    QString t(const QString& text) const;
    QCoro::Task<bool> dbuseraccount_oauthaccountcreated();
    // The server refused the provider's sign-in: its message (else the server-error text) in a box.
    QCoro::Task<void> provider_login_failed(QString message);
    static bool yobcheck(const QString& text, int current_year);

    void btnback_click();
    void btnskip_click();
    void btncreateaccount_click();
    void btnsigninemail_click();
    void btnsigningoogle_click();
    void btnprivacy_click();
    void btnsignout_click();
    QCoro::Task<void> btndeleteaccount_click();
    void xpswitchdarkmode_valuechanged(bool value);

    // The row height of the landscape scripts: (H - label1's Bottom - 6.1 gaps) / 4 with the
    // provider buttons, (H - 6 gaps) / 4 without them.
    static double rowheight(double H, double label1_bottom, bool with_providers);
    // The layout the page loads.
    static QString layoutname();
    // The information text of an installation without an account server.
    static constexpr const char* local_only_text =
        "This installation keeps your scores on this computer only: it has no account server.";

    // Process globals; the first two come with the record the page is opened with.
    bool userrequestedopen = false;
    QString iconfilename;
    QString titlelabeltext;  // when not empty, the text of lblname
    qint64 lastloggedin = 0;
    int lastsceenwidth = 0;
    bool darkmodechanging = false;

    // Views of the last build.
    QPointer<rt::view> holderpanel;
    QPointer<rt::label> titlelbl, lblname, labelinformation, label1, privacypolicylabel;
    QPointer<rt::image_view> imageviewicon;
    QPointer<rt::switch_view> xpswitchdarkmode;
    QPointer<rt::depth_button> btnback, btnsigningoogle, btnsigninemail, btncreateaccount, btnskip, btnsignout,
        btndeleteaccount, btnprivacy;
    QPointer<appleauthbutton> appleauthbutton1;

private:
    login();
    void signedin_viewstate(bool email);
    void close_page();
    void keys_of_the_page();
    // The page's choices in reading order (the keyboard's order).
    QList<QWidget*> keyboard_order() const;
    // Gives the keyboard back to the page when no control of it has it: to the control that had it
    // when another page covered this one, else to the first choice shown.
    void take_the_keyboard();
    QPointer<QWidget> focus_when_covered_;
    int width_ = 0, height_ = 0;
    bool unrefreshed_ = false;  // views built since the last signed-in refresh
};

}  // namespace qv
