/*
 * Asks which of four words fits a definition. setup_word_lists prepares the wrong answers for all
 * trials at once, as one joined string per trial line; game_trial splits the string for its trial,
 * shuffles the words and keeps the order in rlist for a resume. After each answer the whole word
 * is shown, and a wrong one is added to the missed words.
 */
#include "games/language/vocabularypower2.h"

#include "games/language/language_words.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/random.h"

namespace qv {

namespace {

const game_declaration declared{.page_key = QStringLiteral("VOCABULARYPOWER2"),
                                .score_key = QStringLiteral("VOCABULARYPOWER"),
                                .record = {.GameName = QStringLiteral("Vocabulary Power"),
                                           .Buttons = 4,
                                           .SquareButtons = true,
                                           .BaseColor = 0xFF5C92C9,
                                           .WithTime = false,
                                           .AnswerByVal = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .NumConditions = 1,
                                           .IncorrectDecrement = -1,
                                           .GameTime = 0},
                                .howto = 18,
                                .text_size = 14};

const game_registrar<vocabularypower2> registered(declared.page_key);

}  // namespace

vocabularypower2::vocabularypower2() : vocabulary_game(declared, trial_lines) {}

vocabularypower2& vocabularypower2::get()
{
    static vocabularypower2 m;
    return m;
}

void vocabularypower2::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    auto config = new_config(first_time);
    // MaxScore follows TrialCount, so a beta game ends with at most 4 to reach; both are set
    // before initialize receives the config.
    config->TrialCount = globalvars::get().beta ? 4 : trial_lines;
    config->MaxScore = config->TrialCount;
    game->initialize(config);
    game->set4buttontext(QString(), QString(), QString(), QString());
}

QStringList vocabularypower2::distractors(const QStringList& pool, int& cursor, const QString& right)
{
    QStringList out;
    // The try limit ends the loop when the pool has too few different words. The cursor belongs to
    // the caller and moves on across trials: 40 trials take 120 of 123 pool words, so it wraps
    // only when more than three are skipped as equal to the right word or already chosen.
    for (int tries = 0; out.size() < 3 && tries < pool.size(); ++tries) {
        const QString w = pool.at(language::wrapped(cursor++, int(pool.size())));
        if (w.compare(right, Qt::CaseInsensitive) != 0 && !out.contains(w, Qt::CaseInsensitive))
            out << w;
    }
    // Blanks keep the count at three, so the joined string still splits into four parts.
    while (out.size() < 3)
        out << QString();
    return out;
}

void vocabularypower2::setup_word_lists()
{
    // Has to run first: it fills triallist, and answers gets one string per trial line at the same
    // index.
    vocabulary_game::setup_word_lists();
    QStringList pool;
    for (const QString& line : language::sample_lines(QStringLiteral("biglist.csv"), pool_lines))
        pool << language::parse_vocab_line(line).word;
    answers.clear();
    int cursor = 0;
    for (const QString& line : triallist) {
        const QString right = language::parse_vocab_line(line).word;
        answers << (distractors(pool, cursor, right) << right).join(QLatin1Char(','));
    }
}

void vocabularypower2::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    g.setmessageautocolor(QString());
    if (!resume || rlist.size() != 4) {
        const language::vocab_line line = language::parse_vocab_line(trial_line(trial));
        currentdefinition = line.definition;
        // Read after trial_line, which on an empty list calls the virtual setup_word_lists and so
        // fills answers as well. Both lists have the same length, so a trial number wraps to the
        // same index in each.
        QStringList words = answers.value(language::wrapped(trial, int(answers.size()))).split(QLatin1Char(','));
        g.ongoinggameinfo.CurrentAnswer = line.word;
        // Keeps four entries for the buttons, with the right word among them, when no usable
        // string was found.
        if (words.size() != 4)
            words = {QString(), QString(), QString(), line.word};
        rlist.clear();
        while (!words.isEmpty())
            rlist << words.takeAt(rt::rnd(0, int(words.size())));
    }
    show_definition();
    for (int i = 0; i < 2; ++i)
        g.set4buttontextcourier(rlist.at(0), rlist.at(1), rlist.at(2), rlist.at(3));
}

void vocabularypower2::answered(bool correct)
{
    show_whole_word();
    if (!correct)
        add_missed(game->ongoinggameinfo.CurrentAnswer);
}

}  // namespace qv
