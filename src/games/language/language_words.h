#pragma once
// The language games' word handling without views: reading the word files, the scrambled
// spellings, the level map, the definitions of the vocabulary list and their results entries.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::language {

// Every piece of the asset's text split at line feeds (the piece after a final line feed
// included); empty when the file cannot be read (logged).
QStringList read_pieces(const QString& filename);
// count lines of the asset drawn at random without repetition (gamefiles.rand_sample_file2).
QStringList sample_lines(const QString& filename, int count);
// Entry index of a list of `size` entries, wrapped into the list (0 for an empty list).
int wrapped(qint64 index, int size);

// ---- Unscramble ----
// The letters of word drawn out at random; with substitute, one letter then replaced (every
// occurrence) by another of its kind. A plain rearrangement is drawn again while it equals the
// word, at most max_tries times.
constexpr int max_tries = 200;
QString scramble_word(const QString& word, bool substitute);
// text with every occurrence of the letter at a random position replaced by one random other
// letter of the same kind ("aeiouy" vowels, everything else by a consonant).
QString substitute_letter(const QString& text);
// The same with the position and the replacement's pick given (the pick indexes the kind's
// letters without the chosen one).
QString substitute_letter_at(const QString& text, int position, int pick);
// "word,level" lines to level -> words; lines must be sorted by level.
QHash<int, QStringList> populate_word_map(const QStringList& lines);
// Where the level grows from one line to the next, in file order: the new level and the number
// of words read since the previous change (the list stored for the level before).
struct level_change {
    int level;
    int items;
};
QList<level_change> level_changes(const QStringList& lines);
// The level after an answer (2..14) and the game's own score change for it (the engine adds
// its +1 / -1 besides).
struct level_step {
    int level;
    int score_change;
};
level_step next_level(int level, bool correct);

// ---- Vocabulary ----
struct vocab_line {
    QString word;
    QString definition;  // part of speech included, double quotes removed
};
vocab_line parse_vocab_line(const QString& line);
// "Noun", "Verb", ... for the abbreviation before the first ". " (trimmed); "" when unknown.
QString part_of_speech(const QString& definition);
// The definition after its first ". " (the whole text when there is none).
QString definition_body(const QString& definition);
// The word cut into `parts` consecutive pieces, the longer pieces first.
QStringList split_pieces(const QString& word, int parts);
// The position of the first other element equal to list[index], or -1.
int index_of_other(const QStringList& list, int index);

}  // namespace qv::language
