// The recognition games: the choice of the trial's stimulus, the history that judges it, the pool
// drawn at the start of a game, and whole games played through the Yes/No buttons.
#include <gtest/gtest.h>

#include "games/memory/zozoridova.h"
#include "games/memory/zozoridova2.h"
#include "games_fixture.h"
#include "platform/values.h"
#include "platform_ui/fonts.h"
#include "ui/autotextsizelabel.h"

namespace qv::test {

namespace {

rt::list texts(const QStringList& items)
{
    rt::list l = rt::list::make();
    for (const QString& s : items)
        l.add(s);
    return l;
}

class zozoridova_test : public games_test {
protected:
    // The right button for the stimulus on screen: "Yes" (2) when it occurred at an earlier trial.
    static int right_button(stepgame& g)
    {
        const rt::list& h = g.extralistinfo.List2;
        const int trial = g.ongoinggameinfo.CurrentTrial;
        const QVariant now = h.get(trial);
        for (int i = 0; i < trial; ++i)
            if (h.get(i) == now)
                return 2;
        return 1;
    }
    void play_to_end(stepgame& g)
    {
        for (int i = 0; i < 3000 && !results_opened(); ++i) {
            const int right = right_button(g);
            const int button = i % 6 == 5 ? 3 - right : right;
            click(button == 1 ? g.response1.data() : g.response2.data());
            advance(i % 2 ? 700 : 550);
        }
    }
};

struct choice_case {
    int condition;
    int trial;
    int stimcount;
    int expected;  // -1: any of the first stimcount pool entries
};

}  // namespace

TEST_F(zozoridova_test, a_trial_takes_a_new_pool_entry_or_repeats_an_earlier_one)
{
    const rt::list pool = texts({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    const choice_case cases[] = {{1, 0, 0, 10},  // trial 0 of either condition takes the first entry
                                 {2, 0, 0, 10}, {1, 4, 1, 11},
                                 {1, 5, 2, 12}, {2, 3, 0, 10},  // a repeat before any new one repeats trial 0's entry
                                 {1, 9, 3, 10},                 // past the end of the pool it wraps around
                                 {1, 9, 4, 11}, {2, 6, 2, -1}};
    for (const choice_case& c : cases) {
        const int n = zozoridova::choose(pool, c.condition, c.trial, c.stimcount);
        if (c.expected >= 0)
            EXPECT_EQ(n, c.expected) << c.trial << " " << c.stimcount;
        else
            EXPECT_TRUE(n == 10 || n == 11) << n;
    }
    const rt::list conditions = texts(
        {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_EQ(zozoridova::getcurrentstimcount(conditions, 0), 0);
    EXPECT_EQ(zozoridova::getcurrentstimcount(conditions, 3), 2);
    EXPECT_EQ(zozoridova::getcurrentstimcount(conditions, 5), 3);
}

TEST_F(zozoridova_test, the_history_judges_each_trial_once)
{
    rt::list h = rt::list::make();
    EXPECT_FALSE(zozoridova::record(h, 0, 5));
    EXPECT_TRUE(zozoridova::record(h, 1, 5));  // shown again: seen
    EXPECT_FALSE(zozoridova::record(h, 2, 7));
    // A resumed trial 2 keeps its single entry and stays new.
    EXPECT_FALSE(zozoridova::record(h, 2, 7));
    EXPECT_EQ(h.size(), 3);
    EXPECT_TRUE(zozoridova::record(h, 3, 5));  // a third showing: still seen
    EXPECT_EQ(h.size(), 4);
}

TEST_F(zozoridova_test, the_pool_is_drawn_when_a_game_starts_not_when_the_page_opens)
{
    open(QStringLiteral("ZOZORIDOVA"));
    stepgame& g = *zozoridova::get().game;
    EXPECT_TRUE(g.extralistinfo.List1.empty());
    start(g);
    EXPECT_EQ(g.extralistinfo.List1.size(), 150);
    EXPECT_EQ(g.extralistinfo.List2.size(), 1);
    EXPECT_EQ(rt::read_int(g.extralistinfo.List2.get(0)), rt::read_int(g.extralistinfo.List1.get(0)));
}

TEST_F(zozoridova_test, level_1_is_played_to_the_end_light_and_dark)
{
    globalvars::get().darkmode = false;
    open(QStringLiteral("ZOZORIDOVA"));
    stepgame& g = *zozoridova::get().game;
    start(g);
    for (int i = 0; i < 3; ++i) {
        click(right_button(g) == 1 ? g.response1.data() : g.response2.data());
        advance(600);
    }
    save_png(QStringLiteral("zozoridova_light.png"));
    play_to_end(g);
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("ZOZORIDOVA1")).toInt(), g.ongoinggameinfo.currentscore);
    EXPECT_GT(g.ongoinggameinfo.currentscore, 0);
}

TEST_F(zozoridova_test, level_1_in_dark_mode)
{
    globalvars::get().darkmode = true;
    open(QStringLiteral("ZOZORIDOVA"));
    stepgame& g = *zozoridova::get().game;
    start(g);
    click(g.response1.data());
    advance(600);
    save_png(QStringLiteral("zozoridova_dark.png"));
}

// ---- Level 2: words ----

class zozoridova2_test : public zozoridova_test {
protected:
    static zozoridova2& m() { return zozoridova2::get(); }
    static stepgame& g() { return *zozoridova2::get().game; }
    QString shown() const { return m().lblstimuli ? m().lblstimuli->gettext() : QStringLiteral("<none>"); }
    void answer_right() { click(right_button(g()) == 1 ? g().response1.data() : g().response2.data()); }
    void use_language(int langno, bool rtl)
    {
        dbclass& db = appstate::get().db;
        db.langno = langno;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = rtl;
    }
};

TEST_F(zozoridova2_test, the_words_come_from_the_language_list_and_the_last_piece_is_never_drawn)
{
    open(QStringLiteral("ZOZORIDOVA2"));
    const QStringList& words = m().worddat;
    ASSERT_GT(words.size(), 2);
    EXPECT_TRUE(words.last().isEmpty());  // the piece after the final line feed
    EXPECT_EQ(words.first(), QStringLiteral("apple"));
    EXPECT_TRUE(g().extralistinfo.List1.empty());  // drawn when a game starts
    start(g());
    const rt::list& pool = g().extralistinfo.List1;
    EXPECT_EQ(pool.size(), 150);
    for (const QVariant& n : pool.items()) {
        const int i = rt::read_int(n);
        EXPECT_TRUE(i >= 0 && i < words.size() - 1) << i;
    }
    // Trial 0 shows the pool's first word and expects "No".
    EXPECT_EQ(shown(), m().word(rt::read_int(pool.get(0))));
    EXPECT_EQ(right_button(g()), 1);
    EXPECT_EQ(g().messagelbl->text(), appstate::get().db.getvalstronly(31));
    // The prompt reads on its dark strip.
    EXPECT_GT(std::abs(qGray(g().messagelbl->text_color()) - qGray(g().panels.MessagePanel->color())), 120);

    // Another language reads its own list.
    m().activity_pause(true);
    pagestack::get().goback(QStringLiteral("ZOZORIDOVA2"));
    settle();
    use_language(7, false);
    open(QStringLiteral("ZOZORIDOVA2"));
    EXPECT_EQ(m().worddat.first(), QStringLiteral("яблоко"));
    use_language(1, false);
}

TEST_F(zozoridova2_test, the_word_is_cleared_between_trials_and_a_resumed_trial_keeps_its_word)
{
    open(QStringLiteral("ZOZORIDOVA2"));
    start(g());
    answer_right();
    advance(600);
    answer_right();
    advance(350);  // feedback over, inside the pause between trials
    EXPECT_EQ(shown(), QString());
    advance(300);
    const QString word = shown();
    EXPECT_FALSE(word.isEmpty());
    const int trial = g().ongoinggameinfo.CurrentTrial;
    const int entries = g().extralistinfo.List2.size();

    pause_and_resume(m(), g(), 100);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, trial);
    EXPECT_EQ(shown(), word);
    EXPECT_EQ(g().extralistinfo.List2.size(), entries);  // not recorded twice
    // The quotation marks are there once after the layout was loaded again.
    int quotes = 0;
    for (rt::view* v : g().panels.StimuliPanel->child_views())
        quotes += v->name() == QLatin1String("imgopenquote");
    EXPECT_EQ(quotes, 1);
}

TEST_F(zozoridova2_test, level_2_is_played_to_the_end_through_the_buttons)
{
    globalvars::get().darkmode = false;
    open(QStringLiteral("ZOZORIDOVA2"));
    start(g());
    for (int i = 0; i < 3; ++i) {
        answer_right();
        advance(600);
    }
    {
        // The word fits its box whole.
        rt::label* l = m().lblstimuli->getbaselabel();
        EXPECT_LE(rt::fonts::measure(l->text(), l->text_font()).width(), l->width()) << l->text().toStdString();
        EXPECT_GT(l->text_size(), 30);
    }
    save_png(QStringLiteral("zozoridova2_light.png"));
    play_to_end(g());
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("ZOZORIDOVA2")).toInt(), g().ongoinggameinfo.currentscore);
    EXPECT_GT(g().ongoinggameinfo.currentscore, 0);
}

TEST_F(zozoridova2_test, level_2_looks_right_dark_landscape_and_right_to_left)
{
    struct look {
        const char* png;
        bool dark;
        int w, h;
        int langno;
    };
    const look looks[] = {{"zozoridova2_dark.png", true, 375, 667, 1},
                          {"zozoridova2_landscape.png", false, 812, 375, 5},
                          {"zozoridova2_rtl_dark.png", true, 375, 667, 6}};
    for (const look& l : looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        open(QStringLiteral("ZOZORIDOVA2"));
        start(g());
        answer_right();
        advance(600);
        EXPECT_FALSE(shown().isEmpty()) << l.png;
        save_png(QString::fromLatin1(l.png));
        m().activity_pause(true);
        pagestack::get().goback(QStringLiteral("ZOZORIDOVA2"));
        settle();
    }
    use_language(1, false);
}

}  // namespace qv::test
