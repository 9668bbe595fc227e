#pragma once
// "Zizivededuru Level 2": a row of five coloured shapes moves one place left after every
// answer; the player says whether the two leftmost share their shape or their colour. Later in
// the game the colours of the row are re-mapped (after answers, then every second).
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <memory>

#include "engine/gridresponse.h"
#include "games/memory/anticipation_game.h"

namespace qv {

class griditem;

class anticipation2 : public anticipation_game {
    Q_OBJECT
public:
    static anticipation2& get();

    void globals() override;
    void page_closed() override;
    void activity_create(bool first_time) override;

    void game_trial(int trial, bool resume) override;
    void create_stimuli_views(bool resume) override;
    void gametimer_tick() override;

    // The colour numbers 0..5.
    static const QStringList colorsarr;
    static constexpr int totalshapes = 7;

    std::unique_ptr<gridresponse> gr;
    QPointer<rt::view> feedbackpanel;

    void changecolors();

private:
    anticipation2();
    void loadbitmaps();
    void additem(int value);
    void addimage(int trial);
    void addtile(int entry);
    void paint_tile(int tile, int entry);
    void addfeedbackpanel(griditem* item);
    void clearfeedback();
    int condition(int index) const;
    QCoro::Task<void> answered_task(bool correct) override;

    QVector<QImage> images_;  // shape n in slot n - 1
};

}  // namespace qv
