#pragma once
// "Verbal Concepts": a word and four category buttons; the player taps the word's category. With
// 60 seconds left the four categories change, announced once per run by a notice over the word.
#include <QPointer>
#include <QStringList>
#include <array>

#include "games/language/quote_game.h"
#include "platform/coro.h"

namespace qv {

class verbalconcepts : public quote_game {
    Q_OBJECT
public:
    static verbalconcepts& get();

    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;

    void loadcategorywords();
    // 1: the first half's categories, 2: the second's (from 60 seconds left on).
    static int half_for(int timeleft) { return timeleft < 61 ? 2 : 1; }
    static QStringList button_texts(int half);
    const QStringList& list_for(int half, int condition) const;

    std::array<QStringList, 8> lists;  // the first half's four categories, then the second's
    static bool catswitchshown;        // the notice was shown in this run
    QPointer<rt::view> p;              // the notice

private:
    verbalconcepts();
    void show_notice();
    QCoro::Task<void> notice_steps(QPointer<rt::view> notice);
};

}  // namespace qv
