#pragma once
// "Divided Attention Level 1": a 4 x 4 grid of pictures, four of each of two named categories
// and eight of the others; the player taps every picture of either category (+1 a target, -1 a
// wrong tap). The eighth target found brings the next grid at once.
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

#include "engine/grid_game_page.h"
#include "games/attention/picture_tiles.h"
#include "platform/coro.h"
#include "platform/values.h"

namespace qv {

class griditem;

class dividedattention1 : public grid_game_page {
    Q_OBJECT
public:
    static dividedattention1& get();

    // One picture category: its name (a text key), picture file prefix, extension and count.
    struct category {
        QString name;
        QString prefix;
        QString extension;
        int count;
    };
    static const QList<category>& categories();

    void activity_create(bool first_time) override;
    void page_closed() override;
    void game_trial(int trial, bool resume) override;
    void grid_response_click(griditem* item, const QString& tag) override;

    // The tile entries "index,file" of the category's pictures with these numbers, in order.
    static rt::list populatefilenames(int index, const QString& prefix, const rt::list& numbers);
    // A tile entry of a random picture of a category whose index is not in exclude.
    static QString getrandomfilename(const rt::list& exclude);
    // The eight distractors of a grid (a repeat is drawn again, up to 50 times a slot).
    rt::list get8randomimages() const;
    // The prompt naming the two target categories.
    QString prompt() const;
    void message(const QString& text);

    picture_tiles tiles;

private:
    dividedattention1();
    void draw_grid();
    // Reads every category's pictures at the grid's tile size, one per step, while the grids are
    // played: a grid then rarely waits for a picture to be decoded.
    void read_ahead();
    QCoro::Task<void> read_ahead_task(int serial);
    int read_ahead_serial_ = 0;
    QSize read_ahead_size_;
    bool is_target(const QString& tag) const;
};

}  // namespace qv
