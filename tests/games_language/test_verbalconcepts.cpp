// Verbal Concepts: the categories of each half by the time left, line 0 never shown, the notice
// once per run, and a resumed word that stays in the half it was drawn from.
#include <gtest/gtest.h>

#include "games/language/verbalconcepts.h"
#include "language_fixture.h"
#include "platform_ui/view.h"

namespace qv::test {

namespace {

class verbalconcepts_test : public language_test {
protected:
    void SetUp() override
    {
        language_test::SetUp();
        verbalconcepts::catswitchshown = false;
    }
    static verbalconcepts& m() { return verbalconcepts::get(); }
    static stepgame& g() { return *verbalconcepts::get().game; }
    int trial() { return g().ongoinggameinfo.CurrentTrial; }
    int condition() { return rt::read_int(g().trialdata.get(trial())); }
    QStringList buttons()
    {
        return {button(g(), 1)->text(), button(g(), 2)->text(), button(g(), 3)->text(), button(g(), 4)->text()};
    }
    // Draws the current trial again at the given time left.
    void draw_at(int timeleft, bool resume = false)
    {
        g().ongoinggameinfo.TimeLeft = timeleft;
        m().game_trial(trial(), resume);
        settle();
    }
};

}  // namespace

TEST_F(verbalconcepts_test, the_categories_change_from_60_seconds_left_with_the_notice_once)
{
    open(QStringLiteral("VERBALCONCEPTS"));
    start(g());
    EXPECT_EQ(g().messagelbl->text(),
              appstate::get().db.translate(QStringLiteral("Choose the category for the word.")));
    draw_at(61);
    EXPECT_EQ(buttons(), verbalconcepts::button_texts(1));
    EXPECT_TRUE(m().list_for(1, condition()).mid(1).contains(m().shown()));
    EXPECT_EQ(tagged_right(g(), 4), condition());
    EXPECT_FALSE(verbalconcepts::catswitchshown);

    draw_at(60);
    EXPECT_EQ(buttons(), verbalconcepts::button_texts(2));
    EXPECT_TRUE(m().list_for(2, condition()).mid(1).contains(m().shown()));
    EXPECT_EQ(tagged_right(g(), 4), condition());
    EXPECT_TRUE(verbalconcepts::catswitchshown);
    QPointer<rt::view> notice = m().p;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->top(), g().panels.StimuliPanel->top());
    save_png(QStringLiteral("verbalconcepts_notice.png"));
    advance(3100);
    EXPECT_TRUE(!notice || notice->removed());

    // Later in the run the categories change without it.
    m().p = nullptr;
    draw_at(59);
    EXPECT_FALSE(m().p);
}

TEST_F(verbalconcepts_test, line_0_is_never_shown_and_a_two_line_list_shows_line_1)
{
    open(QStringLiteral("VERBALCONCEPTS"));
    start(g());
    for (int i = 0; i < 40; ++i) {
        draw_at(100);
        EXPECT_GE(g().extragameinfo.ExtraNum1, 1);
        EXPECT_NE(m().shown(), m().list_for(1, condition()).first());
    }
    m().lists[0] = {QStringLiteral("Sewing"), QStringLiteral("needle")};
    g().trialdata.set(trial(), 1);
    for (int i = 0; i < 5; ++i) {
        draw_at(100);
        EXPECT_EQ(m().shown(), QStringLiteral("needle"));
    }
    m().loadcategorywords();
}

TEST_F(verbalconcepts_test, a_resumed_word_stays_in_the_half_it_was_drawn_from)
{
    open(QStringLiteral("VERBALCONCEPTS"));
    start(g());
    draw_at(61);
    const QString word = m().shown();
    const int right = tagged_right(g(), 4);
    draw_at(60, true);
    EXPECT_EQ(m().shown(), word);
    EXPECT_EQ(buttons(), verbalconcepts::button_texts(1));
    EXPECT_EQ(tagged_right(g(), 4), right);
    // The lists' partners are equally long, so a kept line exists in either half.
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(m().list_for(1, c).size(), m().list_for(2, c).size()) << c;
}

TEST_F(verbalconcepts_test, in_play_the_notice_comes_at_60_seconds_and_goes_with_its_page)
{
    open(QStringLiteral("VERBALCONCEPTS"));
    start(g());
    for (int i = 0; i < 200 && g().ongoinggameinfo.TimeLeft > 60; ++i) {
        advance(1000);
        click(button(g(), tagged_right(g(), 4)));
        advance(500);
    }
    ASSERT_LE(g().ongoinggameinfo.TimeLeft, 60);
    EXPECT_TRUE(verbalconcepts::catswitchshown);
    EXPECT_EQ(buttons(), verbalconcepts::button_texts(2));
    EXPECT_EQ(g().extragameinfo.ExtraNum2, 2);
    QPointer<rt::view> notice = m().p;
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->removed());
    // The page closes while the notice is up: its steps end with the page.
    m().activity_pause(true);
    close_page(QStringLiteral("VERBALCONCEPTS"));
    advance(3500);
    EXPECT_TRUE(!notice || notice->removed());
    EXPECT_FALSE(results_opened());
}

}  // namespace qv::test
