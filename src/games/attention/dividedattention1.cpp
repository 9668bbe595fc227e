#include "games/attention/dividedattention1.h"

#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/unusedstimuli.h"
#include "games/attention/dividedattention_level.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr QRgb light_grey = 0xFFCCCCCC;
constexpr QRgb black = 0xFF000000;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb dark_text = 0xFF282828;
constexpr QRgb green = 0xFF00FF00;
constexpr QRgb red = 0xFFFF0000;
constexpr int grid_tiles = 16;
constexpr int targets_per_grid = 8;
constexpr int message_height = 100;
constexpr int read_ahead_step_ms = 20;  // one picture (under a millisecond) per step

const game_declaration declared =
    dividedattention_level(QStringLiteral("DIVIDEDATTENTION1"), QStringLiteral("DIVIDEDATTENTIONI"),
                           QStringLiteral("Divided Attention Level 1"), 0, 1);

const game_registrar<dividedattention1> registered(declared.page_key);

QString entry(int index, const QString& number)
{
    const dividedattention1::category& c = dividedattention1::categories().at(index);
    return QString::number(index) + QLatin1Char(',') + c.prefix + number + c.extension;
}

}  // namespace

dividedattention1& dividedattention1::get()
{
    static dividedattention1 m;
    return m;
}

dividedattention1::dividedattention1() : grid_game_page(declared) {}

const QList<dividedattention1::category>& dividedattention1::categories()
{
    static const QList<category> table = {
        {QStringLiteral("Shapes"), QStringLiteral("categoryshapes"), QStringLiteral(".png"), 4},
        {QStringLiteral("Cards"), QStringLiteral("category_cards"), QStringLiteral(".jpg"), 12},
        {QStringLiteral("Dice"), QStringLiteral("category_dice"), QStringLiteral(".jpg"), 11},
        {QStringLiteral("People"), QStringLiteral("category_people"), QStringLiteral(".jpg"), 14},
        {QStringLiteral("Animals"), QStringLiteral("categoryanimals"), QStringLiteral(".jpg"), 12},
        {QStringLiteral("Cars"), QStringLiteral("category_cars"), QStringLiteral(".jpg"), 15},
        {QStringLiteral("Tools"), QStringLiteral("categorytools"), QStringLiteral(".jpg"), 12},
    };
    return table;
}

void dividedattention1::activity_create(bool first_time)
{
    read_ahead_size_ = QSize();  // the page's reading ended with its last showing
    create_grid_game(first_time);
}

void dividedattention1::message(const QString& text)
{
    game->setmessagecustomheight(text, message_height, light_grey, black);
}

rt::list dividedattention1::populatefilenames(int index, const QString& prefix, const rt::list& numbers)
{
    rt::list out = rt::list::make();
    const QString extension = categories().value(index).extension;
    for (const QVariant& n : numbers.items())
        out.add(QString::number(index) + QLatin1Char(',') + prefix + rt::to_text(n) + extension);
    return out;
}

QString dividedattention1::getrandomfilename(const rt::list& exclude)
{
    const int index =
        rt::read_int_or(unusedstimuli::get().getnewrandnumberexcludelist(0, int(categories().size()), exclude), 0);
    const int count = categories().at(index < 0 ? 0 : index).count;
    return entry(index < 0 ? 0 : index, QString::number(rt::rnd(1, count + 1)));
}

rt::list dividedattention1::get8randomimages() const
{
    const extradata& x = game->extragameinfo;
    const rt::list exclude = rt::list::of({QString::number(x.ExtraNum1), QString::number(x.ExtraNum2)});
    rt::list out = rt::list::make();
    for (int slot = 0; slot < targets_per_grid; ++slot) {
        QString e = getrandomfilename(exclude);
        for (int redraw = 0; redraw < 50 && out.contains(e); ++redraw)
            e = getrandomfilename(exclude);
        out.add(e);
    }
    return out;
}

void dividedattention1::draw_grid()
{
    unusedstimuli& u = unusedstimuli::get();
    extradata& x = game->extragameinfo;
    extralistdata& l = game->extralistinfo;
    const int n = int(categories().size());
    l.List3 = rt::list::make();
    x.ExtraNum3 = 0;
    x.ExtraNum1 = rt::rnd(0, n);
    x.ExtraNum2 = rt::read_int_or(u.getnewrandnumber(int(x.ExtraNum1), 0, n), 0);
    const category& first = categories().at(int(x.ExtraNum1));
    const category& second = categories().at(int(x.ExtraNum2));
    rt::hashmap map;
    map.insert(QStringLiteral("Category1"), first.name);
    map.insert(QStringLiteral("Category2"), second.name);
    map.insert(QStringLiteral("Category1FilePrefix"), first.prefix);
    map.insert(QStringLiteral("Category2FilePrefix"), second.prefix);
    map.insert(QStringLiteral("Category1Count"), first.count);
    map.insert(QStringLiteral("Category2Count"), second.count);
    game->extrastringdatamap = map;
    l.List1 = populatefilenames(int(x.ExtraNum1), first.prefix, u.get_uu_list(first.name, 4, first.count, false));
    l.List2 = populatefilenames(int(x.ExtraNum2), second.prefix, u.get_uu_list(second.name, 4, second.count, false));
    rt::list all = l.List1.copy();
    all.add_all(l.List2);
    all.add_all(get8randomimages());
    l.List4 = u.shuffle_list(all);
}

QString dividedattention1::prompt() const
{
    dbclass& db = appstate::get().db;
    const rt::hashmap map = game->extrastringdatamap.value_or(rt::hashmap{});
    const QString one = db.translate(rt::to_text(map.value(QStringLiteral("Category1"))));
    const QString two = db.translate(rt::to_text(map.value(QStringLiteral("Category2"))));
    // Every language has the instruction line; only the joiner of the two names is English's own.
    const QString joiner = db.langno == 1 ? QStringLiteral(" and ") : QStringLiteral(" ");
    return db.getvalstronly(86) + QLatin1Char('\n') + one + joiner + two;
}

bool dividedattention1::is_target(const QString& tag) const
{
    const extradata& x = game->extragameinfo;
    return tag == QString::number(x.ExtraNum1) || tag == QString::number(x.ExtraNum2);
}

void dividedattention1::game_trial(int, bool resume)
{
    const gamedatainfo& c = *game->configdata;
    extralistdata& l = game->extralistinfo;
    // A restored grid whose tiles did not come back is drawn anew.
    if (resume && (l.List4.size() != grid_tiles || !game->extrastringdatamap))
        resume = false;
    if (gr->is_initialized() && resume)
        gr->removegrid();
    if (!resume)
        draw_grid();
    // The strip's text takes the colour that reads on it (the catalogue's text colour is dark blue
    // on the blue strip).
    const QRgb text = panelhelper::getautotextcolor(c.BackColor, dark_text, white);
    game->setmessagecustomheight(QString(), message_height, c.BackColor, text);
    gr->set_reuse_tiles(true);  // tiles change only through griditem and the engine's marks
    gr->initialize(activitypanel, this, game->panels.StimuliPanel, 4, 4, 2, true);
    for (const QVariant& v : l.List4.items()) {
        const QString e = rt::to_text(v);
        griditem* tile = tiles.add(*gr, e.section(QLatin1Char(','), 1), 0x00000000, e.section(QLatin1Char(','), 0, 0));
        // The clear shape pictures show the page's ground, not the blue grid.
        tile->setbackcolor(panelhelper::getcolorbackgroundwithblack());
    }
    if (resume) {
        for (const QVariant& p : l.List3.items()) {
            griditem* item = gr->itemslist.value(rt::read_int_or(p, -1));
            if (!item)
                continue;
            const bool hit = is_target(item->get_tag());
            game->feedbackonpanelpersisting(item->clickpanel, hit, false, false);
            item->highlight(hit ? green : red);
            item->setenabled(false);
        }
    }
    game->setmessagecustomheight(prompt(), message_height, c.BackColor, text);
    gr->setgridcolor(c.BackColor);
    gr->responseenabled = true;
    read_ahead();
}

void dividedattention1::read_ahead()
{
    const QSize size(gr->itemsidehoriz, gr->itemsidevert);
    if (size == read_ahead_size_)
        return;  // reading, or read, at this size
    read_ahead_size_ = size;
    rt::start(read_ahead_task(++read_ahead_serial_));
}

QCoro::Task<void> dividedattention1::read_ahead_task(int serial)
{
    for (int c = 0; c < categories().size(); ++c)
        for (int n = 1; n <= categories().at(c).count; ++n) {
            co_await rt::sleep(page_life(), read_ahead_step_ms);
            if (serial != read_ahead_serial_ || !gr)
                co_return;
            tiles.preload(*gr, entry(c, QString::number(n)).section(QLatin1Char(','), 1));
        }
}

void dividedattention1::grid_response_click(griditem* item, const QString& tag)
{
    if (!item || !gr->responseenabled)
        return;
    // A tap after the game ended (or while it is paused) changes nothing of the saved game.
    if (!game->statusdata.Playing || game->statusdata.Paused)
        return;
    item->setenabled(false);
    ongoinggamedata& o = game->ongoinggameinfo;
    extradata& x = game->extragameinfo;
    if (is_target(tag)) {
        item->highlight(green);
        game->feedbackonpanelpersisting(item->clickpanel, true, true, true);
        ++o.CurrentCorrect;
        ++o.currentscore;
        if (++x.ExtraNum3 == targets_per_grid) {
            x.ExtraNum3 = 0;
            gr->responseenabled = false;
            game->set_score(o.currentscore);
            game->finishtrialwithoutfeedback();
            return;
        }
    } else {
        game->feedbackonpanelpersisting(item->clickpanel, false, true, true);
        ++o.CurrentIncorrect;
        --o.currentscore;
    }
    game->extralistinfo.List3.add(item->index);
    game->set_score(o.currentscore);
}

void dividedattention1::page_closed()
{
    grid_game_page::page_closed();
    tiles.clear();
}

}  // namespace qv
