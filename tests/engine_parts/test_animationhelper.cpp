// Animation helpers: the steps of the stepped turns, turning a view over virtual time, the
// shorter arc, the distractor swap and random text colours.
#include <QSet>

#include "engine/animationhelper.h"
#include "parts_fixture.h"
#include "platform/coro.h"
#include "platform_ui/label.h"

using namespace qv;
using qv::test::grid_test;
using step = animationhelper::rotation_step;

namespace {

// One row of the step table: a turn of some degrees in duration ms, and the steps expected from
// it. A step's target is an absolute angle counted from zero, not an increment, so the targets of
// one turn keep growing.
struct steps_case {
    const char* name;
    bool clockwise;
    int duration, degrees;
    std::vector<step> steps;  // target, duration, wait before the next step
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// steps_case; failures then show the row's name instead of raw bytes.
void PrintTo(const steps_case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class rotation_steps_test : public ::testing::TestWithParam<steps_case> {};

TEST_P(rotation_steps_test, turns_are_cut_into_steps_that_keep_their_direction)
{
    const steps_case c = GetParam();
    EXPECT_EQ(animationhelper::rotation_steps(c.duration, c.degrees, c.clockwise), c.steps);
}

// A clockwise step covers at most 180 degrees and takes its share of the time: 450 in 900 ms gives
// 180 x 900 / 450 = 360 ms twice, then 180 ms for the last 90. Counter-clockwise steps are 181,
// with the time truncated: 181 x 1000 / 360 = 502. Targets therefore pass the requested angle, and
// the 180 and 540 rows add a short closing step of 5 ms that still waits 100. Zero or negative
// degrees give no steps. Row names become test names, so keep them unique, in letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    turns, rotation_steps_test,
    ::testing::Values(
        steps_case{"cw_360_1000", true, 1000, 360, {{180, 500, 100}, {360, 500, 100}}},
        steps_case{"cw_450_900", true, 900, 450, {{180, 360, 100}, {360, 360, 100}, {450, 180, 100}}},
        steps_case{"cw_360_150", true, 150, 360, {{180, 75, 75}, {360, 75, 75}}},
        steps_case{"cw_60_50", true, 50, 60, {{60, 50, 50}}},
        steps_case{"ccw_360_1000", false, 1000, 360, {{181, 502, 100}, {362, 502, 100}}},
        steps_case{"ccw_180_1000", false, 1000, 180, {{181, 1005, 100}, {182, 5, 100}}},
        steps_case{"ccw_540_900", false, 900, 540, {{181, 301, 100}, {362, 301, 100}, {543, 301, 100}, {546, 5, 100}}},
        steps_case{"cw_none", true, 500, 0, {}}, steps_case{"ccw_negative", false, 500, -90, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class animation_test : public grid_test {
protected:
    rt::view* box(double l = 0, double t = 0)
    {
        auto* v = new rt::view;
        panel->add_view(v, l, t, 50, 50);
        return v;
    }
};

// The view starts at 90, yet the first target reads -179: targets do not depend on the angle the
// view had. The first step is applied inside start(), before any time passes, and the last step is
// followed by its own 100 ms wait before the coroutine is done.
TEST_F(animation_test, a_counter_clockwise_turn_of_540_steps_through_181_362_543_and_546)
{
    rt::view* v = box();
    v->set_rotation(90);
    auto h = rt::start(animationhelper::get().rotatecounterclockwisecompatible(v, 900, 540));
    // Read back as -180..180: 181 is -179, 362 is 2, 543 is -177, 546 is -174.
    EXPECT_NEAR(v->rotation(), -179, 1e-9);
    advance(100);
    EXPECT_NEAR(v->rotation(), 2, 1e-9);
    advance(100);
    EXPECT_NEAR(v->rotation(), -177, 1e-9);
    advance(100);
    EXPECT_NEAR(v->rotation(), -174, 1e-9);
    EXPECT_FALSE(h.done());
    advance(100);
    EXPECT_TRUE(h.done());
}

// 360 degrees in 150 ms make two steps of 75 ms, less than 100, so the second step comes at
// exactly 75: nothing changes at 74. Its target of 360 reads back as 0.
TEST_F(animation_test, a_clockwise_turn_starts_its_next_step_after_the_shorter_of_the_step_and_100_ms)
{
    rt::view* v = box();
    auto h = rt::start(animationhelper::get().rotateclockwisecompatible(v, 150, 360));
    EXPECT_DOUBLE_EQ(v->rotation(), 180);
    advance(74);
    EXPECT_DOUBLE_EQ(v->rotation(), 180);
    advance(1);
    EXPECT_NEAR(v->rotation(), 0, 1e-9);
    advance(75);
    EXPECT_TRUE(h.done());
}

// With an empty step list there is no wait, so the coroutine is done without advancing the clock.
TEST_F(animation_test, a_turn_of_nothing_only_sets_the_view_straight)
{
    rt::view* v = box();
    v->set_rotation(45);
    auto h = rt::start(animationhelper::get().rotateclockwisecompatible(v, 500, 0));
    EXPECT_TRUE(h.done());
    EXPECT_DOUBLE_EQ(v->rotation(), 0);
}

// The view is removed during the wait after the first step. The coroutine must end as cancelled,
// not touch the view again for the remaining steps.
TEST_F(animation_test, a_turn_whose_view_goes_ends_quietly)
{
    rt::view* v = box();
    auto h = rt::start(animationhelper::get().rotateclockwisecompatible(v, 1000, 720));
    v->remove_view();
    advance(1000);
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(h.cancelled());
}

TEST_F(animation_test, the_shorter_arc_from_170_to_minus_170_goes_forward_by_20)
{
    rt::view* v = box();
    v->set_rotation(170);
    animationhelper::get().rotateviewshortestarc(v, 0, -170);
    EXPECT_NEAR(v->rotation(), -170, 1e-9);  // 190
    // From here the turn really runs over time, so its direction can be seen; an instant turn
    // shows just the end angle, which is the same both ways round.
    clock_->set_instant_animations(false);
    v->set_rotation(170);
    animationhelper::get().rotateviewshortestarc(v, 100, -170);
    advance(48);
    // At 48 of 100 ms the forward turn is near 170 + 10 = 180, while the long way, 340 degrees
    // back, would be near 0. rotation() can't tell them apart, so the angle is read from the
    // transform on show.
    const double mid = v->presented_transform().map(QLineF(0, 0, 1, 0)).angle();
    // Half way along +20 degrees: about 180, not about 0 (the long way round).
    EXPECT_NEAR(std::abs(180 - mid), 0, 6) << mid;
}

// The move is drawn at random, so several runs are made, each from the same four places.
TEST_F(animation_test, the_distractors_trade_places_while_the_background_turns_once)
{
    rt::view* back = box(100, 100);
    QList<rt::view*> ssb = {box(0, 0), box(60, 0), box(0, 60), box(60, 60)};
    const QSet<QPair<int, int>> places = {{0, 0}, {60, 0}, {0, 60}, {60, 60}};
    for (int run = 0; run < 8; ++run) {
        for (int k = 0; k < 4; ++k)
            ssb[k]->set_frame(k % 2 * 60, k / 2 * 60, 50, 50);
        auto h = rt::start(animationhelper::get().animatedistractors(ssb[0], ssb[1], ssb[2], ssb[3], back));
        advance(10);
        EXPECT_DOUBLE_EQ(std::abs(back->rotation()), 180);
        advance(100);
        EXPECT_TRUE(h.done());
        EXPECT_NEAR(back->rotation(), 0, 1e-9);
        QSet<QPair<int, int>> now;
        for (rt::view* v : ssb) {
            now.insert({int(v->left()), int(v->top())});
            EXPECT_EQ(v->width(), 50);
        }
        // A set drops duplicates, so two boxes ending on one place would leave three entries and
        // fail here.
        EXPECT_EQ(now, places);
        EXPECT_NE(ssb[0]->frame().topLeft(), QPointF(0, 0));  // every case moves the first one
    }
}

// distractor_targets(move)[k] is the index of the place where box k ends. The returned draw is
// what links the random move to a checkable result; a null view gives -1 instead of a draw.
TEST_F(animation_test, the_distractor_move_takes_each_box_to_the_place_of_its_draw)
{
    QList<rt::view*> ssb = {box(0, 0), box(60, 0), box(0, 60), box(60, 60)};
    const QPointF places[4] = {{0, 0}, {60, 0}, {0, 60}, {60, 60}};
    for (int run = 0; run < 12; ++run) {
        for (int k = 0; k < 4; ++k)
            ssb[k]->set_frame(places[k].x(), places[k].y(), 50, 50);
        const int move = animationhelper::movedistractors(ssb[0], ssb[1], ssb[2], ssb[3], 500);
        ASSERT_TRUE(move >= 0 && move <= 3);
        advance(500);
        const std::array<int, 4> to = animationhelper::distractor_targets(move);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(ssb[k]->frame().topLeft(), places[to[k]]) << move << " " << k;
    }
    EXPECT_EQ(animationhelper::movedistractors(ssb[0], nullptr, ssb[2], ssb[3], 500), -1);
}

// Three labels and three colours without repeats must use each colour once, in whatever order.
// Colours are accepted with or without the leading #.
TEST_F(animation_test, labels_get_different_colours_unless_repeats_are_allowed)
{
    QList<rt::view*> labels;
    for (int i = 0; i < 3; ++i) {
        auto* l = new rt::label;
        panel->add_view(l, 0, i * 20, 100, 20);
        labels << l;
    }
    const rt::list colours =
        rt::list::of({QStringLiteral("#FF0000"), QStringLiteral("00FF00"), QStringLiteral("#0000FF")});
    for (int run = 0; run < 10; ++run) {
        animationhelper::get().setrandomtextcolors(labels, colours, false);
        QSet<QRgb> got;
        for (rt::view* l : labels)
            got.insert(l->text_color());
        EXPECT_EQ(got, (QSet<QRgb>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
    }
    EXPECT_EQ(colours.size(), 3);  // the caller's list is not touched
    // More labels than colours: every label still gets one of them.
    const QList<rt::view*> twice = labels + labels;
    // Six entries, each label listed twice, against a single colour: the no-repeat rule has to
    // give way once the colours run out.
    animationhelper::get().setrandomtextcolors(twice, rt::list::of({QStringLiteral("#123456")}), false);
    for (rt::view* l : twice)
        EXPECT_EQ(l->text_color(), 0xFF123456u);
}
