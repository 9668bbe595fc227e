#pragma once
// Our own advertising: the house ads (other applications of ours) of the catalogue's houseads
// table for the interface language, handed out in turn, and the records of a native-ad view
// with its colour options. No page of the application shows an ad and no ad network is called.
#include <QPointer>
#include <QString>

#include "data/dbutils2.h"
#include "platform/modules.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
}  // namespace rt

struct nativehouseaddatatype {
    bool IsInitialized = false;
    QString PackageName;
    QString Headline;
    QString Body;
    QString CallToActionText;
    QString Icon;
    int Language = 0;
};

struct nativeadcoloroptionstype {
    bool IsInitialized = false;
    int ButtonBackgroundColor = 0, ButtonBorderColor = 0, ButtonTextColor = 0, ShadowColor_ButtonText = 0;
    int TitleColor = 0, ShadowColor_Title = 0, BodyTextColor = 0, ShadowColor_BodyText = 0;
    int BackgroundColor = 0, AdIndicatorColor = 0, AdIndicatorTextColor = 0;
    bool EnableTitleTextShadow = false, EnableBodyTextShadow = false, EnableButtonTextShadow = false;
    int HouseAdTitleColor = 0, HouseAdShadowColor_Title = 0, HouseAdBodyTextColor = 0, HouseAdShadowColor_BodyText = 0,
        HouseAdBackgroundColor = 0;
    int BorderRadius = 0;
    int BorderColor = 0;
    int BorderWidth = 0;
};

// One native-ad view (a house ad or a network's ad): its state only.
class vxfirebaseadmobnative {
public:
    QString adid;
    QPointer<rt::view> callingpanel;
    nativehouseaddatatype houseaddata;
    QPointer<rt::image_view> imagemain, imagelogo;
    QPointer<rt::label> headline, body, calltoactionlabel;
    QString eventprefix;
    int pleft = 0, ptop = 0, pwidth = 0, pheight = 0;
    QPointer<rt::view> adpanelholder;
    QPointer<QObject> parentmodule;
    QVariantList images;
    bool istesting = false, showinghousead = false, usinghouseadhelper = false;
    nativeadcoloroptionstype coloroptions;
    QPointer<rt::label> adlabel;
    QPointer<rt::view> houseadpanel;
    qint64 time_startloading = 0;
    bool darkmodeforad = false;
    QPointer<rt::label> labelnext;
};

class houseadhelper : public rt::code_module {
    Q_OBJECT
public:
    static houseadhelper& get();
    void globals() override;

    // Loads the house ads for the interface language (its own and those for every language,
    // without an empty store id) in priority order; the position in turn is kept.
    void populatehouseaddatalist();
    // The next ad in turn, preferring ads for English or for every language; an empty map when
    // there is none.
    rowmap getnextaddata();
    void openappinstore(const QString& package_or_id);
    QString t(const QString& s);

    rowlist houseaddatalist;
    int index = 0;

private:
    houseadhelper();
};

}  // namespace qv
