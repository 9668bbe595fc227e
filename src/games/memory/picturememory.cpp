/*
 * Defines four picture memory games as data and gives them one shared page module. activity_create
 * turns a declaration into the engine's game settings and hands them to a new memorygamepagetype,
 * which then plays the game; pause and resume are passed on to that object's game. The page holds
 * one such object at a time and retires the old one before it builds the next, so the calls that
 * pass events on must cope with there being none.
 */
#include "games/memory/picturememory.h"

#include "data/appstate.h"
#include "engine/stepgame_page.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace qv {

namespace {
constexpr int log_id = 8201;
}  // namespace

// The declarations stay outside the unnamed namespace because the header declares them extern and
// uses them as template arguments; a page also keeps a pointer to its declaration, so they must
// live as long as the pages do.
const picture_memory_declaration facememory1_declared{
    .page_key = QStringLiteral("FACEMEMORY1"),
    .score_key = QStringLiteral("FACEMEMORYLEVEL1"),
    .game_name = QStringLiteral("Face Memory Level 1"),
    .prefix = QStringLiteral("faces"),
    .pool = 535,
    .memory_prompt = QStringLiteral("Remember these faces"),
    .recall_prompt = QStringLiteral("Select faces from the original lists"),
    .study_seconds = 15,
    .single = false};
// Draws on the same picture set as level 1 but shows one picture at a time. It is the only
// declaration that asks for a log line on creation.
const picture_memory_declaration facememory2_declared{.page_key = QStringLiteral("FACEMEMORY2"),
                                                      .score_key = QStringLiteral("FACEMEMORYLEVEL2"),
                                                      .game_name = QStringLiteral("Face Memory Level 2"),
                                                      .prefix = QStringLiteral("faces"),
                                                      .pool = 535,
                                                      .memory_prompt = QStringLiteral("Remember these faces"),
                                                      .recall_prompt = QStringLiteral("Was this face in the list?"),
                                                      .study_seconds = 15,
                                                      .single = true,
                                                      .logs_creation = true};
// The study time is 10 here and 15 in the other three games.
const picture_memory_declaration objectmemory1_declared{
    .page_key = QStringLiteral("OBJECTMEMORY1"),
    .score_key = QStringLiteral("OBJECTMEMORYLEVEL1"),
    .game_name = QStringLiteral("Object Memory Level 1"),
    .prefix = QStringLiteral("objects"),
    .pool = 574,
    .memory_prompt = QStringLiteral("Remember these objects"),
    .recall_prompt = QStringLiteral("Select objects from the original lists"),
    .study_seconds = 10,
    .single = false};
const picture_memory_declaration objectmemory2_declared{.page_key = QStringLiteral("OBJECTMEMORY2"),
                                                        .score_key = QStringLiteral("OBJECTMEMORYLEVEL2"),
                                                        .game_name = QStringLiteral("Object Memory Level 2"),
                                                        .prefix = QStringLiteral("objects"),
                                                        .pool = 574,
                                                        .memory_prompt = QStringLiteral("Remember these objects"),
                                                        .recall_prompt = QStringLiteral("Was this object in the list?"),
                                                        .study_seconds = 15,
                                                        .single = true};

namespace {
// Registration follows the declarations in the same source file, so the page keys are already
// built when the registrars read them.
const game_registrar<facememory1> facememory1_registered(facememory1_declared.page_key);
const game_registrar<facememory2> facememory2_registered(facememory2_declared.page_key);
const game_registrar<objectmemory1> objectmemory1_registered(objectmemory1_declared.page_key);
const game_registrar<objectmemory2> objectmemory2_registered(objectmemory2_declared.page_key);
}  // namespace

// The module name is the page key in lower case, so FACEMEMORY1 becomes facememory1. Only the
// address of the declaration is kept.
picturememory::picturememory(const picture_memory_declaration& d) : page_module(d.page_key.toLower()), declaration_(&d)
{
}

void picturememory::retire_game()
{
    if (memorygame)
        memorygame->deleteLater();
    // deleteLater leaves the object alive until control returns to the event loop, and a QPointer
    // would go on pointing to it until then. Clearing it now keeps pause and resume away from the
    // retired game.
    memorygame = nullptr;
}

void picturememory::globals()
{
    page_module::globals();
    retire_game();
}

// Builds a new game unless the activity is already closed, or the call is a repeated one and a
// game is still there to carry on.
void picturememory::activity_create(bool first_time)
{
    const picture_memory_declaration& d = *declaration_;
    if (d.logs_creation)
        rt::log(log_id, QStringLiteral("%1: the page is created").arg(module_name()));
    if (stepgame_page::closed_before_start(activity))
        return;
    if (!first_time && memorygame && memorygame->game)
        return;
    auto o = gamedatainfo::make();
    o->CallingActivity = activity;
    o->ParentObject = this;
    o->CallingActivityName = d.page_key;
    o->GameName = d.game_name;
    o->TopScoresString = d.score_key;
    o->WithSequence = true;
    // One picture at a time needs two buttons, "Yes" and "No", and runs 54 trials; the grids need
    // only "Finished" and run 6.
    o->Buttons = d.single ? 2 : 1;
    o->TrialCount = d.single ? 54 : 6;
    o->ExcludeVisualFeedback = !d.single;
    o->FirstTime = first_time;
    // A restart or a completed game's page asks the game object to build the page again: the
    // object that asks goes after the current event, and a new one plays.
    retire_game();
    memorygame = new memorygamepagetype(this);
    dbclass& db = appstate::get().db;
    // The declarations hold the untranslated prompts; they are translated at each build, not once
    // at start-up.
    memorygame->initialize(o, d.prefix, d.pool, db.translate(d.memory_prompt), db.translate(d.recall_prompt),
                           d.study_seconds, d.single);
}

void picturememory::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    if (!memorygame)
        return;
    // Only a close by the user stops this timer here; another kind of pause leaves it as it is. It
    // comes before the try block, so an error while pausing the game cannot keep it running.
    if (user_closed && memorygame->memtimer)
        memorygame->memtimer->set_enabled(false);
    try {
        if (memorygame->game)
            memorygame->game->activitypause(user_closed);
    } catch (const rt::error& e) {
        rt::log(log_id + 1, QStringLiteral("%1: pausing the game: %2").arg(module_name(), e.message()));
    }
}

void picturememory::activity_resume()
{
    // Resuming builds nothing: without a game object the call does nothing.
    if (stepgame_page::closed_before_start(activity))
        return;
    if (memorygame && memorygame->game)
        memorygame->game->activityresume();
}

}  // namespace qv
