// misc's theme members: its own equalising rules, the round background, the tile halo and the main
// menu's overlays; the colours they name are the theme's.
#include "misc/misc.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "theme_fixture.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"
#include "ui/rippleoverlay.h"
#include "ui/theme_records.h"

using namespace qv;
using qv::test::theme_test;

namespace {

TEST(misc_theme_rules, colours_within_range_and_equalising_without_floor)
{
    EXPECT_EQ(panelhelper::color_lighten(qRgb(100, 100, 100), 20), qRgb(120, 120, 120));
    // The amount is a percentage: 0x44 is 68, 30 percent less is 47.6, and the fraction is cut to
    // 47.
    EXPECT_EQ(panelhelper::color_darken(0xFF444444, 30), qRgb(47, 47, 47));
    // The list runs from the highest byte to the lowest: alpha, red, green, blue.
    EXPECT_EQ(panelhelper::getargb(0x01020304), (QList<int>{1, 2, 3, 4}));
    rt::label a, b, c;
    a.set_text_size(5);
    b.set_text_size(12);
    c.set_text_size(30);
    // The smallest size, 5, is given to all three labels. There is no lower limit here, whereas
    // the labelsextra rules would raise it to 8.
    misc_theme::normalizetext({&a, &b, &c});
    for (rt::label* l : {&a, &b, &c})
        EXPECT_EQ(l->text_size(), 5);
    a.set_text_size(10), b.set_text_size(20), c.set_text_size(22);
    rt::label d;
    d.set_text_size(21);
    // At a threshold of 1.2 the 10 stands apart and keeps its size. The others take the next
    // smallest, 20, so the 22 of c comes down to 20.
    misc_theme::normalizetext2({&a, &b, &c, &d}, 1.2f, false);
    EXPECT_EQ(a.text_size(), 10);
    EXPECT_EQ(c.text_size(), 20);
    // The last argument was false, so the labels are not told to shrink their text.
    EXPECT_FALSE(a.shrink_to_fit());
}

TEST(misc_theme_rules, page_colours_and_shadow)
{
    // The flag belongs to the shared globalvars object, so it is set explicitly before each group
    // of checks and is left at false.
    globalvars::get().darkmode = true;
    EXPECT_EQ(panelhelper::getcolorshadow(), xcolors::LightGray);
    EXPECT_EQ(panelhelper::getcolorbackground(), qRgb(55, 55, 55));
    globalvars::get().darkmode = false;
    EXPECT_EQ(panelhelper::getcolorshadow(), xcolors::DarkGray);
    EXPECT_EQ(panelhelper::getcolortext(), qRgb(69, 69, 69));
}

TEST(misc_theme_rules, round_background)
{
    rt::view v;
    // The radius is half the height with no upper limit, as 150 giving 75 shows. One view serves
    // all three heights, so each call must replace the radius of the one before.
    for (auto [height, radius] : {std::pair{40.0, 20.0}, {0.0, 0.0}, {150.0, 75.0}}) {
        v.set_frame(0, 0, 100, height);
        misc_theme::applybackground(&v, 0xFF112233);
        EXPECT_EQ(v.color(), 0xFF112233u);
        EXPECT_EQ(v.border_width(), 0);
        EXPECT_EQ(v.border_color(), 0xFF112233u);
        EXPECT_EQ(v.corner_radius(), radius) << height;
    }
}

// Owner that counts clicks. The sub's name is built from the "tile" in the view's tag followed by
// "_click".
class menu_owner : public rt::sub_host {
public:
    int clicks = 0;
    menu_owner()
    {
        def("tile_click", [this] { ++clicks; });
    }
};

TEST_F(theme_test, tile_halo_needs_the_platform_level_and_lasts_200_ms)
{
    rt::view* root = push_page()->root();
    // Counts the image views directly under the root; the halo is the only one this test can
    // produce.
    auto halos = [&] {
        int n = 0;
        for (rt::view* c : root->child_views())
            n += qobject_cast<rt::image_view*>(c) != nullptr;
        return n;
    };
    globalvars::get().api = 23;
    // Below the needed level the call returns an empty string and adds no view.
    EXPECT_EQ(misc_theme::get().createhaloeffect(root, 20, 20, 0xFFFFFFFF, 30), QString());
    EXPECT_EQ(halos(), 0);
    globalvars::get().api = 30;
    misc_theme::get().createhaloeffect(root, 20, 20, 0xFFFFFFFF, 30);
    EXPECT_EQ(halos(), 1);
    // Moves the test's clock to the end of the effect, by which time the halo's view must have
    // left the root.
    advance(200);
    EXPECT_EQ(halos(), 0);
    // The misc object is shared, so its links are emptied here and do not reach the tests that
    // follow.
    misc::get().links = misc_links{};
}

TEST_F(theme_test, menu_overlays_are_in_click_mode)
{
    rt::view* root = push_page()->root();
    auto* tile = new rt::view;
    tile->set_tag(QStringLiteral("AddOverlay:tile"));
    root->add_view(tile, 10, 10, 100, 100);
    menu_owner owner;
    auto list = misc_theme::views_addrippleoverlays(root, &owner, 0);
    // ASSERT and not EXPECT, because the lines below read list[0].
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list[0]->usetouchactiontostart);
    // The click goes to the overlay's panel and not to the tile. The pending clock work and
    // settle() come before the count is read, as the owner may be told only after the effect.
    click(list[0]->overlaypanel);
    clock_->run_pending();
    settle();
    EXPECT_EQ(owner.clicks, 1);
}

}  // namespace
