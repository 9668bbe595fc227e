#pragma once
// "Stop and Go Level 1": a go/no-go game. A green go picture must be tapped within 1200 ms, a red
// stop picture left alone for 1200 ms. Go trials are four times as frequent and a stop trial
// weighs five go trials. Below 80 s left four distractors surround the target; everything turns
// at each trial, and below 41 s the distractors change places instead.
#include <QImage>
#include <QPointer>
#include <QVector>

#include "engine/stepgame_page.h"
#include "platform/scheduler.h"

namespace qv {

namespace rt {
class image_view;
}

class stopandgo1 : public stepgame_page {
    Q_OBJECT
public:
    static stopandgo1& get();

    static constexpr int deadline_ms = 1200;
    static constexpr QRgb go_color = 0xFF00FF00;
    static constexpr QRgb stop_color = 0xFFFF0000;
    // The least contrast of a drawn colour on its ground, with room for a turned picture's
    // smoothed edges.
    static constexpr double picture_contrast = 3.3;
    static constexpr QRgb message_green = 0xFF215737;

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;

    void create_stimuli_views(bool refresh) override;
    void game_trial(int trial, bool resume) override;

    void stim_click();
    void itemtmr_tick();
    void animatestimulus();
    void loaddistractors();
    // ImageType 1 is a go picture, any other a stop picture; index 0 to 8. The colour is shown
    // as a shade or tint of it that reads 3:1 on the ground (panelhelper::readable_on).
    void setimageandcolor(rt::image_view* v, int imagetype, int index, QRgb color);
    // The condition (1 go, 2 stop) of the current trial.
    int condition() const;
    int timeleft() const;

    rt::timer itemtmr;
    bool clickenabled = false;
    QVector<QImage> goimgarray, stopimgarray;
    QPointer<rt::view> stimuliholderpanel;
    QPointer<rt::view> stimback, ssb1, ssb2, ssb3, ssb4;
    QPointer<rt::image_view> stim, ss1, ss2, ss3, ss4;

private:
    stopandgo1();
    void load_pictures();
};

}  // namespace qv
