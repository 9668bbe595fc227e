#include "engine/stepgame_page.h"

#include "data/appstate.h"

namespace qv {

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

void stepgame_page::activity_resume()
{
    if (game)
        game->activityresume();
}

int stepgame_page::set_for_time_left(int timeleft, int current)
{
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
    if (!game)
        game = std::make_unique<stepgame>();
    return !first_time && game->configdata && game->configdata->CallingObject == this;
}

std::shared_ptr<gamedatainfo> stepgame_page::new_config(bool first_time)
{
    auto config = std::make_shared<gamedatainfo>(declaration_->record);
    config->IsInitialized = true;
    config->CallingActivity = activity;
    config->CallingObject = this;
    config->CallingActivityName = declaration_->page_key;
    config->TopScoresString = declaration_->score_key;
    config->FirstTime = first_time;
    dbclass& db = appstate::get().db;
    if (declaration_->game_time_setting)
        config->GameTime = rt::read_int_or(db.getvalset(QStringLiteral("gametime")), 120);
    if (declaration_->howto > 0)
        config->HowToText = db.getvalhowto(declaration_->howto);
    *config = db.get_game_colors(*config);
    return config;
}

}  // namespace qv
