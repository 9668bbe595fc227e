// The two-button word games between quotation marks: Abstraction and Similarities Scramble. Which
// word a trial shows, the right button, the empty pause between trials, and a resume.
#include <gtest/gtest.h>

#include "games/language/abstraction2.h"
#include "games/language/similaritiesscramble.h"
#include "language_fixture.h"
#include "platform_ui/view.h"

namespace qv::test {

namespace {

int quotation_marks(stepgame& g)
{
    int n = 0;
    for (rt::view* v : g.panels.StimuliPanel->child_views())
        n += v->name() == QLatin1String("imgopenquote") || v->name() == QLatin1String("imgclosequote");
    return n;
}

class abstraction_test : public language_test {
protected:
    static abstraction2& m() { return abstraction2::get(); }
    static stepgame& g() { return *abstraction2::get().game; }
    int condition() { return rt::read_int(g().trialdata.get(g().ongoinggameinfo.CurrentTrial)); }
};

class similarities_test : public language_test {
protected:
    static similaritiesscramble& m() { return similaritiesscramble::get(); }
    static stepgame& g() { return *similaritiesscramble::get().game; }
    int condition() { return rt::read_int(g().trialdata.get(g().ongoinggameinfo.CurrentTrial)); }
};

}  // namespace

TEST_F(abstraction_test, trial_n_shows_entry_n_of_its_conditions_list_with_its_button)
{
    open(QStringLiteral("ABSTRACTION2"));
    EXPECT_EQ(m().abstractlist.size(), abstraction2::list_size);
    EXPECT_EQ(m().concretelist.size(), abstraction2::list_size);
    EXPECT_EQ(g().response1->text(), QStringLiteral("Concrete"));
    EXPECT_EQ(g().response2->text(), QStringLiteral("Abstract"));
    start(g());
    for (int i = 0; i < 6; ++i) {
        const int trial = g().ongoinggameinfo.CurrentTrial;
        EXPECT_EQ(trial, i);
        const QStringList& list = condition() == 2 ? m().abstractlist : m().concretelist;
        EXPECT_EQ(m().shown(), list.at(trial));
        EXPECT_EQ(g().ongoinggameinfo.CurrentAnswer, list.at(trial));
        EXPECT_EQ(tagged_right(g(), 2), condition());
        EXPECT_EQ(g().messagelbl->text(), appstate::get().db.getvalstronly(43));
        click(button(g(), condition()));
        advance(600);
    }
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 6);
    // Past the 200 entries the lists wrap.
    EXPECT_EQ(m().word_for(1, 205), m().concretelist.at(5));
    EXPECT_EQ(m().word_for(2, 400), m().abstractlist.at(0));
}

TEST_F(abstraction_test, the_word_is_gone_between_trials_and_a_resume_shows_it_again_once)
{
    open(QStringLiteral("ABSTRACTION2"));
    start(g());
    click(button(g(), condition()));
    advance(350);  // the feedback is over: inside the 200 ms pause
    EXPECT_EQ(m().shown(), QString());
    advance(300);
    const QString word = m().shown();
    const int right = tagged_right(g(), 2);
    EXPECT_FALSE(word.isEmpty());

    pause_and_resume(m(), g(), 100);
    EXPECT_EQ(m().shown(), word);
    EXPECT_EQ(tagged_right(g(), 2), right);
    EXPECT_EQ(quotation_marks(g()), 2);  // the earlier layout's marks are gone
}

TEST_F(abstraction_test, each_draw_takes_new_lists)
{
    open(QStringLiteral("ABSTRACTION2"));
    const QStringList first = m().abstractlist;
    m().setup_word_lists();
    EXPECT_EQ(m().abstractlist.size(), abstraction2::list_size);
    EXPECT_NE(m().abstractlist, first);
}

TEST_F(similarities_test, the_pair_comes_from_its_conditions_list_never_the_last_piece)
{
    open(QStringLiteral("SIMILARITIESSCRAMBLE"));
    ASSERT_GT(m().synlist.size(), 2);
    EXPECT_TRUE(m().synlist.last().isEmpty());
    EXPECT_TRUE(m().antlist.last().isEmpty());
    EXPECT_EQ(g().response1->text(), QStringLiteral("Opposite"));
    EXPECT_EQ(g().response2->text(), QStringLiteral("Similar"));
    start(g());
    EXPECT_EQ(g().configdata->GameTime, 120);
    for (int i = 0; i < 30; ++i) {
        const QStringList& l = m().list_for(condition());
        const int n = int(g().extragameinfo.ExtraNum1);
        EXPECT_LT(n, l.size() - 1);
        EXPECT_EQ(m().shown(), l.at(n));
        EXPECT_FALSE(m().shown().isEmpty());
        EXPECT_EQ(tagged_right(g(), 2), condition());
        click(button(g(), condition()));
        advance(600);
    }
    EXPECT_EQ(g().messagelbl->text(),
              appstate::get().db.translate(QStringLiteral("Is the meaning similar or opposite?")));
}

TEST_F(similarities_test, a_resumed_trial_shows_the_same_pair_with_the_same_button)
{
    open(QStringLiteral("SIMILARITIESSCRAMBLE"));
    start(g());
    click(button(g(), 3 - condition()));  // wrong
    advance(600);
    const QString pair = m().shown();
    const int right = tagged_right(g(), 2);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, -1);
    pause_and_resume(m(), g(), 100);
    EXPECT_EQ(m().shown(), pair);
    EXPECT_EQ(tagged_right(g(), 2), right);
    EXPECT_EQ(quotation_marks(g()), 2);
}

}  // namespace qv::test
