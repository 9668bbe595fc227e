/*
 * Builds the page shown after a game: one tab with the scores, one with the score history as a web
 * page, and a bar below with the back and play-again buttons. open stores the finished game's
 * record and asks for the page; activity_create hands the record to ShowResults, which builds the
 * panels, fills in picture, scores and text, sets the heights and applies the colours, in that
 * order because later steps measure or repaint what earlier ones made. The layout scripts place
 * the views, and the binding tables connect them to the class's pointers at each rt::layout::load.
 * The page is one shared instance, so globals and reset_run_state have to clear what an earlier
 * result left. The history is built when its tab is selected, and activity_pause hands the shown
 * standard score to the data object.
 */
#include "games_list/gameresults.h"

#include <QTextDocument>
#include <QUrl>
#include <cmath>

#include "data/appstate.h"
#include "data/kvs_helper.h"
#include "dialogs/easytabber.h"
#include "games_list/game_assets.h"
#include "globals/globalvars.h"
#include "helpers/stringhelper.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "misc/no_scores.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/web_view.h"
#include "ui/button_colours.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"
#include "ui/webviewextras.h"

namespace qv {

namespace {

constexpr int log_id = 7113;
constexpr QRgb shadow_colour = 0x64272727;  // ARGB(100, 39, 39, 39)
// The notice of a score that could not be saved, on the light and the dark background.
const char* const not_saved_light = "#c62828";
const char* const not_saved_dark = "#ff8a80";

// open passes this same name to startactivity, so the two strings have to change together.
const page_registrar<gameresults> registered(QStringLiteral("GameResults"));

// On a screen wider than high the coloured band takes a quarter of the panel's height: with H =
// 400, pnlbottom starts at 100 and lblresults directly below it. Upright and square screens return
// early and keep the scaled layout. The picture is fitted before the title, because the title's
// width is what the picture leaves.
void results_wide_rules(rt::layout_script& s)
{
    const QSize screen = rt::layout::screen_size(s.target().panel());
    if (screen.width() <= screen.height())
        return;
    const double quarter = 0.25 * s.H();
    s["pnlbottom"].set_top(int(quarter));
    s["lblresults"].set_top(s["pnlbottom"].top() + s["pnlbottom"].height());
    rt::script_view picture = s["imggame"], title = s["lblgametitle"];
    // The picture stays whole inside the band (the area below is drawn over it): smaller, at the
    // page's edge it stands at.
    const double room = s["pnlbottom"].top() - picture.top();
    // The picture keeps its proportions: 200 wide and 160 high with a room of 80 becomes 100 by
    // 80. The test for a positive room keeps a picture that starts at or below the band's end from
    // getting a zero or negative size.
    if (picture.height() > room && room > 0) {
        const double width = picture.width() * room / picture.height();
        // A picture to the right of the title keeps its right edge, which has to be read before
        // the width changes. A picture on the left keeps its left edge and needs no move.
        if (picture.left() > title.left())
            picture.set_left(picture.right() - width);
        picture.set_width(width);
        picture.set_height(room);
    }
    // The title takes the room beside the picture, on either side (the mirrored layout puts the
    // picture at the left).
    if (picture.left() > title.left()) {
        title.set_width(picture.left() - title.left());
    } else {
        // The right edge is read before the left one moves, so that the title still ends where the
        // layout put it.
        const double right = title.right();
        title.set_left(picture.right());
        title.set_width(right - title.left());
    }
    title.set_height(quarter - title.top());
}

void results_norms_script(rt::layout_script& s)
{
    // Scaling puts every view back to its designed frame, so it comes before the rules.
    s.set_scale_rate(0.3);
    s.scale_all();
    results_wide_rules(s);
    // This applies in both orientations and replaces the title height results_wide_rules may have
    // set: the title fills the band from the panel's top down to pnlbottom.
    s["lblgametitle"].set_top(0);
    s["lblgametitle"].set_height(s["pnlbottom"].top());
}

// Both layouts with a standard score share one script; build_panels picks between them by
// language.
const rt::layout_script_registrar resultsnew_script("resultsnew", "", results_norms_script);
const rt::layout_script_registrar resultsnew_ar_script("resultsnew_ar", "", results_norms_script);
const rt::layout_script_registrar resultsraw_script("resultsraw", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
    results_wide_rules(s);
});
const rt::layout_script_registrar scrollview_script("ScrollView_only", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});
const rt::layout_script_registrar buttons_script("topscoresbuttons2", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const rt::script_view panel = s["bottombuttonspanel"];
    // The buttons are squares, 20 less than the bar's height and at most 80. A bar 90 high gives
    // 70, placed 10 below the bar's top; a bar 120 high would give 100 and is held to 80.
    const double h = panel.height() - 20;
    const int size = h < 80 ? int(h) : 80;
    for (const char* name : {"swiftbutton_back", "swiftbutton_playagain"}) {
        rt::script_view b = s[QString::fromLatin1(name)];
        b.set_height(size);
        b.set_top(int(panel.top() + panel.height() / 2 - b.height() / 2));
        b.set_width(b.height());
    }
    // This needs the width set in the loop above: the button's right edge ends 10 short of the
    // panel's width.
    s["swiftbutton_playagain"].set_left(panel.width() - 10 - s["swiftbutton_playagain"].width());
});

// Each table ties view names of one layout to members of the page. The layout name here and the
// one given to rt::layout::load in build_panels or initialize_tabber have to stay the same.
const rt::layout_bindings<gameresults> main_views("mainPage", {{"easytabber1", &gameresults::easytabber1}});
const rt::layout_bindings<gameresults> scroll_views("ScrollView_only", {{"sv", &gameresults::sv}});
const rt::layout_bindings<gameresults> button_views("topscoresbuttons2",
                                                    {{"bottombuttonspanel", &gameresults::bottombuttonspanel},
                                                     {"dividerpanelbottom", &gameresults::dividerpanelbottom},
                                                     {"swiftbutton_back", &gameresults::swiftbutton_back},
                                                     {"swiftbutton_playagain", &gameresults::swiftbutton_playagain}});
// The two layouts with a standard score hold the same named views, so one list serves both and a
// view added here has to exist in both.
#define QV_NORMS_VIEWS                                                                                            \
    {"pnltop", &gameresults::pnltop}, {"imggame", &gameresults::imggame}, {"pnlbottom", &gameresults::pnlbottom}, \
        {"lblgametitle", &gameresults::lblgametitle}, {"lblrs", &gameresults::lblrs},                             \
        {"lblrsval", &gameresults::lblrsval}, {"lbla", &gameresults::lbla}, {"lblaval", &gameresults::lblaval},   \
        {"lblss", &gameresults::lblss}, {"lblssval", &gameresults::lblssval}, {"lblp", &gameresults::lblp},       \
        {"lblpval", &gameresults::lblpval}, {"lblcl", &gameresults::lblcl}, {"lblclval", &gameresults::lblclval}, \
        {"lblpercentilestatement", &gameresults::lblpercentilestatement},                                         \
        {"pnlpercentilebg", &gameresults::pnlpercentilebg}, {"pnlpercentilefg", &gameresults::pnlpercentilefg},   \
    {                                                                                                             \
        "lblresults", &gameresults::lblresults                                                                    \
    }
const rt::layout_bindings<gameresults> norms_views("resultsnew", {QV_NORMS_VIEWS});
const rt::layout_bindings<gameresults> norms_ar_views("resultsnew_ar", {QV_NORMS_VIEWS});
#undef QV_NORMS_VIEWS
// The raw-only layout binds no views for accuracy, standard score, percentile or classification.
// Code that uses those pointers has to stay out of the raw-only case or test them for null first.
const rt::layout_bindings<gameresults> raw_views("resultsraw",
                                                 {{"pnltop", &gameresults::pnltop},
                                                  {"imggame", &gameresults::imggame},
                                                  {"pnlbottom", &gameresults::pnlbottom},
                                                  {"lblgametitle", &gameresults::lblgametitle},
                                                  {"lblrs", &gameresults::lblrs},
                                                  {"lblrsval", &gameresults::lblrsval},
                                                  {"lblpercentilestatement", &gameresults::lblpercentilestatement},
                                                  {"lblresults", &gameresults::lblresults}});
const rt::layout_bindings<gameresults> web_views("wkwebviewholder", {{"wkwebview1", &gameresults::wkwebview1}});

dbclass& db() { return appstate::get().db; }

// The caption of a result: its catalogue text, or in English the key itself.
QString caption_of(const QString& key)
{
    // The text "null" marks a key without a catalogue text. Outside langno 1 it is returned as it
    // is, and extra_rows leaves out the row on seeing it.
    const QString c = db().getvalstronly_fromstring(key);
    if (c == QStringLiteral("null") && db().langno == 1)
        return key;
    return c;
}

// The settings hold a colour without its leading "#", which is added here. Text that getcolor
// rejects with an rt::error gives the fallback, so a bad colour in a game's settings does not stop
// the page from being built.
QRgb colour_setting(const QString& hex, QRgb fallback)
{
    try {
        return misc::get().getcolor(QStringLiteral("#") + hex);
    } catch (const rt::error&) {
        return fallback;
    }
}

// What the person is told of a score that could not be saved, in the interface language: its
// cause in the words every box tells it with.
QString not_saved_text(const score_saving& saved)
{
    // show_results_text skips empty notices, so a saved score adds no line to the page.
    if (saved.saved)
        return QString();
    // A start that could not open the catalogue stops there: the player data is not open either.
    if (saved.cause == rt::failure_cause::other && !db().sqlnorms.is_initialized())
        return db().translate(QStringLiteral(
            "This score could not be saved: the game catalogue norms.db could not be read. Install Quorvel again."));
    return db().translate(QStringLiteral("This score could not be saved.")) + QLatin1Char(' ') +
           cause_words::told(saved.cause, QString(), saved.reason);
}

// The height of the label's HTML at its width and font.
double html_height(const QString& html, const QFont& font, double width)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    // QTextDocument has a margin of its own by default. It would add to the height and narrow the
    // lines, so that the text would wrap differently from the label.
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(width);
    // Rounded up so that the last line is not cut: 57.2 becomes 58.
    return std::ceil(doc.size().height());
}

}  // namespace

// The strings given to def join a view's name in the layouts with an event's name, as in
// "sv_ScrollChanged"; renaming a view in a layout means changing its string here too.
gameresults::gameresults() : page_module(QStringLiteral("gameresults"))
{
    def(QStringLiteral("easytabber1_TabChanged"), [this](int index) { easytabber1_tabchanged(index); });
    def(QStringLiteral("swiftbutton_back_Click"), [this] { swiftbutton_back_click(); });
    def(QStringLiteral("swiftbutton_playagain_Click"), [this] { rt::start(SwiftButton_PlayAgain_Click()); });
    def(QStringLiteral("sv_ScrollChanged"), [this](int x, int y) { sv_scrollchanged(x, y); });
    // The survey question is awaited in SwiftButton_PlayAgain_Click, which gets the answer there,
    // so the event itself has nothing to do.
    def(QStringLiteral("msgbox_result"), [](int) {});
    globals();
}

gameresults& gameresults::get()
{
    static gameresults instance;
    return instance;
}

// Clears the pointers only; it removes no view from the screen. With shown_ss and lblssval reset,
// a pause before the scores are shown reports raw_only_score rather than the number of an earlier
// result.
void gameresults::globals()
{
    page_module::globals();
    holderpanel = toppanel = scorepanel = bottompanel = bottombuttonspanel = dividerpanelbottom = nullptr;
    easytabber1 = nullptr;
    sv = nullptr;
    wkwebview1 = nullptr;
    swiftbutton_back = swiftbutton_playagain = nullptr;
    bottombar.reset();
    pnltop = pnlbottom = pnlpercentilebg = pnlpercentilefg = nullptr;
    imggame = nullptr;
    lblgametitle = lblrs = lblrsval = lbla = lblaval = lblss = lblssval = lblp = lblpval = lblcl = lblclval =
        lblpercentilestatement = lblresults = nullptr;
    resultslayout.clear();
    shown_ss = raw_only_score;
    built = false;
}

// The counterpart of globals for data: the record, messages, settings and tab memory of the last
// result. Dropping the timer object also keeps a pending tick from showing the bar of a page that
// is no longer wanted.
void gameresults::reset_run_state()
{
    resultsinfo = resultsdata{};
    unsaid.clear();
    settingsmap.clear();
    percentile = 0;
    lasttab = 0;
    lastopentime = 0;
    playagaintimer.reset();
    resultstitle.clear();
    topscorestitle.clear();
    starting = false;
    norms_unread.clear();
}

// The record has to be stored before the page is started, because activity_create reads it from
// resultsinfo. Without a startactivity link the record is kept and no page is started.
void gameresults::open(const resultsdata& record)
{
    resultsinfo = record;
    unsaid = misc::get().take_unsaid(record.CallingActivityStringName);
    starting = true;
    if (const auto& start = misc::get().links.startactivity)
        start(this, QStringLiteral("GameResults"));
}

void gameresults::activity_create(bool) { rt::start(ShowResults(resultsinfo)); }

// settingsmap is filled in ShowResults; before that, a lookup finds no key. Callers handle a value
// they cannot use, the colours through colour_setting's fallback.
QString gameresults::setting(const QString& key) const { return rt::to_text(settingsmap.value(rt::vkey(key))); }

// std::nearbyint rounds halves to the even neighbour in the default rounding mode: 92.5 becomes 92
// and 93.5 becomes 94.
int gameresults::shown_standard_score(double ss) { return int(std::nearbyint(ss)); }

// A track 300 wide at percentile 45 gives a bar of 135. A percentile that rounds to 0, such as
// 0.4, gives a width of 2, so that a sliver of the bar can still be seen.
double gameresults::percentile_bar_width(double trackwidth, double p)
{
    if (std::nearbyint(p) == 0)
        return 2;
    return trackwidth * p / 100;
}

// Plain text is escaped before measuring, so that characters such as "<" count as text and not as
// tags. A height that is zero, negative or not finite leaves the label as it was, and an rt::error
// is only logged.
void gameresults::fit_height(rt::label* l)
{
    if (!l)
        return;
    try {
        const double h = l->is_html() ? html_height(l->html(), l->text_font(), l->width())
                                      : html_height(l->text().toHtmlEscaped(), l->text_font(), l->width());
        if (std::isfinite(h) && h > 0)
            l->set_height(h);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("text height: ") + e.message());
    }
}

// r is a copy, so the score map created for a record without one and the text added by
// show_results_text do not reach resultsinfo by themselves. Without an activity there is nothing
// to build on and the coroutine ends at once.
QCoro::Task<void> gameresults::ShowResults(resultsdata r)
{
    if (!activity)
        co_return;
    const bool dark = globalvars::get().darkmode;
    // With an empty map in place the code below needs no null test: the raw score reads as 0 and
    // extra_rows returns no rows.
    if (!r.Scores)
        r.Scores = orderedmap::make_shared();
    const orderedmap& scores = *r.Scores;

    const int raw = rt::read_int(scores.getdefault(QStringLiteral("Raw Score"), 0));
    const float ss = standard_score_of(r, raw);
    // The exact comparison works because raw_only_score is a marker value, a whole number that a
    // float holds without rounding. rawonly decides the layout, and with it which views exist in
    // all the steps below.
    const bool rawonly = ss == float(raw_only_score);
    // Has to come before build_panels: the tab colours are read from the settings while the tabs
    // are being built. A game without settings gets an empty map.
    settingsmap = db().get_game_settings(r.topscore).value_or(rt::hashmap{});

    build_panels(rawonly);
    show_game_picture(r);
    show_scores(scores, raw, ss, rawonly);
    show_results_text(r, raw, extra_rows(scores), dark);
    fit_content(dark);
    // After 1500 ms the tick shows the button bar that build_panels hid, so the numbers are seen
    // first.
    playagaintimer = std::make_unique<rt::timer>(
        page_life(), 1500, [this] { playagaintimer_tick(); }, false);
    playagaintimer->set_enabled(true);
    apply_looks(rawonly, dark);

    // The mirrored layout once the views have their places.
    co_await rt::sleep(page_life(), 10);
    if (globalvars::get().righttoleft) {
        panelhelper::fliplayout(bottompanel, false);
        panelhelper::flipview(imggame, false, true);
    }
    cleanupstatemangertemp();
    built = true;
}

// An unreadable norms file becomes the raw-only marker, so the page falls back to the raw layout
// instead of failing. The cause is kept in norms_unread, from which show_scores chooses its
// sentence and show_results_text prints the reason; clearing it first keeps an earlier failure
// from showing again.
float gameresults::standard_score_of(const resultsdata& r, int raw)
{
    norms_unread.clear();
    try {
        return misc::get().calc_standard_score(r.topscore, r.Level, float(raw));
    } catch (const norms_read_error& e) {
        // The raw score is shown, and why there is no standard score.
        norms_unread = misc::norms_not_read_cause(e, true);
        return float(raw_only_score);
    }
}

// The order matters: the top panel's height is the bottom bar's top (a page 800 high puts the bar
// at 710 and gives the panel 710), and scorepanel goes into sv, which is bound only once
// initialize_tabber has loaded the scroll view layout.
void gameresults::build_panels(bool rawonly)
{
    dbclass& d = db();
    const int W = activity->getwidth(), H = activity->getheight();
    // A second run for the same page first takes the old panels away, so that two sets do not lie
    // on top of each other.
    if (holderpanel)
        holderpanel->remove_view();
    holderpanel = new rt::view;
    holderpanel->set_name(QStringLiteral("holderpanel"));
    holderpanel->set_color(panelhelper::getcolorbackground());
    activity->addview(holderpanel, 0, 0, W, H);
    bottompanel = new rt::view;
    bottompanel->set_name(QStringLiteral("bottompanel"));
    holderpanel->add_view(bottompanel, 0, H - 90, W, 90);
    rt::layout::load(bottompanel, QStringLiteral("topscoresbuttons2"), this, button_views.of(*this));
    // Hidden but already placed, because toppanel and fit_content use its position.
    // playagaintimer_tick shows it.
    bottompanel->set_visible(false);
    bottompanel->set_color(0xFFEBEBEB);

    resultstitle = d.translate(QStringLiteral("Results"));
    topscorestitle = d.translate(QStringLiteral("Score History"));
    toppanel = new rt::view;
    toppanel->set_name(QStringLiteral("toppanel"));
    holderpanel->add_view(toppanel, 0, 0, W, bottompanel->top());
    initialize_tabber();

    scorepanel = new rt::view;
    scorepanel->set_name(QStringLiteral("scorepanel"));
    sv->panel()->add_view(scorepanel, 0, 0, W, 320);
    // The layout name and the binding table below are chosen by the same tests and have to stay
    // paired. activity_pause reads resultslayout later to tell whether a standard score was shown.
    resultslayout = rawonly ? QStringLiteral("resultsraw")
                            : (d.langno == 6 ? QStringLiteral("resultsnew_ar") : QStringLiteral("resultsnew"));
    const auto& bindings = rawonly ? raw_views : (d.langno == 6 ? norms_ar_views : norms_views);
    rt::layout::load(scorepanel, resultslayout, this, bindings.of(*this));
}

// A picture that cannot be found or loaded is logged and the page goes on without it; the title is
// set after the catch, so it appears either way.
void gameresults::show_game_picture(const resultsdata& r)
{
    const int W = activity->getwidth();
    pnltop->set_color(colour_setting(setting(QStringLiteral("topbgcolor")), 0xFF4F6D8A));
    // A wide picture fills the band's height at a ratio of 1.25 and stands at the page's right
    // edge: with pnlbottom at 160 it is 200 by 160. The height has to be set before the width, and
    // the width before the left edge.
    if (setting(QStringLiteral("wide")) == QStringLiteral("TRUE")) {
        imggame->set_height(pnlbottom->top());
        imggame->set_width(1.25 * imggame->height());
        imggame->set_left(W - imggame->width());
    }
    try {
        const QString picture = game_assets::picture_name(r.topscore);
        // Thrown to reach the catch below, so that a key without a picture name is logged like a
        // missing file.
        if (picture.isEmpty())
            throw rt::error(QStringLiteral("no plain picture name for ") + r.topscore);
        const QString dir = rt::folders::assets();
        const QImage img = rt::bitmap::load_sized(
            dir, game_assets::shown_picture(dir, picture + QStringLiteral(".png"), globalvars::get().righttoleft),
            int(imggame->width()), int(imggame->height()), true);
        if (img.isNull())
            throw rt::error(QStringLiteral("no picture ") + picture + QStringLiteral(".png"));
        imggame->set_bitmap(img);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("ShowResults picture: ") + e.message());
        misc::get().logexception();
    }
    lblgametitle->set_text(db().gamename(r.GameName));
}

// Builds one line of caption and value for each further entry of the score map, in the map's
// order. The try stands inside the loop, so an entry that cannot be read costs only its own row.
QString gameresults::extra_rows(const orderedmap& scores)
{
    const dbclass& d = db();
    QString rows;
    for (int i = 0; i < scores.count(); ++i) {
        try {
            const QString key = rt::to_text(scores.getkeyat(i));
            const QString caption = caption_of(key);
            // Raw Score and Percent Accuracy are left to show_scores, which has labels of their
            // own for them. Both caption and value are escaped, since the result goes into HTML.
            if (key != QStringLiteral("Raw Score") && key != QStringLiteral("Percent Accuracy") &&
                (caption != QStringLiteral("null") || d.langno == 1))
                rows += QStringLiteral("<br><br><b>") + caption.toHtmlEscaped() + QStringLiteral(":</b> ") +
                        rt::to_text(scores.getvalueat(i)).toHtmlEscaped();
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("ShowResults row: ") + e.message());
        }
    }
    return rows;
}

// Fills the labels of the score panel. The raw-only branch has to return early, because the labels
// used after it are not bound in that layout.
void gameresults::show_scores(const orderedmap& scores, int raw, float ss, bool rawonly)
{
    misc& m = misc::get();
    dbclass& d = db();
    const int shownss = shown_standard_score(ss);
    // The rounded number is kept for activity_pause, so the data object gets what the player saw.
    shown_ss = rawonly ? raw_only_score : shownss;
    lblrs->set_text(caption_of(QStringLiteral("Raw Score")));
    lblrsval->set_text(QString::number(raw));
    labelsextra& lx = labelsextra::get();
    if (rawonly) {
        lblrs->set_text(d.translate(QStringLiteral("Raw Score")));
        // The norms failure is tested first: otherwise the sentence about the age range would give
        // a wrong reason. With scores switched off, a general word of praise stands in place of
        // either.
        if (!norms_unread.isEmpty())
            lx.autosizetextwithmax(lblpercentilestatement, misc::norms_not_read_text(), 25);
        else if (m.scores_on())
            lx.autosizetextwithmax(lblpercentilestatement,
                                   d.translate(QStringLiteral("Standard Score Unavailable for Age Range")), 25);
        else
            lx.autosizetext(lblpercentilestatement, d.translate(QStringLiteral("Great work!")));
        shrink_to_floor(lblpercentilestatement);
        fit_rows(true);
        return;
    }

    // Accuracy only when the game gave a positive one.
    QString accuracy;
    // A missing, zero, negative or unreadable accuracy leaves the text empty, and then the caption
    // is emptied too, so that no caption stands without a value.
    try {
        const QVariant a = scores.get(QStringLiteral("Percent Accuracy"));
        if (!a.isNull() && rt::read_double(a) > 0)
            accuracy = rt::to_text(a);
    } catch (const rt::error&) {
    }
    if (accuracy == QStringLiteral("null"))
        accuracy.clear();
    lblaval->set_text(accuracy);
    lbla->set_text(accuracy.isEmpty() ? QString() : caption_of(QStringLiteral("Percent Accuracy")));

    // Percentile and classification are both worked out from the rounded score, so they agree with
    // the number on the page and not with a fraction the player cannot see.
    percentile = m.calc_percentile(float(shownss));
    // The percentile is cut, not rounded: 84.9 is shown as 84 in the value and in the sentence.
    // The bar's width uses the uncut value.
    const double cut = std::trunc(percentile);
    lblp->set_text(d.getvalstronly(59).remove(QLatin1Char(':')));
    lblpval->set_text(m.round2xp(cut, 0) + QStringLiteral(" %"));
    lx.autosizetext(lblpercentilestatement, d.getvalstronly(144) + QStringLiteral(" ") +
                                                stringhelper::get().round2xp(cut, 0) + QStringLiteral("% ") +
                                                d.getvalstronly(145));
    lblss->set_text(d.getvalstronly(58));
    lblssval->set_text(misc::standard_score_text(ss, QString::number(shownss)));
    lblcl->set_text(d.getvalstronly(60));
    lx.autosizetext(lblclval, m.classify_standard_score(float(shownss)));
    shrink_to_floor(lblpercentilestatement);
    fit_rows(false);
}

// Lets the text shrink no further than the font's smallest readable size: a floor of 12 for text
// of size 20 gives a scale of 0.6. A smaller scale already set is kept. The scale is relative to
// the current text size, so this has to run after that size is set, and a size of 0 is refused
// because it is the divisor.
void gameresults::shrink_to_floor(rt::label* l)
{
    if (!l || l->text_size() <= 0)
        return;
    l->set_shrink_to_fit(true);
    l->set_minimum_scale(
        std::min(l->minimum_scale(), rt::fonts::floor_size(l->font_family(), l->bold()) / l->text_size()));
}

void gameresults::fit_rows(bool rawonly)
{
    // The captions shrink together, down to the floor, rather than being cut.
    const QList<rt::label*> rows =
        rawonly ? QList<rt::label*>{lblrs} : QList<rt::label*>{lblrs, lbla, lblss, lblp, lblcl};
    QList<rt::label*> captions;
    for (rt::label* l : rows) {
        if (!l)
            continue;
        shrink_to_floor(l);
        captions.append(l);
    }
    rt::label::draw_at_one_size(captions);
    if (rawonly)
        return;
    // The classification takes the room of its row its caption leaves, and shrinks to the floor past that.
    if (!lblcl || !lblclval)
        return;
    shrink_to_floor(lblclval);
    const double gap = 8;
    // The width the caption's text needs at its full size, plus the gap; the label itself may be
    // wider than its text.
    const double used =
        rt::fonts::measure(lblcl->text(), rt::fonts::make(lblcl->font_family(), lblcl->text_size(), lblcl->bold()))
            .width() +
        gap;
    // Caption on the left: the value's right edge stays and its left edge moves towards the
    // caption's text. With the caption at 10, used = 80 and a value from 150 to 250, the value
    // then runs from 90 to 250. A long caption leaves the left edge where it was, since std::min
    // only widens.
    if (lblclval->left() >= lblcl->left()) {
        const double right = lblclval->left() + lblclval->width();
        const double left = std::min(lblclval->left(), lblcl->left() + used);
        lblclval->set_left(left);
        lblclval->set_width(right - left);
    } else {
        // The mirrored row: the value's left edge stays and its right edge grows towards the
        // caption. With a value from 10 to 110, a caption from 150 to 290 and used = 80, the right
        // edge moves to 210.
        const double right = std::max(lblclval->left() + lblclval->width(), lblcl->left() + lblcl->width() - used);
        lblclval->set_width(right - lblclval->left());
    }
}

// Puts the text together from the middle outwards: header and rows first, then the unsaid messages
// and the notices in front, and the game's own extra text at the end. From top to bottom the page
// therefore reads notices, unsaid messages, header, rows, extras.
void gameresults::show_results_text(resultsdata& r, int raw, const QString& extrarows, bool dark)
{
    dbclass& d = db();
    QString results = r.Header.isEmpty() ? QStringLiteral("<br>") + extrarows
                                         : QStringLiteral("<br><b>") + r.Header.toHtmlEscaped() +
                                               QStringLiteral("</b><br><br>") + extrarows;
    results = unsaid_html(dark) + results;
    // A score that could not be saved is said first, with the reason; the results stay shown.
    // Then why there is no standard score, when the norms could not be read.
    QStringList notices;
    for (const QString& notice : {not_saved_text(r.ScoreSaved), norms_unread})
        if (!notice.isEmpty())
            notices << notice.toHtmlEscaped();
    if (!notices.isEmpty())
        results = QStringLiteral("<br><b><font color=\"%1\">").arg(dark ? not_saved_dark : not_saved_light) +
                  notices.join(QStringLiteral("<br>")) + QStringLiteral("</font></b>") + results;
    stringhelper& sh = stringhelper::get();
    sh.sethtml(lblresults, results);
    // The height is set here for a result without extra text; the branch below measures again
    // after adding it, because fit_content relies on the label's final height.
    fit_height(lblresults);
    // A catalogue text under "RAW" and the game key explains the raw score. It is added to the
    // game's extra text, so it is enough by itself to take the branch below.
    const QString description = d.getvalbyfullid(QStringLiteral("RAW") + r.topscore);
    if (!description.isEmpty())
        r.ExtraHtmlResults += QStringLiteral("<B>") + d.translate(QStringLiteral("Raw Score")) + QStringLiteral(" - ") +
                              QString::number(raw) + QStringLiteral("</B><BR>") + description;
    if (!r.ExtraHtmlResults.isEmpty()) {
        // The size has to be set before the height is measured, since fit_height uses the label's
        // font.
        lblresults->set_text_size(20);
        lblresults->set_multiline(true);
        results += r.ExtraHtmlResults;
        sh.sethtml(lblresults, results);
        fit_height(lblresults);
    }
    // r is ShowResults' own copy, so the completed extra text is written back to the page's record
    // here.
    resultsinfo.ExtraHtmlResults = r.ExtraHtmlResults;
}

// Gives one coloured line for each message open collected for the calling game, and a closing
// break that sets them apart from the results. Without messages it returns empty text, so no gap
// appears.
QString gameresults::unsaid_html(bool dark) const
{
    QString html;
    // A right-to-left line keeps its full stop at its end.
    const QString mark = globalvars::get().righttoleft ? QStringLiteral("\u200F") : QString();
    for (const QString& line : unsaid)
        html += QStringLiteral("<br><font color=\"%1\">").arg(dark ? not_saved_dark : not_saved_light) + mark +
                line.toHtmlEscaped() + mark + QStringLiteral("</font>");
    return html.isEmpty() ? html : html + QStringLiteral("<br>");
}

// Takes the end of lblresults as the content's height, so show_results_text has to run first.
// apply_looks measures again over all the views in the scroll view.
void gameresults::fit_content(bool dark)
{
    const int W = activity->getwidth();
    const double contentheight = lblresults->top() + lblresults->height();
    sv->set_content_height(contentheight);
    scorepanel->set_height(contentheight);
    // Content that comes within 60 of the bar's top counts as overflowing: with the bar at 710
    // that is anything longer than 650. The bar then gets its overflow look and follows the
    // scrolling through sv_scrollchanged.
    if (contentheight > bottompanel->top() - 60) {
        bottombar.overflowing(bottompanel, dividerpanelbottom, 0xFF808080, dark ? 0xFF282828 : 0xFFFFFFFF, 20, W, 8);
    }
}

// The colours go from the general to the particular: the shadow and theme passes over whole panels
// come first, and the results text, title and buttons get their own colours afterwards. In another
// order the dark theme could paint over them.
void gameresults::apply_looks(bool rawonly, bool dark)
{
    lblresults->set_text_color(0xFF000000);
    panelhelper::views_applytextshadowhaving(holderpanel, 0xFFFFFFFF, shadow_colour);
    panelhelper::applylabelshadow(lblgametitle, shadow_colour);
    const int contentbottom = panelhelper::getmaxcontentbottom(sv->panel());
    sv->set_content_height(contentbottom);
    // The panel may only grow here; a shorter measured content leaves the height fit_content gave
    // it.
    scorepanel->set_height(std::max<double>(contentbottom, scorepanel->height()));

    if (!rawonly) {
        // The bar runs from its width in the layout to the percentile's share of the track within
        // 3000 ms. The guard is needed because the raw-only layout has no such bar.
        pnlpercentilefg->set_layout_animated(3000, pnlpercentilefg->left(), pnlpercentilefg->top(),
                                             percentile_bar_width(pnlpercentilebg->width(), percentile),
                                             pnlpercentilefg->height());
        pnlpercentilefg->bring_to_front();
    }
    pnlbottom->set_color(panelhelper::getcolorbackground());
    if (dark) {
        panelhelper::applydefaultdarktheme(easytabber1->gettabpanel(0), false);
        panelhelper::applydefaultdarktheme(pnlbottom, false);
        panelhelper::applydefaultdarktheme(scorepanel, false);
        panelhelper::applydefaultdarktheme(bottombuttonspanel, false);
        // Fully transparent, so that the dark tab panel behind the scroll view shows through.
        sv->set_color(0x00000000);
        lblresults->set_text_color(0xFFFFFFFF);
    }
    // White or grey by the band's lightness, darkened or lightened where that does not read as text.
    lblgametitle->set_text_color(panelhelper::readable_on(
        panelhelper::iscolordark(pnltop->color()) ? 0xFFFFFFFF : 0xFF505050, pnltop->color(), panelhelper::text_ratio));
    const QRgb b = colour_setting(setting(QStringLiteral("bottomlabelcolor")), 0xFF607D8B);
    const QRgb n = colour_setting(setting(QStringLiteral("nextbuttoncolor")), 0xFF43A047);
    show_readable(*swiftbutton_back, b);
    show_readable(*swiftbutton_playagain, n);
}

// The main layout has to be loaded first: it binds easytabber1, whose two tab panels then take the
// scroll view and the web view. The titles must already be translated, and toppanel must be in
// place.
void gameresults::initialize_tabber()
{
    rt::log(log_id, QStringLiteral("TopPanel.Height ") + rt::number_text(toppanel->height()));
    rt::layout::load(toppanel, QStringLiteral("mainPage"), this, main_views.of(*this));
    rt::layout::load(easytabber1->gettabpanel(0), QStringLiteral("ScrollView_only"), this, scroll_views.of(*this));
    rt::layout::load(easytabber1->gettabpanel(1), QStringLiteral("wkwebviewholder"), this, web_views.of(*this));
    easytabber1->gettabtitlelabel(0)->set_text(resultstitle);
    easytabber1->gettabtitlelabel(1)->set_text(topscorestitle);
    const QRgb c = colour_setting(setting(QStringLiteral("topbgcolor")), 0xFF4F6D8A);
    using ph = panelhelper;
    // The captions read as text on their tabs.
    const QRgb active = ph::color_lighten(c, 30);
    // Each caption colour is checked against the tab it stands on, because the band colour comes
    // from the game's settings and may be of any lightness.
    const auto ink = [](QRgb colour, QRgb tab) { return ph::readable_on(colour, tab, ph::text_ratio); };
    // A dark band gets white on the active tab and light grey on the inactive one; a light band
    // gets black and dark grey.
    if (ph::iscolordark(c)) {
        easytabber1->setcolorsactivetab(active, ink(0xFFFFFFFF, active), ph::color_lighten(c, 50),
                                        ph::color_darken(c, 50));
        easytabber1->setcolorsinactivetab(c, ink(0xFFD3D3D3, c), ph::color_lighten(c, 30), ph::color_darken(c, 30));
    } else {
        easytabber1->setcolorsactivetab(active, ink(0xFF000000, active), ph::color_lighten(c, 50),
                                        ph::color_darken(c, 50));
        easytabber1->setcolorsinactivetab(c, ink(0xFF505050, c), ph::color_darken(c, 30), ph::color_darken(c, 30));
    }
    sv->set_content_width(activity ? activity->getwidth() : toppanel->width());
}

void gameresults::cleanupstatemangertemp()
{
    // Every key holding the player's id followed by the game's name, whatever its case: the
    // engine's snapshot keys, also those written in another case. Without a game name the text
    // would be in every key of the store.
    if (resultsinfo.GameName.isEmpty())
        return;
    try {
        // The id is directly followed by the name: id "A1" and game "Maze" reach every key
        // containing "A1Maze". A failure is only logged, since the results are already on the
        // page.
        kvs_helper::get().deletekeyslike(appstate::get().globalkvstemp, db().uniqueid + resultsinfo.GameName);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("cleanupstatemangertemp: ") + e.message());
    }
}

void gameresults::setalllabelstextcolor(rt::view* parent, QRgb color)
{
    if (!parent)
        return;
    for (rt::view* v : parent->views_below())
        if (auto* l = qobject_cast<rt::label*>(v))
            l->set_text_color(color);
}

// Remembers the tab for activity_resume and, for the history tab, builds the page anew at each
// selection.
void gameresults::easytabber1_tabchanged(int index)
{
    lasttab = index;
    if (index != 1 || !wkwebview1 || !easytabber1)
        return;
    webviewextras::get().setbackgroundtransparent(wkwebview1);
    const int h = activity ? activity->getheight() : 0, w = activity ? activity->getwidth() : 0;
    QString html = misc::get().ts_html(resultsinfo.topscore, h, w, true);
    // Nothing to chart after a play whose score was refused: the sentence says so.
    if (!resultsinfo.ScoreSaved.saved && no_scores::is_page(html))
        html = no_scores::html(QStringLiteral("*color"), QStringLiteral("*align*"), true);
    // Both values are fixed texts of this page, never outside input.
    const QString colour =
        globalvars::get().darkmode ? QStringLiteral("rgb(255,255,255)") : QStringLiteral("rgb(0,0,0)");
    const QString align = globalvars::get().righttoleft ? QStringLiteral("right") : QStringLiteral("left");
    html = fill_history_placeholders(html, colour, align);
    wkwebview1->load_html(html, rt::folders::assets());
    // The web view was made transparent above, so the tab panel's colour is the background the
    // page is seen on.
    if (rt::view* tab = easytabber1->gettabpanel(1))
        tab->set_color(panelhelper::getcolorbackgroundwithblack());
}

// "*align*" has to be replaced before the bare "*align": the other way round, "*align*" would
// become "left*" with a stray star. Whatever placeholders remain are left to
// misc::without_placeholders, which therefore comes last.
QString gameresults::fill_history_placeholders(QString html, const QString& colour, const QString& align)
{
    // The templates write "*align*"; a bare "*align" is filled too.
    html.replace(QStringLiteral("*color"), colour)
        .replace(QStringLiteral("*align*"), align)
        .replace(QStringLiteral("*align"), align);
    return misc::without_placeholders(html);
}

// Goes back to the remembered tab only when more than 30000 has passed on the clock since the last
// resume, so a short absence leaves the tabs alone. lastopentime starts at 0, and each resume
// moves it on, whether the tab changed or not.
void gameresults::activity_resume()
{
    const qint64 now = rt::clock::now();
    if (easytabber1 && easytabber1->getcurrenttab() != lasttab && now - lastopentime > 30000)
        easytabber1->setcurrenttab(lasttab);
    lastopentime = now;
}

void gameresults::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    dbclass& d = db();
    // The number shown ("< 40" stands for 40), or -1000 for a raw-only page.
    d.lastssscore = float(lblssval && resultslayout != QStringLiteral("resultsraw") ? shown_ss : raw_only_score);
    // The Learning page follows only when the player closed the page, the language is langno 1 and
    // the remote configuration asks for it; a pause for another reason starts nothing.
    if (user_closed && d.langno == 1 && globalvars::get().remotecfgdata.learningbetween)
        pagestack::get().startactivity(QStringLiteral("Learning"));
}

// Switches its own timer off, so the bar is shown once per page. Both pointers are tested because
// globals or reset_run_state may have cleared them by then.
void gameresults::playagaintimer_tick()
{
    if (playagaintimer)
        playagaintimer->set_enabled(false);
    if (bottompanel)
        bottompanel->set_visible(true);
}

rt::view* gameresults::back_view() const { return swiftbutton_back; }

void gameresults::back_key()
{
    // The bar with the arrow waits for the numbers (playagaintimer); the page's Back is there all
    // the same.
    if (swiftbutton_back && bottompanel && !bottompanel->isVisible() && activity) {
        swiftbutton_back_click();
        return;
    }
    page_module::back_key();
}

// Used by the arrow button and, while the bar is still hidden, by back_key. The panels are removed
// before the activity is finished.
void gameresults::swiftbutton_back_click()
{
    if (holderpanel)
        holderpanel->remove_view();
    if (activity)
        activity->finish();
}

// Accepts only a strictly valid https address with a host and without a user name or password; an
// empty setting, a bare word or an http address gives false, and then no survey is offered. QUrl
// turns the scheme to lower case, so one comparison is enough.
bool gameresults::survey_link_allowed(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

// Offers the survey first where there is one, and starts the game again unless the player chose
// the survey.
QCoro::Task<void> gameresults::SwiftButton_PlayAgain_Click()
{
    bool startingsurvey = false;
    // Copied before the wait below, because resultsinfo belongs to the shared page object and
    // could change while the question is open.
    const QString gamepage = resultsinfo.CallingActivityStringName;
    if (db().langno == 1) {
        const QString surveylink = setting(QStringLiteral("survey"));
        rt::log(log_id, QStringLiteral("SwiftButton_Back_Click SurveyLink=") + surveylink);
        rt::kvstore& store = appstate::get().globalkvs;
        // The link itself is the key in the store, so each survey is offered once and a game with
        // a new link asks again.
        if (survey_link_allowed(surveylink) && !rt::read_bool(store.getdefault(surveylink, 0), false)) {
            auto h = rt::msgbox::show(QStringLiteral("Would you tell us how much you like this new game?"),
                                      QStringLiteral("Feedback"), QStringLiteral("Yes"), QStringLiteral("Cancel"),
                                      QStringLiteral("No"), {}, this);
            const int result = co_await h.wait(page_life());
            if (result == rt::dialog_host::positive) {
                startingsurvey = true;
                pagestack::get().open(QStringLiteral("SurveyActivity"), surveydata{surveylink});
            }
            // Stored after any answer, Cancel and No included, so that the question does not come
            // back. If storing fails, that is logged and the game still starts.
            try {
                store.put(surveylink, 1);
            } catch (const rt::error& e) {
                rt::log(log_id, QStringLiteral("survey offered, not stored: ") + e.message());
            }
        }
    }
    // When the survey opens, this page stays in place beneath it. Otherwise the page is closed
    // first and the game's own page is started by the name its record carried.
    if (!startingsurvey) {
        if (holderpanel)
            holderpanel->remove_view();
        if (activity)
            activity->finish();
        pagestack::get().startactivitywithstringname(gamepage);
    }
}

// Only the vertical offset matters to the bar, which uses it to follow the end of the content.
void gameresults::sv_scrollchanged(int, int offsety) { bottombar.scrolled(sv, offsety); }

}  // namespace qv
