// Stimulus pools: draws without repetition per player and per pool, kept in the player's file
// across draws and restarts; the random helpers and the shuffle.
#include <QSet>

#include "engine/unusedstimuli.h"
#include "misc/misc.h"
#include "parts_fixture.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "support/failing_reads.h"

using namespace qv;
using qv::test::log_capture;
using qv::test::pools_test;

namespace {

// Checks the pools of numbers from which stimuli are drawn. A draw takes numbers out of the
// current player's saved pool and writes back what is left, so most tests draw first and then read
// the file through the helpers to compare the two. The flag after the range size chooses between 0
// to n - 1 and 1 to n. The pools are a single shared object, and the player is set through the
// application state.
unusedstimuli& pools() { return unusedstimuli::get(); }

// Duplicates collapse in a set, so a test that expects a certain set size also proves that the
// numbers are distinct.
QSet<int> numbers(const rt::list& l)
{
    QSet<int> out;
    for (const QVariant& v : l.items())
        out.insert(rt::read_int(v));
    return out;
}

rt::list saved(const QString& name) { return misc::get().data_list_restore(name); }

// Drawn numbers are handed out as texts, which matters to callers that compare them or use them as
// keys.
bool all_texts(const rt::list& l)
{
    for (const QVariant& v : l.items())
        if (v.typeId() != QMetaType::QString)
            return false;
    return true;
}

}  // namespace

TEST_F(pools_test, the_first_draw_of_150_from_798_leaves_648_distinct_numbers_in_the_saved_pool)
{
    const rt::list drawn = pools().get_uu_list(QStringLiteral("SYMBOLSNEW"), 150, 798, true);
    ASSERT_EQ(drawn.size(), 150);
    EXPECT_TRUE(all_texts(drawn));
    const QSet<int> got = numbers(drawn);
    EXPECT_EQ(got.size(), 150);
    // The range is 798 numbers counted from 0, so the highest is 797.
    for (int n : got)
        EXPECT_TRUE(n >= 0 && n <= 797) << n;
    const rt::list pool = saved(QStringLiteral("SYMBOLSNEW"));
    EXPECT_EQ(pool.size(), 648);
    // Size and distinct count are both 798 - 150 = 648, so nothing was saved twice.
    EXPECT_EQ(numbers(pool).size(), 648);
    EXPECT_FALSE(numbers(pool).intersects(got));
    EXPECT_TRUE(rt::files::exists(rt::folders::documents(), QStringLiteral("rP-1SYMBOLSNEW")));
}

TEST_F(pools_test, pools_are_kept_per_player)
{
    const QSet<int> first = numbers(pools().get_uu_list(QStringLiteral("SYMBOLSNEW"), 150, 798, true));
    set_player(QStringLiteral("P-2"));
    pools().get_uu_list(QStringLiteral("SYMBOLSNEW"), 150, 798, true);
    // A pool shared by both players would be down to 798 - 2 x 150 = 498 here.
    EXPECT_EQ(saved(QStringLiteral("SYMBOLSNEW")).size(), 648);  // the second player's own pool
    set_player(QStringLiteral("P-1"));
    const rt::list pool = saved(QStringLiteral("SYMBOLSNEW"));
    EXPECT_EQ(pool.size(), 648);
    EXPECT_FALSE(numbers(pool).intersects(first));
}

TEST_F(pools_test, a_pool_survives_a_restart_of_the_program)
{
    const QSet<int> before = numbers(pools().get_uu_list(QStringLiteral("SYMBOLSNEW"), 150, 798, true));
    // A restart sets every module's globals again; only the files stay.
    rt::run_all_globals();
    // The player has to be named again after the globals are reset, because the name of the pool
    // file is formed from this id.
    appstate::get().db.uniqueid = QStringLiteral("P-1");
    const QSet<int> after = numbers(pools().get_uu_list(QStringLiteral("SYMBOLSNEW"), 150, 798, true));
    EXPECT_EQ(after.size(), 150);
    EXPECT_FALSE(after.intersects(before));
    EXPECT_EQ(saved(QStringLiteral("SYMBOLSNEW")).size(), 498);
}

TEST_F(pools_test, every_number_comes_once_before_any_repeats)
{
    QSet<int> seen;
    for (int game = 0; game < 4; ++game)
        seen.unite(numbers(pools().get_uu_list(QStringLiteral("FACEMEMORYLEVEL1STIM"), 54, 216, false)));
    // Four games of 54 use up the 216 numbers exactly. A single repeat would leave the set
    // smaller.
    EXPECT_EQ(seen.size(), 216);
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 1);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 216);
}

TEST_F(pools_test, a_pool_emptied_half_way_is_refilled_without_the_numbers_of_the_same_draw)
{
    misc::get().data_list_persist(rt::list::of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), QStringLiteral("P"), qv::unkept::pool);
    // The ten saved numbers are all taken first. The refill for a range of 20 from 0 leaves them
    // out and holds 0 and 11 to 19; five of those complete the draw and five stay in the pool.
    const rt::list drawn = pools().get_uu_list(QStringLiteral("P"), 15, 20, true);
    const QSet<int> got = numbers(drawn);
    EXPECT_EQ(got.size(), 15);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(got.contains(n)) << n;
    const QSet<int> pool = numbers(saved(QStringLiteral("P")));
    EXPECT_EQ(pool.size(), 5);
    EXPECT_FALSE(pool.intersects(got));
}

TEST_F(pools_test, a_pool_saved_for_a_larger_set_is_renewed_before_the_draw)
{
    rt::list big = rt::list::make();
    for (int n = 1; n <= 212; ++n)
        big.add(n);
    // Numbers up to 212 cannot belong to a range of 106. The pool is made anew with 1 to 106
    // before anything is drawn, so 106 - 6 = 100 remain.
    misc::get().data_list_persist(big, QStringLiteral("P"), qv::unkept::pool);
    const QSet<int> got = numbers(pools().get_uu_list(QStringLiteral("P"), 6, 106, false));
    for (int n : got)
        EXPECT_TRUE(n >= 1 && n <= 106) << n;
    EXPECT_EQ(saved(QStringLiteral("P")).size(), 100);
}

TEST_F(pools_test, a_draw_of_none_returns_nothing_and_keeps_the_pool)
{
    misc::get().data_list_persist(rt::list::of({4, 5, 6}), QStringLiteral("P"), qv::unkept::pool);
    const rt::list drawn = pools().get_uu_list(QStringLiteral("P"), 0, 10, true);
    // The result is an empty list that is ready for use, not an uninitialised one.
    EXPECT_TRUE(drawn.is_initialized());
    EXPECT_EQ(drawn.size(), 0);
    EXPECT_EQ(saved(QStringLiteral("P")).items(), QVariantList({4, 5, 6}));
}

TEST_F(pools_test, asking_for_more_numbers_than_the_range_holds_gives_the_whole_range_once)
{
    log_capture log;
    // A draw never repeats a number to reach the size asked for. Callers have to go by the size of
    // the list they get, here 20 and not 30.
    const rt::list drawn = pools().get_uu_list(QStringLiteral("P"), 30, 20, false);
    EXPECT_EQ(drawn.size(), 20);
    EXPECT_EQ(numbers(drawn).size(), 20);
    EXPECT_TRUE(log.has(QStringLiteral("only 20 available")));
    // The next draw starts a new round.
    EXPECT_EQ(pools().get_uu_list(QStringLiteral("P"), 5, 20, false).size(), 5);
    EXPECT_EQ(saved(QStringLiteral("P")).size(), 15);
}

TEST_F(pools_test, a_pool_file_of_other_values_is_renewed)
{
    misc::get().data_list_persist(rt::list::of({QStringLiteral("x"), 3}), QStringLiteral("P"), qv::unkept::pool);
    // One value that is not a number spoils the whole pool. It is replaced by 0 to 9, which is why
    // ten distinct numbers can be drawn.
    EXPECT_EQ(numbers(pools().get_uu_list(QStringLiteral("P"), 10, 10, true)).size(), 10);
}

TEST_F(pools_test, excluded_numbers_are_never_drawn_and_stay_available)
{
    // Texts and numbers are mixed on purpose: both forms must exclude.
    const rt::list exclude = rt::list::of({QStringLiteral("2"), 3, QStringLiteral("4")});
    const QSet<int> got = numbers(pools().get_uu_list_with_exclude(QStringLiteral("P"), 5, 10, true, exclude));
    EXPECT_EQ(got.size(), 5);
    for (int n : {2, 3, 4})
        EXPECT_FALSE(got.contains(n)) << n;
    const QSet<int> pool = numbers(saved(QStringLiteral("P")));
    // Of the ten numbers five were drawn. The other five are the three excluded ones and two that
    // were free but not taken.
    EXPECT_EQ(pool.size(), 5);
    EXPECT_TRUE(pool.contains(2) && pool.contains(3) && pool.contains(4));
}

TEST_F(pools_test, a_draw_with_exclusions_that_empties_the_pool_renews_it_without_them_and_gives_them_back)
{
    misc::get().data_list_persist(rt::list::of({0, 1, 2}), QStringLiteral("P"), qv::unkept::pool);
    // Only 0 and 1 can be taken from the saved pool. The renewed one for 0 to 7 leaves out these
    // two and the excluded 2, so the other two numbers come from 3 to 7. Three of those remain,
    // and with 2 given back the pool holds four.
    const QSet<int> got =
        numbers(pools().get_uu_list_with_exclude(QStringLiteral("P"), 4, 8, true, rt::list::of({2, 99})));
    EXPECT_EQ(got.size(), 4);
    EXPECT_FALSE(got.contains(2));
    const QSet<int> pool = numbers(saved(QStringLiteral("P")));
    EXPECT_FALSE(pool.intersects(got));
    EXPECT_TRUE(pool.contains(2));
    EXPECT_FALSE(pool.contains(99));  // numbers outside the set never enter the pool
    EXPECT_EQ(pool.size(), 4);        // 8 - 4 drawn
}

// The renewed pool replaces the emptied one whole: a pool file that cannot be removed does not
// matter, and nothing is told as not kept.
TEST_F(pools_test, a_draw_with_exclusions_that_empties_the_pool_keeps_the_renewed_pool_where_no_file_can_be_removed)
{
    misc::get().data_list_persist(rt::list::of({0, 1, 2}), QStringLiteral("P"), qv::unkept::pool);
    log_capture log;
    QSet<int> got;
    {
        // The block limits the failing removals to the draw itself, so that the pool is read back
        // under normal conditions.
        qv::test::failing_removals failing_disk(misc::get().player_file_name(QStringLiteral("P")), EIO);
        got = numbers(pools().get_uu_list_with_exclude(QStringLiteral("P"), 4, 8, true, rt::list::of({2})));
    }
    EXPECT_FALSE(log.has(QStringLiteral("Not kept"))) << log.lines.join('\n').toStdString();
    const QSet<int> pool = numbers(saved(QStringLiteral("P")));
    EXPECT_EQ(pool.size(), 4);
    EXPECT_FALSE(pool.intersects(got));
}

TEST_F(pools_test, a_draw_with_exclusions_asking_for_more_than_is_left_gives_what_there_is)
{
    const rt::list drawn = pools().get_uu_list_with_exclude(QStringLiteral("P"), 9, 6, true, rt::list::of({0, 1, 2}));
    // The range 0 to 5 without 0, 1 and 2 leaves three numbers, fewer than the nine asked for. The
    // excluded ones are not used to fill up.
    EXPECT_EQ(numbers(drawn), (QSet<int>{3, 4, 5}));
}

TEST_F(pools_test, a_fresh_pool_lists_the_range_in_order_without_the_excluded_numbers)
{
    EXPECT_EQ(pools().replenish_list(5, true, rt::list::of({QStringLiteral("1"), 3})).items(), QVariantList({0, 2, 4}));
    EXPECT_EQ(pools().replenish_list(3, false, rt::list::make()).items(), QVariantList({1, 2, 3}));
}

// The upper bound is not part of the range, and the results are texts, with -1 standing for no
// number found.
struct rand_case {
    int exclude, min, max;
    QStringList allowed;
};

void PrintTo(const rand_case& c, std::ostream* os) { *os << c.exclude << " in [" << c.min << ", " << c.max << ")"; }

class new_number_test : public pools_test, public ::testing::WithParamInterface<rand_case> {};

TEST_P(new_number_test, a_new_number_differs_from_the_excluded_one_or_reports_none)
{
    const rand_case c = GetParam();
    // The result is random, so one call could be right by chance. Fifty calls make a wrong value
    // likely to show, but the test does not ask that every allowed value turns up.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(c.allowed.contains(pools().getnewrandnumber(c.exclude, c.min, c.max)));
}

INSTANTIATE_TEST_SUITE_P(ranges, new_number_test,
                         ::testing::Values(rand_case{0, 0, 2, {QStringLiteral("1")}},
                                           rand_case{3, 0, 4, {"0", "1", "2"}},
                                           rand_case{5, 5, 6, {QStringLiteral("-1")}},  // the only value is excluded
                                           rand_case{7, 4, 4, {QStringLiteral("-1")}},  // an empty range
                                           rand_case{9, 8, 9, {QStringLiteral("8")}}));

TEST_F(pools_test, a_number_outside_a_list_reports_an_exhausted_range)
{
    const rt::list all =
        rt::list::of({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(pools().getnewrandnumberexcludelist(0, 4, all), QStringLiteral("-1"));
    // The 1 is a number among texts and must count as excluded all the same, which leaves 3 as the
    // only answer in 0 to 3.
    const rt::list three = rt::list::of({QStringLiteral("0"), 1, QStringLiteral("2")});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pools().getnewrandnumberexcludelist(0, 4, three), QStringLiteral("3"));
}

TEST_F(pools_test, a_shuffle_keeps_every_item_and_empties_the_argument)
{
    rt::list l = rt::list::of({1, 2, 3, 4, 5});
    const rt::list out = pools().shuffle_list(l);
    EXPECT_EQ(out.size(), 5);
    // Only the contents are compared, since a random order may happen to equal the original one.
    EXPECT_EQ(numbers(out), (QSet<int>{1, 2, 3, 4, 5}));
    // The items are moved out of the list passed in, so a caller must go on with the returned
    // list, or pass a copy of its own.
    EXPECT_TRUE(l.empty());
}
