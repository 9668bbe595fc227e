#pragma once
// "Reveva Zizedezi": two block shapes on coloured squares, each turned by its own angle; the
// player says whether they are the same shape. A different pair is two shapes of one group.
#include <QPointer>
#include <QRect>

#include "engine/stepgame_page.h"
#include "platform/coro.h"

namespace qv {

namespace rt {
class image_view;
class view;
}  // namespace rt

class mentalrotation : public stepgame_page {
    Q_OBJECT
public:
    static mentalrotation& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    void message(const QString& text);

    // The two squares' frames in a stimulus panel of this size: the same size, centred
    // vertically, with three equal gaps across.
    static QPair<QRect, QRect> squares_in(int width, int height);
    // The picture file of shape n in the current appearance.
    static QString picture_name(int n);

    static constexpr QRgb colors[] = {0xFF879998, 0xFFCC9900, 0xFF336666, 0xFF63081C, 0xFFFF7F00, 0xFF384E67};

    int rotationangle1 = 0, rotationangle2 = 0;
    int imggroup = 0, img1 = 0, img2 = 0;
    QRgb currentcolor = 0;
    bool drawn = false;  // a pair was drawn in this run

    QPointer<rt::view> sb1, sb2;
    QPointer<rt::image_view> s1, s2;

private:
    mentalrotation();
    QCoro::Task<void> trial_task(int trial, bool resume);
};

}  // namespace qv
