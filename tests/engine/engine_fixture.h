#pragma once
// The engine's tests: a current player on the whole data stack (player_stack_test) and the test game
// module opened as a page. Every sound played is recorded.
#include <QFileInfo>
#include <QStringList>

#include "platform_ui/sound_player.h"
#include "support/player_fixture.h"
#include "test_game.h"

namespace qv::test {

class engine_test : public player_stack_test {
protected:
    void SetUp() override
    {
        player_stack_test::SetUp();
        appstate::get().links.upload_scores = [this] { ++uploads; };
        rt::seed_random(7);
        rt::sound_player::set_play_observer([this](const QString& path) { played << QFileInfo(path).baseName(); });
    }
    void TearDown() override
    {
        rt::sound_player::set_play_observer(nullptr);
        player_stack_test::TearDown();
    }
    void pages_closed() override
    {
        game.engine.reset();
        game.old_engines.clear();
    }

    // Opens the test game's page with the configuration changes and lets it lay out.
    stepgame& open_game(std::function<void(gamedatainfo&)> configure = {})
    {
        game.configure = std::move(configure);
        pagestack::get().startactivity(&game, QStringLiteral("TestGame"));
        settle();
        return game.g();
    }
    stepgame& g() { return game.g(); }
    // Taps the start button and lets the first trial come.
    void start()
    {
        click(g().startbuttonlabel.data());
        settle();
    }
    // Taps response button n (1-based).
    void tap(int n)
    {
        rt::label* const buttons[] = {g().response1, g().response2, g().response3, g().response4};
        click(buttons[n - 1]);
    }
    // Answers the current trial right or wrong by tapping, then lets the feedback and the
    // interval pass.
    void answer(bool right)
    {
        const int correct = game.correct_button(g().ongoinggameinfo.CurrentTrial);
        tap(right ? correct : (correct == 1 ? 2 : 1));
        advance(g().configdata->FeedbackMs + g().configdata->ISIMs);
    }
    int count_sounds(const QString& name) const { return int(played.count(name)); }

    test_game game;
    int uploads = 0;     // save_top_score calls (each asks for an upload)
    QStringList played;  // base names of the sounds played
};

}  // namespace qv::test
