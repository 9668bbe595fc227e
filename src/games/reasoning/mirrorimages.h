#pragma once
// "Duruze Varira": one digit in a square, turned and, in half of the trials, mirrored; the player
// says whether it is mirrored. Upright while 80 s or more are left, then turned by more and
// larger angles as the clock runs down.
#include <QPointer>

#include "engine/stepgame_page.h"

namespace qv {

namespace rt {
class view;
}

class mirrorimages : public stepgame_page {
    Q_OBJECT
public:
    static mirrorimages& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void create_stimuli_views(bool refresh) override;
    void game_trial(int trial, bool resume) override;

    // Draws the text into the panel, turned by the angle (degrees) and mirrored left to right.
    static void drawrotatedtext(rt::view* panel, const QString& text, int angle, bool mirror, QRgb color);
    // The angle of a new trial by the seconds left: 0 from 80 on, 0/45/315 from 40, any multiple
    // of 45 below.
    static int angle_for(int timeleft);
    // The square's frame in a stimulus panel: centred across, centred in the part above the
    // lowest 50 points.
    static QRect square_in(int width, int height);

    static constexpr int numbers[] = {1, 2, 4, 5, 7};

    QPointer<rt::view> stim;

private:
    mirrorimages();
};

}  // namespace qv
