#pragma once
// The score-history page when there is no score to chart (misc::ts_html): one sentence in the
// player's language that says why, instead of headings over nothing.
#include <QString>

namespace qv::no_scores {

constexpr const char* none_text = "No score has been saved for this game yet.";
// The results page of a play whose score row was refused.
constexpr const char* unsaved_text = "The score of this play could not be saved, so there is no score to show yet.";

// The page, with the colour and alignment given (ts_html gives its placeholders "*color" and "*align*").
QString html(const QString& colour, const QString& align, bool play_unsaved);
// Whether a score-history page is that sentence.
bool is_page(const QString& page);

}  // namespace qv::no_scores
