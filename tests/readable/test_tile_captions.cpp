// The games list's tiles in the 13 languages at every window size of the walk, played and not:
// each tile's caption (the game's name and the line under it, "Not yet played" or "Percentile:"
// over the bars) is drawn about as large as the captions of the whole list, and the line under the
// name as large as the name. A long name ("Self-Ordered Learning for Objects") takes another line,
// its tile (with its row) growing, rather than making its type smaller; a word wider than the text
// column may be drawn a little smaller.
// Measured as drawn: the capital height of the font each label draws at.
#include <QHash>
#include <QMap>
#include <algorithm>

#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "pages/pagestack.h"
#include "platform_ui/scroll_view.h"
#include "readable_fixture.h"
#include "support/drawn_text.h"
#include "ui/flexgrid.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

// The walk's sizes and three tiles a row on a landscape phone.
const window_size caption_sizes[] = {{375, 667}, {360, 640}, {667, 375}, {640, 360}, {736, 414}, {1024, 600}};

// How much smaller than the size most of the list's captions take a caption may be drawn: a word
// wider than its tile's column at the list's size may take 85 % of it (capital heights in pixels,
// with half a pixel for rounding).
constexpr double floor_rate = 0.85, rounding = 0.5;

class tile_captions : public pages_test {};

double cap_of(const rt::label* l) { return cap_height(qv::test::drawn_font(l)); }

// The caption's lines: the name, and the status line when it shows one.
QList<const rt::label*> caption_of(const gamepanel2* t)
{
    QList<const rt::label*> out{t->lblgamename};
    if (!t->lblpercentile->text().trimmed().isEmpty())
        out << t->lblpercentile;
    return out;
}

double smallest_cap(const gamepanel2* t)
{
    double least = 1e9;
    for (const rt::label* l : caption_of(t))
        least = std::min(least, cap_of(l));
    return least;
}

// The capital height most tiles' captions are drawn at (the larger of two equally common), to a
// tenth of a pixel.
double common_cap(const QList<gamepanel2*>& tiles)
{
    QMap<int, int> count;
    for (const gamepanel2* t : tiles)
        ++count[int(std::lround(smallest_cap(t) * 10))];
    int best = 0, most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() >= most) {
            most = it.value();
            best = it.key();
        }
    return best / 10.0;
}

std::string described(const gamepanel2* t)
{
    std::string out;
    for (const rt::label* l : caption_of(t))
        out += " " + quoted(qv::test::drawn_lines(l).join(QLatin1Char('|'))) + " at " + std::to_string(cap_of(l));
    return out;
}

}  // namespace

TEST_P(tile_captions, every_tile_s_caption_reads_about_as_large_as_the_others)
{
    start_in(GetParam());
    for (const bool played : {false, true}) {
        if (played) {
            // Every game played once; the list is opened again from the menu.
            QStringList keys;
            rt::resultset rs = db().sqlnorms.exec_query(
                QStringLiteral("SELECT topscore FROM gameseq WHERE CAST(ifnull(AndroidOnly,0) AS INTEGER)=0"));
            while (rs.next())
                keys << rt::to_text(rs.value(0));
            rs.close();
            ASSERT_FALSE(keys.isEmpty());
            for (const QString& key : std::as_const(keys))
                add_score(key, raw_for(key, 100), days_ago(1));
            db().get_score_data();
            pagestack::get().goback(QStringLiteral("GamesList"));
            settle();
            advance(300);
        }
        bool opened = false;
        for (const window_size& s : caption_sizes) {
            const std::string at = where(s) + (played ? " played" : "");
            show_games_list_at(s, opened);
            ASSERT_EQ(pagestack::get().current_key(), "GamesList") << at;
            QList<gamepanel2*> tiles;
            for (gamepanel2* t : std::as_const(gameslist::get().gamepnls)) {
                ASSERT_TRUE(t && t->lblgamename && t->lblpercentile && t->tilepanel) << at;
                tiles << t;
            }
            ASSERT_FALSE(tiles.isEmpty()) << at;
            const double common = common_cap(tiles);
            for (const gamepanel2* t : std::as_const(tiles)) {
                const std::string what = at + " " + t->gameappdata.topscore.toStdString() + described(t);
                if (played) {
                    EXPECT_TRUE(t->bestpercentile.fullpanel) << what;
                }
                EXPECT_GE(smallest_cap(t), common * floor_rate - rounding)
                    << what << ", most of the list at " << common;
                // The line under the name is never drawn smaller than the name.
                for (const rt::label* l : caption_of(t))
                    EXPECT_NEAR(cap_of(l), cap_of(t->lblgamename), 0.01) << what;
                // The name ends above the line under it, and "Not yet played" inside the white part.
                EXPECT_LE(qv::test::drawn_block_in_parent(t->lblgamename).bottom(), t->lblpercentile->top() + 0.5)
                    << what;
                if (!played) {
                    EXPECT_LE(qv::test::drawn_block_in_parent(t->lblpercentile).bottom(),
                              t->panelbackground->bottom() + 0.5)
                        << what;
                }
            }
            if (gamepanel2* t = gameslist::get().gamepnls.value("SELFORDEREDLEARNINGOBJECTS")) {
                gameslist::get().fg->sv->scroll_to(
                    0, t->tilepanel->parent_view()->mapTo(gameslist::get().fg->sv->panel(), QPoint(0, 0)).y());
                settle();
            }
            save_png(QStringLiteral("tile_captions_%1_%2%3.png")
                         .arg(QString::fromStdString(GetParam().name()), QString::fromStdString(name_of(s)),
                              played ? QStringLiteral("_played") : QString()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(languages, tile_captions, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
