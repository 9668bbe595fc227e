#pragma once
// The three records of "Changing Directions": the page and play flags, the counters of the current
// game and the game's fixed data. They live as long as the page module.
#include <QString>

namespace qv {

struct cdstatusinfo {
    bool IsInitialized = false;
    bool paused = false;             // a granted pause is in force
    bool starting = false;           // the start panel of a fresh game shows
    bool menuadded = false;          // saved and restored only
    bool playing = false;            // answers are judged and a pause may be granted
    bool instructionsshown = false;  // saved and restored only
    bool storage = false;
    bool settingname = false;
    bool wininvoked = false;     // the end of the game has run
    bool levelswitched = false;  // saved and restored only
    bool shownew = false;

    void Initialize();
    QString to_text() const;
};

struct cdgameinfo {
    bool IsInitialized = false;
    int trialposition = 0;  // answers given in this game
    int score = 0;
    int totalscore = 0;  // right answers minus wrong answers
    QString level;       // "1", "2" or "3": the layout of the words
    int pausecount = 0;  // pauses granted in this game
    QString playername;
    QString playerage;
    int numcorrect = 0;
    int numincorrect = 0;
    int currentimageindx = 0;
    int lastimageindx = 0;
    int timeleft = 0;  // seconds left as last shown on the clock
    int lastlevel = 0;
    int currentanswer = 0;

    void Initialize();
    QString to_text() const;
};

struct cdappinfo {
    bool IsInitialized = false;
    QString playlayout;
    QString version;
    QString game;  // the score key and the first part of every saved key
    int pausemax = 0;
    QString admobid;
    QString score2lbl;
    QString apptitle;
    QString packagename;
    bool testmode = false;

    void Initialize();
    // Initialize, then the game's fixed values.
    void fill();
    QString to_text() const;
};

}  // namespace qv
