// The line animation: a line grows step by step on a canvas and raises its finished event once;
// stopping it keeps what was drawn; a line shorter than one step is drawn at once.
#include "engine/animationline.h"
#include "parts_fixture.h"
#include "platform_ui/canvas.h"

using namespace qv;
using qv::test::grid_test;

namespace {

class line_owner : public rt::sub_host {
public:
    int finished = 0;
    qint64 finished_at = -1;
    line_owner()
    {
        def(QStringLiteral("anl_finished"), [this] {
            ++finished;
            finished_at = rt::clock::monotonic_ms();
        });
    }
};

class line_test : public grid_test {
protected:
    void SetUp() override
    {
        grid_test::SetUp();
        board = new rt::view;
        root->add_view(board, 0, 0, 300, 300);
        pen.initialize(board);
    }
    // Whether the pixel at (x, y) of the drawing has the colour.
    bool drawn(int x, int y, QRgb colour) const { return pen.bitmap().pixel(x, y) == colour; }
    bool clear(int x, int y) const { return qAlpha(pen.bitmap().pixel(x, y)) == 0; }

    rt::view* board = nullptr;
    rt::canvas pen;
    line_owner owner;
    animationline line;
};

}  // namespace

TEST_F(line_test, a_line_of_150_grows_in_15_steps_of_33_ms_and_finishes_once)
{
    line.initialize(root, &owner, QStringLiteral("anl"), pen, 20, 100, 170, 100, 500, 10);
    EXPECT_EQ(line.totalsteps, 15);
    EXPECT_TRUE(drawn(20, 100, animationline::line_colour));  // the start circle
    EXPECT_TRUE(clear(60, 100));
    advance(33 * 4);
    EXPECT_EQ(line.stepcount, 4);
    EXPECT_TRUE(drawn(50, 100, animationline::line_colour));
    EXPECT_TRUE(drawn(60, 100, animationline::head_colour));  // the head dot at 40 px
    EXPECT_TRUE(clear(80, 100));
    advance(33 * 11 - 1);
    EXPECT_EQ(owner.finished, 0);
    advance(1);
    EXPECT_EQ(line.stepcount, 15);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(owner.finished_at, 495);
    EXPECT_TRUE(drawn(170, 100, animationline::line_colour));  // the end circle covers the head
    EXPECT_TRUE(drawn(180, 100, animationline::line_colour));
    advance(1000);
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(line_test, a_line_of_155_stops_at_150_and_its_end_circle_closes_the_gap)
{
    line.initialize(root, &owner, QStringLiteral("anl"), pen, 0, 50, 155, 50, 150, 10);
    EXPECT_EQ(line.totalsteps, 15);
    advance(150);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_TRUE(drawn(153, 50, animationline::line_colour));
    EXPECT_TRUE(drawn(167, 50, animationline::line_colour));
}

TEST_F(line_test, the_head_is_truncated_toward_zero)
{
    // 25 px long, two steps: the first head is at (7 x 0.4, 24 x 0.4) = (2.8, 9.6), drawn at (2, 9).
    line.initialize(root, &owner, QStringLiteral("anl"), pen, 100, 100, 107, 124, 100, 10);
    line.stop_timers();
    line.t_tick();
    EXPECT_FLOAT_EQ(line.currentdistance, 0.4f);
    // Inside a dot of radius 5 at (102, 109), outside one at (103, 110).
    EXPECT_TRUE(drawn(99, 105, animationline::head_colour));
}

TEST_F(line_test, a_stopped_line_keeps_what_was_drawn_and_never_finishes)
{
    line.initialize(root, &owner, QStringLiteral("anl"), pen, 20, 100, 170, 100, 500, 10);
    advance(33 * 5);
    line.stop_timers();
    advance(2000);
    EXPECT_EQ(line.stepcount, 5);
    EXPECT_EQ(owner.finished, 0);
    EXPECT_TRUE(drawn(60, 100, animationline::line_colour));
    EXPECT_TRUE(clear(120, 100));
}

TEST_F(line_test, a_line_shorter_than_one_step_is_drawn_at_once_and_finishes_after_the_current_event)
{
    for (const QList<int>& c : {QList<int>{50, 50, 55, 50, 300, 10}, QList<int>{50, 50, 50, 50, 300, 10},
                                QList<int>{50, 50, 150, 50, 300, 0}}) {
        owner.finished = 0;
        pen.clear();
        line.initialize(root, &owner, QStringLiteral("anl"), pen, c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_EQ(line.totalsteps, 0);
        EXPECT_EQ(owner.finished, 0);
        EXPECT_TRUE(drawn(c[2], c[3], animationline::line_colour));
        settle();
        EXPECT_EQ(owner.finished, 1);
        advance(1000);
        EXPECT_EQ(owner.finished, 1);
    }
}

TEST_F(line_test, a_line_that_goes_before_its_finish_is_posted_raises_nothing)
{
    {
        animationline shortline;
        shortline.initialize(root, &owner, QStringLiteral("anl"), pen, 10, 10, 12, 10, 100, 10);
    }
    settle();
    EXPECT_EQ(owner.finished, 0);
}
