#pragma once
// The attention games' tests: a current player on the whole data stack (player_stack_test); a game
// is opened by its page key, as the how-to page opens it.
#include <QStringList>

#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "engine/stepgame.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "support/player_fixture.h"

namespace qv::test {

class attention_test : public player_stack_test {
protected:
    void SetUp() override
    {
        player_stack_test::SetUp();
        globalvars::get().runcount = 1;
        rt::seed_random(31);
    }

    // Opens the game's page by its page key and lets it lay out.
    void open(const QString& key)
    {
        pagestack::get().startactivity(key);
        advance(300);
    }
    // Closes every page, so that the next game opens on an empty stack.
    void close_pages()
    {
        window().nav()->set_pages({});
        settle();
        pagestack::get().globals();
        pagestack::get().navcontrol = window().nav();
    }
    void start(stepgame& g)
    {
        click(g.startbuttonlabel.data());
        settle();
    }
    // Taps a tile of the grid at its touch panel.
    void tap(griditem* item)
    {
        ASSERT_NE(item, nullptr);
        click(item->clickpanel.data());
        settle();
    }
    QString saved_score(const QString& key)
    {
        return scalar(QStringLiteral("SELECT SCORE1 FROM SCORES WHERE GAME=?"), {key}).toString();
    }
    // An ordinary adult's game lands within two SDs of the shipped norms of the player's age
    // (25-30), whose player model (assets/db/gen_normsdata.py) the scripted player follows.
    void expect_ordinary_standard_score(const QString& key)
    {
        ASSERT_TRUE(results_opened()) << key.toStdString();
        const QString raw = saved_score(key);
        ASSERT_FALSE(raw.isEmpty()) << key.toStdString();
        const float ss = misc::get().calc_standard_score(key, QString(), raw.toFloat());
        EXPECT_GE(ss, 70.0f) << key.toStdString() << " scored " << raw.toStdString();
        EXPECT_LE(ss, 130.0f) << key.toStdString() << " scored " << raw.toStdString();
    }
};

}  // namespace qv::test
