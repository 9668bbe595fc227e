#pragma once
// The flexibility games' tests: a current player on the whole data stack (player_stack_test); a game is
// opened by its page key, as the how-to page opens it.
#include <QStringList>

#include "data/appstate.h"
#include "engine/stepgame.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/page_module.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "support/player_fixture.h"

namespace qv::test {

class flex_test : public player_stack_test {
protected:
    void SetUp() override
    {
        player_stack_test::SetUp();
        globalvars::get().runcount = 1;
        rt::seed_random(11);
    }

    // Opens the game's page by its page key and lets it lay out.
    void open(const QString& key)
    {
        pagestack::get().startactivity(key);
        advance(300);
    }
    // Closes every page, so that the next game opens on an empty stack.
    // Leaves the shown page as the back button does (its game is paused and kept), then closes
    // every page, so that the next game opens on an empty stack.
    void close_pages()
    {
        if (activityclass* a = pagestack::get().current())
            if (auto* m = qobject_cast<page_module*>(a->parentmodule.data()))
                m->activity_pause(true);
        drop_pages();
    }
    // Closes every page without telling them.
    void drop_pages()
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
    // The button that setcorrect2button marked (0: none).
    static int correct_button(stepgame& g)
    {
        if (g.response1 && g.response1->tag().toString() == QLatin1String("correct"))
            return 1;
        if (g.response2 && g.response2->tag().toString() == QLatin1String("correct"))
            return 2;
        return 0;
    }
    void answer(stepgame& g, bool right)
    {
        const int b = right ? correct_button(g) : 3 - correct_button(g);
        click(b == 1 ? g.response1.data() : g.response2.data());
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
