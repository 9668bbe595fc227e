#include "training/trainingcenter.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <cmath>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/chart_view.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/word_breaks.h"
#include "training/tc_funcs.h"
#include "ui/button_colours.h"
#include "ui/labelsextra.h"
#include "ui/page_frame.h"
#include "ui/panelhelper.h"
#include "ui/score_chart.h"

namespace qv {

namespace {
constexpr int log_id = 14103;
constexpr qint64 hint_interval_ms = 600000;
constexpr int last_game_height = 360;
constexpr int last_games_read = 20;
constexpr float no_score = -1000.0f;
constexpr QRgb cyan = 0xFF00FFFF;
const QString user_exclude = QStringLiteral("USER_EXCLUDE");

const page_registrar<trainingcenter> registered(QStringLiteral("TrainingCenter"));

const rt::layout_bindings<trainingcenter> tcpro_views("tcpro",
                                                      {{"imgtopbg", &trainingcenter::imgtopbg},
                                                       {"imgtcbrain", &trainingcenter::imgtcbrain},
                                                       {"lbltctitle", &trainingcenter::lbltctitle},
                                                       {"lbltcintro", &trainingcenter::lbltcintro},
                                                       {"btnback", &trainingcenter::btnback},
                                                       {"pnlnextgame", &trainingcenter::pnlnextgame},
                                                       {"pnlshadow", &trainingcenter::pnlshadow},
                                                       {"lblnextgame", &trainingcenter::lblnextgame},
                                                       {"lblgametitle", &trainingcenter::lblgametitle},
                                                       {"pnlgameicon", &trainingcenter::pnlgameicon},
                                                       {"lblskill", &trainingcenter::lblskill},
                                                       {"lblscore", &trainingcenter::lblscore},
                                                       {"lblscoreval", &trainingcenter::lblscoreval},
                                                       {"lblcl", &trainingcenter::lblcl},
                                                       {"lblclval", &trainingcenter::lblclval},
                                                       {"lblp", &trainingcenter::lblp},
                                                       {"lblpval", &trainingcenter::lblpval},
                                                       {"pnlpercentilebg", &trainingcenter::pnlpercentilebg},
                                                       {"pnlpercentilefg", &trainingcenter::pnlpercentilefg},
                                                       {"scorehistorylabel", &trainingcenter::scorehistorylabel},
                                                       {"btnplay", &trainingcenter::btnplay},
                                                       {"btnskip", &trainingcenter::btnskip}});

const rt::layout_bindings<trainingcenter> history_views("tc_game_history",
                                                        {{"pnllastgame", &trainingcenter::pnllastgame},
                                                         {"pnllastgameshadow", &trainingcenter::pnllastgameshadow},
                                                         {"panellastgamedivider",
                                                          &trainingcenter::panellastgamedivider},
                                                         {"lbllastgame", &trainingcenter::lbllastgame},
                                                         {"lbllastgametitle", &trainingcenter::lbllastgametitle},
                                                         {"lbllastskill", &trainingcenter::lbllastskill},
                                                         {"pnllastgameicon", &trainingcenter::pnllastgameicon},
                                                         {"lbllastscore", &trainingcenter::lbllastscore},
                                                         {"lbllastscoreval", &trainingcenter::lbllastscoreval},
                                                         {"lbllastcl", &trainingcenter::lbllastcl},
                                                         {"lbllastclval", &trainingcenter::lbllastclval},
                                                         {"panelchartholder", &trainingcenter::panelchartholder}});

// ---- layout scripts of "tcpro" ----

void tcpro_general(rt::layout_script& s)
{
    rt::script_view card = s["pnlnextgame"];
    card.set_top(s.H() - 10 - card.height());
    s["pnlshadow"].set_top(card.top() + 2);
    s["pnlshadow"].set_left(card.left() + 2);
}

void tcpro_portrait(rt::layout_script& s)
{
    rt::script_view card = s["pnlnextgame"], top = s["imgtopbg"], brain = s["imgtcbrain"], intro = s["lbltcintro"];
    top.set_height(s.H() - (card.height() + 25));
    brain.set_left(0.53 * s.W() - brain.width() / 2);
    brain.set_top(top.height() * 0.4 - brain.height() / 2);
    intro.set_top(top.top() + top.height() - 5 - intro.height());
    intro.set_height(top.top() + top.height() - intro.top() - 10);
    if (top.height() < 150) {
        s["lbltctitle"].set_top(1);
        brain.set_width(0);
        brain.set_height(0);
    }
    s["lblclval"].set_width(card.width() - s["lblclval"].left() - 5);
}

void tcpro_landscape(rt::layout_script& s)
{
    rt::script_view play = s["btnplay"], skip = s["btnskip"], cl = s["lblcl"], card = s["pnlnextgame"],
                    shadow = s["pnlshadow"];
    play.set_top(cl.top() + cl.height() - play.height());
    skip.set_top(play.top() - 5 - skip.height());
    skip.set_left(play.left());
    card.set_height(cl.top() + cl.height() + 5);
    shadow.set_height(card.height());
    card.set_top(s.H() - 5 - card.height());
    shadow.set_top(s.H() - 4 - shadow.height());
    tcpro_portrait(s);
}

const rt::layout_script_registrar tcpro_general_script("tcpro", "", tcpro_general);
const rt::layout_script_registrar tcpro_portrait_script("tcpro", "320x568", tcpro_portrait);
const rt::layout_script_registrar tcpro_landscape_script("tcpro", "568x320", tcpro_landscape);
const rt::layout_script_registrar history_script("tc_game_history", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});

dbclass& db() { return appstate::get().db; }

// A catalogue picture name that names a file of the assets folder and nothing else.
bool plain_picture(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+\\.(png|jpg)$"));
    return plain.match(name).hasMatch();
}

void load_icon(rt::image_view* view, const QString& img)
{
    if (!view)
        return;
    if (!plain_picture(img))
        throw rt::error(QStringLiteral("no icon: ") + img);
    const QString dir = rt::folders::assets();
    QString file = img;
    // Pictures that carry a level digit have a mirrored twin for the right-to-left layout.
    if (globalvars::get().righttoleft && img.endsWith(QLatin1String(".png"))) {
        const QString mirrored = img.chopped(4) + QStringLiteral("_rtl.png");
        if (QFileInfo::exists(rt::files::combine(dir, mirrored)))
            file = mirrored;
    }
    view->set_content_mode(rt::image_view::mode::fit);
    if (!view->load(dir, file))
        throw rt::error(QStringLiteral("icon not loaded: ") + file);
}

// A caption ending in a colon reads right to left as a whole in the mirrored layout (the labels
// lay their text out left to right, which would put the colon on the wrong side).
QString caption(const QString& text)
{
    if (!globalvars::get().righttoleft)
        return text;
    return QChar(0x202B) + text + QChar(0x202C);
}

QString lang_number()
{
    const int n = db().langno;
    return QString::number(n >= 1 && n <= 13 ? n : 1);
}
}  // namespace

trainingcenter::trainingcenter() : page_module(QStringLiteral("trainingcenter"))
{
    def(QStringLiteral("btnplay_Click"), [this] { btnplay_click(); });
    def(QStringLiteral("btnskip_Click"), [this] { rt::start(btnskip_click()); });
    def(QStringLiteral("btntccont_Click"), [this](const QString& tag) { btntccont_click(tag); });
    def(QStringLiteral("StartFromScores"), [this] { startfromscores(); });
    def(QStringLiteral("continuebutton_Click"), [this] { continuebutton_click(); });
    def(QStringLiteral("scorehistorylabel_Click"), [this] { scorehistorylabel_click(); });
    for (const char* close :
         {"btnquit_Click", "btnback_Click", "pnlback_Click", "instructions_Click", "imageview1_Click"})
        def(QString::fromLatin1(close), [this] { btnquit_click(); });
    def(QStringLiteral("rb_finished"), [this](bool rated) { rb_finished(rated); });
    def(QStringLiteral("check_show_interstitial"),
        [] { appstate::get().globalkvstemp.put(QStringLiteral("returning"), 0); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    // The page object's "Globals" builds a new page: only the views are new; the proposal stays
    // for the run (globals()).
    def(QStringLiteral("Globals"), [this] { reset_views(); });
    globals();
}

trainingcenter& trainingcenter::get()
{
    static trainingcenter instance;
    return instance;
}

void trainingcenter::globals()
{
    reset_views();
    nextgame = howtodata{};
    firstt = false;
    lastlanguage = 0;
    lastgameindex = 0;
}

void trainingcenter::reset_views()
{
    page_module::globals();
    svtc = nullptr;
    pnltcholder = pnlnextgame = pnlshadow = pnlpercentilebg = pnlpercentilefg = nullptr;
    imgtopbg = imgtcbrain = pnlgameicon = pnllastgameicon = nullptr;
    lbltctitle = lbltcintro = lblnextgame = lblgametitle = lblskill = lblscore = lblscoreval = lblcl = lblclval =
        nullptr;
    lblp = lblpval = scorehistorylabel = nullptr;
    btnback = btnplay = btnskip = nullptr;
    pnllastgameholder = pnllastgame = pnllastgameshadow = panellastgamedivider = panelchartholder = nullptr;
    lbllastgame = lbllastgametitle = lbllastskill = lbllastscore = lbllastscoreval = lbllastcl = lbllastclval = nullptr;
    areachart1 = nullptr;
}

void trainingcenter::activity_create(bool first_time) { firstt = first_time; }

// ---- building ----

void trainingcenter::ar()
{
    if (!activity || !activitypanel)
        return;
    const int W = activity->getwidth(), H = activity->getheight();
    const int h = H - panelhelper::calc_ad_height(W, H);
    if (svtc)
        svtc->remove_view();
    pnllastgameholder = nullptr;
    areachart1 = nullptr;
    svtc = new rt::scroll_view;
    svtc->set_name(QStringLiteral("svtc"));
    activity->addview(svtc, 0, 0, W, h);
    pnltcholder = new rt::view;
    pnltcholder->set_name(QStringLiteral("pnltcholder"));
    svtc->panel()->add_view(pnltcholder, 0, 0, W, h);
    loadlayoutandsettext(pnltcholder);
    svtc->set_content_size(W, h);
    rt::start(loadnextgamedata());
    rt::start(show_last_game(h, W));
    const remoteconfigdata& cfg = globalvars::get().remotecfgdata;
    if (cfg.Review_Bugger_Location == QLatin1String("After_Game"))
        if (const auto& prompt = misc::get().links.rating_prompt)
            prompt(this, QStringLiteral("Quorvel"), int(db().lastssscore), cfg.RateThreshhold);
    firstt = false;
}

namespace {
// The card's texts in their theme's colours, each moved only as far as 4.5:1 on the card needs
// (the dark theme's grey read 3.29:1 on the dark card).
void readable_card_texts(rt::view* card)
{
    if (!card)
        return;
    for (rt::view* v : card->views_below())
        if (qobject_cast<rt::label*>(v) && !qobject_cast<rt::depth_button*>(v->parent_view()))
            v->set_text_color(
                panelhelper::readable_on(v->text_color(), panelhelper::ground_of(v), panelhelper::text_ratio));
}
}  // namespace

void trainingcenter::loadlayoutandsettext(rt::view* pnl)
{
    const bool rtl = globalvars::get().righttoleft, dark = globalvars::get().darkmode;
    rt::layout::load(pnl, QStringLiteral("tcpro"), this, tcpro_views.of(*this));
    if (rtl) {
        panelhelper::fliplayout(pnl, false);
        lblgametitle->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
        lblskill->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
        lblscore->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("LEFT"));
        lblscoreval->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
        lblcl->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("LEFT"));
        lblclval->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
        lblnextgame->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
        lblp->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
        lblpval->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("LEFT"));
    }
    dbclass& d = db();
    labelsextra& le = labelsextra::get();
    // A long title takes a second line, broken between words, before it shrinks.
    lbltctitle->set_lines(0);
    lbltctitle->set_whole_words(true);
    title_size_ = lbltctitle->text_size();
    le.autosizetextwithmax(lbltctitle, d.mtc, 40);
    panelhelper::applylabelshadow(lbltctitle, qRgba(69, 69, 69, 100));
    le.autosizetextwithmax(lbltcintro, d.mtcintro, 40);
    lbltcintro->set_text_alignment(QStringLiteral("BOTTOM"), QStringLiteral("CENTER"));
    btnplay->set_text(d.mplay);
    btnskip->set_text(d.mskip);
    lblnextgame->set_text(d.mnextgame);
    le.fitalltext(activitypanel);
    fit_band();
    pnlnextgame->set_color(dark ? qRgb(68, 68, 68) : qRgb(255, 255, 255));
    activity->setcolor(dark ? qRgb(0, 0, 0) : qRgb(204, 204, 204));
    if (dark) {
        panelhelper::applydefaultdarktheme(pnlnextgame, false);
        pnlnextgame->set_color(qRgb(68, 68, 68));
        pnl->set_color(qRgb(0, 0, 0));
        if (rt::view* parent = pnl->parent_view())
            parent->set_color(qRgb(0, 0, 0));
        activitypanel->set_color(qRgb(0, 0, 0));
    }
    // The card's buttons keep their designed captions, their faces darkened within their hues only
    // as far as the captions need to read as drawn.
    for (rt::depth_button* b : {btnskip.data(), btnplay.data()}) {
        const button_look look =
            readable_look(b->primary_color(), b->xlbl()->text_color(), panelhelper::least_text_ratio(b));
        b->xlbl()->set_text_color(look.caption);
        b->set_colors(look.face, panelhelper::color_darken(look.face, 30));
    }
    readable_card_texts(pnlnextgame);
}

namespace {
// The introduction is drawn no smaller than this (points; a point is a pixel); below it, it takes
// room upward.
constexpr double intro_floor = 12;
constexpr double gap = 6;
}  // namespace

void trainingcenter::fit_band()
{
    if (!lbltctitle || !lbltcintro || !imgtcbrain)
        return;
    // The title stands in the middle of the band, as far from either edge as from the nearer one
    // (the layout stretches it from one side on a wider window).
    if (imgtopbg && lbltctitle->horizontal_alignment() == QLatin1String("CENTER")) {
        const QRectF band = imgtopbg->frame(), t = lbltctitle->frame();
        const double side = std::max(0.0, std::min(t.left() - band.left(), band.right() - t.right()));
        if (band.width() > 2 * side)
            lbltctitle->set_frame_exact(QRectF(band.left() + side, t.top(), band.width() - 2 * side, t.height()));
    }
    // Where the picture stands in the title's way (landscape, mirrored or not): a centred title
    // stays in the middle of the band, over the picture and the introduction centred under it.
    QRectF brain = imgtcbrain->frame();
    const QRectF title = lbltctitle->frame();
    if (brain.width() > 0 && brain.intersects(title)) {
        if (lbltctitle->horizontal_alignment() == QLatin1String("CENTER"))
            clear_centred_title(title);
        else
            title_beside_picture(title);
        brain = imgtcbrain->frame();
    }
    take_a_second_line();
    // The introduction shrinks to its floor, then grows upward as far as under the title; the
    // picture moves up, then shrinks, to keep clear of it (and goes when under a third of its side).
    rt::label* l = lbltcintro;
    l->set_minimum_scale(std::min(1.0, intro_floor / l->text_size()));
    const QFontMetricsF fm(rt::fonts::make(l->font_family(), intro_floor, l->bold(), l->italic()));
    const double need =
        fm.boundingRect(QRectF(0, 0, l->width(), 1e6), int(Qt::TextWordWrap), l->laid_out_text()).height() + 2;
    if (need <= l->height()) {
        // Drawn smaller than its size under empty room (up to under the title, or the picture
        // where it stands over the text's column), the text takes that room: larger, on more lines.
        double highest = lbltctitle->bottom() + gap;
        if (imgtcbrain->is_visible() && brain.width() > 0 && brain.right() > l->left() && brain.left() < l->right() &&
            brain.top() < l->top())
            highest = std::max(highest, brain.bottom() + gap);
        if (highest < l->top() && l->drawn_text_size() < l->text_size())
            l->set_frame_exact(QRectF(l->left(), highest, l->width(), l->bottom() - highest));
        return;
    }
    const double bottom = l->bottom();
    const double top = std::max(lbltctitle->bottom(), bottom - std::ceil(need));
    l->set_frame_exact(QRectF(l->left(), top, l->width(), bottom - top));
    if (brain.width() <= 0 || brain.bottom() + gap <= top || brain.right() <= l->left() || brain.left() >= l->right())
        return;
    // Up as far as the band's top allows, then smaller.
    const double cy = std::max(brain.height() / 2, brain.center().y() - (brain.bottom() + gap - top));
    const double side = std::min(brain.width(), 2 * std::min(cy, top - gap - cy));
    if (side < brain.width() / 3)
        imgtcbrain->set_frame_exact(QRectF(brain.center(), QSizeF(0, 0)));
    else
        imgtcbrain->set_frame_exact(QRectF(brain.center().x() - side / 2, cy - side / 2, side, side));
}

void trainingcenter::clear_centred_title(const QRectF& title)
{
    // It gives up the same width on both sides to clear the picture where its text keeps four
    // fifths of its size so; else the picture goes under it, or, without room there, goes (beside
    // it, the title stood off the middle, next to the Back button).
    const double across = lbltctitle->drawn_text_size();
    const QRectF brain = imgtcbrain->frame();
    const double middle = title.center().x();
    const double half = brain.center().x() >= middle ? brain.left() - gap - middle : middle - brain.right() - gap;
    if (half > 0) {
        lbltctitle->set_frame_exact(QRectF(middle - half, title.top(), 2 * half, title.height()));
        if (lbltctitle->drawn_text_size() >= across * 4 / 5)
            return;
        lbltctitle->set_frame_exact(title);
    }
    if (!picture_under(title))
        imgtcbrain->set_frame_exact(QRectF(brain.center(), QSizeF(0, 0)));
}

void trainingcenter::title_beside_picture(const QRectF& title)
{
    // The title ends before the picture; markedly smaller so than across the band (a smaller
    // window without the picture drew it larger), the picture goes under the title instead.
    const double across = lbltctitle->drawn_text_size();
    const QRectF brain = imgtcbrain->frame();
    const QRectF beside =
        brain.center().x() >= title.center().x()
            ? QRectF(title.left(), title.top(), brain.left() - gap - title.left(), title.height())
            : QRectF(brain.right() + gap, title.top(), title.right() - brain.right() - gap, title.height());
    lbltctitle->set_frame_exact(beside);
    if (lbltctitle->drawn_text_size() < across * 4 / 5 && picture_under(title))
        lbltctitle->set_frame_exact(title);
}

bool trainingcenter::picture_under(const QRectF& title)
{
    // Between the title and the introduction's text, as large as that room holds down to a third
    // of its side, on the same centre line.
    rt::label* l = lbltcintro;
    const QFontMetricsF fm(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic()));
    const double text_top =
        l->bottom() -
        fm.boundingRect(QRectF(0, 0, l->width(), 1e6), int(Qt::TextWordWrap), l->laid_out_text()).height();
    const QRectF brain = imgtcbrain->frame();
    const double top = title.bottom() + gap;
    const double side = std::min(brain.width(), std::floor(text_top - gap - top));
    if (side < brain.width() / 3)
        return false;
    imgtcbrain->set_frame_exact(QRectF(brain.center().x() - side / 2, top, side, side));
    return true;
}

void trainingcenter::take_a_second_line()
{
    // A title drawn smaller than its designed size and than a line of its box's height holds (its
    // width made it shrink) grows downward, as far as two lines at that size need, above the
    // introduction's text and clear of the picture: on two lines it keeps its size.
    rt::label* t = lbltctitle;
    const QRectF title = t->frame();
    const double drawn = t->drawn_text_size();
    double line_size = title_size_ > 0 ? std::min(title_size_, t->text_size()) : t->text_size();
    while (line_size > drawn &&
           QFontMetricsF(rt::fonts::make(t->font_family(), line_size, t->bold(), t->italic())).height() >
               title.height())
        line_size -= 0.5;
    if (drawn >= line_size)
        return;
    const QFontMetricsF fm(rt::fonts::make(t->font_family(), line_size, t->bold(), t->italic()));
    const double two_lines = std::ceil(2 * fm.height() + fm.leading());
    rt::label* l = lbltcintro;
    const QFontMetricsF intro(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic()));
    const double intro_top =
        l->bottom() -
        intro.boundingRect(QRectF(0, 0, l->width(), 1e6), int(Qt::TextWordWrap), l->laid_out_text()).height();
    double bottom = std::min(title.top() + two_lines, intro_top - gap);
    const QRectF brain = imgtcbrain->frame();
    if (imgtcbrain->is_visible() && brain.width() > 0 && brain.right() > title.left() && brain.left() < title.right() &&
        brain.top() >= title.bottom())
        bottom = std::min(bottom, brain.top() - gap);
    if (bottom <= title.bottom())
        return;
    t->set_frame_exact(QRectF(title.left(), title.top(), title.width(), bottom - title.top()));
    if (t->drawn_text_size() <= drawn) {
        t->set_frame_exact(title);
        return;
    }
    // Two lines hold the words whole a little smaller, rather than a word broken at its marks; not
    // at the one-line size or below, which the second line was taken to improve on, nor much
    // smaller than the broken word (rt::whole_words_worth). Where they cannot, the words whole on
    // one line come before a word broken on two, within the same measure.
    if (t->shown_text() == t->unmarked_text())
        return;
    const double broken = t->text_size(), broken_drawn = t->drawn_text_size();
    for (double size = std::floor(broken_drawn * 2) / 2 - 0.5;
         size > drawn && rt::whole_words_worth(size, broken_drawn); size -= 0.5) {
        t->set_text_size(size);
        if (t->drawn_text_size() == size && t->shown_text() == t->unmarked_text())
            return;
    }
    t->set_text_size(broken);
    const QFontMetricsF one(rt::fonts::make(t->font_family(), drawn, t->bold(), t->italic()));
    if (rt::whole_words_worth(drawn, broken_drawn) && one.horizontalAdvance(t->unmarked_text()) <= title.width() + 0.01)
        t->set_frame_exact(title);
}

// ---- the proposal ----

QCoro::Task<void> trainingcenter::loadnextgamedata()
{
    dbclass& d = db();
    tc_funcs& tc = tc_funcs::get();
    // A run without a proposal (the last request failed) asks again.
    if (firstt || lastlanguage != d.langno || !nextgame.IsInitialized) {
        lastlanguage = d.langno;
        nextgame = tc.getnexttcgame(false);
    } else {
        const QString today = nextgame.TopScore + QStringLiteral("TODAY");
        if (!d.bestscores.is_initialized() || !d.bestscores.get(today).isNull())
            nextgame = tc.getnexttcgame(false);
    }
    if (!nextgame.IsInitialized || !fill_card()) {
        if (activity)
            activity->finish();
        co_return;
    }
    if (scorehistorylabel && scorehistorylabel->is_visible())
        co_await run_hint();
}

bool trainingcenter::fill_card()
{
    if (!pnlnextgame)
        return false;
    dbclass& d = db();
    misc& m = misc::get();
    labelsextra& le = labelsextra::get();
    try {
        // A long name takes a second line, broken between words, rather than being cut.
        lblgametitle->set_whole_words(true);
        le.autosizetextwithmax(lblgametitle, nextgame.GameTitle, 25);
        load_icon(pnlgameicon, nextgame.Icon);
        lblskill->set_text(nextgame.Area);
        lblnextgame->set_text(d.mnextgame);
        if (!d.bestscores.is_initialized())
            d.get_score_data();
        const bool played = d.bestscores.containskey(nextgame.TopScore);
        float ss = no_score;
        QString norms_unread;
        if (played) {
            lblscore->set_text(caption(d.murbestscore));
            lblcl->set_text(caption(d.mclassification));
            try {
                ss = m.calc_standard_score(nextgame.TopScore, QStringLiteral("%"),
                                           float(rt::read_double(d.bestscores.get(nextgame.TopScore))));
            } catch (const norms_read_error& e) {
                rt::log(log_id, QStringLiteral("Training Center card: ") + e.message(), 0xFFFF0000);
                norms_unread = misc::norms_not_read_text();
            }
            if (ss > no_score) {
                lblscoreval->set_text(misc::standard_score_text(ss, m.round2xp(std::trunc(ss), 1)));
                le.autosizetextwithmax(lblclval, m.classify_standard_score(ss), 14);
                const float p = m.calc_percentile(ss);
                lblp->set_text(d.mpercentile2);
                lblpval->set_text(m.round2xp(std::trunc(p), 2) + QStringLiteral(" %"));
                pnlpercentilefg->set_width(pnlpercentilebg->width() * p / 100);
                if (globalvars::get().righttoleft)
                    pnlpercentilefg->set_left(pnlpercentilebg->left() + pnlpercentilebg->width() -
                                              pnlpercentilefg->width());
            } else {
                scorehistorylabel->set_visible(false);
            }
        }
        if (!played || ss < -999) {
            for (rt::label* l : {lblscore.data(), lblcl.data(), lblscoreval.data(), lblclval.data()})
                l->set_text(QString());
            for (rt::view* v : {static_cast<rt::view*>(scorehistorylabel.data()), static_cast<rt::view*>(lblp.data()),
                                static_cast<rt::view*>(lblpval.data()), pnlpercentilefg.data(), pnlpercentilebg.data()})
                v->set_visible(false);
            // A game never played says so instead of leaving the card's middle empty.
            // It takes its row's whole width: the value beside it is empty.
            // It starts at the card's edge, under the picture, as the name's column does: from the
            // right in the mirrored card (its caption's alignment put it in the card's middle).
            // Norms that could not be read say so in the same place.
            if (!played || !norms_unread.isEmpty()) {
                lblscore->set_text(played ? norms_unread : d.mnotytplayed);
                lblscore->set_frame_exact(lblscore->frame().united(lblscoreval->frame()));
                if (played) {
                    lblscore->set_multiline(true);
                    lblscore->set_shrink_to_fit(true);
                }
                if (globalvars::get().righttoleft)
                    lblscore->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
            }
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Training Center card: ") + e.message(), 0xFFFF0000);
        return false;
    }
    return true;
}

QCoro::Task<void> trainingcenter::run_hint()
{
    appstate& s = appstate::get();
    const QString key = db().uniqueid + QStringLiteral("tclastclickreminder");
    const qint64 elapsed = rt::clock::now() - rt::read_long(s.globalkvs.getdefault(key, 0));
    if (elapsed <= hint_interval_ms) {
        scorehistorylabel->set_alpha(0.1);
        scorehistorylabel->set_text(QString());
        co_return;
    }
    scorehistorylabel->set_color(panelhelper::getcolorbackground());
    labelsextra::get().autosizetext(scorehistorylabel, db().mtapforscorehistory);
    const rt::lifetime& life = page_life();
    co_await rt::sleep(life, 600);
    if (scorehistorylabel)
        scorehistorylabel->set_alpha_animated(3000, 0.1);
    co_await rt::sleep(life, 3000);
    if (scorehistorylabel)
        scorehistorylabel->set_text(QString());
    s.globalkvs.put(key, rt::clock::now());
}

// ---- actions ----

QCoro::Task<void> trainingcenter::btnskip_click()
{
    dbclass& d = db();
    const int answer =
        co_await rt::msgbox::show(d.translate(QStringLiteral("You have chosen to skip playing this game. Would you "
                                                             "also like to exclude it from the Training Center in "
                                                             "the future?")),
                                  d.translate(QStringLiteral("Question")), d.translate(QStringLiteral("Yes")),
                                  QString(), d.translate(QStringLiteral("No")), {}, nullptr, nullptr,
                                  rt::dialog_host::negative)  // Enter keeps the game
            .wait(page_life());
    if (answer == rt::dialog_host::positive && nextgame.IsInitialized)
        exclude(nextgame.TopScore);
    if (!activity)
        co_return;
    activity->removeallviews();
    firstt = true;
    activity_resume();
}

void trainingcenter::exclude(const QString& game)
{
    misc& m = misc::get();
    rt::list list;
    try {
        list = m.data_list_restore(user_exclude);
    } catch (const rt::files::read_error& e) {
        // The earlier exclusions could not be read: they are not written over with this one alone.
        m.tell_not_kept(unkept::exclusion, e);
        return;
    }
    list.add(game);
    m.data_list_persist(list, user_exclude, unkept::exclusion);
}

void trainingcenter::btntccont_click(const QString&)
{
    if (!nextgame.IsInitialized)
        return;
    db().set_last_played(rt::to_text(nextgame.PlayActivity));
    if (!pagestack::get().open(QStringLiteral("HowTo2"), nextgame))
        rt::log(log_id, QStringLiteral("no how-to page"));
}

void trainingcenter::continuebutton_click()
{
    btntccont_click(QString());
    if (activity)
        activity->finish();
}

void trainingcenter::scorehistorylabel_click()
{
    if (!nextgame.IsInitialized || !activity)
        return;
    topscoresdata record;
    record.htmlcodevar = misc::get().ts_html(nextgame.TopScore, activity->getheight(), activity->getwidth(), false);
    record.gamepropertiesmap = db().get_game_settings(nextgame.TopScore);
    record.callingmodule = this;
    if (!pagestack::get().open(QStringLiteral("TopScoresActivity"), record))
        rt::log(log_id, QStringLiteral("no score-history page"));
}

void trainingcenter::btnquit_click()
{
    if (activity)
        activity->finish();
}

// ---- last game ----

bool trainingcenter::load_last_games()
{
    dbclass& d = db();
    try {
        d.lastplayedfortclist = dbutils2::get().executelistofmaps(
            d.sql1,
            QStringLiteral("SELECT GAME, SCORE1, GAMEDATE FROM SCORES WHERE UNIQUEID=? AND GAME<>'MEMORYSPAN' "
                           "AND CAST(SCORE1 AS REAL)>-1000 ORDER BY GAMEDATE DESC"),
            {d.uniqueid}, last_games_read);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("last games: ") + e.message());
        d.lastplayedfortclist.clear();
    }
    lastgameindex = 0;
    return !d.lastplayedfortclist.isEmpty();
}

QCoro::Task<void> trainingcenter::show_last_game(double top, double width)
{
    // Below the first screen: built after the page has shown.
    const rt::lifetime& life = page_life();
    co_await rt::sleep(life, 0);
    if (!svtc || !load_last_games())
        co_return;
    add_last_game_panel(top, width);
    svtc->set_content_size(width, top + last_game_height);
}

void trainingcenter::add_last_game_panel(double top, double width)
{
    pnllastgameholder = new rt::view;
    pnllastgameholder->set_name(QStringLiteral("pnllastgameholder"));
    svtc->panel()->add_view(pnllastgameholder, 0, top, width, last_game_height);
    try {
        rt::layout::load(pnllastgameholder, QStringLiteral("tc_game_history"), this, history_views.of(*this));
        if (globalvars::get().righttoleft) {
            panelhelper::fliplayout(pnllastgameholder, false);
            for (rt::label* l : {lbllastgame.data(), lbllastgametitle.data(), lbllastskill.data(),
                                 lbllastscoreval.data(), lbllastclval.data()})
                l->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
        }
        if (globalvars::get().darkmode) {
            panelhelper::applydefaultdarktheme(pnllastgame, false);
            pnllastgame->set_color(qRgb(68, 68, 68));
        }
        readable_card_texts(pnllastgame);
        loadcurrentlastgametoui();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("last game: ") + e.message());
        pnllastgameholder->set_visible(false);
    }
}

void trainingcenter::loadcurrentlastgametoui()
{
    dbclass& d = db();
    misc& m = misc::get();
    if (lastgameindex < 0 || lastgameindex >= d.lastplayedfortclist.size())
        throw rt::out_of_range_error(QStringLiteral("no last game"));
    const rowmap& row = d.lastplayedfortclist.at(lastgameindex);
    const QString game = rt::to_text(row.value(QStringLiteral("game")));
    const auto gd = d.getgamedatabytopscorestring(game);
    if (!gd)
        throw rt::error(QStringLiteral("no catalogue row for ") + game);
    orderedmap scores = orderedmap::make();
    QString norms_unread;
    try {
        scores = m.calc_all_scores(game, QStringLiteral("%"), rt::read_double(row.value(QStringLiteral("score1"))));
    } catch (const norms_read_error& e) {
        rt::log(log_id, QStringLiteral("last game: ") + e.message(), 0xFFFF0000);
        norms_unread = misc::norms_not_read_text();
    }
    const QString n = lang_number();
    lbllastgame->set_text(d.translate(QStringLiteral("Last Game")));
    lbllastgametitle->set_text(rt::to_text(gd->value(QStringLiteral("lang") + n)));
    lbllastskill->set_text(rt::to_text(gd->value(QStringLiteral("area") + n)));
    load_icon(pnllastgameicon, rt::to_text(gd->value(QStringLiteral("img"))));
    lbllastscore->set_text(d.translate(QStringLiteral("Standard Score")));
    lbllastcl->set_text(caption(d.mclassification));
    const float ss = norms_unread.isEmpty() ? float(rt::read_double(scores.get(QStringLiteral("ss")))) : no_score;
    const bool scored = ss > no_score;
    // Without a standard score (no norms, comparison scores off) there is nothing to chart; norms
    // that could not be read say so where the classification stands.
    lbllastscoreval->set_text(scored ? misc::standard_score_text(ss, m.round2xp(std::trunc(ss), 1)) : QString());
    lbllastclval->set_text(scored ? rt::to_text(scores.get(QStringLiteral("classification"))) : norms_unread);
    if (!norms_unread.isEmpty()) {
        lbllastclval->set_multiline(true);
        lbllastclval->set_shrink_to_fit(true);
        return;
    }
    const rowlist history = d.get_game_score_history(game);
    rt::log(log_id, QStringLiteral("Game: ") + game + QStringLiteral(", Historical Score Count: ") +
                        QString::number(history.size()));
    if (!scored)
        return;
    const int w = int(panelchartholder->width()), h = int(panelchartholder->height());
    rt::view* chart = createareachart(QString(), d.translate(QStringLiteral("Score History")),
                                      d.translate(QStringLiteral("Standard Score")), QString(), QString(),
                                      getstandardscoreslist(history), w, h, cyan);
    panelchartholder->add_view(chart, 0, 0, w, h);
}

rt::view* trainingcenter::createareachart(const QString& title, const QString& subtitle, const QString& yaxis,
                                          const QString& xaxis, const QString& linename, const rt::list& values,
                                          int width, int height, QRgb linecolor)
{
    return score_chart::create(this, areachart1, title, subtitle, yaxis, xaxis, linename, values, width, height,
                               linecolor);
}

namespace {
rt::list scores_of(const rowlist& history, const QString& key)
{
    rt::list out = rt::list::make();
    for (const rowmap& r : history) {
        const auto scores = r.value(QStringLiteral("standard_scores")).value<std::shared_ptr<orderedmap>>();
        out.add(scores ? scores->get(key) : QVariant());
    }
    return out;
}
}  // namespace

rt::list trainingcenter::getstandardscoreslist(const rowlist& history)
{
    return scores_of(history, QStringLiteral("ss"));
}

rt::list trainingcenter::getpercentilescoreslist(const rowlist& history)
{
    return scores_of(history, QStringLiteral("percentile"));
}

}  // namespace qv
