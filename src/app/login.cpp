/*
 * Builds the welcome page in code and closes it on Skip. activity_create stacks icon, greeting and
 * button from the page's size, each placed below the bottom of the one before. The click comes
 * back by name to btnskip_click, which stores the choice and finishes the activity; activity_pause
 * then tells Main2.
 */
#include "app/login.h"

#include <QImage>

#include "data/appstate.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
const page_registrar<login> registered(QStringLiteral("Login"));
}

login::login() : page_module(QStringLiteral("login"))
{
    // The name is the prefix given to set_event plus the event; a change to one needs the other
    // changed too.
    def(QStringLiteral("btnskip_Click"), [this] { btnskip_click(); });
    globals();
}

login& login::get()
{
    static login instance;
    return instance;
}

void login::globals()
{
    page_module::globals();
    imgicon = nullptr;
    lblwelcome = nullptr;
    btnskip = nullptr;
}

void login::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    dbclass& db = appstate::get().db;
    const double w = activity->getwidth(), h = activity->getheight();
    const bool portrait = w < h;
    activitypanel->set_color(panelhelper::getcolorbackground());

    const double icon = portrait ? 100 : 80;
    imgicon = new rt::image_view;
    imgicon->set_name(QStringLiteral("imgicon"));
    imgicon->set_content_mode(rt::image_view::mode::fit);
    const QImage picture(rt::folders::assets() + QLatin1Char('/') + iconfilename);
    if (!picture.isNull())
        imgicon->set_bitmap(picture);
    // On a 375 x 667 page the icon's left is (375 - 100) / 2 = 137.5 and its top 667 * 0.18 =
    // 120.06.
    activitypanel->add_view(imgicon, (w - icon) / 2, h * (portrait ? 0.18 : 0.08), icon, icon);

    lblwelcome = new rt::label;
    lblwelcome->set_name(QStringLiteral("lblwelcome"));
    lblwelcome->set_text(db.translate(QStringLiteral("Welcome")));
    lblwelcome->set_font(QString(), 30, true);
    lblwelcome->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    lblwelcome->set_shrink_to_fit(true);
    lblwelcome->set_text_color(panelhelper::getcolortext());
    activitypanel->add_view(lblwelcome, 16, imgicon->bottom() + 16, w - 32, 50);

    btnskip = new rt::depth_button;
    btnskip->set_name(QStringLiteral("btnskip"));
    btnskip->set_text(db.translate(QStringLiteral("Skip")));
    btnskip->set_text_color(0xFFFFFFFF);
    btnskip->set_text_size(20);
    btnskip->set_event(this, QStringLiteral("btnskip"));
    // Keeps 32 points free at each side: a width of 280 gives 216, one of 375 is capped at 240.
    const double bw = qMin(240.0, w - 64);
    activitypanel->add_view(btnskip, (w - bw) / 2, lblwelcome->bottom() + 32, bw, 54);
}

void login::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    // Sent at every pause, whatever user_closed says, and delayed so that Main2 hears it after
    // this pause.
    rt::call_sub_delayed(pagestack::find_page(QStringLiteral("Main2")), QStringLiteral("LoginDone"));
}

void login::btnskip_click()
{
    // Stored before the page closes, so whatever opens next already finds it.
    appstate::get().globalkvs.put(QStringLiteral("AccountSkip"), 1);
    if (activity)
        activity->finish();
}

}  // namespace qv
