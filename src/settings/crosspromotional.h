#pragma once
// The promotion of another application of ours ("CrossPromotional"): the screen behind dimmed
// and a card with a title, the other application's name and icon, a feature picture, a headline,
// a description, a download button and a close button. Download (or a tap on the card above it)
// opens the application's store page; coming back closes the promotion. A caller fills
// thisadsettings and opens the page by its key.
#include <QPointer>
#include <QString>

#include "pages/page_module.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
class depth_button;
}  // namespace rt

struct cp_ad_settings {
    bool IsInitialized = false;
    QString PackageNameOrID;
    QString StoreMarket;
    QString Feature;
    QString FromAppIcon;
    QString CallOutText;
    QString TopTitle;
    QString FromAppName;
    QString AdText;
    QString CallToAction;
    QString CloseButtonText;
    QString AppNameForCenter;

    static cp_ad_settings initialized()
    {
        cp_ad_settings s;
        s.IsInitialized = true;
        return s;
    }
};

class crosspromotional : public page_module {
    Q_OBJECT
public:
    static crosspromotional& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    // Escape closes the card as its close button does (the card has no back arrow).
    rt::view* back_view() const override;
    void activity_pause(bool) override {}

    void show(const cp_ad_settings& cp);
    void openappinstore();
    // The store page of an application: the store's address with "/app/id" and the id.
    static QString store_address(const QString& id);

    void downloadbutton_click();
    void clickoverlaypanel_click();
    void closebutton_click();
    void activity_click();

    // ---- module state (kept for the run) ----
    cp_ad_settings thisadsettings;
    bool returning = false;

    // ---- page views ----
    QPointer<rt::view> adholderpanel;
    QPointer<rt::view> crosspromoholderpanel;
    QPointer<rt::view> midholderpanel;
    QPointer<rt::label> toplabel;
    QPointer<rt::label> makerlabel;
    QPointer<rt::label> headlinelabel;
    QPointer<rt::label> descriptionlabel;
    QPointer<rt::label> splashlabel;
    QPointer<rt::image_view> featureimageview;
    QPointer<rt::image_view> iconimageview;
    QPointer<rt::depth_button> downloadbutton;
    QPointer<rt::depth_button> closebutton;
    QPointer<rt::view> clickoverlaypanel;

private:
    crosspromotional();
};

}  // namespace qv
