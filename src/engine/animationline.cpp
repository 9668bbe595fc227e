/*
 * Draws a line on a canvas in timer steps and raises an event when it is complete. initialize
 * works out the length and the number of steps and starts the timer; each tick then redraws the
 * line from its start to a point further along, and the last tick disables the timer and calls
 * finish. The life guard live_ is renewed for each run and ended by finish, stop_timers and the
 * destructor, so a posted finish does not touch an object that is gone.
 */
#include "engine/animationline.h"

#include <cmath>

#include "platform/log.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 6142;
}

animationline::animationline() = default;

animationline::~animationline() { live_.end(); }

void animationline::initialize(rt::view* act_, rt::sub_host* callobj_, const QString& eventname,
                               const rt::canvas& drawcanvas_, int x1_, int y1_, int x2_, int y2_, int duration,
                               int stepsize_)
{
    stop_timers();
    live_.renew();
    act = act_;
    callobj = callobj_;
    strevent = eventname;
    drawcanvas = drawcanvas_;
    x1 = x1_;
    y1 = y1_;
    x2 = x2_;
    y2 = y2_;
    stepsize = stepsize_;
    deltax = x2 - x1;
    deltay = y2 - y1;
    distance = int(std::trunc(std::sqrt(double(qint64(deltax) * deltax + qint64(deltay) * deltay))));
    // From 0,0 to 300,400 the distance is 500; steps of 20 px give 25 ticks, and a duration of
    // 1000 ms puts 40 ms between them.
    totalsteps = stepsize >= 1 ? int(std::trunc(double(distance) / stepsize)) : 0;
    currentdistance = 0;
    stepcount = 0;
    drawcanvas.draw_circle(x1, y1, 15, line_colour, true, 1);
    if (totalsteps < 1) {
        // Nothing to step through: the whole line now, and the finish after the current event.
        rt::log(log_id, QStringLiteral("animationline: a line of %1 px with steps of %2 px is drawn at once")
                            .arg(distance)
                            .arg(stepsize));
        drawcanvas.draw_line(x1, y1, x2, y2, line_colour, 10);
        drawcanvas.draw_circle(x2, y2, 15, line_colour, true, 1);
        drawcanvas.refresh();
        rt::post([this, live = rt::life_guard(live_)] {
            if (live.alive())
                finish();
        });
        return;
    }
    const qint64 interval = std::max<qint64>(0, qint64(std::trunc(double(duration) / totalsteps)));
    t = std::make_unique<rt::timer>(
        drawcanvas.target(), interval, [this] { t_tick(); }, true);
    t->set_enabled(true);
}

void animationline::stop_timers()
{
    live_.end();
    if (t)
        t->set_enabled(false);
}

void animationline::t_tick()
{
    stepcount += 1;
    // This is the fraction of the line covered, not a length: 5 steps of 20 px on 500 px give 0.2.
    // The distance cannot be 0 here, because the timer is started only for at least one whole
    // step.
    currentdistance = float(double(stepsize) * stepcount / distance);
    const float hx = float(x1) + float(deltax) * currentdistance;
    const float hy = float(y1) + float(deltay) * currentdistance;
    const int x = int(std::trunc(hx)), y = int(std::trunc(hy));
    drawcanvas.draw_line(x1, y1, x, y, line_colour, 10);
    drawcanvas.draw_circle(x, y, 5, head_colour, true, 1);
    if (stepcount == totalsteps) {
        t->set_enabled(false);
        drawcanvas.draw_circle(x2, y2, 15, line_colour, true, 1);
        drawcanvas.refresh();
        rt::canvas shown = drawcanvas;  // the owner's handler may drop this object
        finish();
        shown.refresh();
        return;
    }
    drawcanvas.refresh();
}

void animationline::finish()
{
    live_.end();
    rt::raise_event(callobj, strevent, QStringLiteral("finished"));
}

}  // namespace qv
