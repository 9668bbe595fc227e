/*
 * Plays a game's sound effects through ten players, with the streak in inarow choosing the chime
 * for a right answer. initialize() has to load the files first, since start_player refuses a
 * player that is not loaded. The streak is changed before the sound setting is looked up, so
 * muting never alters the count.
 */
#include "engine/sounds.h"

#include "data/appstate.h"
#include "platform/folders.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 6002;
}

void sounds::initialize()
{
    const QString dir = rt::folders::assets();
    const std::pair<rt::sound_player*, const char*> files[] = {
        {&correctmp, "ding.mp3"}, {&intro, "start.mp3"},  {&incorrectmp, "buzz.mp3"}, {&heartbeat, "countdown.mp3"},
        {&ding, "levelup1.mp3"},  {&up2, "levelup2.mp3"}, {&up3, "levelup3.mp3"},     {&up4, "levelup4.mp3"},
        {&up5, "levelup5.mp3"},   {&up6, "levelup6.mp3"}};
    for (const auto& [player, file] : files)
        if (!player->load(dir, QString::fromLatin1(file)))
            rt::log(log_id, QStringLiteral("sounds: cannot load ") + QString::fromLatin1(file));
}

bool sounds::soundon()
{
    const dbclass& db = appstate::get().db;
    const QVariant v = appstate::get().globalkvs.getdefault(db.uniqueid + QStringLiteral("soundon"), 1);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // A stored number other than 1, such as 0 or 2, means off.
    return rt::is_number(v) && v.toDouble() == 1.0;
}

bool sounds::start_player(rt::sound_player& p)
{
    if (!p.loaded())
        return false;
    p.play();
    return true;
}

rt::sound_player& sounds::chime_for(int streak)
{
    // Each step spans 20 answers: a streak of 19 still gives correctmp, 20 gives ding, and 120 or
    // more stays on up6.
    if (streak < 20)
        return correctmp;
    if (streak < 40)
        return ding;
    if (streak < 60)
        return up2;
    if (streak < 80)
        return up3;
    if (streak < 100)
        return up4;
    if (streak < 120)
        return up5;
    return up6;
}

void sounds::correct()
{
    // Counting comes first, so the 20th right answer in a row already earns the first level-up
    // chime.
    ++inarow;
    correctplay();
}

void sounds::correct_nocount() { correctplay(); }

void sounds::correctplay()
{
    if (!soundon())
        return;
    // A level-up chime that cannot start falls back to the basic one.
    if (!start_player(chime_for(inarow))) {
        rt::log(log_id, QStringLiteral("sounds: the chime of streak %1 did not start").arg(inarow));
        start_player(correctmp);
    }
}

void sounds::incorrect()
{
    reset();
    if (soundon() && !start_player(incorrectmp))
        rt::log(log_id, QStringLiteral("sounds: buzz did not start"));
}

void sounds::start()
{
    reset();
    if (soundon() && !start_player(intro))
        rt::log(log_id, QStringLiteral("sounds: start did not start"));
}

void sounds::ending()
{
    if (soundon() && !start_player(heartbeat))
        rt::log(log_id, QStringLiteral("sounds: countdown did not start"));
}

void sounds::reset() { inarow = 0; }

}  // namespace qv
