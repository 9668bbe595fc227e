// The games list's rows in the 13 languages at every window size: no game's name, nor the status
// line under it, is drawn much smaller than the list's rows (at most a third below the size most
// of them take); a long one-word name (German "Aufmerksamkeitstraining") breaks where the catalogue
// marks its joints rather than making its row smaller.
#include <QMap>

#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "pages/pagestack.h"
#include "platform_ui/scroll_view.h"
#include "readable_fixture.h"
#include "ui/flexgrid.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

class list_row_sizes : public pages_test {};

// How much smaller than the rows' size a name or status line may be drawn (a longer name takes a
// little less than a short one).
constexpr double least_share = 2.0 / 3;

// The size most of the labels are drawn at (the larger of two equally common).
double common_size(const QList<const rt::label*>& labels)
{
    QMap<double, int> count;
    for (const rt::label* l : labels)
        ++count[l->drawn_text_size()];
    double best = -1;
    int most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() >= most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

}  // namespace

TEST_P(list_row_sizes, every_name_and_status_line_is_drawn_at_the_size_of_the_other_rows)
{
    start_in(GetParam());
    bool opened = false;
    for (const window_size& s : window_sizes) {
        show_games_list_at(s, opened);
        ASSERT_EQ(pagestack::get().current_key(), "GamesList") << where(s);
        gameslist& list = gameslist::get();
        ASSERT_FALSE(list.gamepnls.isEmpty()) << where(s);
        QList<const rt::label*> names, statuses;
        for (gamepanel2* t : std::as_const(list.gamepnls)) {
            ASSERT_TRUE(t && t->lblgamename && t->lblpercentile) << where(s);
            names << t->lblgamename;
            if (!t->lblpercentile->text().trimmed().isEmpty())
                statuses << t->lblpercentile;
        }
        const double name_size = least_share * common_size(names), status_size = least_share * common_size(statuses);
        for (gamepanel2* t : std::as_const(list.gamepnls)) {
            const std::string what = where(s) + " " + t->gameappdata.topscore.toStdString();
            EXPECT_GE(t->lblgamename->drawn_text_size(), name_size)
                << what << " " << quoted(t->lblgamename->text()) << " drawn as "
                << lines_of(measure(t->lblgamename, t->tilepanel));
            if (!t->lblpercentile->text().trimmed().isEmpty()) {
                EXPECT_GE(t->lblpercentile->drawn_text_size(), status_size)
                    << what << " status " << quoted(t->lblpercentile->text()) << " under "
                    << quoted(t->lblgamename->text());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(languages, list_row_sizes, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
