#pragma once
// The registration page ("regnewact"): nickname, e-mail address, optional year of birth and the
// password twice, checked together before the account object creates the account. Closes itself
// once the account exists. Typed texts are kept in the temporary store while the page is
// rebuilt or in the background; the two passwords only in memory.
#include <QPointer>
#include <QString>
#include "platform/task.h"

#include "accounts/account_form.h"
#include "accounts/dbuseraccount.h"

namespace qv {

class borderfloattextfield;

class regnewact : public account_form_page {
    Q_OBJECT
public:
    static regnewact& get();
    void globals() override;
    void activity_pause(bool user_closed) override;

    void createviews() override;
    QCoro::Task<void> buttoncreateaccount_click();
    QCoro::Task<void> inituserfromformandtrytocreateaccount();
    QCoro::Task<void> dbuseraccount_accountcreationsucceeded();
    QCoro::Task<void> dbuseraccount_accountcreationfailed(QString message);
    void focusonview2(borderfloattextfield* field, bool hasfocus);

    // A year of birth the form takes: empty, or four characters reading as a year that gives an
    // age of 5 to 115 in the current year (Arabic-Indic digits read as digits).
    static bool yob_accepted(const QString& text, int current_year);
    // The record the form makes (nickname "Guest" in English for the translated word).
    static userrecord record_from(const QString& nickname, const QString& email, const QString& yob);

    QPointer<rt::scroll_view> scrollview1;
    QPointer<rt::view> panelcreateaccountbuttonholder;
    QPointer<rt::depth_button> buttoncreateaccount;
    QPointer<rt::view> panelaccountform;
    QPointer<borderfloattextfield> edittextusername, edittextemail, edittextyob, edittextpassword,
        edittextpasswordreentry;
    QPointer<rt::label> labelusername, labelusernameicon, labelemail, labelemailicon, labelyob, labelyobicon,
        labelyobstar, labelpassword, labelpasswordicon, labelpasswordreentry, labelpasswordreentryicon, label7;

protected:
    void restore_texts(bool first_time) override;
    void focus_first_field() override;

private:
    regnewact();
    QString kept_password_, kept_reentry_;  // in memory only
};

}  // namespace qv
