#pragma once
// "Zezivo Rivodaduvo": one picture from one of four families (cards, dice, cars, people); the
// player taps its category on one of four fixed buttons.
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>

#include "engine/stepgame_page.h"

namespace qv {

namespace rt {
class image_view;
}

class mentalcat2 : public stepgame_page {
    Q_OBJECT
public:
    static mentalcat2& get();

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    void message(const QString& text);

    struct family {
        const char* prefix;
        int count;  // pictures 1 .. count - 1 are drawn
    };
    // The family of a condition 1..4.
    static family family_of(int condition);
    // The picture's side in a stimulus panel: 60 % of the smaller side, at most 400.
    static int picture_size(int width, int height);

    QString catfileprefix;
    int catcount = 0;
    int imnum = 0;
    bool drawn = false;  // a picture was drawn in this run
    QPointer<rt::image_view> picture;

private:
    mentalcat2();
    void label_buttons();
    QHash<QString, QImage> scaled;  // pictures scaled to the page's size
};

}  // namespace qv
