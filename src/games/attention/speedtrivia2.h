#pragma once
// "Speed Trivia": a definition, and its word cut into four pieces on the four buttons in shuffled
// order; the player spells the word by tapping the pieces in order. A word is worth 1 point, plus
// 1 when no wrong tap followed its first piece. Words with a wrong tap are listed on the results
// page with their definitions. English only: the games list offers it in English alone.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "engine/stepgame_page.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class label;
}

class speedtrivia2 : public stepgame_page {
    Q_OBJECT
public:
    static speedtrivia2& get();

    static constexpr int words_per_draw = 100;

    void globals() override;
    void activity_create(bool first_time) override;
    void on_game_start() override;
    void game_trial(int trial, bool resume) override;
    bool has_response_click() const override { return true; }
    void response_click(rt::label* button) override;
    bool has_answered() const override { return true; }
    void answered(bool correct) override;
    QString build_result_html() override;

    // Draws a new game's words and empties the error list.
    void setup_word_lists();
    // Another entry of l equal to the entry at index, or -1.
    static int indexofexclude(const rt::list& l, int index);
    // A word list line: the answer before the first comma, the definition after it (quotes
    // dropped); a line without a comma is both.
    static QString answer_of(const QString& line);
    static QString definition_of(const QString& line);

    QStringList triallist;
    QStringList errorlist;
    QString currentdefinition;
    rt::list origlist = rt::list::make();
    QString ans1, ans2, ans3, ans4;
    int responsecount = 0;
    int itembonus = 0;
    QString curranswer;
    QPointer<rt::label> lblword;
    QPointer<rt::label> lbldefinition;
    // The blank sign (U+2423, the open box) over each button whose piece is empty.
    static inline const QString blank_sign = QStringLiteral("\u2423");
    QList<QPointer<rt::label>> blankmarks;

private:
    speedtrivia2();
    // Draws more words while trial is past the words drawn.
    void ensure_word(int trial);
    void add_error();
    void mark_blank_pieces();
};

}  // namespace qv
