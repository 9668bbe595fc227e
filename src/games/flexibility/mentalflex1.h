#pragma once
// "Mental Flex Level 1": a colour word in an ink colour; the player says whether ink and meaning
// agree. With 80 s left four coloured corner squares join the word square and change places every
// trial (two of them in the ink); with 40 s left the word square also turns.
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include "engine/stepgame_page.h"
#include "games/flexibility/scaled_pictures.h"
#include "platform/coro.h"

namespace qv {

namespace rt {
class image_view;
class label;
class view;
}  // namespace rt

class mentalflex1 : public stepgame_page {
    Q_OBJECT
public:
    static mentalflex1& get();

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    bool has_answered() const override { return true; }
    void answered(bool /*correct*/) override {}

    // The backs that take the ink for a pair draw 0..3 (0-based: ssb1 is 0).
    static std::pair<int, int> ink_pair(int p);
    // The corner squares show from 80 s left; the word square turns from 40 s left.
    static bool distractors_shown(int timeleft) { return timeleft <= 80; }
    static bool word_turns(int timeleft) { return timeleft <= 40; }
    // Colours the four backs: two of them (a random pair) in `color`, or in the trial's ink when
    // it is 0; the other two in other inks.
    void setdistractorcolors(QRgb color);

    QStringList htmlcolors, imgcolorstxt;
    scaled_pictures images;
    static constexpr int totalshapes = 7;

    QPointer<rt::view> mentalflex1holderpanel, stimback;
    QPointer<rt::label> stim;
    QPointer<rt::view> ssb1, ssb2, ssb3, ssb4;
    QPointer<rt::image_view> ss1, ss2, ss3, ss4;

private:
    mentalflex1();
    void loadbitmaps();
    QRgb trialink() const;
    QCoro::Task<void> trial_task(int trial, bool resume);
};

}  // namespace qv
