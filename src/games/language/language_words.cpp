/*
 * Supplies the language games with text work that needs no views: reading word files, altering
 * spellings, grouping words by level and taking vocabulary lines apart. File errors are logged and
 * turned into empty lists, so callers must cope with those. The letter functions take random draws
 * and pass them to a version with fixed positions, which gives repeatable results.
 */
#include "games/language/language_words.h"

#include <optional>
#include <utility>

#include "engine/gamefiles.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/values.h"

namespace qv::language {

namespace {
constexpr int log_id = 9401;
const QString vowels = QStringLiteral("aeiouy");
const QString consonants = QStringLiteral("bcdfghjklmnpqrstvwxz");
}  // namespace

QStringList read_pieces(const QString& filename)
{
    try {
        return rt::files::read_string(rt::folders::assets(), filename).split(QLatin1Char('\n'));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("language: ") + e.message());
        return {};
    }
}

QStringList sample_lines(const QString& filename, int count)
{
    QStringList out;
    try {
        const rt::list l = gamefiles::get().rand_sample_file2(rt::folders::assets(), filename, count);
        for (const QVariant& v : l.items())
            out << rt::to_text(v);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("language: ") + e.message());
    }
    return out;
}

// The remainder of a negative number is negative or zero in C++, hence the added size: index -1
// with size 5 gives 4.
int wrapped(qint64 index, int size)
{
    if (size <= 0)
        return 0;
    const qint64 r = index % size;
    return int(r < 0 ? r + size : r);
}

// For "banana" with position 1 and pick 0, the letter is "a", the pool becomes "eiouy" and the
// result is "benene". Taking the letter out of the pool guarantees a change.
QString substitute_letter_at(const QString& text, int position, int pick)
{
    if (text.isEmpty())
        return text;
    const QChar c = text.at(wrapped(position, int(text.size())));
    QString pool = vowels.contains(c) ? vowels : consonants;
    pool.remove(c);
    const QChar replacement = pool.at(wrapped(pick, int(pool.size())));
    QString out = text;
    out.replace(c, replacement);
    return out;
}

QString substitute_letter(const QString& text)
{
    if (text.isEmpty())
        return text;
    const int position = rt::rnd(0, int(text.size()));
    const bool vowel = vowels.contains(text.at(position));
    // Counts the pool that substitute_letter_at will build: 5 for a vowel, 19 for a listed
    // consonant, 20 for other characters, which have nothing to remove. A matching count keeps the
    // picks even.
    const int left =
        vowel ? int(vowels.size()) - 1 : int(consonants.size()) - (consonants.contains(text.at(position)) ? 1 : 0);
    return substitute_letter_at(text, position, rt::rnd(0, left));
}

QString scramble_word(const QString& word, bool substitute)
{
    QString result;
    for (int attempt = 0; attempt < max_tries; ++attempt) {
        QString rest = word;
        result.clear();
        while (!rest.isEmpty()) {
            const int k = rt::rnd(0, int(rest.size()));
            result += rest.at(k);
            rest.remove(k, 1);
        }
        if (substitute)
            result = substitute_letter(result);
        // A substituted result lacks a letter the word has, so it passes on the first attempt. A
        // word such as "aa" has no other arrangement, uses up the tries and comes back unchanged.
        if (result != word)
            return result;
    }
    rt::log(log_id, QStringLiteral("unscramble: no other spelling of ") + word);
    return result;
}

namespace {

// The word and level of a "word,level" line; nullopt for a line without both.
std::optional<std::pair<QString, int>> word_line(const QString& line)
{
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() < 2 || f.at(0).trimmed().isEmpty())
        return std::nullopt;
    // Trimming also drops a carriage return at the line's end, which would make the number
    // unreadable.
    bool ok = false;
    const int level = f.at(1).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::pair{f.at(0).trimmed(), level};
}

}  // namespace

QHash<int, QStringList> populate_word_map(const QStringList& lines)
{
    QHash<int, QStringList> map;
    for (const QString& line : lines)
        if (const auto w = word_line(line))
            map[w->second] << w->first;
    return map;
}

// Levels 2, 2, 2, 3, 3, 4 give {3, 3} and {4, 2}. The words of the last level are not reported,
// since no growth follows them. Lines that do not parse are not counted.
QList<level_change> level_changes(const QStringList& lines)
{
    QList<level_change> out;
    std::optional<int> previous;
    int items = 0;
    for (const QString& line : lines) {
        const auto w = word_line(line);
        if (!w)
            continue;
        if (previous && w->second > *previous) {
            out << level_change{w->second, items};
            items = 0;
        }
        ++items;
        previous = w->second;
    }
    return out;
}

// The score change is taken from the new level: from 5, a correct answer gives {6, 4} and a wrong
// one {4, -2}. At the limits the level stays, giving {14, 12} and {2, 0}.
level_step next_level(int level, bool correct)
{
    int l = qBound(2, level, 14);
    if (correct) {
        if (l < 14)
            ++l;
        return {l, l - 2};
    }
    if (l > 2)
        --l;
    return {l, -(l - 2)};
}

vocab_line parse_vocab_line(const QString& line)
{
    // Only the first comma splits, so a definition may contain commas itself.
    const int comma = int(line.indexOf(QLatin1Char(',')));
    if (comma < 0)
        return {line, QString()};
    QString def = line.mid(comma + 1);
    def.remove(QLatin1Char('"'));
    def.remove(QLatin1Char('\r'));
    return {line.left(comma), def};
}

QString part_of_speech(const QString& definition)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("n"), QStringLiteral("Noun")},           {QStringLiteral("v"), QStringLiteral("Verb")},
        {QStringLiteral("adj"), QStringLiteral("Adjective")},    {QStringLiteral("adv"), QStringLiteral("Adverb")},
        {QStringLiteral("conj"), QStringLiteral("Conjunction")}, {QStringLiteral("exc"), QStringLiteral("Exclamation")},
        {QStringLiteral("prep"), QStringLiteral("Preposition")}};
    const int dot = int(definition.indexOf(QStringLiteral(". ")));
    if (dot < 0)
        return {};
    return names.value(definition.left(dot).trimmed());
}

QString definition_body(const QString& definition)
{
    const int dot = int(definition.indexOf(QStringLiteral(". ")));
    return dot < 0 ? definition : definition.mid(dot + 2);
}

QStringList split_pieces(const QString& word, int parts)
{
    QStringList out;
    const int n = int(word.size());
    int at = 0;
    for (int i = 0; i < parts; ++i) {
        // The first n % parts pieces get one extra letter: 8 letters in 3 parts give 3, 3 and 2.
        // With more parts than letters, the last pieces are empty.
        const int len = n / parts + (i < n % parts ? 1 : 0);
        out << word.mid(at, len);
        at += len;
    }
    return out;
}

int index_of_other(const QStringList& list, int index)
{
    if (index < 0 || index >= list.size())
        return -1;
    // Skipping the index itself lets a repeated word be found: for a, b, a and index 2 the result
    // is 0.
    for (int i = 0; i < list.size(); ++i)
        if (i != index && list.at(i) == list.at(index))
            return i;
    return -1;
}

}  // namespace qv::language
