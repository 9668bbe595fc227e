#pragma once
// dotsview: a connect-the-dots canvas. Inside its host it lays out a square grid, places a path of
// dots on distinct random cells, reveals the path by a line that runs from dot to dot (a ding
// after each segment), and then lets the player drag from one dot to another. Every drag that
// starts on one dot and ends on another is reported (dotsconnected) with the two dots' positions
// in the path; the owner judges it and sets `currentdotnum`, the segments the view keeps drawn.
// Everything is drawn with QPainter from the view's state, so it is sharp at any pixel ratio.
#include <QList>
#include <QPointF>
#include <QRgb>
#include <memory>

#include "platform_ui/sound_player.h"
#include "platform_ui/view.h"

namespace qv {

namespace rt {
class timer;
}

class dotsview : public rt::view {
    Q_OBJECT
public:
    struct cell {
        int col = 0;
        int row = 0;
    };
    struct pointtype {
        int index = 0;  // 1-based position in the path; 0 for no dot
        int r = 0;
        bool showing = false;
        int x = 0;
        int y = 0;
        cell cellLocation;
    };
    // The grid fitted to a host: available side, dot radius, cell pitch and left offset.
    struct geometry {
        int side = 0;
        int radius = 1;
        int pitch = 4;
        double left = 0;
        QPoint centre(cell c) const;
    };

    explicit dotsview(QWidget* parent = nullptr);
    ~dotsview() override;
    QString kind() const override { return QStringLiteral("dotsview"); }

    // Starts over: no dots, no grid, no animation; the colours of the middle, first and last dots.
    void initialize(QRgb dot, QRgb start, QRgb end, int top_margin);
    // Sizes the grid for a path of n dots (n x n below maxcols, else maxrows x maxcols) and
    // refills the pool of free cells.
    void setup_grid(int maxrows, int maxcols, int n);
    // Places dots 1..n on random free cells; nothing is drawn yet.
    void setup_dots(int n);
    void draw_lines_between_dots_animated(int sizestep, int stepspeed, int delayafter, bool persisting);
    // Continues an interrupted animation at segment dotnum (the last segment again when beyond).
    void resume_draw_lines_between_dots_animated(int sizestep, int stepspeed, int delayafter, bool persisting,
                                                 int dotnum);
    // Draws the connecting lines of segments 1..n (dot k to dot k + 1).
    void draw_lines_between_dots(int n);
    // Clears the front and shows every dot.
    void show_all_dots();
    void show_dot(int n);
    void recalc_dot_positions();
    // Every dot and the connected segments, and no drag.
    void dots_reset();
    void stop_timers();
    void clear_foreground();

    // The first dot whose hit square (r from its centre, bounds included) holds the point;
    // a record with x = y = -1 when there is none.
    pointtype point_in_list(int x, int y) const;
    static bool pointinrect(int x, int y, int left, int top, int right, int bottom);
    static geometry fit(int width, int height, int top_margin, int cols, int rows);
    // The tick count and tick interval of an animated segment (at least one tick).
    static std::pair<int, int> segment_ticks(double length, int sizestep, int stepspeed);

    // A touch on the view (action: rt::view::touch_down, touch_up, touch_move).
    void touch(int action, double x, double y);

    QList<pointtype> pointlist;  // the dots in path order
    int currentdotnum = 0;       // segments drawn (animation) or connected (response)
    bool userresponseenabled = false;
    bool animating = false;
    int cols = 0;
    int rows = 0;
    int dotradius = 0;
    geometry grid;
    QRgb gridlinecolor = 0xFF888888;
    QRgb connectinglinecolor = 0xFFFFFF00;
    QRgb connectingdotcolor = 0xFFFFFF00;
    int connectinglinewidth = 10;

signals:
    void dotsconnected(int from, int to);
    void anilinesdrawn();

protected:
    void paint_content(QPainter& p, const QRectF& r) override;

private:
    void add_dot_point(int index);
    void start_segment();
    void segment_tick();
    void segment_done();
    QRgb colour_of(int index) const;
    const pointtype* dot(int n) const;

    int margintop_ = 0;
    QRgb dotcolor_ = 0, dotcolorstart_ = 0, dotcolorend_ = 0;
    QList<cell> pool_;  // free cells, column by column
    // What the front shows: the dots drawn (path positions), the connected segments, the
    // segment being animated (its fraction) and the dragged line.
    QList<int> shown_;
    int lines_ = 0;
    int anim_from_ = 0;
    double anim_fraction_ = 0;
    int anim_ticks_ = 0;
    int anim_tick_ = 0;
    int sizestep_ = 0, stepspeed_ = 0, delayafter_ = 0;
    bool persisting_ = true;
    int sx_ = -1, sy_ = -1;
    bool dragging_line_ = false;
    QPoint drag_to_;
    int drag_hover_ = 0;
    std::unique_ptr<rt::timer> segment_timer_;
    std::unique_ptr<rt::timer> after_timer_;
    rt::sound_player ding_;
};

}  // namespace qv
