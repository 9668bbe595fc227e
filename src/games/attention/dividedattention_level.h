#pragma once
// The declaration of a level of Divided Attention: both levels play ten grids in two minutes, on
// white, answered on the tiles (no buttons, no marks of their own); a level sets its feedback time
// and its number of conditions.
#include <QString>

#include "engine/stepgame_page.h"

namespace qv {

inline game_declaration dividedattention_level(const QString& page_key, const QString& score_key, const QString& name,
                                               int feedback_ms, int conditions)
{
    constexpr QRgb white = 0xFFFFFFFF;
    return {.page_key = page_key,
            .score_key = score_key,
            .record = {.GameName = name,
                       .Buttons = 0,
                       .BaseColor = qRgb(0x03, 0x79, 0xc3),
                       .BackColor = white,
                       .TextColor = white,
                       .WithTime = true,
                       .FeedbackMs = feedback_ms,
                       .ExcludeVisualFeedback = true,
                       .ISIMs = 0,
                       .NumConditions = conditions,
                       .WithSequence = false,
                       .IncorrectDecrement = 0,
                       .GameTime = 120,
                       .TrialCount = 10}};
}

}  // namespace qv
