#pragma once
// "Self-Ordered Learning for Objects": sixteen object pictures on a 4 x 4 grid. The first tap
// chooses any object; in every later turn the grid is shuffled and the player taps again, in
// their order, every object chosen so far, then chooses one not chosen before. A wrong tap ends
// the game, as does re-tapping all sixteen in order; the score is the length of the sequence.
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>

#include "engine/grid_game_page.h"

namespace qv {

class griditem;

class selforderedlearningobjects : public grid_game_page {
    Q_OBJECT
public:
    static selforderedlearningobjects& get();

    void activity_create(bool first_time) override;
    void page_closed() override;

    void on_game_start() override;
    void game_trial(int trial, bool resume) override;
    void grid_response_click(griditem* item, const QString& tag) override;

    static constexpr int object_count = 16;

    QStringList allbitmaps;                   // picture numbers in grid order
    QHash<QString, QImage> allbitmapsloaded;  // picture number to picture
    QStringList responselist;                 // the objects chosen, in their order

private:
    selforderedlearningobjects();
    // A right re-tap: the tile keeps a check mark and cannot be tapped again this turn.
    void markright(griditem* item);
    // "Tap object n" for the re-tap expected next (n from 1).
    QString retap_prompt(int position) const;
    void prompt(const QString& text);
    // Scales the pictures to the tiles' picture size once, so that a turn's grid scales none;
    // true when they were scaled now.
    bool fit_pictures(QSize tile);

    QHash<QString, QImage> shown_;  // allbitmapsloaded at shown_size_
    QSize shown_size_;
};

}  // namespace qv
