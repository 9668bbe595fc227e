/*
 * Shows a word and asks which of four scrambles uses exactly its letters, at a difficulty that
 * moves with the answers. game_trial takes a word from choose_word, builds and shuffles the four
 * answers and keeps them for a resume; answered then stores the next level in ExtraNum1, where
 * level() reads it for the next word. The word lists have to be loaded before the first trial.
 */
#include "games/language/unscramble.h"

#include "data/appstate.h"
#include "engine/unusedstimuli.h"
#include "games/language/language_words.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/values.h"

namespace qv {

namespace {

constexpr int log_id = 9402;
constexpr int lowest = 2;
constexpr int highest = 14;

// The game's own how-to text (the Abstraction text it would otherwise show).
const game_declaration declared{.page_key = QStringLiteral("UNSCRAMBLE"),
                                .score_key = QStringLiteral("UNSCRAMBLE"),
                                .record = {.GameName = QStringLiteral("Unscramble"),
                                           .Buttons = 4,
                                           .SquareButtons = true,
                                           .BaseColor = 0xFFB80E0F,
                                           .BackColor = 0xFFFFFFFF,
                                           .TextColor = 0xFFFFFFFF,
                                           .WithTime = true,
                                           .AnswerByVal = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 1,
                                           .PersistViews = true,
                                           .NumConditions = 1,
                                           .IncorrectDecrement = -1},
                                .howto = 112,
                                .game_time_setting = true};

const game_registrar<unscramble> registered(declared.page_key);

}  // namespace

unscramble::unscramble() : quote_game(declared) {}

unscramble& unscramble::get()
{
    static unscramble m;
    return m;
}

void unscramble::activity_create(bool first_time)
{
    // Comes before the early return below, so a game that is already configured still gets its
    // word lists in a new run.
    if (wordmap.isEmpty())
        setup_word_lists();
    if (configured_already(first_time)) {
        rt::log(log_id, QStringLiteral("here1"));
        return;
    }
    game->initialize(new_config(first_time));
    game->set4buttontext(QString(), QString(), QString(), QString());
    // A restored game keeps its level; anything else starts at the lowest.
    qint64& lv = game->extragameinfo.ExtraNum1;
    // lv refers to ExtraNum1 itself, so the assignment changes the game's stored level.
    if (first_time || lv < lowest || lv > highest)
        lv = lowest;
}

void unscramble::setup_word_lists()
{
    QStringList lines = language::read_pieces(QStringLiteral("wordscramble.csv"));
    // A file with CR LF line ends would otherwise carry a carriage return into the map.
    for (QString& l : lines)
        l.remove(QLatin1Char('\r'));
    wordmap = language::populate_word_map(lines);
    for (const language::level_change& c : language::level_changes(lines)) {
        rt::log(log_id, QStringLiteral("adding word list map ") + QString::number(c.level));
        rt::log(log_id, QStringLiteral("# of items ") + QString::number(c.items));
    }
}

int unscramble::level() const { return qBound(lowest, int(game->extragameinfo.ExtraNum1), highest); }

QString unscramble::choose_word()
{
    const int lv = level();
    const QStringList words = wordmap.value(lv);
    if (words.isEmpty())
        return {};
    // Below level 14 each draw is independent, so a word may come again.
    if (lv < highest)
        return words.at(rt::rnd(0, int(words.size())));
    rt::list& batch = game->extralistinfo.List1;
    if (!batch.is_initialized())
        batch = rt::list::make();
    // List1 holds positions in the level 14 list, not words. They are used up from the front, and
    // a new batch is asked for only when none is left; uniqueid and the level in the pool's name
    // keep pools apart.
    if (batch.empty()) {
        const QString pool = QStringLiteral("Unscramble") + appstate::get().db.uniqueid + QString::number(highest);
        batch = unusedstimuli::get().get_uu_list(pool, int(words.size()) - 1, int(words.size()), true);
    }
    if (batch.empty())
        return words.first();
    // A stored position may lie outside the present list, so it is wrapped before use.
    const int n = language::wrapped(rt::read_int(batch.get(0)), int(words.size()));
    batch.remove_at(0);
    rt::log(log_id, QStringLiteral("unscramble: level 14 word %1 (%2)").arg(words.at(n)).arg(n));
    return words.at(n);
}

void unscramble::game_trial(int, bool resume)
{
    stepgame& g = *game;
    show_prompt(QStringLiteral("Choose the scrambled word for:"));
    // A game restored in a new run has no rlist, so even a resume then draws a new word.
    if (!resume || rlist.size() != 4) {
        currentitem = choose_word().toLower();
        QStringList answers;
        for (int i = 0; i < 3; ++i)
            answers << language::scramble_word(currentitem, true);
        answers << language::scramble_word(currentitem, false);
        // Noted before the shuffle, which empties answers and loses the place of the true
        // scramble.
        g.ongoinggameinfo.CurrentAnswer = answers.last();
        rlist.clear();
        // The bound shrinks with the list (4, 3, 2, 1), so each answer lands in rlist exactly
        // once.
        while (!answers.isEmpty())
            rlist << answers.takeAt(rt::rnd(0, int(answers.size())));
    }
    g.set4buttontext(rlist.at(0), rlist.at(1), rlist.at(2), rlist.at(3));
    show_text(currentitem);
}

void unscramble::answered(bool correct)
{
    // The new level and the score change both come from the level held before this answer.
    const language::level_step s = language::next_level(level(), correct);
    game->extragameinfo.ExtraNum1 = s.level;
    game->ongoinggameinfo.currentscore += s.score_change;
}

}  // namespace qv
