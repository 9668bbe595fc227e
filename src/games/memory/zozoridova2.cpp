/*
 * Plays the new-or-repeated game with words between quotation marks. The word list is read when
 * the page is created, and a new game draws its pool of word numbers from the length of that list,
 * so setup_stimuli has to come before on_game_start. In each trial zozoridova::present chooses and
 * records a number, and word turns it into the text to show.
 */
#include "games/memory/zozoridova2.h"

#include "data/appstate.h"
#include "engine/unusedstimuli.h"
#include "games/memory/zozoridova.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/autotextsizelabel.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 0;

constexpr int pool_size = 150;
constexpr QRgb strip_text = qRgb(40, 40, 40);

const rt::layout_bindings<zozoridova2> quote_views("quotescreen_nomsg", {{"lblstimuli", &zozoridova2::lblstimuli}});

const game_declaration declared{.page_key = QStringLiteral("ZOZORIDOVA2"),
                                .score_key = QStringLiteral("ZOZORIDOVA2"),
                                .record = {.GameName = QStringLiteral("Zozori Dova Level 2"),
                                           .Buttons = 2,
                                           .BaseColor = qRgb(28, 60, 112),
                                           .DarkButtonText = true,
                                           .WithTime = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .PersistViews = true,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1},
                                .howto = 7,
                                .game_time_setting = true};

const game_registrar<zozoridova2> registered(declared.page_key);

}  // namespace

zozoridova2::zozoridova2() : stepgame_page(declared) {}

zozoridova2& zozoridova2::get()
{
    static zozoridova2 m;
    return m;
}

void zozoridova2::globals()
{
    stepgame_page::globals();
    // The words depend on the interface language, so they are dropped here and read again by
    // setup_stimuli.
    worddat.clear();
    lblstimuli = nullptr;
}

void zozoridova2::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    zozoridova::start_engine(*game, new_config(first_time));
    setup_stimuli();
}

void zozoridova2::setup_stimuli()
{
    // Clearing first means that a failed read leaves an empty list and not the words of an earlier
    // language.
    worddat.clear();
    const QString file = QStringLiteral("list%1.txt").arg(appstate::get().db.langno);
    try {
        // A text that ends in a line feed yields one empty piece at the end: two words, each with
        // its line feed, give three pieces.
        worddat = rt::files::read_string(rt::folders::assets(), file).split(QLatin1Char('\n'));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("zozoridova2: ") + e.message());
    }
}

QString zozoridova2::word(int number) const
{
    // The check also covers the 0 that choose returns for an empty pool when no list could be
    // read.
    return number >= 0 && number < worddat.size() ? worddat.at(number) : QString();
}

void zozoridova2::on_game_start()
{
    // The last piece of the split (empty after the final line feed) is never drawn.
    const int words = int(worddat.size()) - 1;
    // Four pieces make three words to draw from. An unread list gives -1, and the pool is then an
    // empty list instead of a request for no words.
    game->extralistinfo.List1 =
        words > 0 ? unusedstimuli::get().get_uu_list(QStringLiteral("WORDS_LIST"), pool_size, words, true)
                  : rt::list::make();
    game->extralistinfo.List2 = rt::list::make();
    game->extragameinfo.ExtraNum1 = 0;
}

// The flag is ignored because the panel is built anew either way. game_trial only changes the
// label's text, so the views made here have to outlast a trial.
void zozoridova2::create_stimuli_views(bool)
{
    stepgame& g = *game;
    // The whole panel goes: loading the layout again must not stack a second pair of quotation marks.
    g.panels.StimuliPanel->remove_all_views();
    // Cleared so that the pointer does not refer to the removed label if the layout binds no new
    // one.
    lblstimuli = nullptr;
    g.setmessage(QString(), g.configdata->BackColor, strip_text);
    rt::layout::load(g.panels.StimuliPanel, QStringLiteral("quotescreen_nomsg"), this, quote_views.of(*this));
    // Right to left, the opening mark stands at the top right and the closing one at the bottom left.
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(g.panels.StimuliPanel, false);
}

void zozoridova2::game_trial(int trial, bool resume)
{
    dbclass& db = appstate::get().db;
    stepgame& g = *game;
    // The prompt's colour follows its strip (the theme's text grey is unreadable on a dark strip).
    g.setmessageautocolor(db.getvalstronly(31));
    // This sets ExtraNum1, from which the word below is looked up, so it must come before the
    // label is filled.
    const bool seen = zozoridova::present(g, trial, resume);
    if (lblstimuli) {
        lblstimuli->set_text_color(panelhelper::getcolortext());
        lblstimuli->settext(word(int(g.extragameinfo.ExtraNum1)));
    }
    g.setadjustfeedback();
    // Button 1 is right for a new word, button 2 for a repeat. The answer comes from the recorded
    // numbers, not from comparing texts.
    g.setcorrect2button(trial > 0 && seen ? 2 : 1);
}

void zozoridova2::before_interstimulus_interval()
{
    // The label is reused by the next trial, so only its text is removed for the interval.
    if (lblstimuli)
        lblstimuli->settext(QString());
}

}  // namespace qv
