#pragma once
// What the two levels of "Zizivededuru" share: a row of five moves one place left after every
// answer and the player compares its two leftmost entries. Both levels play one engine record,
// answer with two buttons, show their prompt in the colour of its strip and mark an answer on a
// feedback panel over the row.
#include <QString>

#include "engine/stepgame_page.h"
#include "platform/coro.h"

namespace qv {

class anticipation_game : public stepgame_page {
    Q_OBJECT
public:
    bool has_answered() const override { return true; }
    void answered(bool correct) override;

    // A random whole number in [min, max) other than exclude (-1 when there is none).
    static int getnewrandnumber(int exclude, int min, int max);
    // A level's declaration: its keys and name with the record both levels play.
    static game_declaration declaration(const QString& page_key, const QString& score_key, const QString& name);

protected:
    explicit anticipation_game(const game_declaration& d) : stepgame_page(d) {}

    // Makes the engine when there is none and starts it with the declared record and the two
    // answers' texts; the row's lists (List1, List2) start empty.
    void start_engine(bool first_time, const QString& answer1, const QString& answer2);
    // The prompt's colour follows its strip (black was hard to read on the dark blue).
    void message(const QString& text);
    // The mark of an answer on the feedback panel, taken off again after a moment.
    virtual QCoro::Task<void> answered_task(bool correct) = 0;
};

}  // namespace qv
