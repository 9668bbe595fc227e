#pragma once
// "Zizivededuru Level 1": a row of five pictures moves one place left after every answer; the
// player says whether the two leftmost pictures match. The picture set follows the clock.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVector>

#include "games/memory/anticipation_game.h"

namespace qv {

namespace rt {
class image_view;
class view;
}  // namespace rt

class anticipation1 : public anticipation_game {
    Q_OBJECT
public:
    static anticipation1& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void page_closed() override;

    void game_trial(int trial, bool resume) override;
    void create_stimuli_views(bool resume) override;

    // The picture set for the time left: 1 above 80 s, 2 above 40 s, else 3; above 120 s the
    // current one stays.
    static int category_for(int timeleft, int current);

    QPointer<rt::view> stimuliholderpanel, feedbackpanel;
    QPointer<rt::image_view> imageview1, imageview2, imageview3, imageview4, imageview5;

private:
    anticipation1();
    void loadfilenames();
    void choose_category(int category);
    void additem(int value);
    void addimage(int trial);
    void showcurrentimages();
    void clearfeedback();
    int condition(int index) const;
    QCoro::Task<void> answered_task(bool correct) override;

    QVector<QVector<QImage>> pictures_;  // per category, picture n in slot n - 1
    int totalshapes_ = 4;
};

}  // namespace qv
