#include "engine/stepgame_page.h"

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

std::shared_ptr<gamedatainfo> stepgame_page::new_config(const QString& pagename, const QString& gamename,
                                                        const QString& scorekey)
{
    auto config = gamedatainfo::make();
    config->CallingActivity = activity;
    config->CallingObject = this;
    config->CallingActivityName = pagename;
    config->GameName = gamename;
    config->TopScoresString = scorekey;
    return config;
}

}  // namespace qv
