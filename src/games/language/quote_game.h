#pragma once
// A language game that shows its stimulus as text between quotation marks ("quotescreen_nomsg"):
// the views are made once per game and made again, the old ones removed, at every resume; the
// text goes during the pause between trials.
#include <QPointer>

#include "engine/stepgame_page.h"

namespace qv {

class autotextsizelabel;

class quote_game : public stepgame_page {
    Q_OBJECT
public:
    explicit quote_game(const game_declaration& d) : stepgame_page(d) {}

    void globals() override;
    void create_stimuli_views(bool refresh) override;
    void before_interstimulus_interval() override;

    // The text on screen ("" without the label).
    QString shown() const;

    QPointer<autotextsizelabel> lblstimuli;

protected:
    // Shows text in the theme's text colour.
    void show_text(const QString& text);
    // The message strip in the colour that reads on the game's colour.
    void show_prompt(const QString& english);
};

}  // namespace qv
