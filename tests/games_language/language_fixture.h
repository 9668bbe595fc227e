#pragma once
// The language games' tests: a current player on the whole data stack (player_stack_test); a game
// is opened by its page key, as the how-to page opens it.
#include <QStringList>

#include "data/appstate.h"
#include "engine/stepgame.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "support/player_fixture.h"

namespace qv::test {

class language_test : public player_stack_test {
protected:
    void SetUp() override
    {
        player_stack_test::SetUp();
        globalvars::get().runcount = 1;
        rt::seed_random(17);
    }

    void open(const QString& key)
    {
        pagestack::get().startactivity(key);
        advance(300);
    }
    void close_page(const QString& key)
    {
        pagestack::get().goback(key);
        settle();
    }
    void start(stepgame& g)
    {
        click(g.startbuttonlabel.data());
        settle();
    }
    // A rotation: the page is built again at the new size and the game resumes.
    void rotate(stepgame*& g, stepgame* (*current)(), int w, int h)
    {
        resize_window(w, h);
        advance(400);
        g = current();
        if (g->statusdata.Paused) {
            click(g->startbuttonlabel.data());
            settle();
        }
    }
    static rt::label* button(stepgame& g, int n)
    {
        rt::label* b[] = {g.response1.data(), g.response2.data(), g.response3.data(), g.response4.data()};
        return b[n - 1];
    }
    // The button marked right (tag "correct"), 0 without one.
    static int tagged_right(stepgame& g, int buttons)
    {
        for (int i = 1; i <= buttons; ++i)
            if (rt::values_equal(button(g, i)->tag(), QStringLiteral("correct")))
                return i;
        return 0;
    }
    // The button whose text is the right answer, 0 without one.
    static int text_right(stepgame& g)
    {
        for (int i = 1; i <= 4; ++i)
            if (button(g, i)->text() == g.ongoinggameinfo.CurrentAnswer)
                return i;
        return 0;
    }
    QString saved_score(const QString& key)
    {
        return scalar(QStringLiteral("SELECT SCORE1 FROM SCORES WHERE GAME=?"), {key}).toString();
    }
    int saved_rows(const QString& key)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME=?"), {key}).toInt();
    }
    void use_language(int langno, bool rtl)
    {
        dbclass& db = appstate::get().db;
        db.langno = langno;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = rtl;
    }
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
