/*
 * Lays out a fixed number of equal cells in a scroll view and has the page fill them through a sub
 * called by name. initialize stores the settings and builds at once: the column and row counts
 * come first, then the item size, the optional header and the cells. The scrolling methods rely on
 * the sizes that build left behind and do nothing while there is no scroll view. Saving and
 * restoring convert between an offset and an item index through the temporary store.
 */
#include "ui/flexgrid.h"

#include <algorithm>
#include <cmath>

#include "data/appstate.h"
#include "misc/misc.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 4007;
const QString header_sub = QStringLiteral("FlexGrid_CreateHeader");

// The player id is part of the key, so two players on one device keep separate positions for the
// same grid.
QString store_key(const QString& key, const char* what)
{
    return key + appstate::get().db.uniqueid + QLatin1String(what);
}
}  // namespace

void flexgrid::initialize(int count, rt::sub_host* module, rt::view* holder, const QString& layout,
                          const QString& createevent, int minheight, int minwidth, int maxheight, int margin)
{
    itemcount = count;
    callingmodule = module;
    panelholder = holder;
    itemlayout = layout;
    griditemcreateevent = createevent;
    minitemheight = minheight;
    minitemwidth = minwidth;
    maxitemheight = maxheight;
    itemmargin = margin;
    createflexgrid();
}

// Example: 5 items, 320 x 480, minimum 100 x 100. The holder fits 3 columns and 4 rows; 5 items
// need no more than 3 of those rows, so one column is given up for wider cells, leaving 2 x 4.
// Rows then drop to 2, where 4 places no longer exceed 5 items, and one is added back: 2 columns,
// 3 rows.
std::pair<int, int> flexgrid::grid_size(int count, double w, double h, int minwidth, int minheight)
{
    // A minimum of 0 or a holder smaller than one item still gives one column and one row,
    // so that the sizes below never divide by zero and the rows always end.
    int cols = std::max(1, int(std::floor(w / std::max(1, minwidth))));
    int rows = std::max(1, int(std::floor(h / std::max(1, minheight))));
    if (count <= cols * (rows - 1) && cols > 1)
        --cols;
    while (count < cols * rows && rows > 1)
        --rows;
    // Makes up for the loop above, which can stop one row short, and adds the rows needed when the
    // items do not fit the holder's height.
    while (cols * rows < count)
        ++rows;
    return {cols, rows};
}

void flexgrid::createflexgrid()
{
    if (!panelholder)
        return;
    const double W = panelholder->width(), H = panelholder->height();
    // Building goes on after the message: with no items the size still comes out as at least 1 x
    // 1, and the loops below add no cells.
    if (itemcount < 1) {
        const QString text = QStringLiteral("No items added to flex grid.");
        if (rt::msgbox::default_panel())
            rt::msgbox::show(text, QStringLiteral("Error"), QStringLiteral("OK"), QString(), QString());
        else
            rt::log(log_id, text);
    }
    std::tie(gridcols, gridrows) = grid_size(itemcount, W, H, minitemwidth, minitemheight);
    // Each item gives up one margin. With a width of 320, a margin of 4 and 2 columns this is (320
    // - 8) / 2 = 156; the cells are then 152 wide and start at 4 and 160.
    itemwidth = int((W - double(itemmargin) * gridcols) / gridcols);
    itemheight = int((H - double(itemmargin) * gridrows) / gridrows);
    if (itemheight < minitemheight)
        itemheight = minitemheight;
    // Tested last, so the maximum wins if it is set below the minimum.
    if (itemheight > maxitemheight)
        itemheight = maxitemheight;

    auto* scroll = new rt::scroll_view;
    scroll->set_name(QStringLiteral("sv"));
    scroll->set_event(this, QStringLiteral("sv"));
    sv = scroll;
    panelholder->add_view(scroll, 0, 0, W, H);
    // One row more than the grid has, which leaves free space under the last row.
    scroll->set_content_size(std::trunc(W), double(itemheight) * (gridrows + 1));
    rt::view* content = scroll->panel();

    if (rt::sub_exists(callingmodule, header_sub, 0)) {
        const QVariant r = rt::call_sub(callingmodule, header_sub);
        if (auto* header = qobject_cast<rt::view*>(panelhelper::tag_object(r)))
            content->add_view(header, 0, 0, header->width(), header->height());
    }
    const int top = panelhelper::getmaxcontentbottom(content);
    // The rows start at top, so the content grows by the same amount to keep the last ones within
    // reach.
    scroll->set_content_height(scroll->content_height() + top);
    misc::get().logm(QStringLiteral("grid rows %1 grid columns %2").arg(gridrows).arg(gridcols));

    int i = 0;
    // Both loops also stop at itemcount, so the last row may hold fewer cells than there are
    // columns.
    for (int r = 0; r < gridrows && i < itemcount; ++r) {
        auto* row = new rt::view;
        row->set_color(0);
        content->add_view(row, 0, top + double(r) * itemheight, W, itemheight);
        for (int c = 0; c < gridcols && i < itemcount; ++c) {
            auto* cell = new rt::view;
            row->add_view(cell, itemmargin + double(c) * itemwidth, itemmargin, itemwidth - itemmargin,
                          itemheight - itemmargin);
            // The cell is already placed in its row, so the sub can read its final size. The index
            // counts from 0.
            rt::call_sub(callingmodule, griditemcreateevent, {i, QVariant::fromValue(cell)});
            ++i;
        }
    }
}

void flexgrid::savescrollposition(const QString& key)
{
    if (!sv || itemheight <= 0)
        return;
    // Rounds to the nearest row, so a row scrolled less than half out of view is still the one
    // saved.
    const double row = std::nearbyint(double(sv->offset_y()) / itemheight);
    try {
        rt::kvstore& kvs = appstate::get().globalkvstemp;
        // Row 2 of a grid with 3 columns is saved as item 6.
        kvs.put(store_key(key, "itemposition"), int(row) * gridcols);
        kvs.put(store_key(key, "savetime"), rt::clock::now());
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("flexgrid: the scroll position was not saved: ") + e.message());
    }
}

void flexgrid::restorescrollposition(const QString& key)
{
    if (!sv || gridcols <= 0)
        return;
    int p = 0;
    try {
        p = rt::read_int(appstate::get().globalkvstemp.getdefault(store_key(key, "itemposition"), 0));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("flexgrid: no scroll position: ") + e.message());
        return;
    }
    // Whole division finds the row that holds the item under the present column count: item 6 is
    // in row 3 with 2 columns, and in row 1 with 4.
    if (p > 0)
        sv->scroll_to(sv->offset_x(), (p / gridcols) * itemheight);
}

void flexgrid::setscrollposition(int index)
{
    if (!sv || gridcols <= 0)
        return;
    sv->scroll_to(sv->offset_x(), int(std::trunc(double(index) * itemheight / gridcols)));
}

void flexgrid::scrolldown(int amount)
{
    if (!sv)
        return;
    const int h = int(std::trunc(sv->content_height()));
    // The step is cut at the content height: 900 plus 300 in a content of 1000 gives 1000.
    const int y = sv->offset_y() + amount <= h ? sv->offset_y() + amount : h;
    sv->scroll_to(sv->offset_x(), y);
}

void flexgrid::scrollup(int amount)
{
    if (!sv)
        return;
    sv->scroll_to(sv->offset_x(), std::max(0, sv->offset_y() - amount));
}

}  // namespace qv
