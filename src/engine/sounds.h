#pragma once
// The sound effects of a game: start, countdown, wrong answer, and a chime for a right answer
// that climbs through six level-up chimes as the streak of right answers grows. Every sound obeys
// the current player's sound setting (persistent key <player id>"soundon", default on); the
// streak is counted whether sound is on or off.
#include <QString>

#include "platform_ui/sound_player.h"

namespace qv {

class sounds {
public:
    sounds() = default;
    sounds(const sounds&) = delete;
    sounds& operator=(const sounds&) = delete;

    int inarow = 0;  // right answers in a row since the last wrong answer, start or reset

    rt::sound_player correctmp;    // "ding.mp3"
    rt::sound_player ding;         // "levelup1.mp3"
    rt::sound_player up2;          // "levelup2.mp3"
    rt::sound_player up3;          // "levelup3.mp3"
    rt::sound_player up4;          // "levelup4.mp3"
    rt::sound_player up5;          // "levelup5.mp3"
    rt::sound_player up6;          // "levelup6.mp3"
    rt::sound_player incorrectmp;  // "buzz.mp3"
    rt::sound_player intro;        // "start.mp3"
    rt::sound_player heartbeat;    // "countdown.mp3"

    // Loads the ten sounds from the assets folder (the streak is left as it is).
    void initialize();
    void correct();          // streak + 1, then the chime of the streak
    void correct_nocount();  // the chime of the streak, streak unchanged
    void correctplay();
    void incorrect();  // streak 0, then the buzz
    void start();      // streak 0, then the start sound
    void ending();     // the countdown; the streak stays
    void reset();      // streak 0

    // The player of the chime for a streak.
    rt::sound_player& chime_for(int streak);
    // The current player's sound setting: true, or 1, or nothing stored.
    static bool soundon();

private:
    // False when the player cannot start (its file did not load).
    static bool start_player(rt::sound_player& p);
};

}  // namespace qv
