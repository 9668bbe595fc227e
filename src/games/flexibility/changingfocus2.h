#pragma once
// "Changing Focus Level 2": a coloured silhouette in the centre with four coloured silhouettes at
// its corners. Every new centre picture changes in shape or in colour; the player taps the
// dimension that stayed. The pool of shapes shrinks and the motion changes as the time runs down.
#include <QImage>
#include <QPointer>
#include <QRgb>
#include <QVector>

#include "engine/stepgame_page.h"
#include "games/flexibility/reference_display.h"
#include "games/flexibility/scaled_pictures.h"

namespace qv {

namespace rt {
class image_view;
class view;
}  // namespace rt

class changingfocus2 : public stepgame_page {
    Q_OBJECT
public:
    static changingfocus2& get();

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;
    void create_stimuli_views(bool refresh) override;
    void game_trial(int trial, bool resume) override;

    static constexpr int picture_count = 16;
    // The shape pool for the seconds left: Ceiling(timeleft / 40) x 4, kept within 4..16, so a
    // draw (1 .. pool - 1) always has at least three shapes and a picture for each.
    static int pool_size(int timeleft);
    // A shape from 1 to pool - 1 other than old.
    static int getnewshape(int old, int pool);
    // One of the ten colours other than old.
    static QRgb getnewcolor(QRgb old);
    // The picture with its pure black pixels (any alpha) in colour; every other pixel as it is.
    static QImage recolor(const QImage& picture, QRgb colour);
    static const QRgb colours[10];

    bool firstshown = false;
    scaled_pictures imglist;
    QPointer<rt::view> stimuliholderpanel;
    QPointer<rt::view> stimback, ssb1, ssb2, ssb3, ssb4;
    QPointer<rt::image_view> stim, ss1, ss2, ss3, ss4;

private:
    changingfocus2();
    void loaddistractors(bool colourchange);
    void setimageandcolor(rt::image_view* v, int shape, QRgb colour);
    void animatestimulus();
    // The first picture's second, then the blank gap, then the real first trial.
    void start_reference();
    reference_display reference_;
};

}  // namespace qv
