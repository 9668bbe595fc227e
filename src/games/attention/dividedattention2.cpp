#include "games/attention/dividedattention2.h"

#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/unusedstimuli.h"
#include "games/attention/dividedattention_level.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform/values.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr QRgb light_grey = 0xFFCCCCCC;
constexpr QRgb black = 0xFF000000;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb green = 0xFF00FF00;

const game_declaration declared =
    dividedattention_level(QStringLiteral("DIVIDEDATTENTION2"), QStringLiteral("DIVIDEDATTENTION2"),
                           QStringLiteral("Divided Attention Level 2"), 150, 2);

const game_registrar<dividedattention2> registered(declared.page_key);

int int_at(const rt::list& l, int i) { return i < l.size() ? rt::read_int_or(l.get(i), 0) : 0; }

}  // namespace

dividedattention2& dividedattention2::get()
{
    static dividedattention2 m;
    return m;
}

dividedattention2::dividedattention2() : grid_game_page(declared) {}

const QStringList& dividedattention2::colorsarr()
{
    static const QStringList colours = {QStringLiteral("#FFB347"), QStringLiteral("#F49AC2"),
                                        QStringLiteral("#03C03C"), QStringLiteral("#C23B22"),
                                        QStringLiteral("#966FD6"), QStringLiteral("#0379c3")};
    return colours;
}

void dividedattention2::loadshapefilenames()
{
    images.clear();
    const bool dark = globalvars::get().darkmode;
    for (int i = 1; i <= totalshapes; ++i)
        images << (dark ? QStringLiteral("shapesblack%1.png") : QStringLiteral("shape%1.png")).arg(i);
}

void dividedattention2::activity_create(bool first_time)
{
    loadshapefilenames();
    create_grid_game(first_time);
}

void dividedattention2::message(const QString& text) { game->setmessage(text, light_grey, black); }

int dividedattention2::condition_of(int trial) const
{
    const rt::list& t = game->trialdata;
    if (t.empty())
        return 1;
    return rt::read_int_or(t.get(trial % t.size()), 1);
}

void dividedattention2::draw_trial()
{
    unusedstimuli& u = unusedstimuli::get();
    extradata& x = game->extragameinfo;
    extralistdata& l = game->extralistinfo;
    x.ExtraNum1 = rt::rnd(0, int(colorsarr().size()));
    const QString e = QString::number(x.ExtraNum1);
    rt::list matched = rt::list::of({e, e, e});
    for (int i = 0; i < 3; ++i)
        matched.add(u.getnewrandnumberexcludelist(0, totalshapes, matched));
    rt::list lure = rt::list::of({e, e, e, matched.get(3), matched.get(3)});
    lure.add(u.getnewrandnumberexcludelist(0, totalshapes, lure));
    l.List2 = u.shuffle_list(lure);
    l.List1 = u.shuffle_list(matched);
}

void dividedattention2::game_trial(int trial, bool resume)
{
    const gamedatainfo& c = *game->configdata;
    extradata& x = game->extragameinfo;
    extralistdata& l = game->extralistinfo;
    const QRgb ground = panelhelper::getcolorbackgroundwithblack();
    rt::view* panel = game->panels.StimuliPanel;
    if (panel)
        panel->set_color(ground);
    const bool by_colour = condition_of(trial) == 1;
    const QString prompt = by_colour ? QStringLiteral("Match by Color") : QStringLiteral("Match by Shape");
    game->setmessage(prompt, c.BackColor, panelhelper::iscolordark(c.BackColor) ? white : black);
    // A restored trial whose lists did not come back is drawn anew.
    if (resume && (l.List1.size() != totalshapes || l.List2.size() != totalshapes))
        resume = false;
    if (gr->is_initialized() && resume)
        gr->removegrid();
    const bool wide = activity && activity->getwidth() > activity->getheight();
    gr->initialize(activitypanel, this, panel, wide ? 3 : 2, wide ? 2 : 3, 3, true);
    if (!resume) {
        l.List3 = rt::list::make();
        x.ExtraNum2 = 0;
        draw_trial();
    }
    message(appstate::get().db.translate(prompt));
    misc& m = misc::get();
    for (int i = 0; i < totalshapes; ++i) {
        const int matched = int_at(l.List1, i), lure = int_at(l.List2, i);
        const int shape = by_colour ? lure : matched;
        const int colour = by_colour ? matched : lure;
        tiles.add(*gr, images.value(shape), m.getcolor(colorsarr().value(colour)), QString::number(matched))
            ->setbackcolor(ground);
    }
    if (resume) {
        for (const QVariant& p : l.List3.items()) {
            const int i = rt::read_int_or(p, -1);
            if (i < 0 || i >= gr->itemslist.size())
                continue;
            gr->itemslist[i]->highlight(green);
            gr->itemslist[i]->setenabled(false);
        }
    }
    gr->setgridcolor(ground);
    gr->responseenabled = true;
}

void dividedattention2::grid_response_click(griditem* item, const QString& tag)
{
    if (!item || !gr->responseenabled)
        return;
    // A tap after the game ended (or while it is paused) changes nothing of the saved game.
    if (!game->statusdata.Playing || game->statusdata.Paused)
        return;
    item->setenabled(false);
    extradata& x = game->extragameinfo;
    if (tag == QString::number(x.ExtraNum1)) {
        item->highlight(green);
        game->feedbackonpanel(item->clickpanel, true, true, 10);
        game->extralistinfo.List3.add(item->index);
        if (++x.ExtraNum2 == 3) {
            x.ExtraNum2 = 0;
            gr->responseenabled = false;
            game->answercorrect();
        }
        return;
    }
    gr->responseenabled = false;
    x.ExtraNum2 = 0;
    game->feedbackonpanel(item->clickpanel, false, true, 2);
    game->answerincorrect();
}

void dividedattention2::page_closed()
{
    grid_game_page::page_closed();
    tiles.clear();
}

}  // namespace qv
