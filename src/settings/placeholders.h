#pragma once
// Modules kept for pages that are not part of the application: a news page and an agreement
// page. They are made at start with their initial values; nothing opens or calls them.
#include <QPointer>
#include <QRgb>
#include <QString>

#include "pages/page_module.h"
#include "platform/modules.h"

namespace qv {

namespace rt {
class view;
class depth_button;
class image_view;
class web_view;
class button;
class label;
}  // namespace rt

class news : public rt::code_module {
    Q_OBJECT
public:
    static news& get();
    void globals() override;

    QString htmlcodevar;
    QRgb basecolor = 0;

private:
    news();
};

// The news page's shell: the page contract (and "testlog") with nothing to show. Its views are made when a page
// is built (none is: no page opens it), so starting it costs no web engine.
class newsbrowser : public page_module {
    Q_OBJECT
public:
    static newsbrowser& get();
    void globals() override;
    void activity_create(bool) override {}

    QString currenturl;
    bool closed = false;
    QPointer<rt::view> pnlholder;
    QPointer<rt::depth_button> btnback;
    QPointer<rt::image_view> imagebrowser;
    QPointer<rt::image_view> imageshare;
    QPointer<rt::web_view> webview1;

private:
    newsbrowser();
};

class agreement : public rt::code_module {
    Q_OBJECT
public:
    static agreement& get();
    void globals() override;

    QPointer<rt::view> activitypanel;
    QPointer<rt::web_view> webview1;
    QPointer<rt::button> cancelbutton;
    QPointer<rt::button> agreebutton;
    QPointer<rt::label> lblsettings;
    QPointer<rt::depth_button> btnback;
    QPointer<rt::label> lblback;
    QPointer<rt::view> panel2;
    QRgb basecolor = 0;
    QRgb backcolor = 0;

private:
    agreement();
};

}  // namespace qv
