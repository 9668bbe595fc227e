/*
 * Ties a game page to an engine of its own and prepares the record that engine plays with.
 * globals() replaces the engine, and pause and resume are passed on to it when there is one. A
 * starting game first asks configured_already, then takes its record from new_config. That record
 * names the page as CallingObject, which is how a later call recognises its own configuration.
 */
#include "engine/stepgame_page.h"

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "platform/log.h"

namespace qv {

// Only the declaration's address is kept, so the declaration must outlive the page.
stepgame_page::stepgame_page(const game_declaration& d) : page_module(d.page_key.toLower()), declaration_(&d)
{
    def(QStringLiteral("Message"), [this](const QString& text) { message(text); });
    def(QStringLiteral("TestLog"), [this](const QString& text) { testlog(text); });
}

bool stepgame_page::closed_before_start(activityclass* page)
{
    if (globalvars::get().runcount != 0)
        return false;
    // The result is true even without a page to finish, so the caller stops in either case.
    if (page)
        page->finish();
    return true;
}

void stepgame_page::message(const QString& text)
{
    if (game)
        game->setmessage(text, 0xFFCCCCCC, 0xFF000000);
}

void stepgame_page::testlog(const QString& text) { rt::log(QStringLiteral("testlog: ") + text); }

void stepgame_page::globals()
{
    page_module::globals();
    game = std::make_unique<stepgame>();
}

void stepgame_page::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    if (game)
        game->activitypause(user_closed);
}

// The finished play's engine stays until the next opening starts a new one: its trials and lists are small,
// and what the results and the tests read of the play is in it. The pictures go with the games' own overrides.
void stepgame_page::page_closed() {}

void stepgame_page::activity_resume()
{
    if (game)
        game->activityresume();
}

int stepgame_page::set_for_time_left(int timeleft, int current)
{
    // The limits belong to the later set: 120 gives 1, 80 gives 2 and 40 gives 3. At 121 a current
    // set of 0 becomes 1.
    if (timeleft > 120)
        return current < 1 ? 1 : current;
    if (timeleft > 80)
        return 1;
    if (timeleft > 40)
        return 2;
    return 3;
}

bool stepgame_page::configured_already(bool first_time)
{
    // The engine is made even when the answer is false, so the caller can go on to initialize it.
    if (!game)
        game = std::make_unique<stepgame>();
    return !first_time && game->configdata && game->configdata->CallingObject == this;
}

std::shared_ptr<gamedatainfo> stepgame_page::new_config(bool first_time)
{
    // Works on a copy, so nothing written for one play gets into the declaration.
    auto config = std::make_shared<gamedatainfo>(declaration_->record);
    config->IsInitialized = true;
    config->CallingActivity = activity;
    config->CallingObject = this;
    config->CallingActivityName = declaration_->page_key;
    config->TopScoresString = declaration_->score_key;
    config->FirstTime = first_time;
    config->TextSize = declaration_->text_size;
    config->WithTextShadow = declaration_->text_shadow;
    dbclass& db = appstate::get().db;
    if (declaration_->game_time_setting)
        config->GameTime = rt::read_int_or(db.getvalset(QStringLiteral("gametime")), 120);
    if (declaration_->howto > 0)
        config->HowToText = db.getvalhowto(declaration_->howto);
    *config = db.get_game_colors(*config);
    return config;
}

}  // namespace qv
