/*
 * Builds a scrolling list from the rows of the learning table and hands the title of a tapped row
 * to the exercise page. activity_create lays out the title bar and the list holder, reads the rows
 * and calls createlistitem for each; the finished cell joins the list with its title as value,
 * which comes back in customlistview1_itemclick. One instance serves every opening, so globals
 * resets the view pointers. The cell members are shared between cells: they point at the cell laid
 * out last and serve only while it is being filled.
 */
#include "training/learninglist.h"

#include "data/appstate.h"
#include "data/dbutils2.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/list_view.h"
#include "training/learning.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 14101;
constexpr QRgb light_grey = 0xFFD3D3D3;
const page_registrar<learninglist> registered(QStringLiteral("LearningList"));

const rt::layout_bindings<learninglist> holder_views("CustomListViewHolder",
                                                     {{"customlistview1", &learninglist::customlistview1}});
const rt::layout_bindings<learninglist> cell_views("CellItem", {{"cellimageview", &learninglist::cellimageview},
                                                                {"cell_label1", &learninglist::cell_label1},
                                                                {"cell_label2", &learninglist::cell_label2}});

const rt::layout_script_registrar holder_script("CustomListViewHolder", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});

// The icon a quarter of the cell's width, square; when that leaves less than 10 points above and
// below it, it fills the cell's height within 10 points at the left. The title and the subtitle
// share the height of the icon beside it.
const rt::layout_script_registrar cell_script("CellItem", "", [](rt::layout_script& s) {
    // In a cell 320 wide and 90 high the icon is first 80 square; 80 + 20 exceeds 90, so it moves
    // to 10, 10 and becomes 70 square. The labels then start at 10 + 70 + 10 = 90, are 320 - 10 -
    // 90 = 220 wide and 35 high each, the title from 10 and the subtitle from 45.
    s.set_scale_rate(0.3);
    auto icon = s["cellimageview"], title = s["cell_label1"], subtitle = s["cell_label2"];
    icon.set_width(0.25 * s.W());
    icon.set_height(0.25 * s.W());
    // At a width of 280 and a height of 90, 70 + 20 is not above 90: the icon then keeps the
    // position the layout gave it and only its size is set.
    if (icon.height() + 20 > s.H()) {
        icon.set_top(10);
        icon.set_height(s.H() - 10 - 10);
        icon.set_left(10);
        icon.set_width(icon.height());
    }
    const int h = int(icon.height() / 2);
    const double left = icon.left() + icon.width() + 10;
    for (auto* label : {&title, &subtitle}) {
        label->set_left(left);
        label->set_width(s.W() - 10 - left);
    }
    title.set_top(10);
    title.set_height(h);
    subtitle.set_top(h + 10);
    subtitle.set_height(h);
});
}  // namespace

learninglist::learninglist() : page_module(QStringLiteral("learninglist"))
{
    def(QStringLiteral("customlistview1_ItemClick"),
        [this](int index, const QVariant& value) { customlistview1_itemclick(index, value); });
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    page_frame::def_native_ad_subs(*this);
    globals();
}

learninglist& learninglist::get()
{
    static learninglist instance;
    return instance;
}

// The view pointers go back to null together with the base class's own state, so a creation does
// not start with views of an earlier page.
void learninglist::globals()
{
    page_module::globals();
    toppanel = {};
    mainpanel = learninglistpanel = nullptr;
    customlistview1 = nullptr;
    cellimageview = nullptr;
    cell_label1 = cell_label2 = nullptr;
}

void learninglist::activity_create(bool)
{
    // Without a page to build on nothing is set up.
    if (!activity || !activitypanel)
        return;
    const int W = activity->getwidth(), H = activity->getheight();
    const QRgb background = panelhelper::getcolorbackgroundwithblack();
    toppanel = page_frame::add_title_bar(*this, W);
    toppanel.btninfo->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("learning.png"),
                                                        int(toppanel.btninfo->width()), int(toppanel.btninfo->height()),
                                                        true));
    // The body starts below the bar's real height, so the title bar has to be added first.
    const int top = int(toppanel.panel->height());
    mainpanel = new rt::view;
    mainpanel->set_name(QStringLiteral("mainpanel"));
    activity->addview(mainpanel, 0, top, W, H - page_frame::title_height);
    learninglistpanel = new rt::view;
    learninglistpanel->set_name(QStringLiteral("learninglistpanel"));
    mainpanel->add_view(learninglistpanel, 0, 0, W, mainpanel->height() - 5);
    // The load fills customlistview1 through holder_views; the colours set on it and the width
    // taken for the cells below depend on that.
    rt::layout::load(learninglistpanel, QStringLiteral("CustomListViewHolder"), this, holder_views.of(*this));
    customlistview1->set_default_text_color(panelhelper::getcolortext());
    mainpanel->set_color(background);
    learninglistpanel->set_color(background);
    customlistview1->set_color(background);

    dbclass& db = appstate::get().db;
    // Items that cannot be read end the build: the page then says so, with the button that goes back.
    const rowlist rows = dbutils2::get().executelistofmaps(db.sqlnorms, QStringLiteral("select * from learning"));
    // Two similarly named columns are read: the one with the language number holds the title, the
    // plain concept column holds the kind, where 1 is a concept and other values, a missing one
    // included, are an activity.
    const QString titlecol = learning::language_column(QStringLiteral("concept"));
    // The words and pictures are fetched once before the loop, since each cell shows one of the
    // two pairs.
    const QString conceptword = db.translate(QStringLiteral("Concept")),
                  activityword = db.translate(QStringLiteral("Activity"));
    const QImage reading = rt::bitmap::load(rt::folders::assets(), QStringLiteral("reading.png"));
    const QImage sequence = rt::bitmap::load(rt::folders::assets(), QStringLiteral("sequence.png"));
    const int width = int(customlistview1->width());
    for (const rowmap& row : rows) {
        const QString title = learning::text_of(row, titlecol);
        // An unreadable kind is listed as an activity.
        const bool is_concept = rt::read_int_or(row.value(QStringLiteral("concept")), 0) == 1;
        rt::view* cell = createlistitem(title, is_concept ? conceptword : activityword, is_concept ? reading : sequence,
                                        width, cell_height);
        customlistview1->add(cell, cell_height, title);
    }

    // The page's name, as written in every language.
    labelsextra::get().autosizetext(toppanel.titlelbl, QStringLiteral("Learning Center"));
    page_frame::colour_title_bar(toppanel, misc::get().getcolor(QStringLiteral("#007BA7")), 0xFFFFFFFF);
    // Only the bar is mirrored here, because createlistitem has already mirrored each cell.
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(toppanel.panel, false);
    activity->setcolor(background);
}

// The returned cell has no parent yet: the caller has to place it, as activity_create does by
// adding it to the list.
rt::view* learninglist::createlistitem(const QString& text, const QString& subtext, const QImage& bitmap, int width,
                                       int height)
{
    auto* cell = new rt::view;
    // The frame comes before the load because the cell's script computes icon and label sizes from
    // it.
    cell->set_frame(0, 0, width, height);
    // Each load points the three cell members at the views of this cell, so the lines below fill
    // this cell alone; the next call moves them on and leaves the finished cell as it is.
    rt::layout::load(cell, QStringLiteral("CellItem"), this, cell_views.of(*this));
    cell->set_color(panelhelper::getcolorbackgroundwithblack());
    cell_label1->set_text(text);
    cell_label2->set_text(subtext);
    const bool dark = globalvars::get().darkmode;
    cell_label1->set_text_color(dark ? panelhelper::getcolortext() : misc::get().getcolor(QStringLiteral("#007BA7")));
    cell_label2->set_text_color(dark ? light_grey : misc::get().getcolor(QStringLiteral("#404040")));
    cellimageview->set_content_mode(rt::image_view::mode::fit);
    cellimageview->set_bitmap(bitmap);
    if (globalvars::get().righttoleft) {
        panelhelper::fliplayout(cell, true);
        // The icons (a book, a numbered list) keep their own direction.
        panelhelper::flipview(cellimageview, false, false);
    }
    return cell;
}

void learninglist::customlistview1_itemclick(int index, const QVariant& value)
{
    // The title is the item's only key: two rows with the same title in the current language pass
    // on the same record.
    const QString title = rt::to_text(value);
    rt::log(log_id, QStringLiteral("CustomListView1_ItemClick Index=%1 value=%2").arg(index).arg(title));
    // The exercise page opens on the tapped item at its own creation: nothing moves the
    // rotation on the way.
    pagestack::get().open(QStringLiteral("Learning"), learningitemdata{title});
}

void learninglist::activity_resume()
{
    // With a run count of 0 the page closes as soon as it resumes.
    if (globalvars::get().runcount == 0 && activity)
        activity->finish();
}

void learninglist::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
