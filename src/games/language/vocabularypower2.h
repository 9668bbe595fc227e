#pragma once
// "Vocabulary Power": a definition and its part of speech; four words on the buttons, exactly
// one of them the defined word. 40 trials, untimed; the missed words are listed on the results.
#include <QStringList>

#include "games/language/vocabulary_game.h"

namespace qv {

class vocabularypower2 : public vocabulary_game {
    Q_OBJECT
public:
    static vocabularypower2& get();

    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    bool has_answered() const override { return true; }
    void answered(bool correct) override;
    void setup_word_lists() override;

    // Three words of the pool from the cursor on, none equal to the right word or to each other.
    static QStringList distractors(const QStringList& pool, int& cursor, const QString& right);

    static constexpr int trial_lines = 40;
    static constexpr int pool_lines = 123;
    QStringList answers;  // per trial: three distractors and the right word, joined by ","
    QStringList rlist;    // the current trial's words in button order

protected:
    QString heading_break() const override { return QStringLiteral("<br>"); }
    QString entry_break() const override { return QStringLiteral("<BR>"); }

private:
    vocabularypower2();
};

}  // namespace qv
