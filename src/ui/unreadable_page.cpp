/*
 * Fills a page that could not be read with a centred message and one button, or reports a damaged
 * installation in a message box. show_unreadable_page takes its wording from unreadable_page_text
 * or, when the page names a damaged file, from damaged_installation_text, which the box uses too.
 */
#include "ui/unreadable_page.h"

#include <QObject>
#include <QPointer>
#include <algorithm>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/failure_cause.h"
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
    // The larger of both sizes counts, so a root still smaller than its page does not pull the
    // text and button off centre.
    const double w = std::max(double(page->getwidth()), double(root->width()));
    const double h = std::max(double(page->getheight()), double(root->height()));
    root->set_color(dark ? 0xFF000000 : 0xFFFFFFFF);

    auto* text = new rt::label;
    text->set_name(QStringLiteral("unreadabletext"));
    text->set_text(page->damaged_file.isEmpty() ? unreadable_page_text(page->unreadable_why)
                                                : damaged_installation_text(page->damaged_file));
    text->set_text_size(18);
    text->set_shrink_to_fit(true);
    text->set_text_color(dark ? 0xFFFFFFFF : 0xFF1C1C1E);
    text->set_multiline(true);
    text->set_alignment(Qt::AlignCenter);
    // A reason or a file's path takes more lines: the text ends where it did, above the button.
    const bool short_text =
        page->damaged_file.isEmpty() && rt::cause_of_words(page->unreadable_why) == rt::failure_cause::other;
    const double text_height = short_text ? 100 : 180;
    // The text ends 10 above the middle whatever its height, and the button begins 10 below it. On
    // a page 800 high the short text runs from 290 to 390, the long one from 210 to 390, and the
    // button starts at 410.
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
        // The main menu is not finished here but leads on to the settings page, while another page
        // closes itself.
        if (main_menu)
            pagestack::get().startactivity(QStringLiteral("SettingsPage"));
        else
            owner->finish();
    });
    rt::form_keys(root);
    go->setFocus();
}

QString unreadable_page_text(const QString& why)
{
    const QString text = appstate::get().db.translate(QString::fromUtf8(misc::unreadable_text));
    // Words that point to no known cause add nothing, and the general sentence stands alone.
    const rt::failure_cause cause = rt::cause_of_words(why);
    if (cause == rt::failure_cause::other)
        return text;
    // The page is no box: it tells the cause with its advice each time it shows.
    return text + QLatin1Char(' ') + cause_words::told(cause) + QLatin1Char(' ') + cause_words::advice(cause);
}

QString damaged_installation_text(const QString& file)
{
    // The sentence is translated with %1 still in it and the path goes in afterwards, so the
    // lookup key is the same for each file.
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
