#pragma once
// "Unscramble": a word and four scrambled spellings of it; one is a true rearrangement of its
// letters, the other three have one letter replaced. The level (2..14) picks the word list; a
// right answer raises it and scores more the higher it is.
#include <QHash>
#include <QStringList>

#include "games/language/quote_game.h"

namespace qv {

class unscramble : public quote_game {
    Q_OBJECT
public:
    static unscramble& get();

    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    bool has_answered() const override { return true; }
    void answered(bool correct) override;

    void setup_word_lists();
    int level() const;
    // The next word of the level (level 14: from the player's pool, batch by batch).
    QString choose_word();

    QHash<int, QStringList> wordmap;  // read once per run
    QString currentitem;
    QStringList rlist;  // the four answers in button order

private:
    unscramble();
};

}  // namespace qv
