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
#include "platform_ui/msgbox.h"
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
    text->set_text(page->damaged_file.isEmpty() ? db.translate(QString::fromLatin1(misc::unreadable_text))
                                                : damaged_installation_text(page->damaged_file));
    text->set_text_size(18);
    text->set_text_color(dark ? 0xFFFFFFFF : 0xFF1C1C1E);
    text->set_multiline(true);
    text->set_alignment(Qt::AlignCenter);
    // A file's path may take more lines: the text ends where it did, above the button.
    const double text_height = page->damaged_file.isEmpty() ? 100 : 180;
    root->add_view(text, 24, h / 2 - 10 - text_height, w - 48, text_height);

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

QString damaged_installation_text(const QString& file)
{
    return appstate::get()
        .db
        .translate(QStringLiteral("Quorvel could not read its file %1: its installation is damaged. Install "
                                  "Quorvel again."))
        .arg(misc::shown_path(file));
}

void tell_damaged_installation(const QString& file)
{
    dbclass& db = appstate::get().db;
    rt::msgbox::show(damaged_installation_text(file), db.translate(QStringLiteral("The installation is damaged")),
                     db.translate(QStringLiteral("OK")), QString(), QString());
}

}  // namespace qv
