// The layered image view: where layers go and how they are rounded, the tag map, removing
// layers, timed layers, and taps and long presses on the touch panel.
#include <QTest>

#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/layeredimageview.h"
#include "views_fixture.h"

using namespace qv;
using qv::test::views_test;

namespace {

// Stands in for a page that owns a layered view. The sub names are the event prefix given to
// initialize() plus the event, and the click hands over the view itself, so one owner can tell
// several views apart.
class tile_owner : public rt::sub_host {
public:
    QStringList events;
    QList<layeredimageview*> senders;
    tile_owner()
    {
        def(QStringLiteral("LayeredView_click"), [this](layeredimageview* v) {
            events << QStringLiteral("click");
            senders << v;
        });
        def(QStringLiteral("LayeredView_longclick"), [this](layeredimageview*) { events << QStringLiteral("long"); });
    }
};

// Builds a layer's style. Initialize() comes first, since a record that never had it is given no
// colour, and the fields are set on top. The border size of 2 is the value the rounding test looks
// for.
layerborderandcolorproperties style(QRgb color, int padding = 0, bool circular = false, bool byheight = false)
{
    layerborderandcolorproperties p;
    p.Initialize();
    p.Color = color;
    p.Padding = padding;
    p.Circular = circular;
    p.BorderRadiusByHeight = byheight;
    p.BorderSize = 2;
    p.BorderColor = 0xFF112233;
    return p;
}

class layered_test : public views_test {
protected:
    void SetUp() override
    {
        views_test::SetUp();
        root = push_page()->root();
    }
    // Puts lv on a new panel of the given size. The touch panel covers it from (0, 0), so the
    // points given to press() are also points of the tile.
    rt::view* tile(double w, double h)
    {
        auto* p = new rt::view;
        root->add_view(p, 20, 40, w, h);
        lv.initialize(&owner, p, QStringLiteral("LayeredView"), 0xFF336699, QStringLiteral("tile1"));
        return p;
    }
    // Press on the overlay at (x, y), hold for ms of virtual time, release at (rx, ry).
    void press(double x, double y, qint64 ms, double rx, double ry)
    {
        rt::view* o = lv.clickoverlaypanel;
        QTest::mousePress(o, Qt::LeftButton, {}, QPoint(int(x), int(y)));
        // Lets anything the press posted run before virtual time moves on, so the hold is measured
        // from the touch-down.
        settle();
        advance(ms);
        QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(int(rx), int(ry)));
        settle();
    }
    rt::view* root = nullptr;
    tile_owner owner;
    // Declared after owner and so destroyed before it, which means the view never outlives the
    // owner it was given.
    layeredimageview lv;
};

}  // namespace

// A padding of 20 takes 20 off each side: 200 by 100 becomes 160 by 60 at (20, 20).
TEST_F(layered_test, layers_are_inset_by_their_padding_under_the_touch_panel)
{
    rt::view* p = tile(200, 100);
    EXPECT_EQ(p->color(), 0xFF336699u);
    ASSERT_NE(lv.clickoverlaypanel, nullptr);
    EXPECT_EQ(lv.clickoverlaypanel->frame(), QRectF(0, 0, 200, 100));
    EXPECT_EQ(lv.clickoverlaypanel->color(), 0u);

    rt::view* a = lv.addcolorlayer(style(0xFFFF0000, 20), QStringLiteral("round"));
    EXPECT_EQ(a->frame(), QRectF(20, 20, 160, 60));
    rt::label* t = lv.addtextlayer(QStringLiteral("A"), 0xFFFFFFFF, 0, style(0), QStringLiteral("text"));
    EXPECT_EQ(t->text_size(), 30);  // no size given: fitted from 30
    EXPECT_TRUE(t->shrink_to_fit());
    EXPECT_EQ(t->alignment(), Qt::AlignCenter);
    lv.addimageviewlayer(style(0), QStringLiteral("image"));
    // The touch panel has to stay above the layers added after it, or they would lie between it
    // and the finger.
    EXPECT_EQ(p->child_views().last(), lv.clickoverlaypanel.data());
    // The layer list and the style list run in parallel, one entry each per layer, whichever kind
    // was added.
    EXPECT_EQ(lv.layerlist.size(), 3);
    EXPECT_EQ(lv.layerpropertylist.size(), 3);
}

// An odd width shows the difference between the kinds: half of 101 is 50.5 on a panel layer, but
// cut to the whole number 50 on an image layer.
TEST_F(layered_test, rounding_follows_the_layer_kind)
{
    tile(101, 60);
    rt::view* panel = lv.addcolorlayer(style(0xFF00FF00, 0, true), QStringLiteral("p"));
    EXPECT_EQ(panel->corner_radius(), 50.5);
    EXPECT_EQ(panel->border_width(), 2);
    rt::image_view* image = lv.addimageviewlayer(style(0xFF00FF00, 0, true), QStringLiteral("i"));
    EXPECT_EQ(image->corner_radius(), 50);
    // A panel layer that is not round is only coloured.
    rt::view* flat = lv.addcolorlayer(style(0xFF00FF00), QStringLiteral("f"));
    EXPECT_EQ(flat->border_width(), 0);
    // An image layer with a record never initialised gets no colour.
    rt::image_view* bare = lv.addimageviewlayer(layerborderandcolorproperties{}, QStringLiteral("b"));
    EXPECT_EQ(bare->color(), 0u);

    auto* p2 = new rt::view;
    // With 100 by 61 the two ways of rounding differ: half the width would be 50, half the height,
    // cut to a whole number, is 30.
    root->add_view(p2, 0, 200, 100, 61);
    layeredimageview second;
    second.initialize(&owner, p2, QStringLiteral("x"), 0, {});
    rt::label* t = second.addtextlayer(QStringLiteral("T"), 0xFF000000, 12, style(0, 0, true, true), QString());
    EXPECT_EQ(t->corner_radius(), 30);
    EXPECT_EQ(t->text_size(), 12);
}

// The map holds one layer per tag and a later one takes the entry over. The earlier layer stays in
// place with its tag, but can no longer be looked up by it.
TEST_F(layered_test, a_tag_names_the_last_layer_added_with_it)
{
    tile(100, 100);
    rt::view* first = lv.addcolorlayer(style(1), QStringLiteral("stimuli"));
    rt::view* second = lv.addcolorlayer(style(2), QStringLiteral("stimuli"));
    EXPECT_EQ(lv.getlayerbytag(QStringLiteral("stimuli")), second);
    EXPECT_EQ(first->tag().toString(), QStringLiteral("stimuli"));
    EXPECT_EQ(lv.getlayerbytag(QStringLiteral("none")), nullptr);
}

// Removal has to take the same index out of the layer list and the style list. Setting the border
// of index 1 afterwards uses the stored style: if the removed layer's record had stayed, the
// colour would be 0xFF000002 instead of 0xFF000003.
TEST_F(layered_test, removing_a_layer_keeps_each_layer_with_its_own_style)
{
    tile(100, 100);
    lv.addcolorlayer(style(0xFF000001), QStringLiteral("a"));
    lv.addtextlayer(QStringLiteral("x"), 0xFF000000, 10, style(0xFF000002), QStringLiteral("b"));
    lv.addcolorlayer(style(0xFF000003), QStringLiteral("c"));
    lv.removelayer(1);
    ASSERT_EQ(lv.layerlist.size(), 2);
    lv.setlayerborder(1, 0xFFFF0000, 3, 7);
    EXPECT_EQ(lv.layerlist[1]->color(), 0xFF000003u);
    EXPECT_EQ(lv.layerlist[1]->border_width(), 3);
    EXPECT_EQ(lv.layerlist[1]->corner_radius(), 7);
    lv.removelayer(5);  // no such layer: nothing happens
    EXPECT_EQ(lv.layerlist.size(), 2);
}

// A 40 by 40 picture in a 100 by 50 view: fitting keeps the ratio and scales it up to 50 by 50,
// filling stretches it to 100 by 50.
TEST_F(layered_test, a_picture_layer_fits_or_fills_its_view)
{
    tile(100, 50);
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::red);
    rt::image_view* fit = lv.addbmplayer(img, true, style(0), QStringLiteral("image"));
    EXPECT_EQ(fit->content_mode(), rt::image_view::mode::fit);
    EXPECT_EQ(fit->bitmap().size(), QSize(50, 50));
    rt::image_view* fill = lv.addbmplayer(img, false, style(0), QStringLiteral("image2"));
    EXPECT_EQ(fill->content_mode(), rt::image_view::mode::fill);
    EXPECT_EQ(fill->bitmap().size(), QSize(100, 50));
    lv.setlayerimage(0, QImage(), false);  // no picture: nothing changes
    EXPECT_EQ(fit->bitmap().size(), QSize(50, 50));
    // The round layer takes no style; it brings its own padding of 20, which leaves 60 by 10, and
    // its own tag.
    rt::image_view* round = lv.addbmproundlayer(img, true);
    EXPECT_EQ(round->frame(), QRectF(20, 20, 60, 10));
    EXPECT_EQ(lv.getlayerbytag(QStringLiteral("roundimage")), round);
}

// The layers end at 3000 and 4000 ms. When the first timer fires its layer is in the middle of the
// list, so it must find the layer itself and not remove by a remembered end or the last index.
TEST_F(layered_test, a_timed_layer_removes_its_own_layer)
{
    tile(100, 100);
    rt::view* base = lv.addcolorlayer(style(1), QStringLiteral("base"));
    lv.addcolorlayerwithtimeout(style(2), 3000, QStringLiteral("flash1"));
    const QPointer<rt::view> flash1 = lv.layerlist.last();  // deleted once removed
    advance(1000);
    lv.addtextlayerwithtimeout(QStringLiteral("!"), 0xFF000000, 10, style(3), 3000, QStringLiteral("flash2"));
    rt::view* flash2 = lv.layerlist.last();
    advance(2000);  // the first timer: its own layer goes, not the one on top
    ASSERT_EQ(lv.layerlist.size(), 2);
    EXPECT_EQ(lv.layerlist[0], base);
    EXPECT_EQ(lv.layerlist[1], flash2);
    EXPECT_EQ(lv.getlayerbytag(QStringLiteral("flash1")), nullptr);
    // Deletion may follow the removal a little later, so either state is accepted.
    EXPECT_TRUE(flash1.isNull() || flash1->removed());
    advance(1000);
    ASSERT_EQ(lv.layerlist.size(), 1);
    EXPECT_EQ(lv.layerlist[0], base);
    EXPECT_EQ(lv.clickoverlaypanel->parent_view()->child_views().last(), lv.clickoverlaypanel.data());
}

// When the timer ends, the map entry for "hint" already belongs to the newer layer. The old layer
// must clear the entry only if it is still its own, or the newer one could no longer be found.
TEST_F(layered_test, a_timed_colour_layer_leaves_a_newer_layer_of_its_tag_in_the_map)
{
    tile(100, 100);
    lv.addcolorlayerwithtimeout(style(2), 500, QStringLiteral("hint"));
    rt::view* newer = lv.addcolorlayer(style(3), QStringLiteral("hint"));
    advance(500);
    EXPECT_EQ(lv.getlayerbytag(QStringLiteral("hint")), newer);
    EXPECT_EQ(lv.layerlist.size(), 1);
}

// The long press is decided 300 ms after the touch-down. A release at 100 ms comes before that and
// clicks; at 300 ms the long click has been raised, and the release that follows must not add a
// click, so the list holds one event each time.
TEST_F(layered_test, a_short_tap_clicks_and_a_held_press_long_clicks)
{
    tile(100, 80);
    press(50, 40, 100, 50, 40);
    EXPECT_EQ(owner.events, QStringList{QStringLiteral("click")});
    ASSERT_EQ(owner.senders.size(), 1);
    EXPECT_EQ(owner.senders[0], &lv);

    owner.events.clear();
    press(50, 40, 300, 50, 40);
    EXPECT_EQ(owner.events, QStringList{QStringLiteral("long")});
    EXPECT_TRUE(logged(QStringLiteral("in layeredimageview longclick")));
}

// The release must lie strictly inside the 100 by 80 panel: 0 and the full width or height count
// as outside, just as 150 does.
TEST_F(layered_test, a_release_on_the_edge_or_outside_does_not_click)
{
    tile(100, 80);
    for (const QPoint& at : {QPoint(0, 40), QPoint(100, 40), QPoint(50, 0), QPoint(50, 80), QPoint(150, 40)}) {
        press(50, 40, 50, at.x(), at.y());
        EXPECT_TRUE(owner.events.isEmpty()) << at.x() << "," << at.y();
    }
}

// One short and one long press, as both ways to an event must be shut. The long-press check still
// runs and logs; it is the call to the owner that is held back.
TEST_F(layered_test, disabled_views_raise_nothing)
{
    tile(100, 80);
    lv.setenabled(false);
    press(50, 40, 50, 50, 40);
    press(50, 40, 400, 50, 40);
    EXPECT_TRUE(owner.events.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("in layeredimageview longclick")));
}

// No time is advanced here: one turn of the event loop is enough to deliver a click.
TEST_F(layered_test, the_events_reach_the_owner_after_the_touch)
{
    tile(100, 80);
    rt::view* o = lv.clickoverlaypanel;
    QTest::mousePress(o, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(owner.events.isEmpty());  // posted, not called inside the touch handler
    settle();
    EXPECT_EQ(owner.events, QStringList{QStringLiteral("click")});
}

// The first check wakes at 300 ms, when the second tap, down since 200, is holding the panel. A
// check that asked only whether the panel is pressed would raise a long click there, so it must
// know its own touch.
TEST_F(layered_test, a_long_press_belongs_to_the_touch_that_started_it)
{
    tile(100, 80);
    rt::view* o = lv.clickoverlaypanel;
    // Two quick taps: the second is down when the first one's check wakes (300 ms after the
    // first touch-down), and is released before its own check.
    QTest::mousePress(o, Qt::LeftButton, {}, QPoint(10, 10));
    // The first tap is held for 100 ms and the next starts 100 ms later, at 200.
    advance(100);
    QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(10, 10));
    advance(100);
    QTest::mousePress(o, Qt::LeftButton, {}, QPoint(10, 10));
    advance(150);  // 350 ms after the first touch-down
    QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(10, 10));
    // Runs past 500 ms, when the second tap's own check is due, to show that it stays silent too
    // after the release at 350.
    advance(500);
    EXPECT_EQ(owner.events, (QStringList{QStringLiteral("click"), QStringLiteral("click")}));
}
