#pragma once
// Changing Directions through its page (the shared games' fixture): taps on the words by real
// clicks, virtual time, the sounds played.
#include <QStringList>

#include "data/appstate.h"
#include "games/flexibility/changingdirections.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/sound_player.h"
#include "support/game_fixture.h"

namespace qv::test {

class directions_test : public game_test {
protected:
    directions_test() : game_test(17) {}
    void SetUp() override
    {
        game_test::SetUp();
        rt::sound_player::set_play_observer([this](const QString& path) { played << path.section('/', -1); });
        changingdirections& g = game();
        g.statusdata.Initialize();
        g.gamedata.Initialize();
        g.p1 = nullptr;
    }
    void TearDown() override
    {
        rt::sound_player::set_play_observer({});
        game_test::TearDown();
    }

    static changingdirections& game() { return changingdirections::get(); }

    void open() { game_test::open(QStringLiteral("CHANGINGDIRECTIONS")); }
    void start()
    {
        ASSERT_TRUE(game().startbtn);
        click(game().startbtn.data());
        settle();
    }
    // The word naming the arrow's direction, or a wrong one.
    rt::label* word(bool right) const
    {
        const changingdirections& g = game();
        for (rt::label* l : g.words())
            if (rt::values_equal(l->tag(), g.stimuli->tag()) == right)
                return l;
        return nullptr;
    }
    // A tap on a word, then the answer's pause until the next arrow (500 ms).
    void answer(bool right, qint64 after_ms = 500)
    {
        click(word(right));
        advance(after_ms);
    }
    int shown_time() const { return game().timelbl ? game().timelbl->text().toInt() : -1000; }
    QString stored(const QString& name) const { return appstate::get().globalkvstemp.get(game().key(name)).toString(); }
    QVariant scalar_row(const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM SCORES WHERE GAME='CHANGINGDIRECTIONS'").arg(column));
    }
    int ending_sounds() const { return int(played.count(QStringLiteral("countdown.wav"))); }

    QStringList played;
};

}  // namespace qv::test
