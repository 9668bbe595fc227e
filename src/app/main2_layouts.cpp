// The scripts of the main menu's layouts: the two menu layouts ("a_menu_pro_eng_0",
// "a_menu_pro_noneng_0", rule for rule the same), the holder layouts ("MenuScrollViewHolder",
// "main2_menu") and "menupro" (six tiles with gaps). Every value written is truncated toward
// zero by the setters; the scripts' own numbers (gap, tile size, width limit) keep fractions.
#include <array>

#include "platform_ui/layout.h"

namespace qv {

namespace {

using rt::layout_script;

// How "menupro" differs from the menu layout.
struct grid_rules {
    // The default is the plain grid. Its third pair of tiles is pnlback7 and pnlback8, while the
    // pro grid uses pnlback5 and pnlback6.
    bool pro = false;  // tiles 1 to 6 with gaps, no part views, no brain rule
    // With a gap of 0 each term multiplied by g below drops out, so the differing gap counts
    // matter to the pro grid alone.
    double gap() const { return pro ? 5 : 0; }
};

// Joins a view's name from prefix and number, n("pnlback", 3) giving "pnlback3". A tile, its
// caption (l) and its icon (imgitem) share one number, and the placing functions rely on that.
QString n(const char* prefix, int i) { return QString::fromLatin1(prefix) + QString::number(i); }

void centre_headings(layout_script& s)
{
    s.set_scale_rate(0.3);
    for (const char* name : {"label1", "label2"}) {
        auto l = s[QString::fromLatin1(name)];
        // A label 200 wide on a page 320 wide gets left 160 - 100 = 60.
        l.set_left(0.5 * s.W() - l.width() / 2);
    }
}

// The caption of each tile covers the bottom part (fraction of the first tile's height).
void place_captions(layout_script& s, const QList<int>& tiles, double fraction)
{
    // One height for the whole row set, taken from tile 1. This holds because square_tiles gave
    // the tiles one size, so it must have run before.
    const double height = fraction * s["pnlback1"].height();
    for (int i : tiles)
        s[n("l", i)].set_height(height);
    for (int i : tiles) {
        auto tile = s[n("pnlback", i)], caption = s[n("l", i)];
        caption.set_left(tile.left());
        // Reads the stored height back instead of using the fraction: for a tile of 156 at 0.3,
        // 46.8 is stored as 46, and the caption still ends exactly on the tile's bottom edge.
        caption.set_top(tile.bottom() - caption.height());
        caption.set_width(tile.width());
    }
}

// Each icon centred in the part of its tile above the caption. width_factor 0: a square.
struct icon_rule {
    int tile;
    // Both factors are taken of the tile's height, the width factor too.
    double height_factor;
    double width_factor;
};
void place_icons(layout_script& s, const QList<icon_rule>& rules)
{
    for (const icon_rule& r : rules) {
        auto tile = s[n("pnlback", r.tile)], caption = s[n("l", r.tile)], icon = s[n("imgitem", r.tile)];
        icon.set_height(r.height_factor * tile.height());
        // The square case copies the icon's stored height, so the height has to be set first.
        icon.set_width(r.width_factor > 0 ? r.width_factor * tile.height() : icon.height());
        icon.set_left(tile.left() + tile.width() / 2 - icon.width() / 2);
        // Needs the caption's final height, so place_captions comes before this. With a tile of
        // 156, a caption of 46 and an icon of 78, the icon starts (156 - 46) / 2 - 39 = 16 below
        // the tile's top.
        icon.set_top(tile.top() + (tile.height() - caption.height()) / 2 - icon.height() / 2);
    }
}

void size_part_views(layout_script& s)
{
    // The pairs do not follow the tile numbers: blue belongs to tile 4 and gold to tile 3. Only
    // sizes are copied here, no positions.
    const std::pair<const char*, const char*> parts[] = {{"redpartimg", "pnlback1"},
                                                         {"greenpartimg", "pnlback2"},
                                                         {"bluepartimg", "pnlback4"},
                                                         {"goldpartimg", "pnlback3"}};
    for (const auto& [part, tile] : parts) {
        auto p = s[QString::fromLatin1(part)], t = s[QString::fromLatin1(tile)];
        p.set_width(t.width());
        p.set_height(t.height());
    }
}

// The six tiles (1 to 4, then `fifth` and `sixth`), made squares of `size`.
std::array<rt::script_view, 6> square_tiles(layout_script& s, int fifth, int sixth, double size)
{
    const auto tile = [&](int i) {
        rt::script_view t = s[n("pnlback", i)];
        t.set_width(size);
        t.set_height(size);
        return t;
    };
    // The result is by place, not by number: the last two entries are whichever tiles the caller
    // named, so in the plain grid p5 is pnlback7 and p6 is pnlback8.
    return {tile(1), tile(2), tile(3), tile(4), tile(fifth), tile(sixth)};
}

// Portrait: two columns, three rows under the headings.
void portrait(layout_script& s, grid_rules rules)
{
    s.set_scale_rate(0.3);
    const double g = rules.gap();
    const double b = s["label2"].top() + s["label2"].height();
    // The pro grid grows no wider than 480, however wide the page is.
    const double limit = rules.pro && s.W() >= 480 ? 480 : s.W();
    auto holder = s["pnlgridholder"];
    holder.set_top(b);
    // This frame is provisional: it only supplies the room from which the tile size is worked out,
    // and is replaced once the tiles are placed.
    holder.set_height(s.H() - b);
    holder.set_width(limit);
    double size = (holder.height() - (rules.pro ? 4 : 6) * g) / 3;
    // Tiles sized by height may be too wide for two columns; then the width decides. Plain grid,
    // page 320 x 700, headings ending at 100: 600 / 3 = 200, and 400 exceeds 320, so the size
    // becomes 160.
    if (2 * size + 2 * g > (rules.pro ? limit : limit - 2 * g))
        size = (holder.width() - 3 * g) / 2;

    const int last_left = rules.pro ? 5 : 7, last_right = rules.pro ? 6 : 8;
    auto [p1, p2, p3, p4, p5, p6] = square_tiles(s, last_left, last_right, size);
    p1.set_top(g);
    p1.set_left(g);
    // Each tile is placed from the stored edges of one already placed, so the order of these calls
    // matters, and truncated sizes leave no uneven gaps.
    p3.set_top(p1.bottom() + g);
    p3.set_left(g);
    p2.set_left(p1.right() + g);
    p2.set_top(g);
    p4.set_top(p2.bottom() + g);
    p4.set_left(p1.right() + g);
    p5.set_top(p3.bottom() + g);
    p5.set_left(rules.pro ? g : p1.left());
    p6.set_top(p3.bottom() + g);
    p6.set_left(p1.right() + g);

    const QList<int> tiles = {1, 2, 3, 4, last_left, last_right};
    place_captions(s, tiles, 0.3);

    // Shrinks the holder to the tiles really placed, then centres it. Pro grid with size 232.5:
    // tiles are stored as 232, the width is 5 + 232 + 5 + 232 + 5 = 479.
    holder.set_width(p2.right() + g);
    holder.set_left(0.5 * s.W() - holder.width() / 2);
    // Either caption of the last row would do, as a caption ends where its tile ends;
    // place_captions must have run. The top below is then computed from this new height.
    holder.set_height(s[rules.pro ? QStringLiteral("l6") : QStringLiteral("l7")].bottom() + g);
    holder.set_top((s.H() + b) / 2 - holder.height() / 2);

    if (rules.pro) {
        place_icons(s, {{1, 0.5, 0.5}, {3, 0.5, 0.6}, {2, 0.5, 0}, {4, 0.5, 0.5}, {5, 0.5, 0}, {6, 0.5, 0.6}});
        return;
    }
    place_icons(s, {{1, 0.5, 0.5}, {3, 0.4, 0.4}, {2, 0.5, 0.6}, {4, 0.4, 0.4}, {7, 0.4, 0}, {8, 0.4, 0.5}});
    size_part_views(s);
}

// Landscape: three columns, two rows under the headings.
void landscape(layout_script& s, grid_rules rules)
{
    s.set_scale_rate(0.3);
    const double g = rules.gap();
    const double b = s["label2"].top() + s["label2"].height();
    // Two rows share the height under the headings: a page 320 high with headings ending at 60
    // gives plain tiles of 130, and pro tiles of (260 - 20) / 2 = 120.
    const double size = (s.H() - b - 4 * g) / 2;

    const int top_right = rules.pro ? 5 : 7, bottom_right = rules.pro ? 6 : 8;
    auto [p1, p2, p3, p4, p5, p6] = square_tiles(s, top_right, bottom_right, size);
    p1.set_top(g);
    p1.set_left(g);
    // Tiles run down the columns here, 1 above 2 and 3 above 4, whereas portrait runs them along
    // the rows.
    p3.set_top(g);
    p3.set_left(p1.right() + g);
    p2.set_left(g);
    p2.set_top(p1.bottom() + g);
    p4.set_top(p1.bottom() + g);
    p4.set_left(p2.right() + g);
    if (rules.pro) {
        p5.set_left(p3.right() + g);
        p5.set_top(g);
        p6.set_top(p1.bottom() + g);
        p6.set_left(p4.right() + g);
    } else {
        p5.set_top(g);
        p5.set_left(p4.right() + g);
        p6.set_top(p1.bottom() + g);
        p6.set_left(p4.right() + g);
    }

    auto holder = s["pnlgridholder"];
    holder.set_height(2 * size + 3 * g);
    // Works out to b, right under the headings. Pro grid with H 320 and b 60: 160 + 30 - 2.5 - 255
    // / 2 = 60.
    holder.set_top(0.5 * s.H() + b / 2 - g / 2 - holder.height() / 2);
    if (rules.pro) {
        holder.set_width(3 * size + 4 * g);
        holder.set_left(0.5 * s.W() - holder.width() / 2);
    }

    const QList<int> tiles = {1, 2, 3, 4, top_right, bottom_right};
    place_captions(s, tiles, 0.35);
    if (rules.pro) {
        place_icons(s, {{1, 0.5, 0.5}, {3, 0.5, 0.6}, {2, 0.5, 0}, {4, 0.5, 0.5}, {5, 0.5, 0}, {6, 0.5, 0.6}});
        return;
    }
    place_icons(s, {{1, 0.5, 0.5}, {3, 0.5, 0.6}, {2, 0.5, 0}, {4, 0.5, 0.5}, {7, 0.5, 0}, {8, 0.5, 0.6}});
    size_part_views(s);
    holder.set_width(p6.right() + g);
    holder.set_left(0.5 * s.W() - holder.width() / 2);
    // place_icons gets no rule for tile 5 in the plain grid, so imgitem5 is sized here, as a
    // square as wide as imgbrain.
    auto item5 = s["imgitem5"];
    item5.set_width(s["imgbrain"].width());
    item5.set_height(item5.width());
}

void scale_all(layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
}

// Despite their names, the "a_menu_pro_" layouts run with the plain rules; only "menupro" takes
// the pro ones.
const grid_rules menu{false}, pro{true};

// The names must match what main2::getmenulayout builds from language and menu type; a new menu
// type needs its own registrations here.
const rt::layout_script_registrar eng_general("a_menu_pro_eng_0", "", centre_headings);
// The lambda binds the rules, since a registered script takes the layout_script alone.
const rt::layout_script_registrar eng_portrait("a_menu_pro_eng_0", "320x568",
                                               [](layout_script& s) { portrait(s, menu); });
const rt::layout_script_registrar eng_landscape("a_menu_pro_eng_0", "568x320",
                                                [](layout_script& s) { landscape(s, menu); });
const rt::layout_script_registrar noneng_general("a_menu_pro_noneng_0", "", centre_headings);
const rt::layout_script_registrar noneng_portrait("a_menu_pro_noneng_0", "320x568",
                                                  [](layout_script& s) { portrait(s, menu); });
const rt::layout_script_registrar noneng_landscape("a_menu_pro_noneng_0", "568x320",
                                                   [](layout_script& s) { landscape(s, menu); });
const rt::layout_script_registrar pro_general("menupro", "", centre_headings);
const rt::layout_script_registrar pro_portrait("menupro", "320x568", [](layout_script& s) { portrait(s, pro); });
const rt::layout_script_registrar pro_landscape("menupro", "568x320", [](layout_script& s) { landscape(s, pro); });
const rt::layout_script_registrar holder_general("MenuScrollViewHolder", "", scale_all);
const rt::layout_script_registrar menu_holder_general("main2_menu", "", scale_all);

}  // namespace

}  // namespace qv
