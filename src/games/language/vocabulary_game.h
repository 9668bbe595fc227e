#pragma once
// What the two vocabulary games share: the word list "biglist.csv" (word, comma, definition
// with its part of speech), drawn when a game starts; the definition in the upper half of the
// stimulus panel and the word label in the lower half, made anew each trial; the part of speech
// in the message strip; the missed words listed on the results page.
#include <QPointer>
#include <QStringList>

#include "engine/stepgame_page.h"

namespace qv {

namespace rt {
class label;
}

class vocabulary_game : public stepgame_page {
    Q_OBJECT
public:
    explicit vocabulary_game(const game_declaration& d, int trial_lines) : stepgame_page(d), trial_lines_(trial_lines)
    {
    }

    void on_game_start() override;
    QString build_result_html() override;

    // Draws the trial lines (and what the game draws with them) and empties the missed words.
    virtual void setup_word_lists();
    // The trial's line, wrapping within the list (drawn first when the list is empty: a game
    // restored in a new run).
    QString trial_line(int trial);
    // Adds the missed-word entry of the current word once.
    void add_missed(const QString& word);

    QStringList triallist;
    QStringList errorlist;
    QString currentdefinition;
    QPointer<rt::label> lbldefinition;
    QPointer<rt::label> lblword;

protected:
    // The two labels made anew (the earlier ones removed), the definition's body shown and its
    // part of speech in the message strip.
    void show_definition();
    // The word label shows the whole word large.
    void show_whole_word();
    // Put after the heading and after every entry of the results list.
    virtual QString heading_break() const = 0;
    virtual QString entry_break() const = 0;

private:
    int trial_lines_;
};

}  // namespace qv
