#pragma once
// "Changing Focus": a shape on a coloured square, with four coloured shapes at its corners. Each
// trial asks whether the new picture has the same shape (or the same colour) as the previous one;
// the first picture of a game is shown alone for four seconds as the reference.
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
class label;
class view;
}  // namespace rt

class changingfocus : public stepgame_page {
    Q_OBJECT
public:
    static changingfocus& get();

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;
    void on_game_start() override;
    void game_trial(int trial, bool resume) override;

    static constexpr int totalshapes = 7;
    // Colour number n (1..9; 10 is never drawn) as a colour.
    static QRgb colour(int number);
    // A whole number from min to max - 1 other than old (old outside the range: any).
    static int getnewrandnumber(int old, int min, int max);
    // The question's catalogue string for the asked attribute (0 shape, 1 colour) and the score.
    static int question(int asked, int score);
    // A stored question made ready to show: "&lt;" as "<", then every "<BR>" or "<br>" a blank on a
    // page wider than high, else a line break.
    static QString prepare(QString text, bool landscape);

    bool firstshown = false;
    scaled_pictures images;
    QPointer<rt::view> pnlmsg, stimback, ssb1, ssb2, ssb3, ssb4;
    QPointer<rt::label> lblmsg;
    QPointer<rt::image_view> stim, ss1, ss2, ss3, ss4;

private:
    changingfocus();
    void loadbitmaps();
    void load_trial_layout();
    void newstimulus(int condition, int trial, bool resume);
    void setdistractors();
    void start_reference();
    reference_display reference_;
};

}  // namespace qv
