#pragma once
// "Attention Training": a flanker task. A 5 x 5 grid shows a centre arrow with four or eight
// flanker arrows around it; the player answers the centre arrow's direction with four buttons.
// A right answer scores 1, a wrong one costs 1 and turns the next centre arrow red.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

#include "engine/stepgame_page.h"

namespace qv {

namespace rt {
class label;
}

class attentionlevel1 : public stepgame_page {
    Q_OBJECT
public:
    static attentionlevel1& get();

    // Directions: 0 left, 1 down, 2 up, 3 right; a glyph style lists its glyphs in that order.
    using glyphs = std::array<QString, 4>;

    void globals() override;
    void activity_create(bool first_time) override;

    void create_stimuli_views(bool refresh) override;
    void game_trial(int trial, bool resume) override;

    void initpatternsandarrows();
    void add_labels();
    void clear_labels();
    void fill_pattern(int pattern, const QString& glyph);
    // The grid cells of a pattern as (column, row).
    QVector<QPoint> pattern_cells(int pattern) const;

    QStringList patterns;                  // the 7 flanker patterns, "column,row;..."
    QVector<glyphs> arrows;                // 7 grid styles, then the button glyphs
    QPointer<rt::label> lblstimuli[5][5];  // [column][row]
    int currentpatt = 0;
    int otherdir = 0;
    int centerdir = 0;
    int arrowtype = 0;
    glyphs currarrows;
    glyphs responsearrows;

private:
    attentionlevel1();
};

}  // namespace qv
