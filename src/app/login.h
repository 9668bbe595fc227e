#pragma once
// The account page's module in its plain form, opened under "Login" at a first start: a
// welcome with the application's icon and Skip, which stores "AccountSkip" and closes the
// page (the empty page stack then opens the main menu). Start-up sets its two globals by name
// (Qt properties) before opening it.
#include <QPointer>
#include <QString>

#include "pages/page_module.h"

namespace qv {

namespace rt {
class depth_button;
class image_view;
class label;
}  // namespace rt

class login : public page_module {
    Q_OBJECT
    Q_PROPERTY(bool userrequestedopen MEMBER userrequestedopen)
    Q_PROPERTY(QString iconfilename MEMBER iconfilename)
public:
    static login& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;
    void btnskip_click();

    bool userrequestedopen = false;  // the player opened the page (not start-up)
    QString iconfilename;            // the picture the page shows (an asset)
    QPointer<rt::image_view> imgicon;
    QPointer<rt::label> lblwelcome;
    QPointer<rt::depth_button> btnskip;

private:
    login();
};

}  // namespace qv
