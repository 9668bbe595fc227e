/*
 * Resets the three records of one game and turns them into text. Each Initialize assigns a fresh
 * record, so no value of an earlier game lingers, and cdappinfo::fill builds on that before it
 * sets the game's constants. Each to_text makes "name=value" parts and hands them to the shared
 * helper fields, which joins them into one line.
 */
#include "games/flexibility/changingdirections_records.h"

#include <QStringList>

namespace qv {

namespace {

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Joins the parts inside square brackets: "a=1" and "b=2" give "[a=1, b=2]", and an empty list
// gives "[]".
QString fields(const QStringList& parts)
{
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// The whole record is replaced, so each flag not named here falls back to its default in the
// struct, which is false; a member added later is reset without a change here.
void cdstatusinfo::Initialize() { *this = cdstatusinfo{.IsInitialized = true}; }

QString cdstatusinfo::to_text() const
{
    return fields({QStringLiteral("IsInitialized=") + flag(IsInitialized), QStringLiteral("paused=") + flag(paused),
                   QStringLiteral("starting=") + flag(starting), QStringLiteral("menuadded=") + flag(menuadded),
                   QStringLiteral("playing=") + flag(playing),
                   QStringLiteral("instructionsshown=") + flag(instructionsshown),
                   QStringLiteral("storage=") + flag(storage), QStringLiteral("settingname=") + flag(settingname),
                   QStringLiteral("wininvoked=") + flag(wininvoked),
                   QStringLiteral("levelswitched=") + flag(levelswitched), QStringLiteral("shownew=") + flag(shownew)});
}

// Counters return to 0 and level, playername and playerage to empty strings, so values for a new
// game have to be set after this call, not before it.
void cdgameinfo::Initialize() { *this = cdgameinfo{.IsInitialized = true}; }

QString cdgameinfo::to_text() const
{
    auto n = [](const char* name, int v) { return QString::fromLatin1(name) + QLatin1Char('=') + QString::number(v); };
    return fields({QStringLiteral("IsInitialized=") + flag(IsInitialized), n("trialposition", trialposition),
                   n("score", score), n("totalscore", totalscore), QStringLiteral("level=") + level,
                   n("pausecount", pausecount), QStringLiteral("playername=") + playername,
                   QStringLiteral("playerage=") + playerage, n("numcorrect", numcorrect),
                   n("numincorrect", numincorrect), n("currentimageindx", currentimageindx),
                   n("lastimageindx", lastimageindx), n("timeleft", timeleft), n("lastlevel", lastlevel),
                   n("currentanswer", currentanswer)});
}

void cdappinfo::Initialize() { *this = cdappinfo{.IsInitialized = true}; }

void cdappinfo::fill()
{
    // Must come first: it replaces the whole record and would wipe the values below if it ran
    // after them. admobid and testmode are not set here and keep their defaults, empty and false.
    Initialize();
    playlayout = QStringLiteral("directionsplayscreen");
    version = QStringLiteral("1.0");
    game = QStringLiteral("CHANGINGDIRECTIONS");
    pausemax = 5;
    score2lbl = QStringLiteral("Percent Accuracy");
    apptitle = QStringLiteral("Changing Directions");
    packagename = QStringLiteral("quorvel.changingdirections");
}

QString cdappinfo::to_text() const
{
    return fields({QStringLiteral("IsInitialized=") + flag(IsInitialized), QStringLiteral("playlayout=") + playlayout,
                   QStringLiteral("version=") + version, QStringLiteral("game=") + game,
                   QStringLiteral("pausemax=") + QString::number(pausemax), QStringLiteral("admobid=") + admobid,
                   QStringLiteral("score2lbl=") + score2lbl, QStringLiteral("apptitle=") + apptitle,
                   QStringLiteral("packagename=") + packagename, QStringLiteral("testmode=") + flag(testmode)});
}

}  // namespace qv
