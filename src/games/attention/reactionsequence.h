#pragma once
// "Reaction Sequence": a grid of round numbered tiles shows one red tile, the only one that takes
// a tap. The red tile follows five hidden sequences of 3 to 7 positions, each played three times.
// The score is the mean reaction time in ms of the taps so far: lower is better.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "engine/grid_game_page.h"

namespace qv {

class griditem;

class reactionsequence : public grid_game_page {
    Q_OBJECT
public:
    static reactionsequence& get();

    static constexpr int trial_count = 75;
    static constexpr QRgb target_color = 0xFFFF4848;

    void globals() override;
    void activity_create(bool first_time) override;

    void on_game_start() override;
    void game_trial(int trial, bool resume) override;
    void grid_response_click(griditem* item, const QString& tag) override;

    // New hidden sequences: trialdata and sequencedata for the 75 trials.
    void setuptrials();
    // The grid of trial t: columns, rows and tiles.
    static int setgridwidth(int trial);
    static int setgridheight(int trial);
    static int setgridsize(int trial);
    // The truncated mean of the list's non-empty entries (single precision sum), 0 for none.
    static int listavg(const rt::list& l);
    void updatescore();

    static const char* const colorsarr[9];
    QStringList trialdata;    // the target tile (0-based) of every trial
    QList<int> sequencedata;  // the sequence length of every trial
    griditem* target = nullptr;

private:
    reactionsequence();
    int answered_trial_ = -1;  // the trial whose tap was counted (later taps of it are dropped)
};

}  // namespace qv
