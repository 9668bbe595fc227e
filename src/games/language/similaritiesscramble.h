#pragma once
// "Similarities Scramble": a pair of words between quotation marks, from the list of pairs of
// similar meaning or of opposite meaning; the player taps "Opposite" or "Similar".
#include <QStringList>

#include "games/language/quote_game.h"

namespace qv {

class similaritiesscramble : public quote_game {
    Q_OBJECT
public:
    static similaritiesscramble& get();

    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;

    // Reads both pair files whole; the piece after the final line feed is the last entry and is
    // never drawn.
    void setup_stimuli();
    const QStringList& list_for(int condition) const { return condition == 1 ? antlist : synlist; }

    QStringList synlist;
    QStringList antlist;

private:
    similaritiesscramble();
};

}  // namespace qv
