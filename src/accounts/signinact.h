#pragma once
// The e-mail sign-in page ("signinact"): an e-mail address and a password, checked before the
// account object signs in; a reset e-mail on request. Closes itself once signed in. The typed
// address is kept in the temporary store while the page is rebuilt or in the background; the
// password only in memory.
#include <QPointer>
#include <QString>
#include "platform/task.h"

#include "accounts/account_form.h"

namespace qv {

class floattextfield2;

class signinact : public account_form_page {
    Q_OBJECT
public:
    static signinact& get();
    void globals() override;
    void activity_pause(bool user_closed) override;

    void createviews() override;
    void setloginpanellocation();
    QCoro::Task<void> signinbutton_click();
    QCoro::Task<void> remindbutton_click();
    QCoro::Task<void> dbuseraccount_loginsucceeded();
    QCoro::Task<void> dbuseraccount_loginfailed(QString message);
    void emailxpfloattextfield_focuschanged(bool hasfocus);
    QCoro::Task<void> passwordxpfloattextfield_focuschanged(bool hasfocus);

    // The form's error text: every failed check, in order; empty when the form may be sent.
    static QString check_form(const QString& email, const QString& password);

    QPointer<rt::scroll_view> scrollview1;
    QPointer<rt::view> loginbuttonbar;
    QPointer<rt::depth_button> remindbutton;
    QPointer<rt::depth_button> signinbutton;
    QPointer<rt::view> panelloginform;
    QPointer<floattextfield2> emailxpfloattextfield;
    QPointer<floattextfield2> passwordxpfloattextfield;
    QPointer<rt::label> labelemail, labelemailicon, labelpassword, labelpasswordicon, label1, label2;

protected:
    void restore_texts(bool first_time) override;
    void focus_first_field() override;

private:
    signinact();
    QString kept_password_;  // the password survives a rebuild in memory only
};

}  // namespace qv
