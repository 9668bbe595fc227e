#pragma once
// animationline: draws one straight line on a canvas step by step, so that it grows from its
// start to its end over the given time, then raises "<event>_finished" on the owner. A line
// shorter than one step (or a step below 1) is drawn at once and finishes after the current
// event.
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/modules.h"
#include "platform/scheduler.h"
#include "platform_ui/canvas.h"

namespace qv {

namespace rt {
class view;
}

class animationline {
public:
    animationline();
    ~animationline();
    animationline(const animationline&) = delete;
    animationline& operator=(const animationline&) = delete;

    // Stores the line and starts drawing it at once (numbers in whole pixels and milliseconds).
    void initialize(rt::view* act, rt::sub_host* callobj, const QString& eventname, const rt::canvas& drawcanvas,
                    int x1, int y1, int x2, int y2, int duration, int stepsize);
    // Stops drawing; the line stays as far as drawn and no finish event follows.
    void stop_timers();
    // One step (the step timer's tick).
    void t_tick();

    static constexpr QRgb line_colour = 0xFFFFFF00;
    static constexpr QRgb head_colour = 0xFF000000;

    rt::canvas drawcanvas;
    QPointer<rt::sub_host> callobj;
    QString strevent;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int deltax = 0, deltay = 0;
    int distance = 0;
    int stepsize = 0;
    int totalsteps = 0;
    int stepcount = 0;
    float currentdistance = 0;
    std::unique_ptr<rt::timer> t;
    QPointer<rt::view> act;

private:
    void finish();
    // Ends when this object goes or stop_timers runs, so a posted finish is dropped then.
    rt::lifetime live_;
};

}  // namespace qv
