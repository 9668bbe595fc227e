/*
 * Builds one tile of the games list, fills it with the player's scores and answers its taps.
 * initialize loads the plain or the extended layout, sets the texts and calls get_local_scores,
 * which writes the score lines and bars and then fits the name and the caption to the tile.
 * room_needed, grow and limit_caption let a caller change the tile's height and text size
 * afterwards; they start from the designed places that the first fit_name kept. A tap on the tile
 * opens the how-to page after a short wait, and a tap on the score area opens the score history.
 */
#include "games_list/gamepanel2.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>

#include "data/appstate.h"
#include "games_list/game_assets.h"
#include "globals/globalvars.h"
#include "helpers/isolated.h"
#include "misc/howtodata.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/page_frame.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 7010;
constexpr QRgb bar_fill = 0xFF02558F;  // RGB(2, 85, 143)
constexpr QRgb bar_background = 0xFF888888;
constexpr QRgb white = 0xFFFFFFFF;
// Stands for "no score" and is also the start value of the std::max over the memory span levels,
// so a real score has to lie above it. It is compared exactly, which works because it is passed on
// unchanged.
constexpr float no_score = -1000.0f;
constexpr qint64 hint_interval_ms = 10 * 60 * 1000;
const QString memoryspan = QStringLiteral("MEMORYSPAN");
const QStringList memoryspan_levels{QStringLiteral("Half Round 1"), QStringLiteral("Half Round 2"),
                                    QStringLiteral("Full Round")};

// Shared by all tiles, so that a second tile can see that a first one is waiting. As a QPointer it
// turns null by itself if the waiting tile is destroyed.
QPointer<gamepanel2> pending_tap;  // the tile whose tap is waiting to play

// ---- tile layouts: one script each for every screen size ----

// Along the bottom the area name and, at the right, the play count; the game's name and
// percentile right of the icon, the percentile down to `percentile_bottom`.
void place_tile_texts(rt::layout_script& s, double percentile_bottom)
{
    const double W = s.W(), H = s.H();
    auto lblarea = s["lblarea"], imgicon = s["imgicon"];
    auto lblgamename = s["lblgamename"], lblpercentile = s["lblpercentile"], lbltrial = s["lbltrial"];
    lblarea.set_width(W);
    lblarea.set_top(H - lblarea.height());
    // Reads the icon's left and width here and the percentile's top below as they stand, so a
    // script must place those before it calls this. On a tile 320 wide with the icon at 10 and 80
    // wide, the name starts at 95 and is 320 - 95 - 5 = 220 wide.
    lblgamename.set_left(imgicon.left() + imgicon.width() + 5);
    lblgamename.set_width(W - lblgamename.left() - 5);
    lblpercentile.set_left(lblgamename.left());
    lblpercentile.set_width(lblgamename.width());
    lblpercentile.set_height(percentile_bottom - lblpercentile.top());
    lbltrial.set_left(W - 20 - lbltrial.width());
    lbltrial.set_top(H - lbltrial.height());
}

void gamelisting_script(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
    auto imgicon = s["imgicon"], panel2 = s["panel2"], panelbackground = s["panelbackground"];
    // On a narrow tile (three or four a row) the icon leaves the name a wider column, and stands
    // in the middle of the white part.
    imgicon.set_width(std::min(panel2.top() + panel2.height() - 35, std::trunc(0.27 * s.W())));
    imgicon.set_height(imgicon.width());
    // The icon only ever moves down from its designed top: with a white part 120 high and an icon
    // of 60 the middle gives 30, which replaces a designed top of 10 but not one of 35.
    imgicon.set_top(std::max(imgicon.top(), std::trunc((panelbackground.height() - imgicon.height()) / 2)));
    place_tile_texts(s, panel2.top() + panel2.height());
}

void gamelistingextended_script(rt::layout_script& s)
{
    const double W = s.W(), H = s.H();
    auto panel2 = s["panel2"], imgicon = s["imgicon"], lblgamename = s["lblgamename"];
    auto lbldescription = s["lbldescription"], lbldescription2 = s["lbldescription2"];
    panel2.set_top(H - 20 - panel2.height());
    panel2.set_width(W);
    imgicon.set_width(90);
    imgicon.set_height(90);
    // Set before place_tile_texts, which works out the percentile's height from this top.
    s["lblpercentile"].set_top(lblgamename.top() + lblgamename.height() + 5);
    place_tile_texts(s, imgicon.top() + imgicon.height());
    lbldescription.set_top(imgicon.top() + imgicon.height());
    lbldescription.set_height((panel2.top() + panel2.height()) - (imgicon.top() + imgicon.height()));
    lbldescription.set_left(imgicon.left());
    // The two descriptions share the tile in equal widths: with W = 400 and a left of 10 the first
    // runs from 10 to 200 and the second from 200 to 390.
    lbldescription.set_width(0.5 * W - lbldescription.left());
    lbldescription2.set_top(lbldescription.top());
    lbldescription2.set_height(lbldescription.height());
    lbldescription2.set_left(lbldescription.left() + lbldescription.width());
    lbldescription2.set_width(lbldescription.width());
}

// The earlier tile layout; no page loads it.
void gamelisting_old_script(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
    auto panel2 = s["panel2"], imgicon = s["imgicon"];
    panel2.set_top(s.H() - 20 - panel2.height());
    panel2.set_width(s.W());
    imgicon.set_width(panel2.top() + panel2.height() - 10);
    imgicon.set_height(imgicon.width());
    place_tile_texts(s, panel2.top() + panel2.height());
}

// The registrars run at start-up. The layout names here must match those of the bindings below and
// those that initialize passes to rt::layout::load.
const rt::layout_script_registrar gamelisting_registrar("gamelisting", "", gamelisting_script);
const rt::layout_script_registrar extended_registrar("gamelistingextended", "", gamelistingextended_script);
const rt::layout_script_registrar old_registrar("gamelisting_old", "", gamelisting_old_script);

// The plain layout binds no description labels, which is why the score display tests both the
// extended flag and the label before it writes to them.
const rt::layout_bindings<gamepanel2> tile_views("gamelisting", {{"panelbackground", &gamepanel2::panelbackground},
                                                                 {"coverpanel1", &gamepanel2::coverpanel1},
                                                                 {"panelclick", &gamepanel2::panelclick},
                                                                 {"imgicon", &gamepanel2::imgicon},
                                                                 {"lblgamename", &gamepanel2::lblgamename},
                                                                 {"lblpercentile", &gamepanel2::lblpercentile},
                                                                 {"panel2", &gamepanel2::panel2},
                                                                 {"lblarea", &gamepanel2::lblarea},
                                                                 {"lbltrial", &gamepanel2::lbltrial}});
const rt::layout_bindings<gamepanel2> extended_views("gamelistingextended",
                                                     {{"panelbackground", &gamepanel2::panelbackground},
                                                      {"coverpanel1", &gamepanel2::coverpanel1},
                                                      {"panelclick", &gamepanel2::panelclick},
                                                      {"imgicon", &gamepanel2::imgicon},
                                                      {"lblgamename", &gamepanel2::lblgamename},
                                                      {"lblpercentile", &gamepanel2::lblpercentile},
                                                      {"panel2", &gamepanel2::panel2},
                                                      {"lblarea", &gamepanel2::lblarea},
                                                      {"lbltrial", &gamepanel2::lbltrial},
                                                      {"lbldescription", &gamepanel2::lbldescription},
                                                      {"lbldescription2", &gamepanel2::lbldescription2}});

// The extended tile's score lines stand on the white part of the tile; their labels reach down
// over the area strip, so the text takes the largest size at which it ends above the strip.
void fit_above(rt::label* l, double bottom)
{
    constexpr double largest = 14, smallest = 7;
    // The room runs from the label's own top, not from its height, since the label overlaps the
    // strip.
    const double room = bottom - l->top();
    double size = largest;
    const auto height_at = [&](double s) {
        const QFontMetricsF fm(rt::fonts::make(l->font_family(), s, l->bold(), l->italic()));
        return fm
            .boundingRect(QRectF(0, 0, l->width(), 1e6), int(l->alignment() | Qt::TextWordWrap), l->laid_out_text())
            .height();
    };
    // Goes down from 14 in half points and stops at 7 even if the text is still too tall there, so
    // the loop ends for a text of any length.
    while (size > smallest && height_at(size) > room)
        size -= 0.5;
    l->set_text_size(size);
}

// "r,g,b" as an opaque colour; a part that is not a whole number counts 0.
QRgb colour_of(const QString& rgb)
{
    const QStringList parts = rgb.split(QLatin1Char(','));
    // Missing parts count 0 and the others are brought into 0 to 255: "300,-5" gives (255, 0, 0).
    auto part = [&](int i) { return i < parts.size() ? qBound(0, parts[i].trimmed().toInt(), 255) : 0; };
    return qRgb(part(0), part(1), part(2));
}

float score_of(const QVariant& raw) { return rt::read_float(raw); }

// The score summaries keep a key with a null value when there is no such score (no play today).
bool present(const orderedmap& scores, const QString& key)
{
    // The order matters: get is reached only for a key that the initialized map holds.
    return scores.is_initialized() && scores.containskey(key) && !rt::is_null(scores.get(key));
}

// Clears the pending tap when the waiting coroutine ends, however it ends.
struct pending_guard {
    ~pending_guard() { pending_tap = nullptr; }
};
}  // namespace

gamepanel2::gamepanel2(QObject* parent) : rt::sub_host(parent)
{
    // The handlers are found by name. "pnlBattery_Click" serves both the score area and the hint
    // label inside it, because both are given the event prefix "pnlBattery". The touch handler is
    // a coroutine and has to be started, not just called.
    def(QStringLiteral("PanelClick_Touch"),
        [this](int action, double x, double y) { rt::start(panelclick_touch(action, x, y)); });
    def(QStringLiteral("pnlBattery_Click"), [this] { pnlbattery_click(); });
    page_frame::def_native_ad_subs(*this);
}

gamepanel2::~gamepanel2() = default;

bool gamepanel2::play_pending() { return !pending_tap.isNull(); }

bool gamepanel2::extended_chosen()
{
    appstate& s = appstate::get();
    // The choice is kept per user, under the user's id followed by "extended"; without an entry
    // the tile is plain.
    return rt::read_bool(s.globalkvs.getdefault(s.db.uniqueid + QStringLiteral("extended"), 0), false);
}

void gamepanel2::initialize(rt::sub_host* parent_module, const QString& icon, const QString& description,
                            const QString& activitystr, activityclass* activity, const QString& topscore,
                            const QString& tag, bool, rt::view* itempanel, int, int, const QString& area,
                            QRgb areacolor, const QString& gameid, const QString& instfile, const QString& gamecolor,
                            QRgb, rt::view* pnl_parent, bool squareimage, QObject*, bool for_filtered_list)
{
    forfilteredlist = for_filtered_list;
    pnlparent = pnl_parent;
    // The record is filled once here and read later by the score display and by both tap handlers.
    gameappdata.Initialize();
    gameappdata.icon = icon;
    gameappdata.thedescription = description;
    gameappdata.activitystr = activitystr;
    gameappdata.activity = activity;
    gameappdata.topscore = topscore;
    gameappdata.Tag = tag;
    gameappdata.gameid = gameid.trimmed();
    gameappdata.instfile = instfile;
    gameappdata.gamecolor = gamecolor;
    gameappdata.SquareImage = squareimage;
    parentmodule = parent_module;

    auto* panel = new rt::view;
    tilepanel = panel;
    if (itempanel) {
        // As a child of the item panel this object is deleted together with it.
        setParent(itempanel);
        itempanel->add_view(panel, 0, 0, itempanel->width(), itempanel->height());
    }
    // Kept in a field, so that later score updates follow the layout that was loaded even if the
    // user's choice has changed since.
    extended = extended_chosen();
    if (extended)
        rt::layout::load(panel, QStringLiteral("gamelistingextended"), this, extended_views.of(*this));
    else
        rt::layout::load(panel, QStringLiteral("gamelisting"), this, tile_views.of(*this));
    panel->set_color(0);
    if (panelclick)
        panelclick->installEventFilter(this);

    if (!icon.isEmpty()) {
        const QString dir = rt::folders::assets();
        // The icon is decoded for the size of imgicon, so this has to come after the layout is
        // loaded. An unreadable picture is logged and the tile is built without it.
        gameicon =
            game_assets::load_icon(dir, game_assets::shown_picture(dir, icon, globalvars::get().righttoleft),
                                   QSize(int(imgicon->width()), int(imgicon->height())), imgicon->devicePixelRatioF());
        if (gameicon.isNull())
            rt::log(log_id, QStringLiteral("gamepanel2: no picture ") + icon);
        imgicon->set_bitmap(gameicon);
    }
    lblgamename->set_text(description);
    lblarea->set_text(area);
    const bool dark = globalvars::get().darkmode;
    if (dark)
        panelbackground->set_color(qRgb(20, 20, 20));
    lblgamename->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    lblgamename->set_text_color(0xFF000000);
    lblgamename->set_font(QString(), 20, true);
    lblgamename->set_multiline(true);
    lblgamename->set_whole_words(true);
    lblgamename->set_shrink_to_fit(true);
    panel2->set_color(areacolor);
    lblarea->set_color(0);
    lblarea->set_text_color(white);
    lblarea->set_font(QString(), 20, true);

    labelsextra& fit = labelsextra::get();
    fit.autosizetext(lblarea, lblarea->text());
    fit.autosizetextwithmax(lblgamename, lblgamename->text(), 20);
    fit.autosizetext(lblpercentile, lblpercentile->text());
    fit.autosizetextwithmax(lblarea, lblarea->text(), 16);
    // Copies the area label's size, so it must follow the call above that limits that size to 16.
    lbltrial->set_text_size(lblarea->text_size());
    lbltrial->set_shrink_to_fit(true);

    // Runs before the dark theme and the mirroring, so that bars made here are treated together
    // with the rest of the tile.
    get_local_scores();

    if (dark) {
        panelhelper::applydefaultdarktheme(panel, true);
        panel->set_color_and_border(0xFF000000, 0, 0, 15);
    }
    if (globalvars::get().righttoleft) {
        panelhelper::fliplayout(panel, false);
        // Set only after the flip. Bars made up to now were flipped with the tile; from here on
        // mirror_later_bar flips each new bar by itself, and setting this earlier would flip the
        // first bars twice.
        mirrored_ = true;
    }
}

void gamepanel2::seticon(const QImage& bmp)
{
    if (imgicon)
        imgicon->set_bitmap(bmp);
}

// ---- score display ----

void gamepanel2::get_local_scores()
{
    // Must come first: fit_name measures the caption text and checks for the bars that this call
    // makes.
    show_local_scores();
    fit_name();
}

namespace {
// The block a label's text takes at a size, wrapped at the label's width.
QRectF block_at(const rt::label* l, double size, const QString& text)
{
    const QFontMetricsF fm(rt::fonts::make(l->font_family(), size, l->bold(), l->italic()));
    // The rectangle is practically without a bottom, so only the width makes the text wrap. A
    // single word too long for the label gives a block wider than the label, which measure uses to
    // tell that a size is too large.
    return fm.boundingRect(QRectF(0, 0, l->width(), 1e6), int(l->alignment() | Qt::TextWordWrap), text);
}
}  // namespace

// Works out how the name and the caption would lie at a text size, without changing the labels. It
// reads designed_texts_ unchecked, so callers must have asked caption_fits first.
gamepanel2::caption_fit gamepanel2::measure(double size) const
{
    const auto [name_top, name_height, name_size, status_top, status_height] = *designed_texts_;
    const bool bars = bestpercentile.fullpanel;
    // Under a name grown past its designed height, a little more than the designed point between
    // the two, so that they read as two texts.
    const double designed_gap = status_top - (name_top + name_height);
    // The status line ends 4 points above the area strip; the bars (at +25 and +50, 20 high) on it.
    const double bottom = panelbackground->bottom() - (bars ? 0 : 4);
    // With bars the label holds the word "Percentile" and a run of line breaks set by
    // prepare_battery; only its first line counts as text, as the bars cover the rest.
    const QString status = bars ? lblpercentile->laid_out_text().section(QLatin1Char('\n'), 0, 0).trimmed()
                                : lblpercentile->laid_out_text();
    // The first bar starts 25 below the caption's top. The second starts at 50 and is 20 high,
    // hence 70, which is kept free even when there is only one bar. These numbers must agree with
    // place_bars, set_percentile and second_bar.
    constexpr double bar_offset = 25, bars_height = 70;
    const QRectF name = block_at(lblgamename, size, lblgamename->laid_out_text());
    const QRectF under = block_at(lblpercentile, size, status);
    caption_fit f;
    // The name's box never gets lower than designed, so a short name keeps its place.
    f.name_height = std::max(name_height, std::ceil(name.height()));
    // With a designed gap of 1 a name that keeps its height stays 1 above the caption, while one
    // that has outgrown its box gets 4.
    f.gap = f.name_height > name_height ? std::max(4.0, designed_gap) : designed_gap;
    const double under_height =
        bars ? std::max(bars_height, under.height() + bars_height - bar_offset) : under.height();
    // A size is also refused as too wide when the caption above the bars is taller than 25, since
    // it would run into the first bar.
    f.wide = name.width() > lblgamename->width() || under.width() > lblpercentile->width() ||
             (bars && under.height() > bar_offset);
    // Positive when height is lacking, negative when some is left: a name top of 5, name height
    // 40, gap 5 and 70 of bars against a bottom of 110 give 10 too many.
    f.over = name_top + f.name_height + f.gap + under_height - bottom;
    return f;
}

bool gamepanel2::caption_fits() const
{
    // An empty caption means that scores are off or could not be shown; the name then keeps its
    // designed place.
    if (!lblgamename || !lblpercentile || !panelbackground || !designed_texts_ || lblpercentile->text().isEmpty())
        return false;
    // A score area without the best bar belongs to a tile with a message instead of scores. A game
    // not yet played has neither and is fitted.
    return bestpercentile.fullpanel || !pnlbattery;
}

void gamepanel2::fit_name()
{
    if (!lblgamename || !lblpercentile || !panelbackground)
        return;
    // Notes the growth this fit is made for, so that limit_caption can tell whether a new fit is
    // needed.
    fitted_grown_ = grown_;
    // Taken on the first call only, before any fitting has moved the labels. Later calls start
    // again from these values; starting from fitted ones would let the changes add up.
    if (!designed_texts_)
        designed_texts_ = {lblgamename->top(), lblgamename->height(), lblgamename->text_size(), lblpercentile->top(),
                           lblpercentile->height()};
    const auto [name_top, name_height, name_size, status_top, status_height] = *designed_texts_;
    // Back to the designed places first, with the tile's growth added to the caption's height.
    // They also stand when the fit below is not made.
    lblgamename->set_height(name_height);
    lblgamename->set_text_size(name_size);
    lblpercentile->set_top(status_top);
    lblpercentile->set_height(status_height + grown_);
    // Scores off, or the tap area over "Standard Score Unavailable": the designed places.
    if (!caption_fits())
        return;
    const bool bars = bestpercentile.fullpanel;
    // The name, then the line under it, at one size: the largest at which the name's words, on as
    // many lines as they need, and that line fit the tile's text column.
    for (double size = std::min(name_size, caption_limit_.value_or(name_size)); size >= 1; size -= 0.5) {
        // Sizes are tried downwards in half points, so the first that passes is the largest. If
        // none down to 1 passes, the designed places set above stay.
        const caption_fit f = measure(size);
        if (f.wide || f.over > 0)
            continue;
        lblgamename->set_height(f.name_height);
        lblgamename->set_text_size(size);
        lblpercentile->set_top(name_top + f.name_height + f.gap);
        // Keeps the caption's lower edge where the designed one lies plus the growth: designed top
        // 50, height 80 and growth 10 end at 140, so a caption moved to 60 is 80 high.
        lblpercentile->set_height(status_top + status_height + grown_ - lblpercentile->top());
        lblpercentile->set_text_size(size);
        // "Percentile:" over the bars is drawn at the caption's size on its first line.
        lblpercentile->set_shrink_to_fit(!bars);
        // Needs the caption's final top and height, so it comes last.
        if (bars)
            place_bars();
        return;
    }
}

// The extra height the tile needs to show its texts at the given size, or 0 when it needs none or
// is not fitted at all. The caller applies it with grow.
double gamepanel2::room_needed(double size, double floor) const
{
    if (extended || !caption_fits())
        return 0;
    // A word wider than the column at the size may be drawn a little smaller, down to the floor.
    for (double s = size; s >= floor; s -= 0.5) {
        // Only the width decides which size is taken; height may be lacking, since that is what
        // the result reports.
        const caption_fit f = measure(s);
        // Rounded up to whole points: 7.2 over gives 8, and 3 to spare gives 0.
        if (!f.wide)
            return std::max(0.0, std::ceil(f.over));
    }
    // Even the floor size is too wide, and more height would not help.
    return 0;
}

// Changes the tile's height by the given amount; a negative one takes height back. The texts are
// not fitted here: limit_caption sees that grown_ differs from the last fit and does it, even with
// an unchanged limit.
void gamepanel2::grow(double by)
{
    if (by == 0 || !tilepanel)
        return;
    grown_ += by;
    tilepanel->set_height(tilepanel->height() + by);
    for (rt::view* v : {panel2.data(), panelbackground.data(), coverpanel1.data(), panelclick.data()})
        if (v)
            v->set_height(v->height() + by);
    // The labels on the area strip stay at the tile's foot, so they move by the whole amount.
    for (rt::view* v : {static_cast<rt::view*>(lblarea.data()), static_cast<rt::view*>(lbltrial.data())})
        if (v)
            v->set_top(v->top() + by);
    // Half the amount keeps the icon in the middle.
    if (imgicon)
        imgicon->set_top(imgicon->top() + by / 2);
    // With bars the score area takes its height from the caption in place_bars instead, so it is
    // left alone here.
    if (pnlbattery && !bestpercentile.fullpanel)
        pnlbattery->set_height(pnlbattery->height() + by);
}

double gamepanel2::caption_size() const
{
    // The result is 0 without a name label, and the smaller of the two drawn sizes when there is a
    // caption too.
    double size = lblgamename ? lblgamename->drawn_text_size() : 0;
    if (lblpercentile && !lblpercentile->text().isEmpty())
        size = std::min(size, lblpercentile->drawn_text_size());
    return size;
}

void gamepanel2::limit_caption(std::optional<double> size)
{
    // Fitted already at this limit and this height (the list asks again after every build).
    if (size == caption_limit_ && fitted_grown_ == grown_)
        return;
    // An empty limit makes fit_name start from the designed size again; a limit above that size
    // changes nothing, as fit_name takes the smaller of the two.
    caption_limit_ = size;
    fit_name();
}

void gamepanel2::place_bars()
{
    // Everything hangs from the caption's top: at 40 the bars stand at 65 and 90, and the tap area
    // starts at 40.
    const double top = lblpercentile->top();
    if (bestpercentile.fullpanel)
        bestpercentile.fullpanel->set_top(top + 25);
    if (todaypercentile.fullpanel)
        todaypercentile.fullpanel->set_top(top + 50);
    if (pnlbattery) {
        pnlbattery->set_top(top);
        // The same rule as in prepare_battery, the caption's height less 20, but never below 0.
        // The hint fills the tap area and has to follow it.
        pnlbattery->set_height(std::max(0.0, lblpercentile->height() - 20));
        if (lblclickbattery)
            lblclickbattery->set_height(pnlbattery->height());
    }
}

void gamepanel2::show_local_scores()
{
    if (!lblpercentile)
        return;
    // The empty text also tells caption_fits to leave the name at its designed place.
    if (!misc::get().scores_on()) {
        lblpercentile->set_text(QString());
        return;
    }
    dbclass& db = appstate::get().db;
    misc& m = misc::get();
    try {
        const QString G = gameappdata.topscore;
        bool played = db.bestscores.containskey(G);
        // Memory span has a key for each level, such as "MEMORYSPANHalf Round 1"; one of them is
        // enough to count as played.
        if (G == memoryspan)
            for (const QString& level : memoryspan_levels)
                played = played || db.bestscores.containskey(memoryspan + level);
        if (!played) {
            lblpercentile->set_text(db.mnotytplayed);
        } else {
            float best = no_score, second = no_score;
            if (G == memoryspan) {
                // Memory span is scored per level (the summaries write today's as "TODAY" + level).
                for (const QString& level : memoryspan_levels) {
                    if (present(db.bestscores, memoryspan + level))
                        best = std::max(best, m.calc_standard_score(memoryspan, level,
                                                                    score_of(db.bestscores.get(memoryspan + level))));
                    // "TODAY" stands before the level here, as in "MEMORYSPANTODAYHalf Round 1",
                    // while for the other games it ends the key.
                    const QString today = memoryspan + QStringLiteral("TODAY") + level;
                    if (present(db.bestscores, today))
                        second = std::max(second,
                                          m.calc_standard_score(memoryspan, level, score_of(db.bestscores.get(today))));
                }
            } else {
                best = m.calc_standard_score(G, QStringLiteral("%"), score_of(db.bestscores.get(G)));
                // In the filtered list the second score is the last one, kept under the plain key;
                // elsewhere it is today's best, so a key "ABC" is looked up as "ABCTODAY". If it
                // is absent, second stays no_score and no second bar is made.
                const orderedmap& source = forfilteredlist ? db.lastscores : db.bestscores;
                const QString key = forfilteredlist ? G : G + QStringLiteral("TODAY");
                if (present(source, key))
                    second = m.calc_standard_score(G, QStringLiteral("%"), score_of(source.get(key)));
            }
            if (best == no_score) {
                lblpercentile->set_text(db.translate(QStringLiteral("Standard Score Unavailable for Age Range")));
                // There is no bar to tap, but the score history must still be within reach.
                addpnlbattery();
            } else {
                // The score reads left to right inside the sentence: "< 40", not "40 >" in Arabic; its
                // sign stays on the line of its number.
                const auto shown = [&m](float ss) {
                    return isolated_left_to_right(misc::standard_score_text(ss, m.round2xp(std::trunc(ss), 1))
                                                      .replace(QLatin1Char(' '), QChar(0x00A0)));
                };
                if (extended && lbldescription) {
                    lbldescription->set_text(db.murbestscore + shown(best) + QLatin1Char('\n') +
                                             m.classify_standard_score(best));
                    fit_above(lbldescription, panelbackground->bottom());
                }
                if (second != no_score) {
                    if (forfilteredlist)
                        set_percentile_recent(m.calc_percentile(second));
                    else
                        set_percentile_today(m.calc_percentile(second));
                    if (extended && lbldescription2) {
                        lbldescription2->set_text(db.mtoday + QStringLiteral(": ") + shown(second) + QLatin1Char('\n') +
                                                  m.classify_standard_score(second));
                        fit_above(lbldescription2, panelbackground->bottom());
                    }
                }
                // Comes after the second bar, which has already made the tap area; set_percentile
                // then only has to lift that area above the new bar, and makes one itself when
                // there was no second score.
                set_percentile(m.calc_percentile(best));
            }
        }
        style_caption();
    } catch (const norms_read_error& e) {
        // Never "unavailable for age range"; the results page tells the cause (the tile has no room).
        rt::log(log_id, QStringLiteral("gamepanel2: norms not read: ") + e.message(), 0xFFFF0000);
        lblpercentile->set_text(misc::norms_not_read_text());
        addpnlbattery();
        style_caption();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("gamepanel2: no score display for ") + gameappdata.topscore +
                            QStringLiteral(": ") + e.message());
        // Any other failure costs the tile its caption only; the tile itself can still be played.
        lblpercentile->set_text(QString());
    }
}

void gamepanel2::style_caption()
{
    lblpercentile->set_text_alignment(QStringLiteral("TOP"), QStringLiteral("CENTER"));
    // The size 20 is only a start: fit_name, which runs next, lowers it where the caption is
    // fitted.
    lblpercentile->set_font(QString(), 20, true);
    lblpercentile->set_multiline(true);
    lblpercentile->set_shrink_to_fit(true);
}

void gamepanel2::set_percentile(float percentile)
{
    // Cut, not rounded, so 87.9 fills the bar to 87 and the text is made from the same whole
    // number.
    const int p = int(std::trunc(percentile));
    bestpercentile.initialize(p, appstate::get().db.mbest + QStringLiteral(": ") + misc::get().round2xp(p, 2),
                              panelclick, white, bar_fill, bar_background, int(lblpercentile->left()),
                              int(lblpercentile->top() + 25), int(lblpercentile->width()), 20, true);
    mirror_later_bar(bestpercentile);
    // The bar has just been made on the same surface and would otherwise lie over the tap area.
    if (pnlbattery)
        pnlbattery->bring_to_front();
    else
        prepare_battery();
}

void gamepanel2::set_percentile_today(float percentile) { second_bar(appstate::get().db.mtoday, percentile); }

void gamepanel2::set_percentile_recent(float percentile)
{
    second_bar(appstate::get().db.mmostrecentscore, percentile);
}

// Today's and the most recent score share this one bar and differ only in the prefix. It stands 50
// below the caption's top, leaving the place at 25 to the best score.
void gamepanel2::second_bar(const QString& prefix, float percentile)
{
    const int p = int(std::trunc(percentile));
    todaypercentile.initialize(p, prefix + QStringLiteral(": ") + misc::get().round2xp(p, 2), panelclick, white,
                               bar_fill, bar_background, int(lblpercentile->left()), int(lblpercentile->top() + 50),
                               int(lblpercentile->width()), 20, true);
    mirror_later_bar(todaypercentile);
    // Makes the tap area anew, so that it lies above the bar.
    prepare_battery();
}

void gamepanel2::mirror_later_bar(const percentilebar& bar)
{
    // The bar takes the caption's place, already mirrored; its fill must grow from the right.
    if (mirrored_ && bar.fullpanel)
        panelhelper::fliplayout(bar.fullpanel, false);
}

void gamepanel2::addpnlbattery()
{
    if (pnlbattery) {
        pnlbattery->bring_to_front();
        return;
    }
    // Reaches from the caption's top to the foot of the cover: 120 high with the caption at 50
    // gives 70.
    new_battery(int(coverpanel1->height() - lblpercentile->top()));
}

void gamepanel2::new_battery(int height)
{
    // The old area goes first, so that a tile never has two of them taking taps. Needs panelclick
    // and lblpercentile to be loaded.
    if (pnlbattery)
        pnlbattery->remove_view();
    auto* p = new rt::view;
    p->set_name(QStringLiteral("pnlbattery"));
    p->set_event(this, QStringLiteral("pnlBattery"));
    pnlbattery = p;
    panelclick->add_view(p, int(lblpercentile->left()), int(lblpercentile->top()), int(lblpercentile->width()), height);
}

void gamepanel2::prepare_battery()
{
    // Errors are caught here, because in show_local_scores they would empty the caption although
    // the bars are already there.
    try {
        new_battery(int(lblpercentile->height() - 20));
        lblpercentile->set_text(appstate::get().db.mpercentile + QStringLiteral("\n\n\n\n\n"));
        lblpercentile->set_text_alignment(QStringLiteral("TOP"), QStringLiteral("CENTER"));
        show_hint();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("gamepanel2: score-history area: ") + e.message());
    }
}

void gamepanel2::show_hint()
{
    appstate& s = appstate::get();
    const QString key = s.db.uniqueid + QStringLiteral("lastclickreminder");
    const qint64 now = rt::clock::now();
    // A user who has never seen the hint has 0 stored, so it shows at once. The time is kept per
    // user and not per tile: of several tiles built together only the first with bars shows it,
    // and the next comes after more than ten minutes.
    const qint64 elapsed = now - rt::read_long(s.globalkvs.getdefault(key, 0));
    if (elapsed <= hint_interval_ms)
        return;
    const bool dark = globalvars::get().darkmode;
    auto* hint = new rt::label;
    hint->set_name(QStringLiteral("lblclickbattery"));
    hint->set_event(this, QStringLiteral("pnlBattery"));
    lblclickbattery = hint;
    hint->set_color(dark ? qRgb(40, 40, 40) : white);
    hint->set_text_color(dark ? 0xFF00FFFF : qRgb(0, 0, 139));
    hint->set_tag(QStringLiteral("SkipTheme"));
    hint->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    hint->set_font(QString(), 20, true);
    hint->set_multiline(true);
    hint->set_shrink_to_fit(true);
    pnlbattery->add_view(hint, 0, 0, pnlbattery->width(), pnlbattery->height());
    labelsextra::get().autosizetext(hint, s.db.mtapforscorehistory);
    hint->bring_to_front();
    hint->set_visible_animated(3000, false);
    // Stored last, so a failure while the hint is being made leaves it due for the next tile.
    s.globalkvs.put(key, now);
}

// ---- taps ----

bool gamepanel2::eventFilter(QObject* watched, QEvent* event)
{
    // A touch that a scroll drag takes over ends with a "Touch" up too, but without the
    // pointer's release reaching the tile: only a real release may start the game.
    if (watched == panelclick) {
        // A new press clears the flag, so that a release left over from an earlier touch cannot
        // count for this one.
        if (event->type() == QEvent::MouseButtonPress)
            released_ = false;
        else if (event->type() == QEvent::MouseButtonRelease)
            released_ = true;
    }
    // The event is only watched and goes on to the base class, so the normal touch handling still
    // runs.
    return rt::sub_host::eventFilter(watched, event);
}

QCoro::Task<void> gamepanel2::panelclick_touch(int action, double x, double y)
{
    if (action != rt::view::touch_up || !released_)
        co_return;
    // The release is used up, so one release starts at most one game.
    released_ = false;
    // Two quick taps on tiles would both fill the how-to page's record: the first one plays.
    if (pending_tap)
        co_return;
    pending_tap = this;
    // Made after the check above: a second tap that returns early must not clear the first one's
    // mark. The mark is set before the wait, so taps during the 50 ms find it.
    pending_guard guard;
    if (panelclick)
        misc_theme::get().createhaloeffect(panelclick, int(x), int(y), panelhelper::getcolortext(),
                                           int(panelclick->width() / 2));
    // Gives the halo a moment to appear before the how-to page opens.
    co_await rt::sleep(this, 50);
    play();
}

// Notes the game as last played, then hands the how-to page a record made from gameappdata; only
// the how-to text and the goal are looked up in the database, by the game's id.
void gamepanel2::play()
{
    rt::call_sub_delayed(parentmodule, QStringLiteral("GamePanel_Play_Click"));
    dbclass& db = appstate::get().db;
    db.set_last_played(gameappdata.activitystr);
    howtodata info;
    info.Initialize();
    info.ForeColor = colour_of(gameappdata.gamecolor);
    info.BackgroundColor = white;
    info.GameTitle = gameappdata.thedescription;
    info.HowToText = db.getvalhowto(gameappdata.gameid);
    info.Goal = db.getvalgoal(gameappdata.gameid);
    info.InstructionFile = gameappdata.instfile;
    info.PlayActivity = gameappdata.activitystr;
    info.Icon = gameappdata.icon;
    info.SquareImage = gameappdata.SquareImage;
    pagestack::get().open(QStringLiteral("HowTo2"), info);
}

void gamepanel2::pnlbattery_click()
{
    rt::call_sub_delayed(parentmodule, QStringLiteral("GamePanel_Play_Click"));
    appstate& s = appstate::get();
    // Stored before the page is opened, so the game is already known when the page starts.
    s.globalkvstemp.put(QStringLiteral("lasttsgame"), gameappdata.activitystr);
    // The score-history page is reached by its page key, with its record.
    const int h = pnlparent ? int(pnlparent->height()) : 0, w = pnlparent ? int(pnlparent->width()) : 0;
    topscoresdata record;
    record.htmlcodevar = misc::get().ts_html(gameappdata.topscore, h, w, false);
    record.gamepropertiesmap = s.db.get_game_settings(gameappdata.topscore);
    record.callingmodule = parentmodule.data();
    // When the page cannot be opened this is only logged, and the list stays as it is.
    if (!pagestack::get().open(QStringLiteral("TopScoresActivity"), record))
        rt::log(log_id, QStringLiteral("gamepanel2: no score-history page"));
}

}  // namespace qv
