/*
 * Builds one answer tile as a stack of views inside a cell and changes its look afterwards.
 * initialize creates the layers through layeredview and keeps pointers to them; renew gives the
 * same views a new picture, colours and tag, but only while the stack is still as it was built.
 * The view pointers are QPointers, which turn null when a view is deleted, so the accessors for
 * picture, text and frame test them first. A tap goes from the layered view to layeredview_click,
 * which calls the owner by name.
 */
#include "engine/griditem.h"

#include <cmath>

#include "engine/gridresponse.h"
#include "globals/globalvars.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 6131;
constexpr QRgb transparent = 0x00000000;

int whole(double v) { return int(std::trunc(v)); }

QString edge_file()
{
    return globalvars::get().darkmode ? QStringLiteral("edgeblack.png") : QStringLiteral("edgewhite.png");
}

// The picture layer's asset: a tile without a picture shows a clear pixel.
QString shown_picture(const QString& imagefile) { return imagefile.isEmpty() ? QStringLiteral("1px.png") : imagefile; }
}  // namespace

griditem::griditem()
{
    // The name must match the "LayeredView" event name given to layeredview in initialize, with
    // "_click" added.
    def(QStringLiteral("LayeredView_click"), [this](layeredimageview* v) { layeredview_click(v); });
}

griditem::~griditem() = default;

// Forgets the views without deleting them; they belong to the cell's view tree. layeredview is not
// cleared here, and initialize sets it up again right after.
void griditem::reset()
{
    heldview = nullptr;
    imageviewitem = nullptr;
    roundimageviewitem = nullptr;
    imagebackgroundcolorview = nullptr;
    clickpanel = nullptr;
    feedbackpanel = nullptr;
    itemlabel = nullptr;
    index = 0;
    thetag.clear();
    holderpanel = nullptr;
    itemwidth = itemheight = 0;
    parentmodule = nullptr;
    highlighted = false;
    roundcorners = false;
    marginwidth = 0;
    thisbackgroundcolor = 0;
    imagefile.clear();
    thetextcolor = 0;
    thetextsize = 0;
    generallayerborderandcolorproperties = {};
    parentgrid = nullptr;
}

// The layers are added bottom to top: colour, picture, then text or the corner mask, then
// feedback. built_layers must list the same order, or renew will refuse every tile. holderpanel_
// must not be null, as it is used unchecked.
void griditem::initialize(const QString& imagefile_, rt::sub_host* parentmodule_, rt::view* holderpanel_,
                          int itemwidth_, int itemheight_, int marginwidth_, QRgb backgroundcolor, QRgb textcolor,
                          const QString& text, const QString& tag, int textsize, bool roundcorners_,
                          gridresponse* parentgrid_)
{
    reset();
    parentgrid = parentgrid_;
    imagefile = imagefile_;
    thetextcolor = textcolor;
    thetextsize = textsize;
    thetag = tag;

    itemwidth = itemwidth_;
    itemheight = itemheight_;
    marginwidth = marginwidth_;
    parentmodule = parentmodule_;
    holderpanel = holderpanel_;
    auto* base = new rt::view;
    heldview = base;
    holderpanel_->add_view(base, 0, 0, itemwidth, itemheight);
    // A tile is an answer: taken at the press, however long it is held.
    layeredview.setanswersatpress(true);
    layeredview.initialize(this, base, QStringLiteral("LayeredView"), backgroundcolor, tag);
    roundcorners = roundcorners_;
    thisbackgroundcolor = backgroundcolor;

    layerborderandcolorproperties props;
    props.Initialize();
    props.Color = transparent;
    props.BorderColor = transparent;
    props.Circular = roundcorners;
    props.Padding = marginwidth;

    // One props object is altered from layer to layer. Only the colour layer gets the background
    // colour; it goes back to clear at once so that the later layers do not hide what lies beneath
    // them.
    props.Color = backgroundcolor;
    imagebackgroundcolorview = layeredview.addcolorlayer(props, QStringLiteral("color"));
    props.Color = transparent;
    const QString picture = shown_picture(imagefile);
    imageviewitem = layeredview.addassetlayer(picture, false, props, QStringLiteral("image"));
    if (imageviewitem->bitmap().isNull())
        rt::log(log_id, QStringLiteral("griditem: no picture \"%1\"").arg(picture), 0xFFFF0000);
    props.Circular = false;
    if (!text.isEmpty()) {
        if (roundcorners)
            props.BorderRadiusByHeight = true;
        itemlabel = layeredview.addtextlayer(text, textcolor, textsize, props, QStringLiteral("text"));
    }
    // The colour, picture and text layers are inset by the margin. The corner mask and the
    // feedback layer take no padding, so they span the whole tile.
    props.Padding = 0;
    if (roundcorners && text.isEmpty()) {
        roundimageviewitem = layeredview.addbmplayer2(edge_file(), false, props, QStringLiteral("round"));
    }
    props.Color = transparent;
    props.Circular = false;
    props.BorderSize = 0;
    props.BorderColor = 0;
    // Kept for a label that settext may create later; such a label therefore has no padding,
    // unlike one built here.
    generallayerborderandcolorproperties = props;
    feedbackpanel = layeredview.addcolorlayer(props, QStringLiteral("feedback"));
    clickpanel = layeredview.clickoverlaypanel;
}

// A plain picture tile has three layers and a rounded one four. A view that has been deleted
// appears as a null entry, which renew takes as a reason to refuse.
QList<rt::view*> griditem::built_layers() const
{
    QList<rt::view*> layers{imagebackgroundcolorview, imageviewitem};
    if (roundcorners)
        layers << roundimageviewitem;
    layers << feedbackpanel;
    return layers;
}

// All tests come before the first change, so a false result leaves the tile untouched and the
// caller can build a new one. parentmodule and index are not set here: taps keep going to the
// owner given to initialize, and the grid numbers the tile again when it appends it.
bool griditem::renew(const QString& imagefile_, int itemwidth_, int itemheight_, int marginwidth_, QRgb backgroundcolor,
                     QRgb textcolor, const QString& tag, int textsize, bool roundcorners_, gridresponse* parentgrid_)
{
    if (itemwidth != itemwidth_ || itemheight != itemheight_ || marginwidth != marginwidth_ ||
        roundcorners != roundcorners_ || itemlabel || !holderpanel || !heldview || !clickpanel)
        return false;
    const QList<rt::view*> layers = built_layers();
    if (layers.contains(nullptr) || layeredview.layerlist.size() != layers.size())
        return false;
    for (int i = 0; i < layers.size(); ++i)
        if (layeredview.layerlist[i].data() != layers[i])
            return false;
    // Nothing added to or taken from the tile's panels.
    QList<rt::view*> stack = layers;
    // The touch panel is not in layerlist but is the last child of the base panel, so it joins the
    // list for the child comparison and for the loop below that clears and enables the views.
    stack << clickpanel;
    if (heldview->child_views() != stack || holderpanel->child_views() != QList<rt::view*>{heldview.data()})
        return false;

    parentgrid = parentgrid_;
    imagefile = imagefile_;
    thetextcolor = textcolor;
    thetextsize = textsize;
    thetag = tag;
    highlighted = false;
    thisbackgroundcolor = backgroundcolor;
    layeredview.renew(tag, backgroundcolor);
    for (rt::view* v : stack) {
        v->remove_all_views();  // marks
        v->set_enabled(true);
    }
    // The layers' looks as they were added, the colour layer (the first) in the new colour.
    layeredview.layerpropertylist[0].Color = backgroundcolor;
    layeredview.restyle_layers();
    // The picture is loaded at the size the picture view has now, which still fits because the
    // tile's size and margin were found equal above.
    const QString picture = shown_picture(imagefile);
    const QImage bmp = rt::bitmap::load_sized(rt::folders::assets(), picture, whole(imageviewitem->width()),
                                              whole(imageviewitem->height()), false);
    if (bmp.isNull())
        rt::log(log_id, QStringLiteral("griditem: no picture \"%1\"").arg(picture), 0xFFFF0000);
    imageviewitem->set_bitmap(bmp);
    imageviewitem->set_content_mode(rt::image_view::mode::fill);
    if (roundcorners) {
        // The page's colour may have changed (light or dark) since the tile was built.
        layeredview.filenamelist = {edge_file()};
        roundimageviewitem->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), edge_file(),
                                                              whole(roundimageviewitem->width()),
                                                              whole(roundimageviewitem->height()), false));
    }
    return true;
}

QString griditem::get_tag() const { return rt::to_text(layeredview.gettag()); }

void griditem::set_tag(const QString& tag) { layeredview.settag(tag); }

void griditem::setbackcolor(QRgb color)
{
    // The colour is remembered as the tile's own, so a later highlightend returns to it. highlight
    // leaves this field alone: a white tile highlighted in yellow goes back to white.
    thisbackgroundcolor = color;
    layeredview.setbackgroundcolor(color);
}

void griditem::highlight(QRgb color)
{
    highlighted = true;
    layeredview.setbackgroundcolor(color);
}

void griditem::highlightend()
{
    highlighted = false;
    layeredview.setbackgroundcolor(thisbackgroundcolor);
}

void griditem::style_label(QRgb color)
{
    if (!itemlabel)
        return;
    // A rounded label gets half its whole height as radius, which makes its ends semicircular: a
    // height of 41.7 is cut to 41 and gives 20.5. Other labels use 5.
    const double radius = roundcorners ? whole(itemlabel->height()) / 2.0 : 5;
    itemlabel->set_color_and_border(color, 0, color, radius);
}

void griditem::highlightlabel(QRgb color)
{
    highlighted = true;
    style_label(color);
}

// The caller passes the colour to go back to, because the tile does not remember its label's
// colour.
void griditem::highlightlabelend(QRgb color)
{
    highlighted = false;
    style_label(color);
}

QImage griditem::getbackground() const { return imageviewitem ? imageviewitem->snapshot() : QImage(); }

void griditem::setbackground(const QImage& bmp)
{
    // imagefile keeps its old name, so getimagefilename does not tell that a bitmap was put in by
    // hand.
    if (imageviewitem)
        imageviewitem->set_bitmap(bmp);
}

void griditem::setimagefilename(const QString& filename)
{
    imagefile = filename;
    if (roundcorners || filename.isEmpty() || !imageviewitem)
        return;
    // Loaded for the full tile size, while renew uses the size of the picture view.
    const QImage bmp = rt::bitmap::load_sized(rt::folders::assets(), filename, itemwidth, itemheight, true);
    if (bmp.isNull())
        rt::log(log_id, QStringLiteral("griditem: no picture \"%1\"").arg(filename), 0xFFFF0000);
    imageviewitem->set_bitmap(bmp);
}

// Only the touch panel decides the answer; a tile whose panel is gone counts as disabled.
bool griditem::getenabled() const { return clickpanel && clickpanel->is_enabled(); }

void griditem::setenabled(bool enabled)
{
    layeredview.setenabled(enabled);
    if (clickpanel)
        clickpanel->set_enabled(enabled);
}

QString griditem::gettext() const { return itemlabel ? itemlabel->text() : QString(); }

void griditem::settext(const QString& text)
{
    // Adding a label ends the tile's life as a picture tile: with itemlabel set, renew returns
    // false from then on.
    if (!itemlabel)
        itemlabel = layeredview.addtextlayer(text, thetextcolor, thetextsize, generallayerborderandcolorproperties,
                                             QStringLiteral("text"));
    itemlabel->set_text(text);
}

int griditem::gettextsize() const { return itemlabel ? whole(itemlabel->text_size()) : 0; }

void griditem::settextsize(int size)
{
    if (itemlabel)
        itemlabel->set_text_size(size);
    // Remembered even without a label, so that one created later by settext starts at this size.
    thetextsize = size;
}

int griditem::getleft() const { return holderpanel ? whole(holderpanel->left()) : 0; }
int griditem::gettop() const { return holderpanel ? whole(holderpanel->top()) : 0; }
int griditem::getwidth() const { return holderpanel ? whole(holderpanel->width()) : 0; }
int griditem::getheight() const { return holderpanel ? whole(holderpanel->height()) : 0; }

void griditem::setleft(int value)
{
    if (holderpanel)
        holderpanel->set_left(value);
}

void griditem::settop(int value)
{
    if (holderpanel)
        holderpanel->set_top(value);
}

void griditem::setwidth(int value)
{
    // The new width is recorded as well as shown. A tile built 100 wide and set to 90 is then
    // refused by renew for a grid with tiles of 100. setheight works the same way.
    itemwidth = value;
    if (holderpanel)
        holderpanel->set_width(value);
}

void griditem::setheight(int value)
{
    itemheight = value;
    if (holderpanel)
        holderpanel->set_height(value);
}

void griditem::layeredview_click(layeredimageview* view)
{
    // The tag is read from the view at the moment of the tap, so a change made by set_tag is
    // reported. The tile's own thetag is not used.
    const QString tag = view ? rt::to_text(view->gettag()) : get_tag();
    rt::call_sub(parentmodule, QStringLiteral("GridItem_Click"), {QVariant::fromValue(this), tag});
}

}  // namespace qv
