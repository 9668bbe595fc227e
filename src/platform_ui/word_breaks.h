#pragma once
// Where the lines of a label's text may break: between words, at the marks a translation puts in a
// long word, and in Japanese and Chinese text between the letters the languages allow.
#include <QFont>
#include <QString>
#include <QStringList>

namespace qv::rt {

// The text with a zero-width space between the letters of each word wider than a line of that
// width at the font: such a word (a file's name, an address) breaks where a line fills instead of
// running past the line's ends. Words between spaces and break marks; a word with Han, kana or
// Hangul letters (which break between them already) and other texts unchanged.
QString breakable_long_words(const QString& text, const QFont& font, double width);

// Letters between which a line may break without a space (Han, kana, Hangul, full-width forms).
bool breaks_inside_words(char32_t c);
// Whether the text holds the marks a translation puts where a long word may break (soft hyphens,
// zero-width spaces).
bool has_break_marks(const QString& text);
// The text without those marks.
QString without_break_marks(QString text);

// The text with a word of one Cyrillic letter joined to the next by a no-break space: Russian
// typesetting never leaves a one-letter preposition or conjunction at a line's end ("О программе",
// "и в доме"). The other interface languages keep no such rule.
QString kept_one_letter_words(const QString& text);
// The text with a word joiner between the letters of each word that would otherwise break between
// them (Han, kana, Hangul), and a number kept with the word before it: a line then breaks only at
// a space, a line feed or a hyphen. One-letter words stay with the next (kept_one_letter_words).
QString join_words(const QString& text);
// A Japanese or Chinese text with a word joiner where its lines may not break: before a closing
// mark, a stop, a small kana or a prolonged-sound or iteration mark, and after an opening mark.
// One-letter words stay with the next (kept_one_letter_words).
QString kept_line_ends(const QString& text);
// A Japanese text (one with kana) as kept_line_ends breaks it, with a run of katakana and a number
// with its counter ("2枚") kept whole.
QString kept_words(const QString& text);
// A Japanese caption (one with kana) that breaks only at spaces, its marks, and where a katakana
// word meets a Han one ("ゲーム|一覧"): a name's words stay whole. Other texts keep their
// one-letter words with the next (kept_one_letter_words).
QString caption_words(const QString& text);
// A Japanese text (one with kana) whose lines break only between its phrases: a phrase ends after
// its kana or a stop, where a letter of another kind begins; a run of katakana and a number with
// its counter ("2枚") stay whole. Other texts unchanged.
QString whole_phrases(const QString& text);
// The same for lines of that width at the font: a phrase wider than a line breaks inside, where a
// line fills, between its words (a run of katakana and a number with its counter still whole).
QString whole_phrases(const QString& text, const QFont& font, double width);
// Whether the last of the lines the text takes at that width holds Han or kana letters, two at most.
bool short_last_line(const QString& text, const QFont& font, double width);

// The parts of a text that a label with whole words keeps on one line each: the text split at
// spaces, hyphens, soft hyphens and zero-width spaces (the marks a translation puts where a long
// word may break), a part that ends at a hyphen or a soft hyphen ending with "-", as it is drawn
// at a line's end.
QStringList unbreakable_parts(const QString& text);

// Whether a layout that keeps a text's words whole is worth its size against one that breaks a
// long word at its marks: at least four fifths of that layout's size. Past that the break at the
// mark is the better layout (a whole word is not worth a caption two thirds the size).
bool whole_words_worth(double whole_size, double broken_size);

}  // namespace qv::rt
