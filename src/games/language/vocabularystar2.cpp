/*
 * Has the player rebuild a word from four shuffled pieces, given its definition. game_trial splits
 * the word, shuffles the pieces onto the buttons and tags each button with its piece's position in
 * the word; response_click compares that tag with responsecount, the position due next. Right
 * pieces gather in curranswer, and the fourth one adds the bonus to the score and completes the
 * trial.
 */
#include "games/language/vocabularystar2.h"

#include "engine/unusedstimuli.h"
#include "games/language/language_words.h"
#include "pages/pagestack.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "ui/labelsextra.h"

namespace qv {

namespace {

const game_declaration declared{.page_key = QStringLiteral("VOCABULARYSTAR2"),
                                .score_key = QStringLiteral("VOCABULARYSTAR"),
                                .record = {.GameName = QStringLiteral("Vocabulary Star"),
                                           .Buttons = 4,
                                           .SquareButtons = false,
                                           .DarkButtonText = true,
                                           .WithTime = true,
                                           .AnswerByVal = true,
                                           .FeedbackMs = 200,
                                           .ISIMs = 100,
                                           .NumConditions = 1,
                                           .IncorrectDecrement = 0,
                                           .GameTime = 180},
                                // The game's own how-to text (the engine's how-to would be empty).
                                .howto = 126,
                                .text_shadow = false};

const game_registrar<vocabularystar2> registered(declared.page_key);

}  // namespace

vocabularystar2::vocabularystar2() : vocabulary_game(declared, trial_lines) {}

vocabularystar2& vocabularystar2::get()
{
    static vocabularystar2 m;
    return m;
}

void vocabularystar2::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
    game->set4buttontext(QString(), QString(), QString(), QString());
}

bool vocabularystar2::piece_fits(const QStringList& pieces, int tag, int count)
{
    // Equal pieces share one tag. With co, us, co, us both co buttons have tag 0, so at position 2
    // the first test fails for either of them, and the second test asks for the other position of
    // that piece.
    return tag == count || language::index_of_other(pieces, tag) == count;
}

void vocabularystar2::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    g.setmessageautocolor(QString());
    g.setmessageautocolor(QString());
    // A resume keeps responsecount, curranswer and itembonus too, so a half-built word goes on
    // from where it was.
    if (!resume || origlist.size() != 4) {
        responsecount = 0;
        curranswer.clear();
        itembonus = 0;
        const language::vocab_line line = language::parse_vocab_line(trial_line(trial));
        currentdefinition = line.definition;
        g.ongoinggameinfo.CurrentAnswer = line.word;
        origlist = language::split_pieces(line.word, 4);
        rt::list copy = rt::list::make();
        for (const QString& piece : origlist)
            copy.add(piece);
        ans.clear();
        for (const QVariant& v : unusedstimuli::get().shuffle_list(copy).items())
            ans << rt::to_text(v);
    }
    show_definition();
    // Follows show_definition, which has just made a new word label without text.
    show_pieces();
    g.set4buttontext(ans.at(0), ans.at(1), ans.at(2), ans.at(3));
    QVariant tags[4];
    // indexOf gives the first match, so the tag is a position in the word, not on the buttons, and
    // equal pieces get the same one.
    for (int i = 0; i < 4; ++i)
        tags[i] = QString::number(origlist.indexOf(ans.at(i)));
    g.set4buttontags(tags[0], tags[1], tags[2], tags[3]);
}

void vocabularystar2::response_click(rt::label* sender)
{
    // After the fourth piece, taps are ignored until the next trial sets the count back to 0.
    if (responsecount >= 4 || !sender)
        return;
    stepgame& g = *game;
    // A tag that can't be read becomes -1, which equals none of the positions 0 to 3.
    const int tag = rt::read_int_or(sender->tag(), -1);
    if (responsecount == 0)
        itembonus = 1;
    if (piece_fits(origlist, tag, responsecount)) {
        const QString piece = origlist.value(tag);
        curranswer += piece;
        show_pieces();
        ++responsecount;
        g.feedbackonly(true, responsecount == 4 && itembonus == 1);
    } else {
        // responsecount stays as it is, so the same position is asked for again. The word is
        // listed as missed here, and add_missed drops repeats.
        itembonus = 0;
        g.feedbackonly(false, true);
        add_missed(g.ongoinggameinfo.CurrentAnswer);
    }
    // Every finished word goes through answercorrect, even with a bonus of 0, since wrong taps
    // were dealt with as they came.
    if (responsecount == 4) {
        g.ongoinggameinfo.currentscore += itembonus;
        g.answercorrect();
    }
}

// The result is not needed here because response_click has already recorded any miss.
void vocabularystar2::answered(bool) { show_whole_word(); }

void vocabularystar2::show_pieces()
{
    if (lblword)
        labelsextra::get().autosizetextwithmax(lblword, curranswer, 45);
}

}  // namespace qv
