/*
 * Resets the engine's records and writes them as one line of text each. Initialize either assigns
 * a default record over the whole one, so that the defaults stand only in the struct, or, for the
 * timer and the lists, renews the members one by one; both ways end by raising IsInitialized. The
 * text forms fill numbered places in order, so a field added to one needs its place and its
 * argument in the same position.
 */
#include "engine/stepgame_records.h"

#include "platform_ui/view.h"

namespace qv {

namespace {
QString yes_no(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
// Pads to eight hex digits so that the alpha shows even when it is zero: 0x00FF0080 becomes
// #00FF0080.
QString colour(QRgb c) { return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0')).toUpper(); }
// A QPointer turns null when its object is destroyed, so "null" covers a panel that was deleted as
// well as one never set.
QString panel(const QPointer<rt::view>& v)
{
    return v ? v->name() + QStringLiteral("(panel)") : QStringLiteral("null");
}
}  // namespace

void gamedatainfo::Initialize()
{
    *this = gamedatainfo{};
    // The assignment has just cleared the flag, so it must be raised afterwards. As the record is
    // shared, everyone holding it sees the reset.
    IsInitialized = true;
}

// Differs from a plain make_shared in that IsInitialized is already true.
std::shared_ptr<gamedatainfo> gamedatainfo::make()
{
    auto info = std::make_shared<gamedatainfo>();
    info->Initialize();
    return info;
}

QString gamedatainfo::to_text() const
{
    // Each arg() call fills the lowest places still open, so strings grouped in one call and
    // numbers in calls of their own must follow the order %1 to %20. The text is a selection:
    // TextColor, TextSize and HowToText, for instance, are left out. The percentage list is tested
    // first because it may not have been set.
    return QStringLiteral(
               "[GameName=%1, TopScoresString=%2, Buttons=%3, SquareButtons=%4, BaseColor=%5, "
               "BackColor=%6, ButtonColor=%7, WithTime=%8, AnswerByVal=%9, FeedbackMs=%10, "
               "FeedbackAfter=%11, ISIMs=%12, PersistViews=%13, NumConditions=%14, "
               "ConditionPercentageList=%15, WithSequence=%16, GameTime=%17, FirstTime=%18, "
               "TrialCount=%19, MaxScore=%20]")
        .arg(GameName, TopScoresString)
        .arg(Buttons)
        .arg(yes_no(SquareButtons), colour(BaseColor), colour(BackColor), colour(ButtonColor), yes_no(WithTime),
             yes_no(AnswerByVal))
        .arg(FeedbackMs)
        .arg(yes_no(FeedbackAfter))
        .arg(ISIMs)
        .arg(yes_no(PersistViews))
        .arg(NumConditions)
        .arg(ConditionPercentageList.is_initialized() ? ConditionPercentageList.to_text() : QStringLiteral("null"),
             yes_no(WithSequence))
        .arg(GameTime)
        .arg(yes_no(FirstTime))
        .arg(TrialCount)
        .arg(MaxScore);
}

// Clears the pointers only; QPointer does not own its object, so the views themselves are not
// deleted.
void gamepanels::Initialize()
{
    *this = gamepanels{};
    IsInitialized = true;
}

QString gamepanels::to_text() const
{
    return QStringLiteral(
               "[HolderPanel=%1, MessagePanel=%2, StartPanel=%3, TopPanel=%4, StimuliPanel=%5, "
               "ButtonPanel=%6, HowToPanel=%7]")
        .arg(panel(HolderPanel), panel(MessagePanel), panel(StartPanel), panel(TopPanel), panel(StimuliPanel),
             panel(ButtonPanel), panel(HowToPanel));
}

void statusdatainfo::Initialize()
{
    *this = statusdatainfo{};
    IsInitialized = true;
}

QString statusdatainfo::to_text() const
{
    return QStringLiteral("[Paused=%1, Playing=%2, Location=%3, LastPersist=%4]")
        .arg(yes_no(Paused), yes_no(Playing), Location)
        .arg(LastPersist);
}

void gametimers::Initialize()
{
    // Destroys any timer still held, since the record is its sole owner, and leaves the pointer
    // null.
    TickingTmr.reset();
    IsInitialized = true;
}

QString gametimers::to_text() const
{
    // Tells three states apart: no timer, a timer that is stopped and one that is running.
    return QStringLiteral("[TickingTmr=%1]")
        .arg(TickingTmr ? (TickingTmr->enabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                        : QStringLiteral("null"));
}

// Responses are disabled after the reset, as ResponseEnabled starts false, and the score, counts
// and time left are back at 0.
void ongoinggamedata::Initialize()
{
    *this = ongoinggamedata{};
    IsInitialized = true;
}

QString ongoinggamedata::to_text() const
{
    return QStringLiteral(
               "[currentscore=%1, CurrentCorrect=%2, CurrentIncorrect=%3, CurrentTrial=%4, LastCorrect=%5, "
               "CurrentSequence=%6, CurrentAnswer=%7, TimeLeft=%8, LastResult=%9, ResponseEnabled=%10, "
               "OverrideButtonStatusChange=%11]")
        .arg(currentscore)
        .arg(CurrentCorrect)
        .arg(CurrentIncorrect)
        .arg(CurrentTrial)
        .arg(yes_no(LastCorrect))
        .arg(CurrentSequence)
        .arg(CurrentAnswer)
        .arg(TimeLeft)
        .arg(LastResult, yes_no(ResponseEnabled), yes_no(OverrideButtonStatusChange));
}

void extradata::Initialize()
{
    *this = extradata{};
    IsInitialized = true;
}

QString extradata::to_text() const
{
    return QStringLiteral(
               "[ExtraNum1=%1, ExtraNum2=%2, ExtraNum3=%3, ExtraNum4=%4, ExtraNum5=%5, ExtraNum6=%6, "
               "ExtraNum7=%7]")
        .arg(ExtraNum1)
        .arg(ExtraNum2)
        .arg(ExtraNum3)
        .arg(ExtraNum4)
        .arg(ExtraNum5)
        .arg(ExtraNum6)
        .arg(ExtraNum7);
}

void extralistdata::Initialize()
{
    // A default rt::list is not yet initialised, so each one is given a new, empty list that can
    // be used at once.
    List1 = rt::list::make();
    List2 = rt::list::make();
    List3 = rt::list::make();
    List4 = rt::list::make();
    IsInitialized = true;
}

QString extralistdata::to_text() const
{
    return QStringLiteral("[List1=%1, List2=%2, List3=%3, List4=%4]")
        .arg(List1.to_text(), List2.to_text(), List3.to_text(), List4.to_text());
}

}  // namespace qv
