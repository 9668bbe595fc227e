#pragma once
// animationhelper: ready-made view animations for game pages: four distractors swapping
// places while the stimulus background turns, turns by a number of degrees clockwise or
// counter-clockwise in steps that keep the direction of turn, a turn along the shorter arc,
// and random text colours for a set of labels. The turns run by themselves (callers do not
// wait for them); their waits are bound to the views they move.
#include <QList>
#include <QString>
#include <array>
#include <vector>

#include "platform/coro.h"
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class view;
}

class animationhelper : public rt::code_module {
    Q_OBJECT
public:
    static animationhelper& get();

    // One step of a stepped turn: the absolute angle to turn to, over duration_ms, and the
    // time until the next step starts.
    struct rotation_step {
        int target = 0;
        int duration_ms = 0;
        int wait_ms = 0;
        bool operator==(const rotation_step&) const = default;
    };
    // Clockwise steps are at most 180 degrees (the next one starts after at most 100 ms);
    // counter-clockwise steps are +181 degrees, each shown as a 179-degree turn backwards
    // (100 ms apart), then the remainder forwards. Nothing for degrees of 0 or less.
    static std::vector<rotation_step> rotation_steps(int duration, int degrees, bool clockwise);

    // The distractors change places (500 ms) while the background turns once (two half turns).
    QCoro::Task<void> animatedistractors(rt::view* ssb1, rt::view* ssb2, rt::view* ssb3, rt::view* ssb4,
                                         rt::view* stimback);
    // Where ssb1..ssb4 (places 1..4: top left, top right, bottom left, bottom right) go for each
    // of the four moves, 0-based places.
    static std::array<int, 4> distractor_targets(int move);
    // The four distractors move at once into each other's places (one of the four moves, drawn
    // at random, over ms), each keeping the first one's side; the move drawn, -1 without all four.
    static int movedistractors(rt::view* ssb1, rt::view* ssb2, rt::view* ssb3, rt::view* ssb4, int ms);
    QCoro::Task<void> rotateclockwisecompatible(rt::view* v, int duration, int degrees);
    QCoro::Task<void> rotatecounterclockwisecompatible(rt::view* v, int duration, int degrees);
    // Turns v to the target angle along the shorter arc.
    void rotateviewshortestarc(rt::view* v, int duration, int target);
    // Each view gets the text colour of a random entry of colors ("#rrggbb"); without
    // allowrepeat no entry is used twice until every entry was used.
    void setrandomtextcolors(const QList<rt::view*>& views, const rt::list& colors, bool allowrepeat);

private:
    animationhelper();
    QCoro::Task<void> run_steps(rt::view* v, std::vector<rotation_step> steps);
};

}  // namespace qv
