// A sample page built from a designed layout with scripts (the tile menu), rebuilt on every
// layout event as pages are; checked at 375 x 667 and 667 x 375 and saved as pictures.
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/nav_controller.h"
#include "support/build_paths.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// The position in this list is the index into the icon_h, icon_w and square arrays below, so
// reordering it means reordering those arrays too. The numbers skip 5 and 6.
const int tiles[] = {1, 2, 3, 4, 7, 8};

QString n(const char* prefix, int i) { return QString::fromLatin1(prefix) + QString::number(i); }

// Caption and icon placement shared by both variants.
void place_captions_and_icons(rt::layout_script& s, double caption_share, const double (&icon_h)[6],
                              const double (&icon_w)[6], bool (&square)[6])
{
    // Caption heights come from tile 1, so the tiles must have been sized before this is called.
    // Setters drop fractions: 0.3 x 182 = 54.6 gives a height of 54.
    for (int t : tiles)
        s[n("l", t)].set_height(caption_share * s["pnlback1"].height());
    for (int t : tiles) {
        auto tile = s[n("pnlback", t)], cap = s[n("l", t)];
        cap.set_left(tile.left());
        cap.set_top(tile.bottom() - cap.height());
        cap.set_width(tile.width());
    }
    const int order[] = {1, 3, 2, 4, 7, 8};
    for (int k = 0; k < 6; ++k) {
        const int t = order[k];
        // The placing order differs from the order in tiles, so the index is looked up: at k = 1
        // the tile is 3 and its index is 2.
        const int idx = int(std::find(std::begin(tiles), std::end(tiles), t) - std::begin(tiles));
        auto tile = s[n("pnlback", t)], cap = s[n("l", t)], icon = s[n("imgitem", t)];
        // Height goes first because a square icon copies it back as its width. The width share,
        // too, is taken of the tile's height; the tiles are square here.
        icon.set_height(icon_h[idx] * tile.height());
        icon.set_width(square[idx] ? icon.height() : icon_w[idx] * tile.height());
        icon.set_left(tile.left() + tile.width() / 2 - icon.width() / 2);
        // Centres the icon in the part above the caption. Tile 1 in portrait: 0 + (182 - 54) / 2 -
        // 91 / 2 = 18.5, kept as 18.
        icon.set_top(tile.top() + (tile.height() - cap.height()) / 2 - icon.height() / 2);
    }
}

void register_sample_scripts()
{
    // Centres the labels for either orientation: 0.5 x 375 - 300 / 2 = 37.5 puts label1 at 37, and
    // the two sized scripts leave label1 alone.
    rt::layout::add_script("sample_menu", "", [](rt::layout_script& s) {
        s.set_scale_rate(0.3);
        s["label1"].set_left(0.5 * s.W() - s["label1"].width() / 2);
        s["label2"].set_left(0.5 * s.W() - s["label2"].width() / 2);
    });
    rt::layout::add_script("sample_menu", "320x568", [](rt::layout_script& s) {
        s.set_scale_rate(0.3);
        const double g = 0, m = s.W();
        const double b = s["label2"].top() + s["label2"].height();
        auto holder = s["pnlgridholder"];
        holder.set_top(b);
        holder.set_height(s.H() - b);
        holder.set_width(m);
        double size = (holder.height() - 6 * g) / 3;
        // The side is first a third of the holder's height. If two such columns would be wider
        // than the page, the width decides instead. At 375 x 667 the height decides, as 2 x 182 is
        // below 375.
        if (2 * size + 2 * g > m - 2 * g)
            size = (holder.width() - 3 * g) / 2;
        auto tile = [&](int t, double left, double top) {
            s[n("pnlback", t)].set_width(size);
            s[n("pnlback", t)].set_height(size);
            s[n("pnlback", t)].set_top(top);
            s[n("pnlback", t)].set_left(left);
        };
        // Order matters: tiles 3 and 2 read the edges of tile 1, tile 4 also those of tile 2, and
        // tiles 7 and 8 those of tile 3. Edges are read back truncated, so the second row starts
        // at 182 and leaves no gap.
        tile(1, g, g);
        tile(3, g, s["pnlback1"].bottom() + g);
        tile(2, s["pnlback1"].right() + g, g);
        tile(4, s["pnlback1"].right() + g, s["pnlback2"].bottom() + g);
        tile(7, s["pnlback1"].left(), s["pnlback3"].bottom() + g);
        tile(8, s["pnlback1"].right() + g, s["pnlback3"].bottom() + g);
        for (int t : tiles)
            s[n("l", t)].set_height(0.3 * s["pnlback1"].height());
        const double icon_h[] = {0.5, 0.5, 0.4, 0.4, 0.4, 0.4};  // tiles 1 2 3 4 7 8
        const double icon_w[] = {0.5, 0.6, 0.4, 0.4, 0.4, 0.5};
        bool square[] = {false, false, false, false, true, false};
        place_captions_and_icons(s, 0.3, icon_h, icon_w, square);
        // Shrinks the holder around the placed tiles, then centres it: the width 364 gives 187.5 -
        // 182 = 5.5, kept as 5.
        holder.set_width(s["pnlback2"].right() + g);
        holder.set_left(0.5 * s.W() - holder.width() / 2);
        holder.set_height(s["l7"].bottom() + g);
        holder.set_top((s.H() + b) / 2 - holder.height() / 2);
    });
    rt::layout::add_script("sample_menu", "568x320", [](rt::layout_script& s) {
        s.set_scale_rate(0.3);
        const double g = 0;
        const double b = s["label2"].top() + s["label2"].height();
        // Two rows share the height below label2. With b = 100 that is 137.5, so the tiles become
        // 137 while size keeps its fraction.
        const double size = (s.H() - b - 4 * g) / 2;
        auto tile = [&](int t, double left, double top) {
            s[n("pnlback", t)].set_width(size);
            s[n("pnlback", t)].set_height(size);
            s[n("pnlback", t)].set_top(top);
            s[n("pnlback", t)].set_left(left);
        };
        // Fills three columns: 1 over 2, 3 over 4, 7 over 8. Tile 2 must come before 4, and 4
        // before 7 and 8, because the later ones read its right edge.
        tile(1, g, g);
        tile(3, s["pnlback1"].right() + g, g);
        tile(2, g, s["pnlback1"].bottom() + g);
        tile(4, s["pnlback2"].right() + g, s["pnlback1"].bottom() + g);
        tile(7, s["pnlback4"].right() + g, g);
        tile(8, s["pnlback4"].right() + g, s["pnlback1"].bottom() + g);
        auto holder = s["pnlgridholder"];
        // Uses the untruncated size: 2 x 137.5 = 275, one point more than the two rows of 137 take
        // up.
        holder.set_height(2 * size + 3 * g);
        holder.set_top(0.5 * s.H() + b / 2 - g / 2 - holder.height() / 2);
        const double icon_h[] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
        // The zero shares belong to tiles 2 and 7, which are square and take their width from
        // their height.
        const double icon_w[] = {0.5, 0, 0.6, 0.5, 0, 0.6};
        bool square[] = {false, true, false, false, true, false};
        place_captions_and_icons(s, 0.35, icon_h, icon_w, square);
        holder.set_width(s["pnlback8"].right() + g);
        holder.set_left(0.5 * s.W() - holder.width() / 2);
    });
}

// The page module of the sample: every layout event rebuilds the page.
class sample_page : public rt::sub_host {
public:
    QStringList tapped;
    rt::layout current;
    rt::page* page = nullptr;
    sample_page()
    {
        def("page_resize", [this](int, int) { build(); });
        for (int t : tiles)
            def(n("pnlback", t) + "_click", [this, t] { tapped << n("pnlback", t); });
    }
    void build()
    {
        // Without this the old tiles would remain beside new ones of the same names.
        page->root()->remove_all_views();
        current = rt::layout::load(page->root(), "sample_menu", this);
        for (int t : tiles) {  // page code: icon glyphs as large as their boxes
            auto* icon = qobject_cast<rt::label*>(current.find(n("imgitem", t)));
            icon->set_text_size(0.8 * icon->height());
            // The cap of 20 takes over at caption heights above 66: 54 gives 16.2, 47 gives 14.1.
            current.find(n("l", t))->set_text_size(std::min(20.0, 0.3 * current.find(n("l", t))->height()));
        }
    }
    QRectF frame(const QString& name) const { return current.find(name)->frame(); }
};

class sample_page_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        rt::layout_file::add_folder(test::source_path(QStringLiteral("tests/platform_ui/layouts")));
        // Folder and scripts must be in place before the page is pushed, because its layout event
        // already loads sample_menu.
        register_sample_scripts();
        owner.page = new rt::page;
        owner.page->set_event(&owner, "Page");
        window().nav()->push(owner.page);
        settle();
    }
    void TearDown() override
    {
        // The scripts are registered outside the fixture object, so they would otherwise still be
        // there for the next test.
        rt::layout::remove_scripts("sample_menu");
        ui_test::TearDown();
    }
    sample_page owner;
};

}  // namespace

TEST_F(sample_page_test, portrait_375_by_667_places_the_tiles_by_the_scripts)
{
    EXPECT_EQ(owner.current.variant(), QSize(320, 568));
    const struct {
        int tile;
        double left, top;
    } cases[] = {{1, 0, 0}, {2, 182, 0}, {3, 0, 182}, {4, 182, 182}, {7, 0, 364}, {8, 182, 364}};
    for (const auto& c : cases)
        EXPECT_EQ(owner.frame(n("pnlback", c.tile)), QRectF(c.left, c.top, 182, 182)) << c.tile;
    EXPECT_EQ(owner.frame("l1"), QRectF(0, 128, 182, 54));
    EXPECT_EQ(owner.frame("pnlgridholder"), QRectF(5, 120, 364, 546));
    EXPECT_EQ(owner.frame("imgitem1"), QRectF(45, 18, 91, 91));
    EXPECT_EQ(owner.frame("label1").left(), 37);  // trunc(187.5 - 150)
    save_png("sample_menu_375x667.png");
}

TEST_F(sample_page_test, landscape_667_by_375_rebuilds_with_the_landscape_variant)
{
    resize_window(667, 375);
    EXPECT_EQ(owner.current.variant(), QSize(568, 320));
    const struct {
        int tile;
        double left, top;
    } cases[] = {{1, 0, 0}, {3, 137, 0}, {7, 274, 0}, {2, 0, 137}, {4, 137, 137}, {8, 274, 137}};
    for (const auto& c : cases)
        EXPECT_EQ(owner.frame(n("pnlback", c.tile)), QRectF(c.left, c.top, 137, 137)) << c.tile;
    EXPECT_EQ(owner.frame("l3").height(), 47);
    // Three columns of 137 make the width 411, and 333.5 - 205.5 = 128 is the left edge.
    EXPECT_EQ(owner.frame("pnlgridholder"), QRectF(128, 100, 411, 275));
    EXPECT_EQ(owner.frame("pnlbg"), QRectF(0, 0, 667, 375));
    save_png("sample_menu_667x375.png");
}

TEST_F(sample_page_test, tiles_raise_their_click_events_by_name)
{
    click("pnlback4");
    click("l7");  // the caption lets the tap through to the tile below it
    EXPECT_EQ(owner.tapped, (QStringList{"pnlback4", "pnlback7"}));
}

TEST_F(sample_page_test, a_message_box_over_the_sample_page)
{
    rt::msgbox::show("Your scores were saved. Do you want to see the score history now?", "Scores", "Yes", "Cancel",
                     "No");
    settle();
    save_png("sample_menu_msgbox.png");
    click("btncancel");
}
