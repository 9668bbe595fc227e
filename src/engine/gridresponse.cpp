/*
 * Lays out a grid of answer tiles in a panel, creates or reuses the tiles and passes their taps to
 * the owner. initialize must come first: it lets go of the previous tiles and computes the tile
 * size and origin. Each add method then gets a tile from add_tile and appends it to itemslist,
 * whose length decides where the next tile goes. With reuse on, tiles whose cells were removed
 * from the panel wait in spares_ until the next grid takes them or they are released. Taps reach
 * the owner only while responseenabled is set.
 */
#include "engine/gridresponse.h"

#include <algorithm>
#include <cmath>

#include "engine/griditem.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/colorsextra.h"
#include "ui/labelsextra.h"

namespace qv {

namespace {
constexpr int log_id = 6130;
constexpr QRgb transparent = 0x00000000;
const QString text_font = QStringLiteral("Courier");

int whole(double v) { return int(std::trunc(v)); }
}  // namespace

gridresponse::gridresponse()
{
    def(QStringLiteral("GridItem_Click"), [this](griditem* item, const QString& tag) { griditem_click(item, tag); });
    def(QStringLiteral("GridItem_LongClick"),
        [this](griditem* item, const QString& tag) { griditem_longclick(item, tag); });
}

// A grid may go while one of its tiles reports a tap: the tiles go after the current event.
gridresponse::~gridresponse()
{
    // Reuse is switched off first; otherwise drop_tiles would store removed tiles as spares again
    // instead of letting them go.
    reuse_tiles_ = false;
    drop_tiles();
}

void gridresponse::set_reuse_tiles(bool on)
{
    // Switching on affects only cells made from now on, because add_tile marks a cell as kept when
    // it creates it. Tiles already in the grid are not kept for reuse.
    reuse_tiles_ = on;
    if (!on)
        release_spares();
}

void gridresponse::drop_tiles()
{
    // Spares the last grid did not take go first, so spares_ holds tiles of one grid at a time.
    release_spares();
    // A tile may be the caller of the code that starts the grid over (a tap's handler):
    // it goes after the current event. A tile whose cell was removed waits for the next grid.
    for (griditem* item : std::as_const(itemslist)) {
        rt::view* cell = item->holderpanel;
        // A cell still on the panel cannot be a spare. Its tile is let go, while the cell stays in
        // place until somebody removes it.
        if (reuse_tiles_ && cell && cell->removed() && cell->kept_when_removed()) {
            spares_.append({item, cell});
            continue;
        }
        let_go(item, cell);
    }
    itemslist.clear();
}

// Spares that renewed_tile has taken are empty entries, and let_go does nothing for them.
void gridresponse::release_spares()
{
    for (const spare& s : std::as_const(spares_))
        let_go(s.item, s.cell);
    spares_.clear();
}

// A cell that is still on the panel only loses its mark, and its later removal deletes it. One
// already removed gets no such second removal, so it is deleted here.
void gridresponse::let_go(griditem* item, rt::view* cell)
{
    if (cell) {
        cell->set_kept_when_removed(false);  // a later removal deletes it
        if (cell->removed())
            cell->deleteLater();
    }
    if (item)
        item->deleteLater();
}

griditem* gridresponse::renewed_tile(const QString& imagefile, QRgb backcolor, QRgb textcolor, const QString& tag,
                                     int textsize, bool rounded)
{
    // The new tile's position picks the spare: the third tile tries the third spare. A refused
    // spare stays in the list until the next release.
    const int at = int(itemslist.size());
    if (at >= spares_.size())
        return nullptr;
    const spare s = spares_[at];
    // renew stands last because it changes the tile when it succeeds; the cheaper tests must have
    // passed by then. The cell must still have this panel as its parent, so a grid moved to
    // another panel builds new tiles.
    if (!s.item || !s.cell || !s.cell->removed() || s.cell->parent_view() != parentpanel ||
        !s.item->renew(imagefile, itemsidehoriz, itemsidevert, itempadding, backcolor, textcolor, tag, textsize,
                       rounded, this))
        return nullptr;
    // The entry is emptied rather than removed, so the spares after it keep their positions.
    spares_[at] = {};
    const location place = getnextlocation();
    parentpanel->add_view(s.cell, place.left, place.top, itemsidehoriz, itemsidevert);
    return s.item;
}

void gridresponse::initialize(rt::view* parentactivity_, rt::sub_host* parentmodule_, rt::view* parentpanel_,
                              int numcols_, int numrows_, int itempadding_, bool squareitems_)
{
    // Runs before parentpanel and the sizes change. The sides are then set to 0, which is what
    // remains if calculatedimensions finds no panel or no valid shape.
    drop_tiles();
    squareholderpanel = nullptr;
    itemsidehoriz = itemsidevert = 0;
    xstart = ystart = 0;
    responseenabled = false;
    parentactivity = parentactivity_;
    parentmodule = parentmodule_;
    parentpanel = parentpanel_;
    numcols = numcols_;
    numrows = numrows_;
    itempadding = itempadding_;
    squareitems = squareitems_;
    initialized_ = true;
    calculatedimensions();
    // A clear panel reaching one padding beyond the tiles on every side, for setgridcolor to
    // colour. Three tiles of 110 with padding 10 give a width of 330 + 40 = 370. It is added
    // before the tiles and so lies behind them.
    if (squareitems && parentpanel) {
        auto* holder = new rt::view;
        squareholderpanel = holder;
        const int p = itempadding;
        parentpanel->add_view(holder, xstart - p, ystart - p, itemsidehoriz * numcols + (numcols + 1) * p,
                              itemsidevert * numrows + (numrows + 1) * p);
        holder->set_color(transparent);
    }
}

namespace {
// The tile sides and the first tile's corner of a grid of that shape in a panel.
struct gridgeometry {
    int side_h = 0;
    int side_v = 0;
    int xstart = 0;
    int ystart = 0;
};

// In a panel of 400 by 600 with 3 columns, 4 rows and padding 10, the sides are (400 - 70) / 3 =
// 110 and (600 - 80) / 4 = 130. A square grid takes 110 for both. Its tiles and gaps then measure
// 350 by 470, and centring them puts the first tile at 25,65. The column and row counts must be at
// least 1, which both callers check.
gridgeometry geometry(const rt::view& panel, int c, int r, int p, bool square)
{
    const double pw = panel.width(), ph = panel.height();
    const int w = whole(pw), h = whole(ph);
    gridgeometry g;
    g.side_h = whole(double(w - (c + 4) * p) / c);
    g.side_v = whole(double(h - (r + 4) * p) / r);
    if (square)
        g.side_h = g.side_v = std::min(g.side_h, g.side_v);
    g.xstart = whole((pw - (g.side_h * c + (c - 1) * p)) / 2);
    g.ystart = whole((ph - (g.side_v * r + (r - 1) * p)) / 2);
    return g;
}
}  // namespace

void gridresponse::calculatedimensions()
{
    if (!parentpanel || numcols < 1 || numrows < 1)
        return;
    const gridgeometry g = geometry(*parentpanel, numcols, numrows, itempadding, squareitems);
    itemsidehoriz = g.side_h;
    itemsidevert = g.side_v;
    xstart = g.xstart;
    ystart = g.ystart;
}

QSize gridresponse::picturesize(const rt::view* panel, int numcols, int numrows, int itempadding, bool squareitems)
{
    if (!panel || numcols < 1 || numrows < 1)
        return {};
    const gridgeometry g = geometry(*panel, numcols, numrows, itempadding, squareitems);
    // The picture is inset by the padding on both sides: a tile side of 110 with padding 10 leaves
    // 90.
    return {g.side_h - 2 * itempadding, g.side_v - 2 * itempadding};
}

// With the result of picturesize as size, this requests the asset at the tile side less its
// padding. The file, folder and last argument are the same as in griditem::renew.
void gridresponse::read_picture_ahead(const QString& file, QSize size, bool rounded)
{
    const QImage bmp = rt::bitmap::load_sized(rt::folders::assets(), file, size.width(), size.height(), false);
    if (rounded)
        rt::image_view::cut_ahead(bmp, layeredimageview::round_radius(size.width(), size.height()));
}

// Fills row by row. With 3 columns and 4 tiles present, the next is in row 1, column 1; sides of
// 110, padding 10 and an origin of 25,65 put it at 145,185. The lower limit of 1 avoids a division
// by zero.
location gridresponse::getnextlocation() const
{
    const int n = int(itemslist.size());
    const int c = std::max(1, numcols);
    const int row = n / c, column = n % c;
    return {xstart + column * itemsidehoriz + column * itempadding, ystart + row * itemsidevert + row * itempadding};
}

// Does not append the tile; the caller must do so before adding another, or both get the same
// place. Only tiles without text can come from the spares. A new tile needs a parentpanel that is
// not null.
griditem* gridresponse::add_tile(const QString& imagefile, QRgb backcolor, QRgb textcolor, const QString& text,
                                 const QString& tag, int textsize, bool rounded)
{
    if (reuse_tiles_ && text.isEmpty() && parentpanel)
        if (griditem* kept = renewed_tile(imagefile, backcolor, textcolor, tag, textsize, rounded))
            return kept;
    auto* item = new griditem;
    auto* cell = new rt::view;
    cell->set_kept_when_removed(reuse_tiles_);
    const location at = getnextlocation();
    // The tile is built in its cell before the cell is shown: its layers are shown once, with it.
    cell->set_frame(at.left, at.top, itemsidehoriz, itemsidevert);
    item->initialize(imagefile, this, cell, itemsidehoriz, itemsidevert, itempadding, backcolor, textcolor, text, tag,
                     textsize, rounded, this);
    parentpanel->add_view(cell, at.left, at.top, itemsidehoriz, itemsidevert);
    return item;
}

void gridresponse::append(griditem* item)
{
    // The index is the length before appending, so it equals the tile's place in itemslist.
    item->index = int(itemslist.size());
    itemslist.append(item);
}

griditem* gridresponse::addtextitem(const QString& text, QRgb labelcolor, QRgb textcolor, const QString& tag, bool,
                                    bool rounded)
{
    griditem* item = add_tile(QString(), transparent, textcolor, text, tag, 0, rounded);
    // The text layer is built with a clear background, so the label's colour is set afterwards. An
    // empty text makes no label and there is nothing to colour.
    if (item->itemlabel)
        item->itemlabel->set_color_and_border(labelcolor, 0, transparent,
                                              rounded ? whole(item->itemlabel->height()) / 2.0 : 5);
    append(item);
    return item;
}

void gridresponse::addimgitem(const QString& imagefile, QRgb backcolor, const QString& tag)
{
    append(add_tile(imagefile, backcolor, transparent, QString(), tag, 0, false));
}

void gridresponse::addimgitem2(const QString& imagefile, QRgb backcolor, bool rounded, const QString& tag)
{
    append(add_tile(imagefile, backcolor, transparent, QString(), tag, 0, rounded));
}

griditem* gridresponse::addimgitem3(const QImage& bitmap, QRgb backcolor, const QString& tag)
{
    griditem* item = add_tile(QString(), backcolor, transparent, QString(), tag, 0, false);
    // The tile starts with the blank picture, whose view gives the size for the bitmap. A null
    // bitmap leaves the tile blank.
    if (item->imageviewitem && !bitmap.isNull())
        item->setbackground(rt::bitmap::resized(bitmap, whole(item->imageviewitem->width()),
                                                whole(item->imageviewitem->height()), true));
    append(item);
    return item;
}

void gridresponse::addboth(const QString&, QRgb backcolor, QRgb textcolor, const QString& text, const QString& tag,
                           bool sameasfirst, bool rounded)
{
    // Taking the first tile's size makes the texts match. It is 0 when the grid is empty or the
    // first tile has no label.
    const int size = sameasfirst && !itemslist.isEmpty() ? itemslist.first()->gettextsize() : 0;
    append(add_tile(QString(), backcolor, textcolor, text, tag, size, rounded));
}

void gridresponse::addcustomitem(const QString& eventname, QRgb backcolor, const QString& tag)
{
    griditem* item = add_tile(QString(), backcolor, transparent, QString(), tag, 0, false);
    // Appended before the owner is called, so the index is valid for the position. In 3 columns,
    // index 5 is reported as "1,2", row before column.
    append(item);
    const int c = std::max(1, numcols);
    const QString position = QStringLiteral("%1,%2").arg(item->index / c).arg(item->index % c);
    rt::call_sub(parentmodule, eventname, {QVariant::fromValue(&item->layeredview), position});
}

QList<rt::label*> gridresponse::fitted_labels()
{
    QList<rt::label*> labels;
    for (griditem* item : std::as_const(itemslist)) {
        rt::label* l = item->itemlabel;
        if (!l)
            continue;  // a tile without text has no label to fit
        labelsextra::get().autosizetextwithmaxdontautofit(l, l->text(), 500, 3);
        // The font is set with the size just found by the fitting, so only the typeface changes.
        l->set_font(text_font, l->text_size(), l->bold(), l->italic());
        labels << l;
    }
    return labels;
}

void gridresponse::adjusttextsize()
{
    rt::log(log_id, QStringLiteral("adjusting text size"));
    fitted_labels();
    QList<int> sizes;
    for (griditem* item : std::as_const(itemslist))
        if (item->itemlabel)
            sizes << item->gettextsize();
    std::sort(sizes.begin(), sizes.end());
    QStringList shown;
    for (int s : sizes)
        shown << QString::number(s);
    rt::log(log_id, QStringLiteral("sizelist [%1]").arg(shown.join(QStringLiteral(", "))));
    if (sizes.isEmpty())
        return;
    // The smallest fitted size wins, so no label outgrows its tile: fitted sizes of 18, 24 and 31
    // all become 18.
    for (griditem* item : std::as_const(itemslist))
        item->settextsize(sizes.first());
}

void gridresponse::adjusttextsizestatistical(float factor, bool autofit)
{
    const QList<rt::label*> labels = fitted_labels();
    QList<rt::view*> views(labels.begin(), labels.end());
    labelsextra::get().normalizetext2(views, factor, autofit);
    if (autofit)
        for (rt::label* l : labels)
            l->set_shrink_to_fit(true);
}

void gridresponse::adjustbottomrow()
{
    if (!parentpanel)
        return;
    const int c = numcols, r = numrows, p = itempadding;
    // The tiles left for the last row: 11 tiles in 4 rows of 3 give 11 - 9 = 2. If the tiles do
    // not reach that row, the result is 0 or less and nothing moves.
    const int k = int(itemslist.size()) - c * (r - 1);
    const int total = k * itemsidehoriz + k * p;
    const int start = whole((parentpanel->width() - total) / 2 + p);
    for (int i = 0; i < k; ++i) {
        const int at = c * (r - 1) + i;
        if (at >= 0 && at < itemslist.size())
            itemslist[at]->setleft(start + i * itemsidehoriz + p);
    }
}

griditem* gridresponse::getitembytag(const QString& tag) const
{
    // Tags are compared as taps would report them, so changes by set_tag count. With duplicates,
    // the tile added first is returned.
    for (griditem* item : itemslist)
        if (item->get_tag() == tag)
            return item;
    return nullptr;
}

griditem* gridresponse::getitembyxy(int x, int y) const
{
    // x is the row and y the column: in 3 columns, x=1 and y=2 give tile 5. The sum uses 64 bits
    // so that large arguments do not overflow before the range test.
    const qint64 at = qint64(y) + qint64(x) * numcols;
    if (x >= 0 && y >= 0 && at < itemslist.size())
        return itemslist[int(at)];
    rt::log(log_id, QStringLiteral("GetItemByXY - Invalid item requested x=%1, y=%2").arg(x).arg(y),
            colorsextra::get().deeppink);
    return nullptr;
}

void gridresponse::forward(const QString& sub, griditem* item, const QString& tag)
{
    // initialize leaves responseenabled false, so the owner must set it before taps count. Taps
    // that come earlier are dropped, not stored.
    if (responseenabled)
        rt::call_sub(parentmodule, sub, {QVariant::fromValue(item), tag});
}

void gridresponse::griditem_click(griditem* item, const QString& tag)
{
    forward(QStringLiteral("Grid_Response_Click"), item, tag);
}

void gridresponse::griditem_longclick(griditem* item, const QString& tag)
{
    forward(QStringLiteral("Grid_Response_LongClick"), item, tag);
}

void gridresponse::removegrid()
{
    // This empties the whole panel, including views that are not tiles. itemslist stays filled
    // until the next drop_tiles, which can then keep the removed cells as spares.
    if (parentpanel)
        parentpanel->remove_all_views();
}

void gridresponse::setgridcolor(QRgb color)
{
    if (squareitems && squareholderpanel)
        squareholderpanel->set_color(color);
    else if (parentpanel)
        parentpanel->set_color(color);
}

}  // namespace qv
