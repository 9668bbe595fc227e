/*
 * Computes and runs rotations, place swaps and random colours for views. Long turns are first
 * split by rotation_steps() into absolute targets, which run_steps() plays one after another. The
 * coroutines hold views through QPointer, because a view may be deleted while they wait.
 * animatedistractors() combines a background turn with movedistractors(), which reads the table of
 * moves that distractor_targets() exposes.
 */
#include "engine/animationhelper.h"

#include <QPointer>
#include <array>
#include <cmath>

#include "helpers/listhelper.h"
#include "misc/misc.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 6141;

// Truncates toward zero, so 3.9 becomes 3 and -3.9 becomes -3.
int whole(double v) { return int(std::trunc(v)); }

// Where ssb1..ssb4 go (places 1..4, 0-based here) for each of the four draws.
constexpr std::array<std::array<int, 4>, 4> distractor_moves = {{
    {1, 0, 3, 2},  // two pairs swap
    {2, 3, 0, 1},
    {1, 3, 0, 2},  // one place on along 1, 2, 4, 3
    {2, 0, 3, 1},  // one place on along 1, 3, 4, 2
}};
}  // namespace

animationhelper::animationhelper() : rt::code_module(QStringLiteral("animationhelper")) {}

animationhelper& animationhelper::get()
{
    static animationhelper instance;
    return instance;
}

std::vector<animationhelper::rotation_step> animationhelper::rotation_steps(int duration, int degrees, bool clockwise)
{
    std::vector<rotation_step> steps;
    int remaining = degrees, rotated = 0;
    while (remaining > 0) {
        int step = 0;
        if (clockwise) {
            if (remaining > 180) {
                step = 180;
                remaining -= 180;
            } else {
                step = remaining;
                remaining = 0;
            }
        } else if (remaining > 179) {
            step = 181;  // shown as 179 degrees backwards along the shorter arc
            remaining = remaining == 181 ? 0 : remaining - 179;
        } else {
            step = remaining;
            remaining = 0;
        }
        // The step's share of the whole duration. A clockwise turn of 360 in 1000 ms has two steps
        // of 180, to 180 and then 360, with 1000 / (360 / 180) = 500 ms each. No step is 0,
        // because the loop runs only while degrees remain.
        const int ms = whole(duration / (double(degrees) / step));
        rotated += step;
        // The wait can be shorter than the step: a clockwise step of 500 ms is followed by the
        // next after 100 ms, while one of 60 ms waits 60.
        steps.push_back({rotated, ms, clockwise ? std::min(ms, 100) : 100});
    }
    return steps;
}

// The steps are taken by value so that the coroutine owns them across its waits; a reference to
// the caller's temporary could dangle.
QCoro::Task<void> animationhelper::run_steps(rt::view* v, std::vector<rotation_step> steps)
{
    QPointer<rt::view> view = v;
    if (!view)
        co_return;
    // The targets are absolute angles counted from 0, so the view has to start there.
    view->set_rotation(0);
    for (const rotation_step& s : steps) {
        if (!view)
            co_return;
        view->set_rotation_animated(s.duration_ms, s.target);
        co_await rt::sleep(view.data(), s.wait_ms);
    }
}

QCoro::Task<void> animationhelper::rotateclockwisecompatible(rt::view* v, int duration, int degrees)
{
    co_await run_steps(v, rotation_steps(duration, degrees, true));
}

QCoro::Task<void> animationhelper::rotatecounterclockwisecompatible(rt::view* v, int duration, int degrees)
{
    co_await run_steps(v, rotation_steps(duration, degrees, false));
}

void animationhelper::rotateviewshortestarc(rt::view* v, int duration, int target)
{
    if (!v)
        return;
    const int current = whole(v->rotation());
    // The remainder keeps its sign and lies between -359 and 359. From 350 to 10 it is -340,
    // corrected to 20, so the view turns on to 370 instead of back through 340 degrees. The stored
    // angle can therefore leave the range 0 to 359.
    int diff = (target - current) % 360;
    if (diff > 180)
        diff -= 360;
    else if (diff < -180)
        diff += 360;
    v->set_rotation_animated(duration, current + diff);
}

QCoro::Task<void> animationhelper::animatedistractors(rt::view* ssb1, rt::view* ssb2, rt::view* ssb3, rt::view* ssb4,
                                                      rt::view* stimback)
{
    const std::array<QPointer<rt::view>, 4> ssb = {ssb1, ssb2, ssb3, ssb4};
    QPointer<rt::view> back = stimback;
    for (const auto& v : ssb)
        if (v)
            v->set_rotation(0);
    if (!back)
        co_return;
    back->set_rotation(0);
    co_await rt::sleep(back.data(), 10);
    // Checked after the wait, since a distractor may have been deleted meanwhile; this also
    // catches one that was null from the start.
    for (const auto& v : ssb)
        if (!v)
            co_return;
    back->set_rotation_animated(100, 180);
    movedistractors(ssb[0].data(), ssb[1].data(), ssb[2].data(), ssb[3].data(), 500);
    co_await rt::sleep(back.data(), 100);
    // The second half turn. The coroutine ends as soon as it is started, while the 500 ms moves
    // are still running, so awaiting it does not mean the views have come to rest.
    back->set_rotation_animated(100, 360);
}

// The mask keeps the index within the four rows: 5 gives row 1 and -1 gives row 3.
std::array<int, 4> animationhelper::distractor_targets(int move) { return distractor_moves[size_t(move & 3)]; }

int animationhelper::movedistractors(rt::view* ssb1, rt::view* ssb2, rt::view* ssb3, rt::view* ssb4, int ms)
{
    const std::array<rt::view*, 4> ssb = {ssb1, ssb2, ssb3, ssb4};
    for (rt::view* v : ssb)
        if (!v)
            return -1;
    const int side = whole(ssb[0]->width());
    std::array<QPoint, 4> places;
    // All places are read before the first view moves; otherwise a later view could be sent to a
    // place that has already changed.
    for (int k = 0; k < 4; ++k)
        places[k] = QPoint(whole(ssb[k]->left()), whole(ssb[k]->top()));
    const int r = rt::rnd(0, 4);
    for (int k = 0; k < 4; ++k) {
        // In each row no place maps to itself and none appears twice, so all four views move and
        // none overlap at the end. For r = 2, ssb1 goes to the place of ssb2, ssb2 to that of
        // ssb4, ssb3 to that of ssb1 and ssb4 to that of ssb3.
        const QPoint to = places[distractor_moves[r][k]];
        ssb[k]->set_layout_animated(ms, to.x(), to.y(), side, side);
    }
    rt::log(log_id, QStringLiteral("distractors moved (case %1)").arg(r));
    return r;
}

void animationhelper::setrandomtextcolors(const QList<rt::view*>& views, const rt::list& colors, bool allowrepeat)
{
    rt::list pool = listhelper::get().byreflistcopy(colors);
    for (rt::view* v : views) {
        if (pool.empty()) {
            if (colors.empty())
                return;
            pool = listhelper::get().byreflistcopy(colors);  // more views than colours: start over
        }
        const int k = rt::rnd(0, pool.size());
        const QRgb colour = misc::get().getcolor(rt::to_text(pool.get(k)));
        // Removing the drawn entry prevents repeats until the pool is empty. With three colours
        // and five views, the first three views use up the entries and the fourth starts a new
        // pool. A colour listed twice counts as two entries.
        if (!allowrepeat)
            pool.remove_at(k);
        // A null view is skipped only here, after its draw, so it still uses up a colour.
        if (v)
            v->set_text_color(colour);
    }
}

}  // namespace qv
