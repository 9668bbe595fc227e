/*
 * Shows a game's introduction before play: its title and picture in a coloured band, the how-to
 * and skills texts in a scroll view below, and a bottom bar with Help and Play. take_input()
 * stores the record, and activity_create() has show_howto() build everything from it. That method
 * loads the catalogue row, then the layouts, then texts and colours, and only then measures: text
 * sizes, label heights, picture, content height. Each of these steps reads what the one before has
 * set, so their order matters. The scripts at the end give the first positions, which the
 * measuring steps then correct.
 */
#include "games_list/howto2.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <optional>

#include "data/appstate.h"
#include "games_list/game_assets.h"
#include "games_list/gameresults.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/scroll_view.h"
#include "ui/button_colours.h"
#include "ui/imageextras.h"
#include "ui/misc_theme.h"
#include "ui/page_frame.h"
#include "ui/panelhelper.h"
#include "ui/sizetofit.h"

namespace qv {

namespace {
constexpr int log_id = 7030;
// Kept free below the holder: show_howto() gives the holder the page's height less this and puts
// the button bar in the rest.
constexpr int bottom_bar_height = 80;
const page_registrar<howto2> registered(QStringLiteral("HowTo2"));

// Each table ties view names of a layout to members of the page. The members are filled by the
// load, so code that uses them has to come after it.
const rt::layout_bindings<howto2> howto2_views("howto2", {{"pnltop", &howto2::pnltop},
                                                          {"backswiftbutton", &howto2::backswiftbutton},
                                                          {"lblgametitle", &howto2::lblgametitle},
                                                          {"imggame", &howto2::imggame},
                                                          {"linetopdivider", &howto2::linetopdivider},
                                                          {"scrollview1", &howto2::scrollview1},
                                                          {"pnlbottom", &howto2::pnlbottom},
                                                          {"pnli", &howto2::pnli},
                                                          {"imghowto", &howto2::imghowto}});
const rt::layout_bindings<howto2> bottom_views("howtobottombuttons",
                                               {{"bottombuttonspanel", &howto2::bottombuttonspanel},
                                                {"swiftbutton_help", &howto2::swiftbutton_help},
                                                {"swiftbutton_play", &howto2::swiftbutton_play},
                                                {"dividerpanelbottom", &howto2::dividerpanelbottom}});
const rt::layout_bindings<howto2> detail_views("howto_detail", {{"lblhowtotitle", &howto2::lblhowtotitle},
                                                                {"lblhowtotext", &howto2::lblhowtotext},
                                                                {"lblgoaltitle", &howto2::lblgoaltitle},
                                                                {"lblgoaltext", &howto2::lblgoaltext},
                                                                {"dividerpanel", &howto2::dividerpanel}});
// The same members as in detail_views: show_howto() loads just one of the two layouts, and the
// code after it need not know which.
const rt::layout_bindings<howto2> detail_landscape_views("howto_detail_landscape",
                                                         {{"lblhowtotitle", &howto2::lblhowtotitle},
                                                          {"lblhowtotext", &howto2::lblhowtotext},
                                                          {"lblgoaltitle", &howto2::lblgoaltitle},
                                                          {"lblgoaltext", &howto2::lblgoaltext},
                                                          {"dividerpanel", &howto2::dividerpanel}});
}  // namespace

namespace {
// A caption wider than the room of its round face at a comfortable size widens the face into a
// capsule of the same height, the pair to one width, each keeping its outer edge: a long word
// ("Spielen", "Помощь") reads as large as the short ones rather than shrinking to fit a circle.
void widen_for_captions(rt::depth_button* help, rt::depth_button* play)
{
    // An upper limit for the measuring only: a caption already set smaller is measured at its own
    // size.
    constexpr double comfortable = 14;
    const double h = help->height();
    // Shared by both turns of the loop, so the second button starts from what the first needed and
    // the result suits both.
    double width = h;
    for (const rt::depth_button* b : {help, play}) {
        const rt::label* l = b->xlbl();
        const QFontMetricsF fm(
            rt::fonts::make(l->font_family(), std::min(comfortable, l->text_size()), l->bold(), l->italic()));
        const double need = fm.horizontalAdvance(l->text());
        // Grows point by point because the room inside a rounded face depends on its width too. It
        // stops once width reaches 3 times the height, even if the caption is still wider.
        while (width < 3 * h && rt::text_room(QRectF(0, 0, width, h), b->radius(), fm.height()).width() < need)
            width += 1;
    }
    // Both captions fit the round faces, or there is no parent to tell the sides by: the frames
    // stay as they are.
    if (width <= h || !help->parent_view())
        return;
    const double middle = help->parent_view()->width() / 2;
    for (rt::depth_button* b : {help, play}) {
        // In a parent 400 wide, a button from 10 to 70 has its centre left of 200 and keeps its
        // left edge. One from 330 to 390 keeps its right edge: at a width of 90 it starts at 300.
        const double left = b->frame().center().x() < middle ? b->left() : b->right() - width;
        b->set_frame(left, b->top(), width, b->height());
    }
}
}  // namespace

// Registers the page's subs by name. The Help button and the how-to picture lead to one handler,
// and so do Play and "lblnext", so a change to either action reaches both ways in.
howto2::howto2() : page_module(QStringLiteral("howto2"))
{
    def(QStringLiteral("Show_HowTo"), [this](const howtodata& info) { show_howto(info); });
    def(QStringLiteral("backswiftbutton_Click"), [this] { backswiftbutton_click(); });
    def(QStringLiteral("swiftbutton_help_Click"), [this] { imghowto_click(); });
    def(QStringLiteral("imghowto_Click"), [this] { imghowto_click(); });
    def(QStringLiteral("swiftbutton_play_Click"), [this] { lblnext_click(); });
    def(QStringLiteral("lblnext_Click"), [this] { lblnext_click(); });
    def(QStringLiteral("scrollview1_ScrollChanged"), [this](int x, int y) { scrollview1_scrollchanged(x, y); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    page_frame::def_native_ad_subs(*this);
    globals();
}

howto2& howto2::get()
{
    static howto2 instance;
    return instance;
}

void howto2::globals()
{
    page_module::globals();
    // These colours and the picture name are also the fallback for a catalogue row that cannot be
    // read, as loadgamedata() then leaves them alone.
    topbgcolor = qRgb(214, 83, 75);
    bottomlabelcolor = qRgb(244, 204, 19);
    nextbuttoncolor = qRgb(244, 204, 19);
    game = QStringLiteral("dividedattentioni");
    wideimage = true;
    squareimage = false;
    landscape = false;
    picture_scale = 1;
    // show_howto() takes a holder or button panel that is still set for one to be removed, so the
    // views of an earlier opening must be forgotten here.
    holderpanel = pnltop = linetopdivider = dividerpanel = dividerpanelbottom = pnlbottom = pnli = nullptr;
    bottombuttonspanel = nullptr;
    backswiftbutton = swiftbutton_help = swiftbutton_play = nullptr;
    lblgametitle = lblhowtotitle = lblhowtotext = lblgoaltitle = lblgoaltext = imghowto = nullptr;
    imggame = nullptr;
    scrollview1 = nullptr;
    bottombar.reset();
}

void howto2::activity_create(bool)
{
    // With no run counted yet the page closes itself before it builds anything.
    if (globalvars::get().runcount == 0) {
        if (activity)
            activity->finish();
        return;
    }
    show_howto(howtoinfo);
    // Mirrors the finished layout, so it has to follow show_howto(), which creates both panels.
    if (globalvars::get().righttoleft) {
        panelhelper::fliplayout(holderpanel, false);
        panelhelper::fliplayout(bottombuttonspanel, false);
    }
    appstate::get().db.translatepanel(bottombuttonspanel);
    // The translated captions of the pair are drawn at one size.
    if (swiftbutton_help && swiftbutton_play) {
        // Measures the captions, so it comes after their translation, and picks the edge to keep
        // from where each button stands after the mirroring. The common text size comes last,
        // since it depends on the widened faces.
        widen_for_captions(swiftbutton_help, swiftbutton_play);
        rt::label::draw_at_one_size({swiftbutton_help->xlbl(), swiftbutton_play->xlbl()});
    }
}

void howto2::activity_resume()
{
    // Going back from the results page passes over this page to the list.
    if (pagestack::get().lastactivityname == gameresults::get().module_name() && activity)
        activity->finish();
}

bool howto2::take_input(const page_input& input) { return input.take(howtoinfo); }

void howto2::clear_input() { take_input(page_input(howtodata{})); }

// Null until the layout is loaded; the callers in this file run after the load in show_howto().
rt::view* howto2::innerpanel() const { return scrollview1 ? scrollview1->panel() : nullptr; }

// ---- building ----

void howto2::show_howto(const howtodata& info)
{
    if (!activity || !activitypanel)
        return;
    const int W = activity->getwidth(), H = activity->getheight();
    instructionfile = info.InstructionFile;
    // A repeated call replaces the views of the one before instead of stacking new ones over them.
    if (holderpanel)
        holderpanel->remove_view();
    holderpanel = new rt::view;
    holderpanel->set_name(QStringLiteral("holderpanel"));
    activitypanel->add_view(holderpanel, 0, 0, W, H - bottom_bar_height);
    // The button panel was loaded into its own bar view, so it is the parent that has to go;
    // removing only the panel would leave an empty bar behind.
    if (bottombuttonspanel)
        if (rt::view* earlier = bottombuttonspanel->parent_view())
            earlier->remove_view();
    auto* bottom = new rt::view;
    bottom->set_name(QStringLiteral("bottombar"));
    activitypanel->add_view(bottom, 0, H - bottom_bar_height, W, bottom_bar_height);
    rt::layout::load(bottom, QStringLiteral("howtobottombuttons"), this, bottom_views.of(*this));
    holderpanel->set_color(panelhelper::getcolorbackground());

    // loadgamedata() looks up the game by the stored record and writes the colours back into it,
    // so the record is stored first. The colours are then ready when the band and the titles are
    // painted below.
    howtoinfo = info;
    loadgamedata();
    rt::layout::load(holderpanel, QStringLiteral("howto2"), this, howto2_views.of(*this));
    rt::view* inner = innerpanel();
    scrollview1->set_content_size(W, scrollview1->height());
    scrollview1->set_width(W);
    // Decided by the shape of the scroll view, not of the screen: at a width of 400 a height of
    // 270 is below 280 and gives two columns, 290 gives stacked texts. setlabelheights() and the
    // divider below follow the same flag.
    landscape = scrollview1->height() < 0.7 * scrollview1->width();
    if (landscape) {
        rt::log(log_id, QStringLiteral("--------->howto_detail_landscape ScrollView1.Height=") +
                            QString::number(scrollview1->height()) + QStringLiteral(", ScrollView1.Width=") +
                            QString::number(scrollview1->width()));
        rt::layout::load(inner, QStringLiteral("howto_detail_landscape"), this, detail_landscape_views.of(*this));
    } else {
        rt::log(log_id, QStringLiteral("--------->howto_detail"));
        rt::layout::load(inner, QStringLiteral("howto_detail"), this, detail_views.of(*this));
    }
    setcontentbottom();

    const QRgb shadow = panelhelper::getcolorshadow();
    for (rt::label* l : {lblgametitle.data(), lblhowtotitle.data(), lblgoaltitle.data()})
        l->set_shadow(shadow, 1, 1, 0.5);
    pnltop->set_color(topbgcolor);
    lblhowtotitle->set_text_color(bottomlabelcolor);
    lblgoaltitle->set_text_color(bottomlabelcolor);
    // Colour 0 has no opacity, so what lies behind the picture shows around it.
    imggame->set_color(0);
    linetopdivider->set_color(panelhelper::color_darken(nextbuttoncolor, 20));
    imggame->set_left(W - imggame->width());

    // The texts must be in place before checksettextsize() fits them, and their sizes fitted
    // before normalizetext() treats the labels as groups.
    load_texts(info);
    colour_views();
    checksettextsize();
    checkhelp();
    misc_theme::normalizetext({lblhowtotext, lblgoaltext});
    misc_theme::normalizetext({lblgametitle, lblhowtotitle, lblgoaltitle});
    if (globalvars::get().darkmode) {
        panelhelper::applydefaultdarktheme(inner, true);
        panelhelper::applydefaultdarktheme(bottombuttonspanel, true);
    }
    const QRgb background = panelhelper::getcolorbackground();
    // Set after the dark theme, which works on the same inner panel, so that the page's own
    // background has the last word.
    holderpanel->set_color(background);
    activity->setcolor(background);
    scrollview1->set_color(background);
    inner->set_color(background);
    // The theme's text colour is made for its own panel colour: on this page's it is made to read.
    for (rt::label* l : {lblhowtotext.data(), lblgoaltext.data()})
        l->set_text_color(panelhelper::readable_on(l->text_color(), background, panelhelper::text_ratio));
    // Last changes of the texts' heights; only then can setcontentbottom() below find where the
    // content really ends.
    setlabelheights();
    show_picture();
    setcontentbottom();
    scrollview1->set_width(W);
    dividerpanel->set_color(panelhelper::color_darken(nextbuttoncolor, 30));
    // Between two columns the divider is a vertical line, so it follows the content's height,
    // which setcontentbottom() has just set. In the stacked layout it keeps its height.
    if (landscape)
        dividerpanel->set_height(scrollview1->content_height() - 15);
    // The bar is told of an overflow only when there is something to scroll to; content that just
    // fits leaves it as it is.
    if (scrollview1->content_height() > scrollview1->height()) {
        bottombar.overflowing(bottombuttonspanel, dividerpanelbottom, panelhelper::getcolortext(), scrollview1->color(),
                              15, W, 5);
    }
}

namespace {
// A Japanese or Chinese sentence's last three letters stay with its closing stop (word joiners
// between them), so that a line never holds one letter and the stop alone ("リ。").
QString with_whole_sentence_ends(const QString& text)
{
    static const QString stops = QStringLiteral("\u3002\uFF01\uFF1F");
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        // Before the two letters that precede a stop.
        for (qsizetype k = 1; k <= 2; ++k) {
            // In "ABC" and a stop, i = 0 finds the stop with k = 2 and i = 1 finds it with k = 1,
            // so a joiner follows A and B. Nothing follows C, and all three characters must be
            // letters or digits, so a shorter ending gets fewer joiners.
            const qsizetype stop = i + k + 1;
            if (stop < text.size() && stops.contains(text.at(stop)) && text.at(i).isLetterOrNumber() &&
                text.at(i + 1).isLetterOrNumber() && text.at(i + k).isLetterOrNumber())
                out += QChar(0x2060);
        }
    }
    return out;
}
}  // namespace

void howto2::load_texts(const howtodata& info)
{
    dbclass& db = appstate::get().db;
    lblgametitle->set_text(info.GameTitle);
    lblgametitle->set_whole_words(true);
    lblhowtotitle->set_text(db.translate(QStringLiteral("How To")));
    lblgoaltitle->set_text(db.translate(QStringLiteral("Skills")));
    lblgoaltext->set_text(with_whole_sentence_ends(info.Goal));
    lblhowtotext->set_text(with_whole_sentence_ends(info.HowToText));
}

void howto2::colour_views()
{
    // White on a dark band and dark grey on a light one, since the band's colour differs from game
    // to game.
    const QRgb c = panelhelper::iscolordark(howtoinfo.BackgroundColor) ? 0xFFFFFFFF : qRgb(68, 68, 68);
    backswiftbutton->xlbl()->set_text_color(c);
    lblgametitle->set_text_color(c);
    show_readable(*swiftbutton_help, bottomlabelcolor);
    show_readable(*swiftbutton_play, nextbuttoncolor);
    // The tags must be on the captions before show_howto() runs the dark theme over the button
    // panel.
    swiftbutton_help->xlbl()->set_tag(QStringLiteral("SkipTheme"));
    swiftbutton_play->xlbl()->set_tag(QStringLiteral("SkipTheme"));
    if (globalvars::get().righttoleft) {
        for (rt::label* l : {lblgametitle.data(), lblhowtotitle.data(), lblgoaltitle.data()})
            l->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
        // Running text starts at the top of its label, as the labels are made taller later; only
        // the side changes with the reading direction.
        lblgoaltext->set_text_alignment(QStringLiteral("TOP"), QStringLiteral("RIGHT"));
        lblhowtotext->set_text_alignment(QStringLiteral("TOP"), QStringLiteral("RIGHT"));
    } else {
        lblgoaltext->set_text_alignment(QStringLiteral("TOP"), QStringLiteral("LEFT"));
        lblhowtotext->set_text_alignment(QStringLiteral("TOP"), QStringLiteral("LEFT"));
    }
}

void howto2::loadgamedata()
{
    // A missing row or an unreadable colour stops here; the page keeps what globals() set.
    try {
        const auto row = appstate::get().db.getgamedata(rt::to_text(howtoinfo.PlayActivity));
        auto value = [&](const char* column) {
            // Without a row each column reads as the text "null", which is not a colour, so the
            // first getcolor() below ends the attempt.
            return row ? rt::to_text(row->value(QString::fromLatin1(column))) : QStringLiteral("null");
        };
        misc& m = misc::get();
        howtoinfo.BackgroundColor = m.getcolor(QLatin1Char('#') + value("topbgcolor"));
        howtoinfo.ForeColor = m.getcolor(QLatin1Char('#') + value("bottomlabelcolor"));
        howtoinfo.ButtonColor = m.getcolor(QLatin1Char('#') + value("nextbuttoncolor"));
        howtoinfo.PlayActivityName = value("acttxt");
        // Reached only when all three colours could be read, so the page's own set changes as a
        // whole or not at all.
        basecolor = howtoinfo.ForeColor;
        bottomlabelcolor = howtoinfo.ForeColor;
        topbgcolor = howtoinfo.BackgroundColor;
        nextbuttoncolor = howtoinfo.ButtonColor;
        game = game_assets::picture_name(value("topscore"));
        // An empty name is no error here: show_picture() then loads nothing and still does its
        // layout.
        if (game.isEmpty())
            rt::log(log_id, QStringLiteral("howto2: no picture name for ") + value("topscore"));
        // Only the exact text "TRUE" makes the picture wide; other values, "null" included, do
        // not.
        wideimage = value("wide") == QLatin1String("TRUE");
    } catch (const catalogue_read_error& e) {
        // Not "no such game": Play opens nothing, and the person is told why.
        rt::log(log_id, QStringLiteral("howto2: catalogue row not read: ") + e.message());
        misc::get().tell_not_read(unkept::game_row, e);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("howto2: catalogue row: ") + e.message());
    }
}

void howto2::show_picture()
{
    const int W = activity->getwidth();
    squareimage = howtoinfo.SquareImage;
    // The picture is chosen with the reading direction in mind, as some assets may differ between
    // the two. An empty result means that no image is loaded.
    const QString file = game.isEmpty()
                             ? QString()
                             : game_assets::shown_picture(rt::folders::assets(), game + QStringLiteral(".png"),
                                                          globalvars::get().righttoleft);
    imageextras& images = imageextras::get();
    if (squareimage) {
        imggame->set_width(imggame->height());
        imggame->set_left(W - imggame->width());
        imggame->set_top(0);
        if (!file.isEmpty())
            images.loadimage(rt::folders::assets(), file, imggame);
    } else {
        if (!file.isEmpty())
            images.loadimageadjustwidth2(rt::folders::assets(), file, imggame, true);
        // Placed again after the load, from the width the view has by then, so that its right edge
        // meets the page's.
        imggame->set_left(W - imggame->width());
        imggame->set_top(0);
    }
    // Overrides the size from either branch above: a height of 200 gives a width of 250, again
    // flush with the right edge.
    if (wideimage) {
        imggame->set_height(pnlbottom->top());
        imggame->set_width(1.25 * imggame->height());
        imggame->set_left(W - imggame->width());
    }
    // Has to come last, because it takes the frame reached here as the picture's full size.
    keep_title_beside_picture();
}

namespace {
// The largest half point, at most the label's set size, at which two lines fit its height.
double two_line_size(const rt::label* l)
{
    // Rounds down to a half point first, 17.8 to 17.5, so the steps below stay on half points and
    // do not exceed the set size.
    double size = std::floor(l->text_size() * 2) / 2;
    while (size > 1) {
        const QFontMetricsF fm(rt::fonts::make(l->font_family(), size, l->bold(), l->italic()));
        // The rectangle is so large that only the line break in the sample splits it, so this
        // measures exactly two lines. The search ends at a size of 1 even if they do not fit
        // there.
        if (fm.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, QStringLiteral("A\nA")).height() <= l->height())
            break;
        size -= 0.5;
    }
    return size;
}

// A title without its level ("Level 1", "Stufe 1", "レベル1", "第1级"): the game's name.
QString game_name(const QString& title)
{
    // Removes the ending together with the space before it: "Memory Level 1" matches as a word and
    // a number, "Memory レベル1" as one word holding a digit, and both leave "Memory". A title
    // without such an ending stays whole.
    static const QRegularExpression level(QStringLiteral("\\s+(\\S+\\s+\\d+|\\S*\\d\\S*)$"));
    return QString(title).remove(level);
}
}  // namespace

void howto2::keep_title_beside_picture()
{
    // The picture is a round badge centred in its view: the title ends a gap before the circle at
    // the height of its rows. Every title is set at one size, the largest at which two lines fit
    // the band's row; the picture gets smaller, down to half its side, in the band's lower corner,
    // until the title is drawn at that size with its name on one line (its level after it), or at
    // least at that size, or else as large as it goes.
    constexpr double gap = 6;
    // Taken once, before the first change: every scale is worked out from this frame and from the
    // title's first right edge, so that trying several scales does not add up.
    const QRectF full = imggame->frame();
    const double title_left = lblgametitle->left(), title_right = lblgametitle->right();
    lblgametitle->set_text_size(two_line_size(lblgametitle));
    const double size = lblgametitle->text_size();
    const QString name = game_name(lblgametitle->text());
    const auto place = [&](double scale) {
        picture_scale = scale;
        const double w = full.width() * scale, h = full.height() * scale;
        // Shrinks towards the lower right corner: a 200-point square ending at (400, 200) becomes,
        // at 0.8, a 160-point one starting at (240, 40).
        imggame->set_frame_exact(QRectF(full.right() - w, full.bottom() - h, w, h));
        const double radius = badge_radius * std::min(w, h);
        const QPointF centre = imggame->frame().center();
        const double top = lblgametitle->top(), bottom = lblgametitle->bottom();
        // Distance from the circle's centre to the nearest row of the title, 0 when the centre
        // lies among the rows.
        const double dy = centre.y() < top ? top - centre.y() : centre.y() > bottom ? centre.y() - bottom : 0;
        double right = title_right;
        // The title ends before the circle's edge at that height: with radius 100, centre x 300
        // and dy 60 the half chord is 80, so the title may reach 300 - 80 - 6 = 214. From dy =
        // radius on, the circle does not reach the rows and the root would have no real value, so
        // the full width stays.
        if (dy < radius)
            right = std::min(right, centre.x() - std::sqrt(radius * radius - dy * dy) - gap);
        lblgametitle->set_width(std::max(0.0, right - title_left));
    };
    // A wide picture (the page's default without a catalogue row) keeps the band's height.
    if (wideimage) {
        place(1);
        return;
    }
    const auto name_whole = [&] {
        // Measured at the size the label really draws at, which place() may just have changed by
        // changing its width. The extra point guards against rounding.
        const QFontMetricsF fm(
            rt::fonts::make(lblgametitle->font_family(), lblgametitle->drawn_text_size(), lblgametitle->bold()));
        return fm.horizontalAdvance(name) + 1 <= lblgametitle->width();
    };
    std::optional<double> at_size;
    double best = smallest_picture_scale, best_size = 0;
    // With a smallest scale of 0.5 this gives 10 steps, hence 11 scales from 1 downwards. Rounding
    // is needed because the division may come out just below 10 and lose the last one.
    const int steps = int(std::lround((1 - smallest_picture_scale) / 0.05));
    for (int i = 0; i <= steps; ++i) {
        const double scale = 1 - 0.05 * i;
        place(scale);
        const double drawn = lblgametitle->drawn_text_size();
        if (drawn >= size) {
            // The scales run from large to small, so the first hit is the largest picture that
            // satisfies both wishes, and it is already in place.
            if (name_whole())
                return;
            // Second choice: the largest picture at which the size holds, though the name itself
            // breaks.
            if (!at_size)
                at_size = scale;
        }
        // Third choice: only a larger text replaces the best so far, so among equals the larger
        // picture wins.
        if (drawn > best_size) {
            best_size = drawn;
            best = scale;
        }
    }
    // The loop has left the picture at its smallest, so the chosen scale has to be applied again.
    place(at_size.value_or(best));
}

// Looks for an instructions asset in the player's language first and only then for a text in the
// database, so the database is not asked for games that have a file.
bool howto2::has_help() const
{
    dbclass& db = appstate::get().db;
    const QString asset = game_assets::instructions_file(db.langno, instructionfile);
    if (!asset.isEmpty() && misc::get().assetsfileexists(asset))
        return true;
    try {
        const QString text = db.getvalinstruction(QString::number(db.getgameid(instructionfile)));
        // A missing value can arrive as the word "null", which counts as no text.
        return !text.isEmpty() && text != QLatin1String("null");
    } catch (const rt::error&) {
        return true;  // the catalogue could not be read: Help stays, and its page tells why
    }
}

void howto2::checkhelp()
{
    // Without an instructions page or text, Help would show an empty page: it goes too.
    if (has_help())
        return;
    for (rt::view* v :
         {pnli.data(), static_cast<rt::view*>(imghowto.data()), static_cast<rt::view*>(swiftbutton_help.data())})
        if (v)
            v->set_visible(false);
}

void howto2::checksettextsize()
{
    rt::view* inner = innerpanel();
    inner->set_height(scrollview1->height() + 5);
    // The fit narrows a label to its text's width, to a fraction the widget then truncates,
    // where the text would wrap once more: the column keeps its width, the height is the fit's.
    for (rt::label* l : {lblgoaltext.data(), lblhowtotext.data()}) {
        // Remembered before the fit, which changes the label's width, and put back below.
        const double width = l->width();
        // Running text breaks between words: a word wider than its column (a German compound in
        // a narrow column) makes the text smaller, never runs past the column.
        const QString text = l->text();
        const QFontMetricsF fm(l->text_font());
        double widest = 0;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        // Walks through the pieces between allowed line breaks; toNextBoundary() gives -1 at the
        // end, which stops the loop. Spaces at a piece's end are trimmed, since they need no room
        // at the end of a line. An empty text leaves widest at 0.
        for (qsizetype from = 0, to = breaks.toNextBoundary(); to > 0; from = to, to = breaks.toNextBoundary())
            widest = std::max(widest, fm.horizontalAdvance(text.mid(from, to - from).trimmed()));
        // Scales by the ratio and rounds down to a half point: size 17 in a column of 150 with a
        // word of 200 gives 12.75, so 12.5. Rounding up could make the word too wide again.
        if (widest > width && width > 0)
            l->set_text_size(std::floor(l->text_size() * width / widest * 2) / 2);
        sizetofit::get().sizetofitwidth(l, 0);
        l->set_frame_exact(QRectF(l->left(), l->top(), width, l->height()));
    }
}

void howto2::setlabelheights()
{
    const int langno = appstate::get().db.langno;
    // Extra room below the fitted text for these languages. It must be added before the tops below
    // are derived from the bottoms.
    if (globalvars::get().righttoleft || langno == 8 || langno == 12) {
        lblhowtotext->set_height(lblhowtotext->height() + 25);
        lblgoaltext->set_height(lblgoaltext->height() + 25);
    }
    // Stacked texts follow each other: a how-to text ending at 300 puts the divider at 305 and the
    // skills title at 310, with its text right below. Columns stand side by side and need no move.
    if (!landscape) {
        dividerpanel->set_top(lblhowtotext->bottom() + 5);
        lblgoaltitle->set_top(lblhowtotext->bottom() + 10);
        lblgoaltext->set_top(lblgoaltitle->bottom());
    }
}

void howto2::setcontentbottom()
{
    // Gives the scroll range and the inner panel one height, the bottom of the lowest content.
    // Anything that later moves or resizes a label makes this call necessary again.
    rt::view* inner = innerpanel();
    const int bottom = panelhelper::getmaxcontentbottom(inner);
    scrollview1->set_content_height(bottom);
    inner->set_height(bottom);
}

// ---- events ----

rt::view* howto2::back_view() const { return backswiftbutton; }

void howto2::backswiftbutton_click() { misc::get().quit_click(activity.data()); }

void howto2::imghowto_click()
{
    // Takes the file name from the stored record, and the colour that loadgamedata() read as the
    // game's foreground.
    pagestack::get().open(QStringLiteral("InstructionsActivity"),
                          instructionsdata{howtoinfo.InstructionFile, basecolor});
}

void howto2::lblnext_click()
{
    // An empty or unknown name (the catalogue row could not be read) opens nothing.
    const QString name = howtoinfo.PlayActivityName;
    if (name.isEmpty() || !pagestack::get().titlemap_module(name)) {
        rt::log(log_id, QStringLiteral("howto2: no game page named \"") + name + QStringLiteral("\""));
        return;
    }
    pagestack::get().startactivitywithstringname(name);
}

// Passes only the vertical offset on, so that the bar can follow how far the texts are scrolled.
void howto2::scrollview1_scrollchanged(int, int offsety) { bottombar.scrolled(scrollview1, offsety); }

// ---- layout scripts: "howto2" (band, picture and scroll view), "howtobottombuttons" (Help and
// Play), "howto_detail" and "howto_detail_landscape" (the two texts, stacked or side by side) ----
namespace {

void howto2_general(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    auto line = s["linetopdivider"];
    line.set_height(2);
    line.set_left(0);
    line.set_width(s.W());
}

// Portrait: the band takes 40 % of the holder and the scroll view overlaps it by 30 points.
void howto2_portrait(rt::layout_script& s, bool limit_picture)
{
    s.set_scale_rate(0.3);
    auto top = s["pnltop"], scroll = s["scrollview1"], back = s["backswiftbutton"];
    auto title = s["lblgametitle"], picture = s["imggame"];
    top.set_height(0.4 * s.H());
    // With a holder 600 high the band is 240, and the scroll view runs from 210 to 600, so it
    // always ends at the holder's bottom.
    scroll.set_top(top.bottom() - 30);
    scroll.set_height(s.H() - (top.bottom() - 30));
    // The title shares the row of the back button, and this height is the one that two_line_size()
    // later fits two lines into.
    title.set_top(back.top());
    title.set_height(back.bottom() - back.top());
    const double wide_limit = 0.65 * top.width();
    // A band 320 wide allows a picture 208 high: a band of 227 is cut to 208, one of 200 keeps its
    // height. The picture then stands on the band's lower edge, which is why its top is derived
    // after its height.
    picture.set_height(limit_picture && top.height() >= wide_limit ? wide_limit : top.height());
    picture.set_top(top.bottom() - picture.height());
    picture.set_left(s.W() - picture.width());
    s["linetopdivider"].set_top(scroll.top());
}

void howto2_landscape(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    auto top = s["pnltop"], scroll = s["scrollview1"];
    scroll.set_top(top.bottom());
    // The band keeps its height from the layout and the scroll view takes the rest, without the
    // overlap of the upright form.
    scroll.set_height(s.H() - top.bottom());
    s["linetopdivider"].set_top(scroll.top());
}

void bottombuttons(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    auto bar = s["bottombuttonspanel"], help = s["swiftbutton_help"], play = s["swiftbutton_play"];
    const double h = bar.height() - 20;
    for (auto b : {help, play}) {
        // At most 80 and otherwise the bar less 20: a bar of 80 gives 60, one of 120 gives 80. The
        // width is copied from the height to make the face round; widen_for_captions() may stretch
        // it later.
        b.set_height(80 <= h ? 80 : h);
        b.set_top(bar.top() + bar.height() / 2 - b.height() / 2);
        b.set_width(b.height());
    }
    // Needs the width set in the loop; Play ends 10 before the bar's right edge.
    play.set_left(bar.width() - 10 - play.width());
}

void detail_general(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
}

void detail_portrait(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    // Shares out what is left after a fixed 140: a height of 440 leaves 300, so each text gets
    // 120. These are only starting values, as checksettextsize() and setlabelheights() replace
    // heights and tops once the real texts are known.
    const double a = s.H() - 140;
    auto howto = s["lblhowtotext"], goaltitle = s["lblgoaltitle"], goal = s["lblgoaltext"];
    howto.set_height(0.4 * a);
    goaltitle.set_top(howto.bottom() + 20);
    s["dividerpanel"].set_top(howto.bottom() + 8);
    goal.set_top(goaltitle.bottom());
    goal.set_height(0.4 * a);
}

// Two columns: how-to from 20 to half the width, the goal from 60 % to 20 before the edge.
void detail_columns(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    const double W = s.W();
    auto howtotitle = s["lblhowtotitle"], goaltitle = s["lblgoaltitle"];
    auto howto = s["lblhowtotext"], goal = s["lblgoaltext"], divider = s["dividerpanel"];
    howtotitle.set_left(20);
    howtotitle.set_width(0.5 * W - 20);
    goaltitle.set_left(0.6 * W);
    goaltitle.set_width(W - 20 - 0.6 * W);
    howto.set_left(howtotitle.left());
    howto.set_width(howtotitle.width());
    goal.set_left(goaltitle.left());
    goal.set_width(goaltitle.width());
    howto.set_height(s.H() - howto.top());
    goal.set_height(howto.height());
    // Centred in the gap between the columns: at a width of 568 the how-to ends at 284 and the
    // goal starts at 340.8, so the divider's middle is at 312.4. Both columns must have their
    // final widths before this.
    divider.set_left(howto.right() + (goal.left() - howto.right()) / 2 - divider.width() / 2);
}

const rt::layout_script_registrar howto2_registrar("howto2", "", howto2_general);
// The upright phone size limits the picture's height, while the tablet size below uses the same
// script without the limit.
const rt::layout_script_registrar howto2_portrait_registrar("howto2", "320x568",
                                                            [](rt::layout_script& s) { howto2_portrait(s, true); });
const rt::layout_script_registrar howto2_landscape_registrar("howto2", "568x320", howto2_landscape);
const rt::layout_script_registrar howto2_tablet_registrar("howto2", "1024x768",
                                                          [](rt::layout_script& s) { howto2_portrait(s, false); });
const rt::layout_script_registrar bottom_registrar("howtobottombuttons", "", bottombuttons);
const rt::layout_script_registrar detail_registrar("howto_detail", "", detail_general);
const rt::layout_script_registrar detail_portrait_registrar("howto_detail", "320x568", detail_portrait);
const rt::layout_script_registrar detail_columns_registrar("howto_detail", "568x320", detail_columns);
const rt::layout_script_registrar landscape_registrar("howto_detail_landscape", "", detail_general);
// The side-by-side layout gets no upright script, since show_howto() loads it only for a scroll
// view clearly wider than high.
const rt::layout_script_registrar landscape_columns_registrar("howto_detail_landscape", "568x320", detail_columns);

}  // namespace

}  // namespace qv
