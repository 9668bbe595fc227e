#include "games_list/game_standin.h"

#include "data/appstate.h"
#include "games_list/game_assets.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/values.h"

namespace qv {

namespace {

const QStringList game_keys = [] {
    QStringList names = pagestack::titlemap_names();
    names.removeAll(QStringLiteral("SURVEYACTIVITY"));
    names.removeAll(QStringLiteral("GAMESLISTFILTERED"));
    return names;
}();

// Must stay below game_keys: statics of one source file are initialized in the order they are
// written, and this one reads the list.
const bool registered = [] {
    standin_page::add(game_keys, game_standin::look_of);
    return true;
}();

}  // namespace

const QStringList& game_standin::keys() { return game_keys; }

standin_page::look game_standin::look_of(const QString& key)
{
    dbclass& db = appstate::get().db;
    standin_page::look l{key, db.translate(QStringLiteral("This game is not available yet.")), qRgb(2, 85, 143), {}};
    const auto row = db.getgamedata(key);
    if (!row)
        return l;
    l.title = rt::to_text(row->value(QStringLiteral("lang") + QString::number(db.langno)));
    try {
        l.bar_colour = misc::get().getcolor(rt::to_text(row->value(QStringLiteral("topbgcolor"))));
    } catch (const rt::error&) {
        // the default colour stays
    }
    const QString picture = game_assets::picture_name(rt::to_text(row->value(QStringLiteral("topscore"))));
    if (!picture.isEmpty())
        l.picture = picture + QStringLiteral(".png");
    return l;
}

}  // namespace qv
