/*
 * Shows one learning item as an HTML page in a web view: the next one of a rotation over the
 * learning table, or one found by its title. Both ways put rows into itemcursor, build the views
 * with setupviews and end in load_page, which gets its text from buildhtml. The rotation's
 * position lid is kept in the key-value store, and the Show Again switch edits a stored list of
 * hidden ids and moves lid to match. The row on screen is remembered apart from it in shown. The
 * flag unreadable has to be right before setupviews runs, because it decides whether the switch is
 * built.
 */
#include "training/learning.h"

#include <algorithm>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "helpers/stringhelper.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/web_view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"
#include "ui/webviewextras.h"

namespace qv {

namespace {
constexpr int log_id = 14091;
// The highest number a language column can have: language_column gives concept1 to concept13 and
// description1 to description13.
constexpr int languages = 13;
constexpr int switch_row_height = 40;
constexpr int bottom_height = 5;
// The item's texts in page pixels: 2em within a body of 2em, of the engine's 16.
constexpr double item_text_size = 2 * 2 * 16;
// buildhtml writes the same colour as a literal for the lead text, so a change here needs one
// there as well.
const QString bar_colour = QStringLiteral("#007BA7");
const page_registrar<learning> registered(QStringLiteral("Learning"));

const rt::layout_bindings<learning> checkbox_views("learningcheckbox", {{"label_cb", &learning::label_cb},
                                                                        {"xpswitch_cb", &learning::xpswitch_cb}});
const rt::layout_bindings<learning> web_views("wkwebviewholder", {{"wkwebview1", &learning::wkwebview1}});

const rt::layout_script_registrar checkbox_script("learningcheckbox", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});

dbclass& db() { return appstate::get().db; }
}  // namespace

learning::learning() : page_module(QStringLiteral("learning"))
{
    def(QStringLiteral("ShowLearningItem"), [this](const QString& title) { showlearningitem(title); });
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("label_cb_Click"), [this] { label_cb_click(); });
    def(QStringLiteral("xpswitch_cb_ValueChanged"), [this](bool value) { cb_checkedchange(value); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

learning& learning::get()
{
    static learning instance;
    return instance;
}

// Only the view pointers are reset. The position, the rows, the title and the choice between
// rotation and single item outlive the views, and activity_create relies on the last two.
void learning::globals()
{
    page_module::globals();
    holderpanel = bottompanel = nullptr;
    title = {};
    wkwebview1 = nullptr;
    label_cb = nullptr;
    xpswitch_cb = nullptr;
}

void learning::activity_create(bool)
{
    if (!activity)
        return;
    activity->setcolor(panelhelper::getcolorbackgroundwithblack());
    if (globalvars::get().runcount == 0) {
        activity->finish();
        return;
    }
    // A learningitemdata record has set showshowagain to false and named the item in currentitem;
    // otherwise the rotation moves on to its next item.
    if (showshowagain)
        showlearning();
    else
        showlearningitem(currentitem);
}

// Only stores the choice; the item is looked up when activity_create runs. A record of another
// type changes nothing.
bool learning::take_input(const page_input& input)
{
    const auto* r = input.get<learningitemdata>();
    if (!r)
        return false;
    currentitem = r->currentitem;
    showshowagain = false;
    return true;
}

void learning::activity_resume()
{
    if (globalvars::get().runcount == 0 && activity)
        activity->finish();
}

// The mode is set before the activity is tested, so a call without a page still decides what the
// next activity_create shows.
void learning::showlearning()
{
    showshowagain = true;
    if (!activity)
        return;
    // Has to run before setupviews, as it sets lid, itemcursor and unreadable. False has two
    // meanings: with unreadable set the page stays and says so, without it no item is left and the
    // page closes.
    if (!checkavailableandloaditems()) {
        if (unreadable) {
            show_unreadable();
            return;
        }
        rt::log(log_id, QStringLiteral("Learning: no item left to show"));
        activity->finish();
        return;
    }
    setupviews();
    // A position that cannot be stored is only logged, and the item is shown all the same.
    try {
        appstate::get().globalkvs.put(QStringLiteral("learning"), lid);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Learning: ") + e.message());
    }
    load_page();
}

// For reading only. cb_checkedchange reads the list itself, because writing back the empty list
// given here after a failure would wipe the ids that are kept.
rt::list learning::hidden_items()
{
    try {
        return misc::get().data_list_restore(QStringLiteral("conceptids"));
    } catch (const rt::files::read_error& e) {
        // The rotation goes on over every item, and the person is told why hidden ones come too.
        misc::get().tell_not_read(unkept::hidden_item, e);
        return rt::list::make();
    }
}

// Loads the items that are not hidden and moves the rotation on by one, so each successful call
// counts as a step. Returns false when the read fails or when no item is left.
bool learning::checkavailableandloaditems()
{
    const rt::list hidden = hidden_items();
    QString query = QStringLiteral("select * from learning");
    QVariantList args;
    // One placeholder is added for each id: hidden ids 4 and 9 give "where ID not in (?,?)" with 4
    // and 9 bound in that order. With nothing hidden the query has no condition.
    if (!hidden.empty()) {
        QStringList marks;
        for (const QVariant& id : hidden.items()) {
            marks << QStringLiteral("?");
            args << id;
        }
        query += QStringLiteral(" where ID not in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    misc::get().logm(QStringLiteral("sql query ") + query);
    rowlist rows;
    unreadable = false;
    try {
        rows = dbutils2::get().executelistofmaps(db().sqlnorms, query, args);
    } catch (const rt::error& e) {
        // The rotation keeps its position for a later opening that can read the items.
        rt::log(log_id, QStringLiteral("Learning: ") + e.message());
        misc::get().tell_not_read(unkept::learning_items, e);
        unreadable = true;
        itemcursor.clear();
        return false;
    }
    rt::kvstore& kvs = appstate::get().globalkvs;
    // With nothing stored, -1 + 1 starts at row 0. With five rows and 4 stored, the sum 5 is past
    // the last index 4 and wraps to 0. With no rows lid is 0 as well, and the return value tells
    // the caller that there is nothing to show.
    lid = rt::read_int_or(kvs.getdefault(QStringLiteral("lid"), -1), -1) + 1;
    // Past the last item (or a stored position below -1) starts at the first again.
    if (lid > rows.size() - 1 || lid < 0)
        lid = 0;
    try {
        kvs.put(QStringLiteral("lid"), lid);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Learning: ") + e.message());
    }
    itemcursor = rows;
    misc::get().logm(QStringLiteral("current item set to ") + QString::number(lid));
    return !rows.isEmpty();
}

// Looks the title up in the column of the current language, so it must be given in that language.
// The title is bound as a parameter, and only the column name is joined into the query. If several
// rows share the title, the first is shown, as lid is set to 0. The stored rotation position is
// not touched.
void learning::showlearningitem(const QString& title)
{
    showshowagain = false;
    if (!activity)
        return;
    // Cleared before the read, since setupviews and the page_finished handler would otherwise
    // still act on an earlier failure.
    unreadable = false;
    try {
        itemcursor =
            dbutils2::get().executelistofmaps(db().sqlnorms,
                                              QStringLiteral("select * from learning where ") +
                                                  language_column(QStringLiteral("concept")) + QStringLiteral(" = ?"),
                                              {title});
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Learning: ") + e.message());
        misc::get().tell_not_read(unkept::learning_items, e);
        itemcursor.clear();
        unreadable = true;
        show_unreadable();
        return;
    }
    setupviews();
    lid = 0;
    if (itemcursor.isEmpty()) {
        rt::log(log_id, QStringLiteral("Learning: no item titled \"%1\"; the page closes").arg(title));
        activity->finish();
        return;
    }
    load_page();
}

// setupviews can return without building anything when the activity or its panel is gone, so the
// view may be null here.
void learning::load_page()
{
    if (!wkwebview1)
        return;
    wkwebview1->load_html(buildhtml(), rt::folders::assets());
}

// Both callers set unreadable first, which makes setupviews leave out the switch row. With shown
// at -1, current_id finds no item, so nothing can be hidden from this page.
void learning::show_unreadable()
{
    shown = -1;
    setupviews();
    if (!wkwebview1)
        return;
    const bool dark = globalvars::get().darkmode;
    wkwebview1->load_html(
        misc::get().unreadable_html(dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#444444"),
                                    globalvars::get().righttoleft ? QStringLiteral("right") : QStringLiteral("left")),
        rt::folders::assets());
}

void learning::setupviews()
{
    if (!activity || !activitypanel)
        return;
    const int W = activity->getwidth(), H = activity->getheight();
    const QRgb background = panelhelper::getcolorbackgroundwithblack();
    bottompanel = new rt::view;
    bottompanel->set_name(QStringLiteral("bottompanel"));
    // showlearning and showlearningitem can run on a page that is already built, so the earlier
    // holder and title bar are taken away before new ones are added.
    for (rt::view* earlier : {holderpanel.data(), title.panel.data()})
        if (earlier)
            earlier->remove_view();
    holderpanel = new rt::view;
    holderpanel->set_name(QStringLiteral("holderpanel"));
    activity->addview(holderpanel, 0, 0, W, H);
    holderpanel->set_color(background);
    bottompanel->set_color(background);
    activity->setcolor(background);
    holderpanel->add_view(bottompanel, 0, H - bottom_height, W, bottom_height);

    // Set to null first, because a page without the switch row does not fill them again, and
    // label_cb_click and cb_checkedchange test the switch for null.
    label_cb = nullptr;
    xpswitch_cb = nullptr;
    // The switch belongs to an item of the rotation; a page without one has none.
    const bool switchrow = showshowagain && !unreadable;
    if (switchrow) {
        auto* row = new rt::view;
        row->set_name(QStringLiteral("pnlcheckbox"));
        holderpanel->add_view(row, 0, page_frame::title_height, W, switch_row_height);
        rt::layout::load(row, QStringLiteral("learningcheckbox"), this, checkbox_views.of(*this));
        label_cb->set_text(db().translate(QStringLiteral("Show Again")));
        label_cb->set_text_color(misc::get().getcolor(bar_colour));
        // The rotation's query leaves out the ids known to be hidden, so its items start as shown.
        xpswitch_cb->set_value(true);
        if (globalvars::get().righttoleft)
            panelhelper::fliplayout(row, true);
    }

    // The shared title bar over the holder's top.
    title = page_frame::add_title_bar(*this, W);
    title.btninfo->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("learning.png"),
                                                     int(title.btninfo->width()), int(title.btninfo->height()), true));
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(title.panel, false);

    // The web view takes what is left between the title bar, the switch row if there is one, and
    // the bottom strip. With H at 800 and the switch row present, its height is 795 -
    // (title_height + 40).
    const int top = switchrow ? page_frame::title_height + switch_row_height : page_frame::title_height;
    auto* webpanel = new rt::view;
    webpanel->set_name(QStringLiteral("pnlwebview"));
    holderpanel->add_view(webpanel, 0, top, W, bottompanel->top() - top);
    rt::layout::load(webpanel, QStringLiteral("wkwebviewholder"), this, web_views.of(*this));
    webviewextras::get().setbackgroundtransparent(wkwebview1);
    // The page opens nothing by itself; a link the person clicks opens in the desktop's browser
    // (http and https only), and the view stays on the item.
    wkwebview1->set_links_to_browser(true);
    // The item pages carry no viewport and set their text at 2em within a body of 2em: they are
    // shown at the zoom that draws that text at the other pages' body size, so a wide window gives
    // longer lines rather than larger letters. The page saying the items cannot be read is shown
    // as it is.
    QPointer<rt::web_view> view = wkwebview1;
    // The view is the connection's context object, so the connection ends with it when the page is
    // built again. unreadable is read when the page has finished loading, not when the handler is
    // connected.
    connect(wkwebview1, &rt::web_view::page_finished, wkwebview1, [this, view] {
        if (view && !unreadable)
            view->set_zoom(webviewextras::zoom_for_body_size(item_text_size));
    });

    page_frame::colour_title_bar(title, misc::get().getcolor(bar_colour), 0xFFFFFFFF);
    labelsextra::get().autosizetext(title.titlelbl, db().translate(QStringLiteral("Learning Exercise")));
    activity->setcolor(background);
}

// Language 3 gives concept3, while 0 or 14 falls back to concept1. The result is joined into SQL
// text by showlearningitem, so it must stay a fixed prefix and a number from 1 to 13.
QString learning::language_column(const QString& prefix)
{
    int n = db().langno;
    if (n < 1 || n > languages) {
        rt::log(log_id, QStringLiteral("Learning: language %1 has no column; English is shown").arg(n));
        n = 1;
    }
    return prefix + QString::number(n);
}

// A null cell becomes the word null in the page, not an empty text.
QString learning::text_of(const rowmap& row, const QString& column)
{
    const QVariant v = row.value(column);
    return rt::is_null(v) ? QStringLiteral("null") : rt::to_text(v);
}

// Builds the page for row lid and also records what is on screen: shown for current_id, and
// currentitem for the title. A lid outside the rows gives an empty page and shown = -1.
QString learning::buildhtml()
{
    shown = lid < 0 || lid >= itemcursor.size() ? -1 : lid;
    if (shown < 0)
        return QString();
    const rowmap& row = itemcursor.at(lid);
    // Used for the body and again for each block inside it, and em sizes multiply: 2 x 2 x 16 is
    // the 64 of item_text_size. A change here needs the same change there, or the zoom no longer
    // fits.
    const QString S = QStringLiteral("2");
    const bool rtl = globalvars::get().righttoleft;
    const QString align = rtl ? QStringLiteral("right") : QStringLiteral("left");
    // An unreadable kind counts as a concept here (and as an activity in the list).
    const QString lead = rt::read_int_or(row.value(QStringLiteral("concept")), -1) == 0
                             ? db().translate(QStringLiteral("You may take some time now to perform this exercise."))
                             : db().translate(QStringLiteral("You may use this in your life and during game play."));
    const QString titlecol = language_column(QStringLiteral("concept"));
    const QString textcol = language_column(QStringLiteral("description"));
    const QString itemtitle = text_of(row, titlecol);
    const QString text = text_of(row, textcol);

    QString related;
    // The id of a second item whose title and text are added below the first. Zero, a negative
    // number or an unreadable value means none. If that item is missing or cannot be read, the
    // page is built without it.
    const int also = rt::read_int_or(row.value(QStringLiteral("alsoinclude")), 0);
    if (also > 0) {
        rowlist rel;
        try {
            rel = dbutils2::get().executelistofmaps(db().sqlnorms, QStringLiteral("select * from learning where id=?"),
                                                    {QString::number(also)}, 1);
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Learning: ") + e.message());
        }
        if (rel.isEmpty()) {
            rt::log(log_id, QStringLiteral("Learning: the related item %1 does not exist").arg(also));
        } else {
            related = QStringLiteral("\t<div style=\"text-align:center;font-size:") + S +
                      QStringLiteral("em;font-weight:bold;color:#444444;\">") + text_of(rel.first(), titlecol) +
                      QStringLiteral("</div><br>\n\t<div style=\"text-align:") + align +
                      QStringLiteral(";color:#444444;font-size:") + S + QStringLiteral("em;\">") +
                      text_of(rel.first(), textcol) + QStringLiteral("</div><br>");
        }
    }
    currentitem = itemtitle;

    QString html = QStringLiteral("<!DOCTYPE><HTML>\n\t<BODY") + (rtl ? QStringLiteral(" dir=\"rtl\"") : QString()) +
                   QStringLiteral(" bgcolor=white style=\"font-size:") + S +
                   QStringLiteral("em;\">\n\t<div style=\"text-align:center;font-size:") + S +
                   QStringLiteral("em;color:#007BA7;font-weight:bold;\">") + lead +
                   QStringLiteral("</div><br>\n\t<div style=\"text-align:center;font-size:") + S +
                   QStringLiteral("em;font-weight:bold;color:#444444;\">") + itemtitle +
                   QStringLiteral("</div><br>\n\t<div style=\"font-size:") + S + QStringLiteral("em;text-align:") +
                   align + QStringLiteral(";color:#444444;\">") + text + QStringLiteral("</div><br>\n") +
                   QLatin1Char('\t') + related + QStringLiteral("\n\t\n\t</BODY></HTML>");
    // Works by replacing text in the finished page, so the colour literals above must keep this
    // exact spelling. It covers the related item too, and the blue of the lead text stays the
    // same.
    if (globalvars::get().darkmode)
        html.replace(QStringLiteral("bgcolor=white"), QStringLiteral("bgcolor=black"))
            .replace(QStringLiteral("444444"), QStringLiteral("FFFFFF"));
    html = stringhelper::get().convertandroidfilereferenceshtmltoios(html);
    rt::log(log_id, html);
    return html;
}

// Goes by shown and not by lid, because cb_checkedchange moves lid while the same item stays on
// screen. Hiding row 1 sets lid to 0, and switching it on again must still find row 1.
int learning::current_id() const
{
    if (shown < 0 || shown >= itemcursor.size())
        return -1;
    return rt::read_int_or(itemcursor.at(shown).value(QStringLiteral("id")), -1);
}

// Adds the item's id to the hidden list or removes it, then shifts the position, as the next load
// has one row fewer or more. With ids 10, 20 and 30 and lid 1, hiding 20 sets lid to 0; the next
// opening has 10 and 30, goes to 1 and shows 30. Switching 20 on again puts lid back to 1, and the
// next opening shows 30 at index 2.
void learning::cb_checkedchange(bool value)
{
    misc::get().logm(QStringLiteral("setting ") + currentitem + QStringLiteral(" to ") +
                     (value ? QStringLiteral("true") : QStringLiteral("false")));
    const int id = current_id();
    if (id < 0)
        return;
    rt::list hidden;
    try {
        hidden = misc::get().data_list_restore(QStringLiteral("conceptids"));
    } catch (const rt::files::read_error& e) {
        // What is kept could not be read: it is not written over. The switch shows what it showed.
        misc::get().tell_not_kept(unkept::hidden_item, e);
        if (xpswitch_cb)
            xpswitch_cb->set_value(!value);
        return;
    }
    if (!hidden.is_initialized())
        hidden.initialize();
    const int at = hidden.index_of(id);
    // Worked out apart from lid, so that a list that could not be saved leaves the position
    // unchanged.
    int moved = lid;
    if (value && at >= 0) {
        hidden.remove_at(at);
        ++moved;
    } else if (!value && at < 0) {
        // Hidden once: a second tap on the label does not lower the position again.
        hidden.add(id);
        // Hiding row 0 gives -1, which the next opening raises to 0, the row that has moved up.
        // The position goes no lower than that.
        if (moved >= 0)
            --moved;
    }
    if (!misc::get().data_list_persist(hidden, QStringLiteral("conceptids"), unkept::hidden_item)) {
        // Not kept (and told): the switch shows what is kept, the position stays.
        if (xpswitch_cb)
            xpswitch_cb->set_value(at < 0);
        return;
    }
    lid = moved;
    // Stored only after the list is saved, so position and list move together. The next opening
    // starts from the stored value and not from lid in memory, so a failure here means it goes on
    // from the older position.
    try {
        appstate::get().globalkvs.put(QStringLiteral("lid"), lid);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Learning: ") + e.message());
    }
    misc::get().logm(QStringLiteral("lid ") + QString::number(lid));
}

// Applies the switch's present value again and does not turn it. If the list already agrees with
// that value, neither the ids nor the position change.
void learning::label_cb_click()
{
    if (xpswitch_cb)
        cb_checkedchange(xpswitch_cb->value());
}

void learning::btnback_click()
{
    if (!activity)
        return;
    activity->removeallviews();
    activity->finish();
}

}  // namespace qv
