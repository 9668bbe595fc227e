/*
 * Draws the word lines for a game, hands them out by trial number, rebuilds the definition and
 * word labels and collects the missed words for the results. A derived game has to set
 * currentdefinition before it calls show_definition or add_missed, as both read it, and
 * CurrentAnswer before show_whole_word.
 */
#include "games/language/vocabulary_game.h"

#include "engine/missed_words.h"
#include "games/language/language_words.h"
#include "pages/activityclass.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr double text_margin = 8;
}

void vocabulary_game::on_game_start() { setup_word_lists(); }

void vocabulary_game::setup_word_lists()
{
    // Emptied together with the new draw, so the results list no words from an earlier game.
    errorlist.clear();
    triallist = language::sample_lines(QStringLiteral("biglist.csv"), trial_lines_);
}

QString vocabulary_game::trial_line(int trial)
{
    if (triallist.isEmpty())
        setup_word_lists();
    return triallist.isEmpty() ? QString() : triallist.at(language::wrapped(trial, int(triallist.size())));
}

void vocabulary_game::add_missed(const QString& word)
{
    // The entry joins word and definition, and the whole entry is compared, so missing a word
    // several times in one trial lists it once.
    const QString entry = missed_words::entry(word, currentdefinition);
    if (!errorlist.contains(entry))
        errorlist << entry;
}

void vocabulary_game::show_definition()
{
    stepgame& g = *game;
    rt::view* s = g.panels.StimuliPanel;
    // A QPointer is null once its label is destroyed, so only labels that still exist are removed.
    for (rt::label* old : {lbldefinition.data(), lblword.data()})
        if (old)
            old->remove_view();
    // With a width of 400 the definition starts at 8 and is 384 wide, while the word label keeps
    // all 400.
    const double w = activity ? activity->getwidth() : s->width();
    const double half = s->height() / 2;
    auto* def = new rt::label;
    lbldefinition = def;
    // A margin each side, so a long line never touches the page's edges.
    s->add_view(def, text_margin, 0, w - 2 * text_margin, half);
    def->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    def->set_multiline(true);
    def->set_shrink_to_fit(true);
    def->set_text_color(panelhelper::getcolortext());
    def->set_color(0);
    auto* word = new rt::label;
    lblword = word;
    s->add_view(word, 0, half, w, half);
    word->set_color(panelhelper::getcolorbackground());
    word->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    word->set_text_size(25);
    word->set_text_color(panelhelper::getcolortext());
    labelsextra::get().autosizetextwithmax(def, language::definition_body(currentdefinition), 45);
    g.setmessageautocolor(language::part_of_speech(currentdefinition));
}

void vocabulary_game::show_whole_word()
{
    if (!lblword)
        return;
    lblword->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    lblword->set_text_size(40);
    lblword->set_text(game->ongoinggameinfo.CurrentAnswer);
}

QString vocabulary_game::build_result_html() { return missed_words::page(errorlist, heading_break(), entry_break()); }

}  // namespace qv
