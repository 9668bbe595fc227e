#pragma once
// "Vurire Vovud Level 1": a one-back picture game. Each picture is judged against the one just
// before it; an opening picture stands alone for a second at the start of every game. The
// picture set (shapes, dice, animals) follows the clock; a set change always answers "No".
#include <QImage>
#include <QPointer>
#include <QVector>

#include "engine/stepgame_page.h"
#include "platform/coro.h"
#include "platform/lifetime.h"

namespace qv {

namespace rt {
class image_view;
class view;
}  // namespace rt

class vurirevovud1 : public stepgame_page {
    Q_OBJECT
public:
    static vurirevovud1& get();

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;

    void on_game_start() override;
    void game_trial(int trial, bool resume) override;

    // The picture set for the time left: 1 above 80 s, 2 above 40 s, else 3; above 120 s the
    // current one stays.
    static int set_for(int timeleft, int current);
    // The side of the centred picture in a stimuli panel of W x H: 0.8 of the shorter side, at
    // most 400.
    static int side_for(int W, int H);
    // Adds the picture view tagged "stim", centred in the stimuli panel, and returns it.
    static rt::image_view* add_stimulus(rt::view* panel, const QImage& picture);

    bool firstshown = false;  // the opening picture of this game has been taken away
    int lastlevel = 1, currentlevel = 1;

private:
    vurirevovud1();
    void loadpictures();
    QCoro::Task<void> opening();

    QVector<QVector<QImage>> sets_;
    rt::lifetime opening_;
};

}  // namespace qv
