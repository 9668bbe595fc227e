#pragma once
// "Dudivid Evidur": six pictures, three objects shown twice; the player taps the two pictures
// of one object that differ only in the asked attribute (colour or state). Two right taps win
// the trial (+2), a wrong tap ends it (-1).
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include "engine/stepgame_page.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class image_view;
class view;
}  // namespace rt

class alteredstates : public stepgame_page {
    Q_OBJECT
public:
    static alteredstates& get();

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    void response_click(rt::image_view* v);
    void message(const QString& text);

    // The picture numbers of a pair of object o: for the colour (condition 1) the two colours
    // in state s, for the state (condition 2) the two states in colour s; the smaller first.
    static QList<int> pair(int condition, int o, int s);
    // The six pictures of a trial: the right pair, then the two wrong pairs (the other kind).
    static QList<int> trial_pictures(int condition, int right, int s, int wrong1, int wrong2);
    static rt::list randomizelist(rt::list& list);
    // The six squares' frames in a stimulus panel: two rows meeting at the middle.
    static QList<QRect> grid_in(int width, int height);
    // The dark look's picture: the picture dimmed, on a card of rounded corners that leaves a margin
    // of the page around it in a square of w x h.
    static QImage dark_card(const QImage& picture, int w, int h, int margin);
    // The margin around a card in a square of that side.
    static int card_margin(int side);
    // The black laid over a card's picture (alpha, 0..255).
    static constexpr int card_dimming = 38;

    int responseindex = 0;
    QString currentmsg;
    QPointer<rt::image_view> imageview1, imageview2, imageview3, imageview4, imageview5, imageview6;

private:
    alteredstates();
    QList<rt::image_view*> views() const;
    void tint(rt::view* v);
    QImage scaled_picture(int k, int w, int h);
    QHash<QString, QImage> scaled;
};

}  // namespace qv
