#include "games_list/game_standin.h"

#include <QHash>
#include <memory>

#include "app/activityclass.h"
#include "app/globalvars.h"
#include "app/pagestack.h"
#include "data/appstate.h"
#include "games_list/game_assets.h"
#include "platform/folders.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/depth_button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/values.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"
#include "util/misc.h"

namespace qv {

namespace {
constexpr int title_height = 60;

const rt::layout_bindings<game_standin> title_views("titlenav", {{"titlelbl", &game_standin::titlelbl},
                                                                 {"btnback", &game_standin::btnback},
                                                                 {"btninfo", &game_standin::btninfo}});

// Every game page of the title map has a stand-in until its own module is registered.
const QStringList not_built = [] {
    QStringList names = pagestack::titlemap_names();
    names.removeAll(QStringLiteral("SURVEYACTIVITY"));
    names.removeAll(QStringLiteral("GAMESLISTFILTERED"));
    return names;
}();

const bool registered = [] {
    for (const QString& key : not_built)
        pagestack::register_standin(key, [key] { return static_cast<rt::sub_host*>(&game_standin::for_key(key)); });
    return true;
}();
}  // namespace

game_standin::game_standin(const QString& page_key)
    : page_module(QStringLiteral("standin_") + page_key.toLower()), key(page_key)
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    globals();
}

game_standin& game_standin::for_key(const QString& key)
{
    static QHash<QString, std::shared_ptr<game_standin>> modules;
    const QString upper = key.toUpper();
    auto& m = modules[upper];
    if (!m)
        m.reset(new game_standin(upper));
    return *m;
}

const QStringList& game_standin::keys() { return not_built; }

void game_standin::globals()
{
    page_module::globals();
    titlepanel = nullptr;
    titlelbl = lblmessage = nullptr;
    btnback = nullptr;
    btninfo = nullptr;
}

void game_standin::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    const int W = activity->getwidth(), H = activity->getheight();
    dbclass& db = appstate::get().db;
    const auto row = db.getgamedata(key);
    const QString name = row ? rt::to_text(row->value(QStringLiteral("lang") + QString::number(db.langno))) : key;
    QRgb colour = qRgb(2, 85, 143);
    if (row) {
        try {
            colour = misc::get().getcolor(rt::to_text(row->value(QStringLiteral("topbgcolor"))));
        } catch (const rt::error&) {
            // the default colour stays
        }
    }
    activity->setcolor(misc_theme::getcolorbackground());
    titlepanel = new rt::view;
    titlepanel->set_name(QStringLiteral("titlepanel"));
    activitypanel->add_view(titlepanel, 0, 0, W, title_height);
    rt::layout::load(titlepanel, QStringLiteral("titlenav"), this, title_views.of(*this));
    titlepanel->set_color(colour);
    const QRgb text = panelhelper::autotextcolorfrombackground(colour);
    titlelbl->set_text_color(text);
    btnback->xlbl()->set_text_color(text);
    labelsextra::get().autosizetext(titlelbl, name);
    if (row) {
        const QString picture = game_assets::picture_name(rt::to_text(row->value(QStringLiteral("topscore"))));
        if (!picture.isEmpty())
            btninfo->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), picture + QStringLiteral(".png"),
                                                       int(btninfo->width()), int(btninfo->height()), true));
    }

    lblmessage = new rt::label;
    lblmessage->set_name(QStringLiteral("lblmessage"));
    lblmessage->set_font(QString(), 22, true);
    lblmessage->set_multiline(true);
    lblmessage->set_shrink_to_fit(true);
    lblmessage->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    lblmessage->set_text_color(misc_theme::getcolortext());
    lblmessage->set_text(db.translate(QStringLiteral("This game is not available yet.")));
    activitypanel->add_view(lblmessage, 20, title_height + 20, W - 40, H - title_height - 40);
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(titlepanel, false);
}

void game_standin::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
