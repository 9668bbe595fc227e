/*
 * Stacks views on an owner's panel and turns touches on the panel above them into delayed calls to
 * the owner. A new layer is placed by add_layer, styled from its properties and then recorded by
 * register_layer, in that order, because styling reads the size the view got when it was placed.
 * layerlist and layerpropertylist run in parallel: one index names the same layer in both. Views
 * are held by weak pointers, so an entry can be null although its index is valid. initialize comes
 * before any adder, since add_layer needs parentpanel. Touches run from clickoverlaypanel_touch
 * through click or longclick to raise_deferred.
 */
#include "ui/layeredimageview.h"

#include <cmath>

#include "platform/folders.h"
#include "platform/last_resort.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"

namespace qv {

namespace {
constexpr int log_id = 4006;

// The larger side of a layer in whole points.
int larger_side(const rt::view* v)
{
    // Both sides are truncated before they are compared: 101.9 by 60.4 gives 101.
    const int h = int(std::trunc(v->height())), w = int(std::trunc(v->width()));
    return w > h ? w : h;
}
}  // namespace

layeredimageview::layeredimageview()
{
    // Defined in the constructor, so the handler is there before initialize gives the overlay this
    // object and the event prefix "ClickOverlayPanel".
    def(QStringLiteral("ClickOverlayPanel_Touch"),
        [this](int action, double x, double y) { clickoverlaypanel_touch(action, x, y); });
}

layeredimageview::~layeredimageview() = default;

void layeredimageview::initialize(rt::sub_host* owner, rt::view* parent, const QString& event, QRgb backgroundcolor,
                                  const QVariant& tag)
{
    parentmodule = owner;
    parentpanel = parent;
    parentevent = event;
    tagobject = tag;
    auto* overlay = new rt::view;
    overlay->set_name(QStringLiteral("ClickOverlayPanel"));
    overlay->set_event(this, QStringLiteral("ClickOverlayPanel"));
    // setanswersatpress may have run before there was an overlay; passing the stored flag on here
    // makes the order of the two calls irrelevant.
    rt::set_answers_at_press(overlay, answersatpress);
    clickoverlaypanel = overlay;
    parent->add_view(overlay, 0, 0, parent->width(), parent->height());
    parent->set_color(backgroundcolor);
    layerlist.clear();
    layerpropertylist.clear();
    filenamelist.clear();
    // Until this map is made, getlayerbytag answers nullptr.
    layertagmap = orderedmap::make();
}

void layeredimageview::setbackgroundcolor(QRgb color)
{
    if (parentpanel)
        parentpanel->set_color(color);
}

void layeredimageview::renew(const QVariant& tag, QRgb backgroundcolor)
{
    // A posted tap compares the number it took with this one: raised at 3 and delivered at 4, it
    // is dropped. The layers, their lists and the press mode stay as they were, and a timed
    // removal already waiting still takes place.
    ++showings;
    tagobject = tag;
    textdata.clear();
    thehighlightlayer = 0;
    clickingenabled = true;
    touchdown = false;
    ++touchsequence;  // a long press under way ends
    setbackgroundcolor(backgroundcolor);
}

void layeredimageview::bringclickoverlaytofront()
{
    if (clickoverlaypanel)
        clickoverlaypanel->bring_to_front();
}

// ---- layers ----

void layeredimageview::add_layer(rt::view* v, const layerborderandcolorproperties& props)
{
    v->set_event(this, QStringLiteral("LayeredImage"));
    // The inset counts on both sides: Padding 20 in a panel of 200 by 120 gives a layer of 160 by
    // 80 at (20, 20).
    const double pad = props.Padding;
    parentpanel->add_view(v, pad, pad, parentpanel->width() - 2 * pad, parentpanel->height() - 2 * pad);
}

void layeredimageview::register_layer(rt::view* v, const layerborderandcolorproperties& props, const QString& tag)
{
    // The two lists grow together here and shrink together in removelayer, which keeps their
    // indexes matched. A tag used again leads to the newer layer, while the earlier one stays in
    // the lists. The new view was added above the overlay, so the overlay is raised again at the
    // end to go on receiving touches.
    layerlist << v;
    layerpropertylist << props;
    layertagmap.put(tag, QVariant::fromValue(QPointer<rt::view>(v)));
    v->set_tag(tag);
    bringclickoverlaytofront();
}

void layeredimageview::style_color_layer(rt::view* v, const layerborderandcolorproperties& props)
{
    // Without Circular the border fields are not used. The radius is halved as a double, so a side
    // of 101 gives 50.5, where round_radius gives a picture 50.
    v->set_color(props.Color);
    if (props.Circular)
        v->set_color_and_border(props.Color, props.BorderSize, props.BorderColor, larger_side(v) / 2.0);
}

void layeredimageview::style_image_layer(rt::image_view* v, const layerborderandcolorproperties& props)
{
    // Properties that never went through Initialize leave the picture view without colour, border
    // or rounding, whatever their other fields hold.
    if (props.IsInitialized)
        v->set_color_and_border(props.Color, props.BorderSize, props.BorderColor,
                                props.Circular ? round_radius(int(v->width()), int(v->height())) : 0);
}

void layeredimageview::restyle_layers()
{
    for (int i = 0; i < layerlist.size(); ++i) {
        rt::view* v = layerlist[i];
        // A label is a view but no image_view, so without this test a text layer would be restyled
        // as a colour layer below.
        if (!v || qobject_cast<rt::label*>(v))
            continue;
        if (auto* iv = qobject_cast<rt::image_view*>(v))
            style_image_layer(iv, layerpropertylist[i]);
        else
            style_color_layer(v, layerpropertylist[i]);
    }
}

rt::view* layeredimageview::addcolorlayer(const layerborderandcolorproperties& props, const QString& tag)
{
    auto* v = new rt::view;
    add_layer(v, props);
    style_color_layer(v, props);
    register_layer(v, props, tag);
    return v;
}

rt::image_view* layeredimageview::addimageviewlayer(const layerborderandcolorproperties& props, const QString& tag)
{
    auto* v = new rt::image_view;
    add_layer(v, props);
    style_image_layer(v, props);
    register_layer(v, props, tag);
    return v;
}

rt::label* layeredimageview::addtextlayer(const QString& text, QRgb textcolor, int textsize,
                                          const layerborderandcolorproperties& props, const QString& tag)
{
    auto* v = new rt::label;
    add_layer(v, props);
    v->set_color(props.Color);
    v->set_text(text);
    v->set_text_color(textcolor);
    // Size 0 asks for a size computed from the text and the label, which is why the label is
    // already placed by now.
    if (textsize != 0)
        v->set_text_size(textsize);
    else
        labelsextra::get().autosizetext(v, text);
    v->set_shrink_to_fit(true);
    v->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    // The later test overrides the earlier one: a label of 200 by 50 with both flags gets 100
    // first and then 25. With neither flag the radius stays 0.
    int radius = 0;
    if (props.Circular)
        radius = round_radius(int(v->width()), int(v->height()));
    if (props.BorderRadiusByHeight)
        radius = int(v->height() / 2);
    v->set_color_and_border(props.Color, props.BorderSize, props.BorderColor, radius);
    register_layer(v, props, tag);
    return v;
}

rt::image_view* layeredimageview::addbmplayer(const QImage& bmp, bool keepratio,
                                              const layerborderandcolorproperties& props, const QString& tag)
{
    rt::image_view* iv = addimageviewlayer(props, tag);
    // The layer just registered is the last in the list. A null bmp leaves it there without a
    // picture.
    setlayerimage(int(layerlist.size()) - 1, bmp, keepratio);
    return iv;
}

rt::image_view* layeredimageview::addbmplayer2(const QString& filename, bool keepratio,
                                               const layerborderandcolorproperties& props, const QString& tag)
{
    // The name is kept even when no picture can be loaded. Colour, text and bitmap layers add no
    // name, so a position in filenamelist is not a layer index.
    filenamelist << filename;
    return addassetlayer(filename, keepratio, props, tag);
}

rt::image_view* layeredimageview::addassetlayer(const QString& filename, bool keepratio,
                                                const layerborderandcolorproperties& props, const QString& tag)
{
    // The view is placed first because the picture is loaded at the view's size.
    rt::image_view* iv = addimageviewlayer(props, tag);
    show_picture(
        iv, rt::bitmap::load_sized(rt::folders::assets(), filename, int(iv->width()), int(iv->height()), keepratio),
        keepratio);
    return iv;
}

rt::image_view* layeredimageview::addbmproundlayer(const QImage& bmp, bool keepratio)
{
    layerborderandcolorproperties props;
    // Initialize resets the fields, so it has to come before the assignments. It also sets the
    // flag without which style_image_layer would skip the rounding. Colour 0 has alpha 0, which is
    // fully transparent.
    props.Initialize();
    props.Color = 0;
    props.BorderColor = 0;
    props.Circular = true;
    props.Padding = 20;
    return addbmplayer(bmp, keepratio, props, QStringLiteral("roundimage"));
}

// ---- timed layers ----

void layeredimageview::addbmplayerwithtimeout(const QImage& bmp, bool keepratio, int ms,
                                              const layerborderandcolorproperties& props, const QString& tag)
{
    rt::start(remove_after(addbmplayer(bmp, keepratio, props, tag), ms, tag, false));
}

void layeredimageview::addbmplayerwithtimeout2(const QString& filename, bool keepratio, int ms,
                                               const layerborderandcolorproperties& props, const QString& tag)
{
    rt::start(remove_after(addbmplayer2(filename, keepratio, props, tag), ms, tag, false));
}

void layeredimageview::addcolorlayerwithtimeout(const layerborderandcolorproperties& props, int ms, const QString& tag)
{
    rt::start(remove_after(addcolorlayer(props, tag), ms, tag, true));
}

void layeredimageview::addtextlayerwithtimeout(const QString& text, QRgb textcolor, int textsize,
                                               const layerborderandcolorproperties& props, int ms, const QString& tag)
{
    rt::start(remove_after(addtextlayer(text, textcolor, textsize, props, tag), ms, tag, false));
}

// The arguments are taken by value because what the callers' references point to may be gone when
// the wait ends.
QCoro::Task<void> layeredimageview::remove_after(QPointer<rt::view> layer, int ms, QString tag, bool untag)
{
    co_await rt::sleep(this, ms);
    // The layer added by this call, wherever later adds and removals have put it.
    for (int i = 0; i < layerlist.size(); ++i) {
        // Without the first test a layer destroyed during the wait would be null and match another
        // null entry, removing the wrong one.
        if (layer && layerlist[i] == layer) {
            removelayer(i);
            break;
        }
    }
    // If the tag went to a newer layer during the wait, the pointers differ and the newer entry
    // stays.
    if (untag && layertagmap.is_initialized() &&
        layertagmap.get(tag).value<QPointer<rt::view>>().data() == layer.data())
        layertagmap.remove(tag);
    bringclickoverlaytofront();
}

// ---- changing layers ----

bool layeredimageview::valid_index(int index, const char* operation) const
{
    // With three layers, 0 to 2 pass while -1 and 3 are logged. Passing says nothing about the
    // pointer at that index, which the callers test themselves.
    if (index >= 0 && index < layerlist.size())
        return true;
    rt::log(log_id, QStringLiteral("layeredimageview %1: no layer %2").arg(QLatin1String(operation)).arg(index));
    return false;
}

void layeredimageview::setlayerimage(int index, const QImage& bmp, bool keepratio)
{
    // A null picture returns before the index is looked at, so it logs nothing. A colour or text
    // layer fails the cast below and is left alone.
    if (bmp.isNull() || !valid_index(index, "setlayerimage"))
        return;
    auto* iv = qobject_cast<rt::image_view*>(layerlist[index].data());
    if (iv)
        show_picture(iv, rt::bitmap::resized(bmp, int(iv->width()), int(iv->height()), keepratio), keepratio);
}

void layeredimageview::show_picture(rt::image_view* iv, const QImage& bmp, bool keepratio)
{
    if (bmp.isNull())
        return;
    iv->set_bitmap(bmp);
    iv->set_content_mode(keepratio ? rt::image_view::mode::fit : rt::image_view::mode::fill);
}

void layeredimageview::setlayerimage2(int index, const QString& filename, bool keepratio)
{
    rt::log(log_id, QStringLiteral("trying to set layer image - layer = ") + QString::number(index));
    rt::log(log_id, QStringLiteral("imagefile = ") + filename);
    if (!parentpanel)
        return;
    // Loaded for the panel's size, then scaled by setlayerimage to the layer's own: with Padding
    // 20 in a panel 200 wide, first for 200 and then for 160. A null result leaves the layer's
    // present picture in place.
    const QImage bmp = rt::bitmap::load_sized(rt::folders::assets(), filename, int(parentpanel->width()),
                                              int(parentpanel->height()), keepratio);
    setlayerimage(index, bmp, keepratio);
}

void layeredimageview::setlayercolor(int index, QRgb color)
{
    // Colours the view but not its stored properties, so restyle_layers brings back the colour the
    // layer was added with.
    if (valid_index(index, "setlayercolor") && layerlist[index])
        layerlist[index]->set_color(color);
}

void layeredimageview::setlayerborder(int index, QRgb bordercolor, int borderwidth, int cornerradius)
{
    if (valid_index(index, "setlayerborder") && layerlist[index])
        layerlist[index]->set_color_and_border(layerpropertylist[index].Color, borderwidth, bordercolor, cornerradius);
}

void layeredimageview::removelayer(int index)
{
    rt::log(log_id, QStringLiteral("should try to remove"));
    if (!valid_index(index, "removelayer"))
        return;
    if (layerlist[index])
        layerlist[index]->remove_view();
    // Later layers move down by one: once layer 1 is removed, the former layer 2 is found at 1, so
    // an index kept elsewhere may go stale. The entry goes even when its view no longer exists.
    layerlist.removeAt(index);
    layerpropertylist.removeAt(index);
}

rt::view* layeredimageview::getlayerbytag(const QString& tag) const
{
    if (!layertagmap.is_initialized())
        return nullptr;
    return layertagmap.get(tag).value<QPointer<rt::view>>().data();
}

// ---- touches ----

void layeredimageview::setanswersatpress(bool on)
{
    answersatpress = on;
    if (clickoverlaypanel)
        rt::set_answers_at_press(clickoverlaypanel, on);
}

void layeredimageview::clickoverlaypanel_touch(int action, double x, double y)
{
    // In this mode releases and moves do nothing, and no long-press check is started.
    if (answersatpress) {
        if (action == rt::view::touch_down)
            click();
        return;
    }
    if (action == rt::view::touch_down) {
        touchstarttime = rt::clock::monotonic_ms();
        touchdown = true;
        rt::start(longpress_check(++touchsequence));
    } else if (action == rt::view::touch_up) {
        touchdown = false;
        const rt::view* o = clickoverlaypanel;
        // The edges themselves count as outside, and the time must be below longpressdelay: with
        // 300, a release after 299 ms is a click and one after 300 ms is not. Moves are not
        // tracked, so the position at release decides.
        if (o && x > 0 && x < o->width() && y > 0 && y < o->height() &&
            rt::clock::monotonic_ms() - touchstarttime < longpressdelay)
            click();
    }
}

QCoro::Task<void> layeredimageview::longpress_check(quint64 sequence)
{
    co_await rt::sleep(this, longpressdelay);
    // If touch 1 ends at 100 ms and touch 2 begins at 200 ms, the first check wakes at 300 ms and
    // finds touchdown true. Its number 1 no longer equals 2, so a touch held for 100 ms gives no
    // long click.
    if (touchdown && sequence == touchsequence)
        longclick();
}

void layeredimageview::click()
{
    touchdown = false;
    // Tested when the tap is made, not when the call arrives: disabling clicks afterwards does not
    // call back a tap already posted.
    if (clickingenabled)
        raise_deferred(parentevent + QStringLiteral("_click"));
}

void layeredimageview::longclick()
{
    rt::log(log_id, QStringLiteral("in layeredimageview longclick"));
    if (!clickingenabled)
        return;
    const QString sub = parentevent + QStringLiteral("_longclick");
    if (rt::sub_exists(parentmodule, sub, 1))
        rt::log(log_id, QStringLiteral("trying to call main sub ") + sub);
    raise_deferred(sub);
}

void layeredimageview::raise_deferred(const QString& sub)
{
    if (!rt::sub_exists(parentmodule, sub, 1))
        return;
    // Raised for this showing only: a tile built again before the call arrives takes no tap.
    QPointer<rt::sub_host> owner(parentmodule);
    // The posted call can outlive the owner and this object; the weak pointers let it notice that
    // either is gone and return.
    QPointer<layeredimageview> self(this);
    const quint64 showing = showings;
    rt::post([owner, self, showing, sub] {
        if (!owner || !self || self->showings != showing)
            return;
        rt::last_resort::run(
            QStringLiteral("the delayed call ") + sub, [&] { owner->invoke(sub, {QVariant::fromValue(self.data())}); },
            rt::last_resort::origin::action);
    });
}

}  // namespace qv
