#pragma once
// "Abstraction": one word at a time between quotation marks; the player taps "Concrete" or
// "Abstract". Each list holds 200 words drawn from its file; trial n shows entry n of the list
// its condition names.
#include <QStringList>

#include "games/language/quote_game.h"

namespace qv {

class abstraction2 : public quote_game {
    Q_OBJECT
public:
    static abstraction2& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    void game_trial(int trial, bool resume) override;

    void setup_word_lists();
    // The word of a trial of the condition (1 concrete, 2 abstract), wrapping within its list.
    QString word_for(int condition, int trial) const;

    QStringList abstractlist;
    QStringList concretelist;
    bool showwordlist = false;

    static constexpr int list_size = 200;

private:
    abstraction2();
};

}  // namespace qv
