#pragma once
// "Vocabulary Star": a definition and its part of speech; the defined word cut into four pieces
// stands shuffled on the buttons and the player spells it by tapping the pieces in order. A word
// is worth one point, two when no wrong piece was tapped after its first piece.
#include <QStringList>

#include "games/language/vocabulary_game.h"

namespace qv {

class vocabularystar2 : public vocabulary_game {
    Q_OBJECT
public:
    static vocabularystar2& get();

    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    bool has_answered() const override { return true; }
    void answered(bool correct) override;
    bool has_response_click() const override { return true; }
    void response_click(rt::label* sender) override;

    // Whether the piece of button tag `tag` is right as piece number `count`.
    static bool piece_fits(const QStringList& pieces, int tag, int count);

    static constexpr int trial_lines = 120;
    QStringList origlist;  // the word's four pieces in order
    QStringList ans;       // the pieces on buttons 1 to 4
    int responsecount = 0;
    QString curranswer;
    int itembonus = 0;

protected:
    QString heading_break() const override { return {}; }
    QString entry_break() const override { return {}; }

private:
    vocabularystar2();
    // The accepted pieces in the word label.
    void show_pieces();
};

}  // namespace qv
