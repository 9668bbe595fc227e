#include "ui/unreadable_page.h"

#include <QObject>
#include <QPointer>
#include <algorithm>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/button.h"
#include "platform_ui/form_keys.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"

namespace qv {

void show_unreadable_page(activityclass* page)
{
    rt::view* root = page ? page->root() : nullptr;
    if (!root)
        return;
    const bool dark = globalvars::get().darkmode;
    const bool main_menu = page->activityevent == QLatin1String("Main2");
    dbclass& db = appstate::get().db;
    const double w = std::max(double(page->getwidth()), double(root->width()));
    const double h = std::max(double(page->getheight()), double(root->height()));
    root->set_color(dark ? 0xFF000000 : 0xFFFFFFFF);

    auto* text = new rt::label;
    text->set_name(QStringLiteral("unreadabletext"));
    text->set_text(db.translate(QString::fromLatin1(misc::unreadable_text)));
    text->set_text_size(18);
    text->set_text_color(dark ? 0xFFFFFFFF : 0xFF1C1C1E);
    text->set_multiline(true);
    text->set_alignment(Qt::AlignCenter);
    root->add_view(text, 24, h / 2 - 110, w - 48, 100);

    auto* go = new rt::button;
    go->set_name(QStringLiteral("unreadablebutton"));
    go->set_text(db.translate(main_menu ? QStringLiteral("Settings") : QStringLiteral("OK")));
    go->set_font(QString(), 17, true);
    const QRgb accent = dark ? 0xFF0A84FF : 0xFF0062CC;
    go->set_text_color(0xFFFFFFFF);
    go->set_color_and_border(accent, 0, accent, 10);
    go->setFocusPolicy(Qt::StrongFocus);
    root->add_view(go, (w - 220) / 2, h / 2 + 10, 220, 48);
    QPointer<activityclass> owner(page);
    QObject::connect(go, &rt::view::clicked, page, [owner, main_menu] {
        if (!owner)
            return;
        if (main_menu)
            pagestack::get().startactivity(QStringLiteral("SettingsPage"));
        else
            owner->finish();
    });
    rt::form_keys(root);
    go->setFocus();
}

}  // namespace qv
