/*
 * Draws a grid with numbered dots, plays the path through them as a growing line and lets the
 * player trace it by dragging. The owner calls initialize, then setup_grid, which fits the cells
 * and fills the pool, then setup_dots, which takes cells from that pool. The animation passes from
 * start_segment through segment_tick to segment_done and on to the next segment, and ends with
 * anilinesdrawn. Touches are reported as dotsconnected once userresponseenabled is set and no
 * animation runs. Both modes only change fields such as shown_, lines_ and currentdotnum, from
 * which paint_content draws everything.
 */
#include "games/memory/dotsview.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "engine/sounds.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace qv {

namespace {
// Radius of the round ends of a connecting line.
constexpr double end_circle = 15;
constexpr double grid_line_width = 2;
}  // namespace

// A cell is 2 * radius + 2 wide, so radius + 1 leads to its middle. With radius 20, pitch 42 and
// left 8, column 2 in row 0 has its centre at 113, 21.
QPoint dotsview::geometry::centre(cell c) const
{
    return {int(left + c.col * pitch + radius + 1), c.row * pitch + radius + 1};
}

dotsview::dotsview(QWidget* parent) : rt::view(parent)
{
    set_clickable(true);
    connect(this, &rt::view::touched, this, [this](int action, double x, double y) { touch(action, x, y); });
}

dotsview::~dotsview() = default;

// The timers go first, so no tick can work on the emptied list. Afterwards there is no grid and no
// dot until setup_grid and setup_dots have run.
void dotsview::initialize(QRgb dot, QRgb start, QRgb end, int top_margin)
{
    segment_timer_.reset();
    after_timer_.reset();
    pointlist.clear();
    pool_.clear();
    currentdotnum = 0;
    userresponseenabled = false;
    animating = false;
    cols = rows = dotradius = 0;
    grid = {};
    margintop_ = top_margin;
    dotcolor_ = dot;
    dotcolorstart_ = start;
    dotcolorend_ = end;
    sx_ = sy_ = -1;
    clear_foreground();
    ding_.load(rt::folders::assets(), QStringLiteral("ding.mp3"));
}

// The shorter direction decides the size, less two pixels per cell for the gap between dots. A
// view of 400 by 700 with a margin of 40 and 5 by 5 cells has side 390, radius 39, pitch 80 and
// left 0.
dotsview::geometry dotsview::fit(int width, int height, int top_margin, int cols, int rows)
{
    cols = std::max(1, cols);
    rows = std::max(1, rows);
    geometry g;
    g.side = width <= height - top_margin ? width - 2 * cols : height - top_margin - 2 * rows;
    // A window too small for the grid still gets dots of one pixel, never zero or less.
    g.radius = std::max(1, g.side / rows / 2);
    g.pitch = 2 * g.radius + 2;
    g.left = (width - cols * g.pitch) / 2.0;
    return g;
}

void dotsview::setup_grid(int maxrows, int maxcols, int n)
{
    sx_ = sy_ = -1;
    // A small n gets a square grid of n by n cells: 4 with maxcols 6 gives 16 cells.
    if (n < maxcols)
        rows = cols = std::max(1, n);
    else
        rows = std::max(1, maxrows), cols = std::max(1, maxcols);
    grid = fit(int(width()), int(height()), margintop_, cols, rows);
    dotradius = grid.radius;
    // Each cell enters the pool once. Dots take cells out and do not return them, so the pool is
    // full again only after this method.
    pool_.clear();
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            pool_.append({c, r});
    update();
}

// takeAt removes the cell, so two dots cannot share one. With an empty pool no dot is added, and
// the list may end up shorter than asked for.
void dotsview::add_dot_point(int index)
{
    if (pool_.isEmpty())
        return;
    pointtype p;
    p.cellLocation = pool_.takeAt(rt::rnd(0, int(pool_.size())));
    const QPoint c = grid.centre(p.cellLocation);
    p.x = c.x();
    p.y = c.y();
    p.r = dotradius;
    p.index = index;
    pointlist.append(p);
}

void dotsview::setup_dots(int n)
{
    clear_foreground();
    pointlist.clear();
    for (int i = 1; i <= n; ++i)
        add_dot_point(i);
}

// The dots keep their cells and get the coordinates these have in the present grid.
void dotsview::recalc_dot_positions()
{
    for (pointtype& p : pointlist) {
        const QPoint c = grid.centre(p.cellLocation);
        p.x = c.x();
        p.y = c.y();
        p.r = dotradius;
    }
    update();
}

// Dots are counted from 1, and a number outside the list gives null. The pointer goes into
// pointlist, so it must not be kept across a change of the list.
const dotsview::pointtype* dotsview::dot(int n) const
{
    return n >= 1 && n <= pointlist.size() ? &pointlist.at(n - 1) : nullptr;
}

// The first test wins, so a single dot has the start colour.
QRgb dotsview::colour_of(int index) const
{
    if (index == 1)
        return dotcolorstart_;
    return index == pointlist.size() ? dotcolorend_ : dotcolor_;
}

// Removes what is shown, not the dots themselves; callers that want lines kept must set them again
// afterwards.
void dotsview::clear_foreground()
{
    shown_.clear();
    lines_ = 0;
    anim_from_ = 0;
    dragging_line_ = false;
    drag_hover_ = 0;
    update();
}

void dotsview::show_dot(int n)
{
    if (n < 1 || n > pointlist.size())
        return;
    pointlist[n - 1].showing = true;
    if (!shown_.contains(n))
        shown_.append(n);
    update();
}

void dotsview::show_all_dots()
{
    clear_foreground();
    for (int i = 1; i <= pointlist.size(); ++i)
        show_dot(i);
}

// n lines join dots 1 to n + 1, so five dots allow at most four lines.
void dotsview::draw_lines_between_dots(int n)
{
    lines_ = std::clamp(n, 0, std::max(0, int(pointlist.size()) - 1));
    update();
}

void dotsview::dots_reset()
{
    // show_all_dots also clears the lines, so they have to be restored after it.
    show_all_dots();
    draw_lines_between_dots(currentdotnum);
    sx_ = sy_ = -1;
}

// currentdotnum is left alone, so the place reached can still be read.
void dotsview::stop_timers()
{
    segment_timer_.reset();
    after_timer_.reset();
    anim_from_ = 0;
    update();
}

// stepspeed is the time for a whole segment, shared among its ticks. A length of 200 with step 10
// and speed 400 gives 20 ticks at an interval of 20.
std::pair<int, int> dotsview::segment_ticks(double length, int sizestep, int stepspeed)
{
    // At least one tick, also for a segment shorter than a step or a step below one pixel.
    const int ticks = std::max(1, int(length / std::max(1, sizestep)));
    return {ticks, std::max(1, stepspeed / ticks)};
}

void dotsview::draw_lines_between_dots_animated(int sizestep, int stepspeed, int delayafter, bool persisting)
{
    sizestep_ = sizestep;
    stepspeed_ = stepspeed;
    delayafter_ = delayafter;
    persisting_ = persisting;
    currentdotnum = 0;
    animating = true;
    show_dot(1);
    show_dot(2);
    start_segment();
}

void dotsview::resume_draw_lines_between_dots_animated(int sizestep, int stepspeed, int delayafter, bool persisting,
                                                       int dotnum)
{
    sizestep_ = sizestep;
    stepspeed_ = stepspeed;
    delayafter_ = delayafter;
    persisting_ = persisting;
    // The last segment starts at the last dot but one, so five dots limit the number to 3; an
    // empty list gives 0.
    currentdotnum = std::max(0, std::min(dotnum, int(pointlist.size()) - 2));
    animating = true;
    show_all_dots();
    if (currentdotnum > 0)
        draw_lines_between_dots(currentdotnum);
    start_segment();
}

void dotsview::start_segment()
{
    const pointtype* a = dot(currentdotnum + 1);
    const pointtype* b = dot(currentdotnum + 2);
    // With fewer than two dots there is no segment to draw, yet going on to segment_done still
    // leads to the closing signal.
    if (!a || !b) {
        segment_done();
        return;
    }
    const auto [ticks, interval] = segment_ticks(std::hypot(b->x - a->x, b->y - a->y), sizestep_, stepspeed_);
    anim_from_ = currentdotnum + 1;
    anim_ticks_ = ticks;
    anim_tick_ = 0;
    anim_fraction_ = 0;
    segment_timer_ = std::make_unique<rt::timer>(this, interval, [this] { segment_tick(); });
    segment_timer_->set_enabled(true);
    update();
}

void dotsview::segment_tick()
{
    anim_fraction_ = double(++anim_tick_) / anim_ticks_;
    update();
    if (anim_tick_ >= anim_ticks_) {
        // The old timer must go before segment_done, which may already put the timer of the next
        // segment in its place.
        segment_timer_.reset();
        segment_done();
    }
}

// Dot currentdotnum + 1 is where the next segment starts. Four dots give three segments: after the
// third the number is 3, and 3 + 1 is no longer below 4.
void dotsview::segment_done()
{
    if (sounds::soundon())
        ding_.play();
    anim_from_ = 0;
    ++currentdotnum;
    if (currentdotnum + 1 < pointlist.size()) {
        if (persisting_) {
            lines_ = currentdotnum;
        } else {
            // Without persisting lines only the two dots of the next segment stay visible.
            clear_foreground();
            show_dot(currentdotnum + 1);
        }
        show_dot(currentdotnum + 2);
        start_segment();
        return;
    }
    if (persisting_)
        lines_ = std::max(0, int(pointlist.size()) - 1);
    after_timer_ = std::make_unique<rt::timer>(
        this, delayafter_,
        [this] {
            after_timer_.reset();
            // The flag falls before the signal, so a listener can already enable and receive
            // touches.
            animating = false;
            emit anilinesdrawn();
        },
        false);
    after_timer_->set_enabled(true);
}

bool dotsview::pointinrect(int x, int y, int left, int top, int right, int bottom)
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

// A dot is hit anywhere in the square around it, edges included. Squares of neighbouring cells do
// not meet, so at most one dot fits; callers recognise a miss by the index.
dotsview::pointtype dotsview::point_in_list(int x, int y) const
{
    for (const pointtype& p : pointlist)
        if (pointinrect(x, y, p.x - p.r, p.y - p.r, p.x + p.r, p.y + p.r))
            return p;
    pointtype none;
    none.x = none.y = -1;
    return none;
}

void dotsview::touch(int action, double fx, double fy)
{
    if (!userresponseenabled || animating)
        return;
    const int x = int(fx), y = int(fy);
    // Each event rebuilds the display, which also removes the dragged line of the last move. A
    // move draws it again below.
    show_all_dots();
    draw_lines_between_dots(currentdotnum);
    if (action == touch_down) {
        const pointtype p = point_in_list(x, y);
        if (p.index > 0)
            sx_ = p.x, sy_ = p.y;
    } else if (action == touch_up) {
        const pointtype to = point_in_list(x, y);
        // The start is looked up before dots_reset sets it to -1. Lifting the finger on the
        // starting dot connects nothing.
        const pointtype from = point_in_list(sx_, sy_);
        const bool connects = to.index > 0 && from.index > 0 && !(to.x == sx_ && to.y == sy_);
        dots_reset();
        // The owner may start the next path (or end the game) inside this call: nothing follows it.
        if (connects)
            emit dotsconnected(from.index, to.index);
        return;
    } else if (action == touch_move && sx_ >= 0) {
        const pointtype p = point_in_list(x, y);
        dragging_line_ = true;
        drag_hover_ = p.index;
        // Over a dot the line snaps to its centre, elsewhere it follows the finger.
        drag_to_ = p.index > 0 ? QPoint(p.x, p.y) : QPoint(x, y);
    }
    update();
}

// Later parts cover earlier ones: grid, dots, finished lines, the growing segment, then the
// dragged line.
void dotsview::paint_content(QPainter& p, const QRectF&)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (cols > 0 && rows > 0) {
        p.setPen(QPen(QColor::fromRgba(gridlinecolor), grid_line_width));
        const double left = grid.left, right = grid.left + cols * grid.pitch;
        for (int i = 0; i <= rows; ++i)
            p.drawLine(QPointF(left + i * grid.pitch, 0), QPointF(left + i * grid.pitch, rows * grid.pitch));
        for (int i = 0; i <= cols; ++i)
            p.drawLine(QPointF(left, i * grid.pitch), QPointF(right, i * grid.pitch));
    }
    p.setPen(Qt::NoPen);
    for (int n : shown_)
        if (const pointtype* d = dot(n)) {
            p.setBrush(QColor::fromRgba(colour_of(n)));
            p.drawEllipse(QPointF(d->x, d->y), d->r, d->r);
        }
    const QColor line = QColor::fromRgba(connectinglinecolor);
    auto segment = [&](QPointF a, QPointF b) {
        p.setPen(QPen(line, connectinglinewidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        // The circles have no outline, and the pen stays off for whatever is drawn next.
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawEllipse(a, end_circle, end_circle);
        p.drawEllipse(b, end_circle, end_circle);
    };
    for (int k = 1; k <= lines_; ++k)
        if (const pointtype* a = dot(k), *b = dot(k + 1); a && b)
            segment(QPointF(a->x, a->y), QPointF(b->x, b->y));
    if (anim_from_ > 0)
        if (const pointtype* a = dot(anim_from_), *b = dot(anim_from_ + 1); a && b) {
            const QPointF from(a->x, a->y);
            // At fraction 0.25 a segment from 10, 10 to 110, 10 ends at 35, 10.
            segment(from, from + (QPointF(b->x, b->y) - from) * anim_fraction_);
        }
    if (dragging_line_ && sx_ >= 0) {
        p.setPen(QPen(line, connectinglinewidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(sx_, sy_), QPointF(drag_to_));
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawEllipse(QPointF(sx_, sy_), end_circle, end_circle);
        if (drag_hover_ > 0) {
            p.setBrush(QColor::fromRgba(connectingdotcolor));
            p.drawEllipse(QPointF(drag_to_), end_circle, end_circle);
        }
    }
    p.restore();
}

}  // namespace qv
