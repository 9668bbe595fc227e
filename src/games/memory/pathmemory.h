#pragma once
// "Path Memory": a path of dots on a square grid is drawn by a line running from dot to dot; the
// player retraces it by dragging from dot to dot in order. Every right connection scores one
// point; a flawless retrace makes the next path one dot longer, a wrong connection ends the path
// and makes the next one a dot shorter (never below 2). The first path has 3 dots; a game has
// 14 paths. The game keeps its own counters and the dots of the current path in the temporary
// store, so a pause, a trip to the background or a rotation continues the path where it stood.
#include <QPointer>
#include <QRgb>
#include <QString>

#include "engine/stepgame_page.h"
#include "games/memory/dotsview.h"
#include "platform_ui/sound_player.h"

namespace qv {

class pathmemory : public stepgame_page {
    Q_OBJECT
public:
    struct gameconfig {
        int afterAniDelayMs = 0;
        int TimePerLineDraw = 0;
        QRgb dotColor = 0;
        int level = 0;
        bool persistAfter = false;
        QRgb startColor = 0;
        int startTrial = 0;
        QRgb stopColor = 0;
    };
    struct gamedata {
        int level = 0;
        int longestsequence = 0;
        int totalcorrect = 0;
        int totalerrors = 0;
        int totalscore = 0;
    };
    struct statusdata_dots {
        int currentdot = 0;         // the dot on which the next right drag ends (1-based)
        int currenttotalsdots = 0;  // the path's length
        int currenttrial = 0;       // the path counter
        bool playing = false;
        QString location;  // "start", "animating", "response"; "" before the first game
    };

    static pathmemory& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;
    void activity_resume() override;

    void create_stimuli_views(bool resuming) override;
    void game_trial(int trial, bool resume) override;

    void dots_dotsconnected(int from, int to);
    void dots_anilinesdrawn();

    // The module's state in the temporary store (keys: player id, then the names below).
    void data_persist();
    // False when an entry was missing or unreadable (the fields read before it keep their values).
    bool data_restore();
    void persist_dots();
    void restore_dots();

    // The next path's length after a path of `dots` dots that was completed or broken.
    static int next_length(int dots, bool completed);

    QPointer<dotsview> dots1;
    gameconfig gameconf;
    gamedata gameinfo;
    statusdata_dots statusinfo;
    bool restored_animating = false;
    rt::sound_player correctmp, levelupmp, incorrectmp;

private:
    pathmemory();
    void setup_level();
    void update_score();
    QString key(const QString& name) const;
};

}  // namespace qv
