#pragma once
// "Divided Attention Level 2": six coloured shapes; the prompt asks to match by colour or by
// shape, and exactly three tiles share one value of that attribute. The other attribute is a
// lure: one value three times, one twice, one once. Three hits win the trial, a miss loses it.
#include <QStringList>
#include <memory>

#include "engine/grid_game_page.h"
#include "games/attention/picture_tiles.h"

namespace qv {

class griditem;

class dividedattention2 : public grid_game_page {
    Q_OBJECT
public:
    static dividedattention2& get();

    static constexpr int totalshapes = 6;
    // The tile colours, by colour index.
    static const QStringList& colorsarr();

    void activity_create(bool first_time) override;
    void page_closed() override;
    void game_trial(int trial, bool resume) override;
    void grid_response_click(griditem* item, const QString& tag) override;

    // The shape pictures by shape index: the white cut-outs, or the black ones in dark mode.
    void loadshapefilenames();
    // The prompt over the grid, dark on light grey.
    void message(const QString& text);
    // The condition of a trial in the engine's list: 1 colour, 2 shape.
    int condition_of(int trial) const;

    picture_tiles tiles;
    QStringList images;

private:
    dividedattention2();
    // The values of a new trial: ExtraNum1 the target, List1 the matched attribute, List2 the lure.
    void draw_trial();
};

}  // namespace qv
