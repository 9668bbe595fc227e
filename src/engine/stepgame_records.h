#pragma once
// The trial engine's records: the game's configuration (shared between the game and its engine),
// the page's panels, the page state, the game clock, the running game and the game's free numbers
// and lists. Each record has IsInitialized and Initialize(), which resets every field, and a text
// form for logging.
#include <QPointer>
#include <QRgb>
#include <QString>
#include <memory>

#include "platform/scheduler.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class view;
}
class activityclass;
class game_callbacks;

// The game's configuration. The game fills it before stepgame::initialize and keeps sharing it
// with the engine (std::shared_ptr): later changes on either side are seen by the other.
struct gamedatainfo {
    bool IsInitialized = false;
    QPointer<activityclass> CallingActivity;  // the game's page
    QPointer<QObject> ParentObject;           // handed to the results page as the parent module
    game_callbacks* CallingObject = nullptr;  // receives the engine's callbacks
    QString CallingActivityName;
    QString GameName;
    QString TopScoresString;
    int Buttons = 0;
    bool SquareButtons = false;
    QRgb BaseColor = 0;
    QRgb BackColor = 0;
    QRgb ButtonColor = 0;
    QRgb TextColor = 0;
    bool TopWhite = false;
    bool DarkButtonText = false;
    int TextSize = 0;
    bool WithTextShadow = false;
    bool WithTime = false;
    bool AnswerByVal = false;
    int FeedbackMs = 0;
    bool FeedbackAfter = false;
    bool ExcludeVisualFeedback = false;
    bool OverrideFeedbackRepositioning = false;
    int ISIMs = 0;
    bool PersistViews = false;
    int NumConditions = 0;
    rt::list ConditionPercentageList;  // not initialised until the game sets it
    bool ScoreProportionalToTrialPercentage = false;
    bool IncrementProportional = false;
    bool DecrementProportional = false;
    bool WithSequence = false;
    int StartSequence = 0;
    int IncorrectDecrement = 0;
    int GameTime = 0;  // seconds
    QString HowToText;
    bool FirstTime = false;
    int TrialCount = 0;
    bool Results_Suppress_Accuracy = false;
    int MaxScore = 0;
    QString Background;

    void Initialize();
    QString to_text() const;
    static std::shared_ptr<gamedatainfo> make();  // initialised
};

// The page's panels (nullptr: not initialised).
struct gamepanels {
    bool IsInitialized = false;
    QPointer<rt::view> HolderPanel;
    QPointer<rt::view> MessagePanel;
    QPointer<rt::view> StartPanel;
    QPointer<rt::view> TopPanel;
    QPointer<rt::view> StimuliPanel;
    QPointer<rt::view> ButtonPanel;
    QPointer<rt::view> HowToPanel;

    void Initialize();
    QString to_text() const;
};

// The page state: one of "howto", "start", "ingame", "gamecompleted", "instructions",
// "topscores" (empty until the first restore).
struct statusdatainfo {
    bool IsInitialized = false;
    bool Paused = false;
    bool Playing = false;
    QString Location;
    qint64 LastPersist = 0;

    void Initialize();
    QString to_text() const;
};

// The game clock: "TickingTmr", 1000 ms, made by Start and by Resume.
struct gametimers {
    bool IsInitialized = false;
    std::unique_ptr<rt::timer> TickingTmr;

    void Initialize();
    QString to_text() const;
};

// The running game.
struct ongoinggamedata {
    bool IsInitialized = false;
    int currentscore = 0;
    int CurrentCorrect = 0;
    int CurrentIncorrect = 0;
    int CurrentTrial = 0;
    bool LastCorrect = false;
    int CurrentSequence = 0;
    QString CurrentAnswer;
    int TimeLeft = 0;  // seconds
    QString LastResult;
    bool ResponseEnabled = false;
    bool OverrideButtonStatusChange = false;

    void Initialize();
    QString to_text() const;
};

// The game's free numbers.
struct extradata {
    bool IsInitialized = false;
    qint64 ExtraNum1 = 0, ExtraNum2 = 0, ExtraNum3 = 0, ExtraNum4 = 0, ExtraNum5 = 0, ExtraNum6 = 0, ExtraNum7 = 0;

    void Initialize();
    QString to_text() const;
};

// The game's free lists.
struct extralistdata {
    bool IsInitialized = false;
    rt::list List1, List2, List3, List4;

    void Initialize();  // four new, empty lists
    QString to_text() const;
};

}  // namespace qv
