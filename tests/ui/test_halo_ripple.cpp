// Halos and ripple overlays: growth and removal, the fallback parent, the touch and click
// modes of an overlay, its colour and size, and the platform guard.
#include "misc/misc.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "theme_fixture.h"
#include "ui/panelhelper.h"
#include "ui/rippleoverlay.h"

using namespace qv;
using qv::test::theme_test;

namespace {

// Looks at direct children only, and counts any image view among them as a halo. Halos drawn
// inside an overlay are found by passing the overlay's panel, not the page's root.
QList<rt::image_view*> halos_in(const rt::view* v)
{
    QList<rt::image_view*> out;
    for (rt::view* c : v->child_views())
        if (auto* iv = qobject_cast<rt::image_view*>(c))
            out << iv;
    return out;
}

// Records the clicks that overlays raise. An overlay calls the sub named after its event prefix
// plus "_click", so the two names here match the prefixes in overlay_page's tags.
class click_owner : public rt::sub_host {
public:
    QStringList clicks;
    click_owner()
    {
        // The lambda copies the pointer, not the loop variable; it points to a string literal,
        // which lives as long as the program.
        for (const char* name : {"tile", "play"})
            def(QString::fromLatin1(name) + "_click", [this, name] { clicks << QString::fromLatin1(name); });
    }
};

// Runs each test with halos available; the test of the platform guard lowers the number again for
// itself.
class halo_test : public theme_test {
protected:
    void SetUp() override
    {
        theme_test::SetUp();
        globalvars::get().api = 30;  // a platform with halos
    }
    void TearDown() override
    {
        // Puts a default set of links back before the base fixture goes, so nothing a test hooked
        // up stays in the shared object.
        misc::get().links = misc_links{};
        theme_test::TearDown();
    }
};

// With instant animations off, the duration counts in virtual time. Centre (100, 120) and radius
// 30 give a frame from (70, 90) with sides of 60, which the model has from the start while the
// growth is still being shown.
TEST_F(halo_test, halo_grows_from_its_centre_and_goes_after_its_duration)
{
    clock_->set_instant_animations(false);
    rt::view* root = push_page()->root();
    rt::start(panelhelper::createhaloeffect(root, 100, 120, 0xFFFF0000, 30, 200, false));
    QList<rt::image_view*> h = halos_in(root);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0]->frame(), QRectF(70, 90, 60, 60));  // the model frame is the target
    EXPECT_EQ(h[0]->bitmap().size(), QSize(60, 60));
    EXPECT_EQ(QColor::fromRgba(h[0]->bitmap().pixel(30, 30)).rgba(), 0xFFFF0000u);
    // Pixel (1, 1) lies about 41 points from the centre (30, 30), well outside the radius of 30.
    EXPECT_EQ(qAlpha(h[0]->bitmap().pixel(1, 1)), 0);  // clear outside the disc
    // The two steps pin the end exactly: still there at 199 ms, gone at 200.
    advance(199);
    EXPECT_EQ(halos_in(root).size(), 1);
    advance(1);
    EXPECT_TRUE(halos_in(root).isEmpty());
}

// A label takes no child views, so the halo is added to the label's parent instead. As it comes
// and goes within one turn, the log line is what shows that this path was taken.
TEST_F(halo_test, halo_on_a_view_that_cannot_hold_views_goes_to_its_parent)
{
    rt::view* root = push_page()->root();
    auto* lbl = new rt::label;
    root->add_view(lbl, 40, 50, 100, 30);
    rt::start(panelhelper::createhaloeffect(lbl, 10, 10, 0xFF00FF00, 5, 0, true));
    EXPECT_TRUE(halos_in(root).isEmpty());  // makeasync: drawn after one turn
    settle();
    clock_->run_pending();
    // With a duration of 0 the halo is added and removed within the turn.
    EXPECT_TRUE(halos_in(root).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("cannot hold views")));
    EXPECT_TRUE(halos_in(lbl).isEmpty());
}

// The first halo lives from 0 to 100 ms and the second from 50 to 150, so the counts are 2 at 50,
// 1 at 100 and 0 at 150. A timer that removed the other's halo, or both, would break the last two
// steps.
TEST_F(halo_test, two_halos_are_independent)
{
    rt::view* root = push_page()->root();
    rt::start(panelhelper::createhaloeffect(root, 10, 10, 0xFF0000FF, 10, 100, false));
    advance(50);
    rt::start(panelhelper::createhaloeffect(root, 50, 50, 0xFF0000FF, 10, 100, false));
    EXPECT_EQ(halos_in(root).size(), 2);
    advance(50);
    EXPECT_EQ(halos_in(root).size(), 1);
    advance(50);
    EXPECT_TRUE(halos_in(root).isEmpty());
}

// Two marked views and one with an ordinary tag, which must be left alone. The two tags carry the
// overlap in different places: the tile's after the marker, the card's at the end of the text.
struct overlay_page {
    rt::view* root;
    rt::view *tile, *card;
    rt::label* plain;
    explicit overlay_page(rt::view* r) : root(r)
    {
        tile = new rt::view;
        tile->set_tag(QStringLiteral("AddOverlay+6:tile:main tile"));
        root->add_view(tile, 50, 100, 120, 80);
        card = new rt::view;
        card->set_color(0xFF202020);
        card->set_tag(QStringLiteral("AddOverlay:play:card+4"));
        root->add_view(card, 200, 100, 100, 100);
        plain = new rt::label;
        plain->set_tag(QStringLiteral("Title"));
        root->add_view(plain, 0, 0, 100, 20);
    }
};

// The overlap widens the frame on each side: the tile at (50, 100), 120 by 80, with overlap 6
// becomes (44, 94), 132 by 92. The list follows the order of the marked views, so index 0 is the
// tile and 1 the card.
TEST_F(halo_test, overlays_cover_marked_views_with_their_overlap_and_colour)
{
    overlay_page p(push_page()->root());
    click_owner owner;
    auto list = panelhelper::addrippleoverlaystoviewswithtags(p.root, &owner, 7000);
    ASSERT_EQ(list.size(), 2);
    const rippleoverlay& a = *list[0];
    EXPECT_EQ(a.overlaypanel->frame(), QRectF(44, 94, 132, 92));
    EXPECT_EQ(a.eventprefix, QStringLiteral("tile"));
    EXPECT_EQ(a.tagstring, QStringLiteral("main tile"));
    EXPECT_EQ(a.halocolor, qRgba(200, 200, 200, 180));  // a clear view keeps the given colour
    EXPECT_EQ(a.haloradiussize, 120);
    EXPECT_EQ(a.memorylowerlimit, 7000);
    EXPECT_EQ(a.animationduration, 400);
    EXPECT_TRUE(a.usetouchactiontostart);
    EXPECT_EQ(a.overlaypanel->color(), qRgba(255, 255, 255, 10));
    // Overlays are added above the views they cover, so the last one made is the page's top child.
    EXPECT_EQ(p.root->child_views().last(), list[1]->overlaypanel.data());
    const rippleoverlay& b = *list[1];
    EXPECT_EQ(b.overlaypanel->frame(), QRectF(196, 96, 108, 108));  // "+4" at the end of the tag text
    EXPECT_EQ(b.tagstring, QStringLiteral("card+4"));
    EXPECT_EQ(b.halocolor, panelhelper::color_lighten(0xFF202020, 40));  // dark view: lightened
    // The halo colour is worked out when the overlay is made, so the changed card needs a second
    // scan to show the darkened colour for a light view.
    p.card->set_color(0xFFE0E0E0);
    auto again = panelhelper::addrippleoverlaystoviewswithtags(p.card->parent_view(), &owner, 0);
    EXPECT_EQ(again[1]->halocolor, panelhelper::color_darken(0xFFE0E0E0, 40));
    list[0]->removeview();
    // The panel pointer empties itself once the view is deleted, which takes a turn of the event
    // loop after removeview().
    settle();
    EXPECT_FALSE(list[0]->overlaypanel);
}

// Feeds the handler directly to give exact points. The axes are compared separately: the first
// case moves 9.5 and 9.9, more than 13 in a straight line, and still clicks, while 10 on either
// axis alone does not.
TEST_F(halo_test, touch_mode_raises_the_click_only_for_a_short_move)
{
    overlay_page p(push_page()->root());
    click_owner owner;
    auto list = panelhelper::addrippleoverlaystoviewswithtags(p.root, &owner, 0);
    rippleoverlay& o = *list[0];
    struct touch_case {
        double down_x, down_y, up_x, up_y;
        int clicks;
    } cases[] = {
        {20.7, 20.2, 29.5, 29.9, 1},  // 9.5 from the stored whole point 20: less than 10
        {20, 20, 30, 20, 0},          // 10 points: too far
        {20, 20, 20, 10, 0},
        {20, 20, 11, 21, 1},
    };
    for (const auto& c : cases) {
        owner.clicks.clear();
        o.overlaypanel_touch(rt::view::touch_down, c.down_x, c.down_y);
        // A far move in between must not matter; the decision rests on the down and up points.
        o.overlaypanel_touch(rt::view::touch_move, 200, 200);
        o.overlaypanel_touch(rt::view::touch_up, c.up_x, c.up_y);
        EXPECT_EQ(int(halos_in(o.overlaypanel).size()), c.clicks);
        EXPECT_TRUE(owner.clicks.isEmpty());  // the click comes after the halo's turn
        settle();
        clock_->run_pending();
        EXPECT_EQ(owner.clicks.size(), c.clicks) << c.up_x << "," << c.up_y;
        // Lets the halo's 400 ms run out, so the next case counts only its own halo.
        advance(400);
    }
}

// The false argument turns the touch mode off, so the overlay answers click events. These carry no
// use of the tap's place: the halo starts at the middle of the 132 by 92 panel, (66, 46).
TEST_F(halo_test, click_mode_centres_the_halo_and_every_tap_counts)
{
    overlay_page p(push_page()->root());
    click_owner owner;
    auto list = rippleoverlay::add_to_marked_views(p.root, p.root, &owner, false, 0);
    rippleoverlay& o = *list[0];
    clock_->set_instant_animations(false);
    click(o.overlaypanel);
    const QList<rt::image_view*> h = halos_in(o.overlaypanel);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0]->frame().center(), QPointF(66, 46));  // the overlay's centre
    // The second tap arrives while the first halo is still growing, and must raise its own click
    // rather than be swallowed.
    click(o.overlaypanel);
    clock_->run_pending();
    settle();
    EXPECT_EQ(owner.clicks, (QStringList{"tile", "tile"}));
    EXPECT_TRUE(
        logged(QStringLiteral("OverlayPanel2_Click Not using touch action TagString=main tile, EventPrefix=tile")));
}

TEST_F(halo_test, without_halos_on_the_platform_the_click_still_comes)
{
    // Set before the overlays are made and clicked. The halo is left out, but the owner's sub must
    // be called all the same, or the buttons would be dead on such a platform.
    globalvars::get().api = 23;
    overlay_page p(push_page()->root());
    click_owner owner;
    auto list = rippleoverlay::add_to_marked_views(p.root, p.root, &owner, false, 0);
    click(list[1]->overlaypanel);
    EXPECT_TRUE(halos_in(list[1]->overlaypanel).isEmpty());
    clock_->run_pending();
    settle();
    EXPECT_EQ(owner.clicks, QStringList{"play"});
}

// The fields are parted by colons: marker, event prefix, text. The overlap is a "+n" after the
// marker or at the end of the text, and in the second place it stays part of the text. A value
// that is no number counts as 0, and 2.9 is cut to 2.
TEST(ripple_tags, fields_of_a_marked_tag)
{
    struct tag_case {
        const char* tag;
        const char* event;
        const char* text;
        int overlap;
    } cases[] = {
        {"AddOverlay:click:tile+5", "click", "tile+5", 5},
        {"AddOverlay+5:click:tile", "click", "tile", 5},
        {"AddOverlay:click:tile", "click", "tile", 0},
        {"AddOverlay:click", "click", "", 0},
        {"AddOverlay+x:click", "click", "", 0},
        {"AddOverlay+2.9:click", "click", "", 2},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromLatin1(c.tag);
        EXPECT_EQ(rippleoverlay::geteventvalue(t), QString::fromLatin1(c.event)) << c.tag;
        EXPECT_EQ(rippleoverlay::gettag(t), QString::fromLatin1(c.text)) << c.tag;
        EXPECT_EQ(rippleoverlay::getoverlap(t), c.overlap) << c.tag;
    }
}

// Without a prefix there is no sub name to call on a click, so the view is skipped and the fact is
// logged.
TEST_F(halo_test, a_marked_tag_without_an_event_prefix_gets_no_overlay)
{
    rt::view* root = push_page()->root();
    auto* v = new rt::view;
    v->set_tag(QStringLiteral("AddOverlay"));
    root->add_view(v, 0, 0, 10, 10);
    click_owner owner;
    EXPECT_TRUE(panelhelper::addrippleoverlaystoviewswithtags(root, &owner, 0).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Overlay tag without an event prefix")));
}

}  // namespace
