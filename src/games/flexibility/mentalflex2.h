#pragma once
// "Mental Flex": a word printed in an ink colour names one of four pictures and its ink stands for
// another; the directive says which of the two to follow, and the player taps the side it stands on.
#include <QImage>
#include <QPointer>
#include <QVector>

#include "engine/stepgame_page.h"

namespace qv {

namespace rt {
class image_view;
class label;
class view;
}  // namespace rt

class mentalflex2 : public stepgame_page {
    Q_OBJECT
public:
    static mentalflex2& get();

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;
    void create_stimuli_views(bool refresh) override;
    void game_trial(int trial, bool resume) override;

    // The ink colours of the four items (the same in both themes).
    static QRgb ink(int item);
    // The item shown on the left and on the right for a directive (0: the word, 1: the ink), the
    // word's and the ink's items and the target's side (1 left, 2 right).
    static std::pair<int, int> sides(int directive, int word, int inkitem, int side);

    QVector<QImage> imglist;
    QPointer<rt::view> holderpanel;
    QPointer<rt::view> directiveholderpanel;
    QPointer<rt::label> lbldirective, contentlbl, directivelbl;
    QPointer<rt::image_view> stimuli, stimuli2;

private:
    mentalflex2();
    void show(rt::image_view* v, int item);
};

}  // namespace qv
