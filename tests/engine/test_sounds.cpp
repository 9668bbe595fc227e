// The sound effects: the chime of a streak, the resets, and the player's sound setting.
#include <gtest/gtest.h>

#include "engine/sounds.h"
#include "engine_fixture.h"

namespace qv::test {

// Tests a sounds object of its own, apart from the one inside the engine. What it plays arrives in
// played through the observer set by the base class.
class sounds_test : public engine_test {
protected:
    void SetUp() override
    {
        engine_test::SetUp();
        fx.initialize();
    }
    // The key starts with the player's id, so the setting belongs to one player; a value of any
    // type can be stored.
    void sound_setting(const QVariant& v) { appstate::get().globalkvs.put(QStringLiteral("ID-1soundon"), v); }
    QString last() const { return played.isEmpty() ? QString() : played.last(); }
    qv::sounds fx;
};

// The number of right answers in a row and the sound that the last of them must play.
struct streak_case {
    int answers;
    const char* sound;
};

// Found by the test framework through the argument's namespace, and used to show the parameter in
// its messages.
void PrintTo(const streak_case& c, std::ostream* os) { *os << c.answers << " right answers"; }

class streak_chime_test : public sounds_test, public ::testing::WithParamInterface<streak_case> {};

TEST_P(streak_chime_test, the_counted_right_answer_plays)
{
    // The answer being given counts too: the 20th call plays levelup1, not the 21st. The chime
    // then changes at every 20th answer up to 120, and between the steps it stays, so 39 still
    // gives levelup1.
    for (int i = 0; i < GetParam().answers; ++i)
        fx.correct();
    EXPECT_EQ(fx.inarow, GetParam().answers);
    EXPECT_EQ(last(), QString::fromLatin1(GetParam().sound));
}

INSTANTIATE_TEST_SUITE_P(cases, streak_chime_test,
                         ::testing::Values(streak_case{1, "ding"}, streak_case{19, "ding"}, streak_case{20, "levelup1"},
                                           streak_case{39, "levelup1"}, streak_case{40, "levelup2"},
                                           streak_case{60, "levelup3"}, streak_case{80, "levelup4"},
                                           streak_case{100, "levelup5"}, streak_case{119, "levelup5"},
                                           streak_case{120, "levelup6"}, streak_case{121, "levelup6"}),
                         [](const auto& info) { return "streak_" + std::to_string(info.param.answers); });

TEST_F(sounds_test, an_uncounted_chime_follows_the_streak_without_changing_it)
{
    // 25 lies between 20 and 39, the range of levelup1.
    fx.inarow = 25;
    fx.correct_nocount();
    EXPECT_EQ(last(), QStringLiteral("levelup1"));
    EXPECT_EQ(fx.inarow, 25);
    fx.inarow = 45;  // an owner restoring the streak
    // Counts first and then chooses: 45 becomes 46, which lies in the range of levelup2.
    fx.correct();
    EXPECT_EQ(last(), QStringLiteral("levelup2"));
}

TEST_F(sounds_test, a_wrong_answer_and_the_start_reset_the_streak_and_the_countdown_does_not)
{
    fx.inarow = 30;
    fx.ending();
    EXPECT_EQ(fx.inarow, 30);
    EXPECT_EQ(last(), QStringLiteral("countdown"));
    fx.incorrect();
    EXPECT_EQ(fx.inarow, 0);
    EXPECT_EQ(last(), QStringLiteral("buzz"));
    fx.inarow = 30;
    fx.start();
    EXPECT_EQ(fx.inarow, 0);
    EXPECT_EQ(last(), QStringLiteral("start"));
}

TEST_F(sounds_test, with_sound_off_the_streak_is_still_counted_and_reset)
{
    sound_setting(false);
    // 21 answers go past the first step at 20 without a sound.
    for (int i = 0; i < 21; ++i)
        fx.correct();
    fx.ending();
    EXPECT_TRUE(played.isEmpty());
    EXPECT_EQ(fx.inarow, 21);
    sound_setting(true);  // turned on during the game: the next chime is that of the whole streak
    // The 22nd in a row. A count that had stood still while the sound was off would give the plain
    // ding here.
    fx.correct();
    EXPECT_EQ(played, QStringList{QStringLiteral("levelup1")});
    // A stored number 0 turns the sound off just as false does.
    sound_setting(0);
    fx.incorrect();
    EXPECT_EQ(fx.inarow, 0);
    EXPECT_EQ(played.size(), 1);
}

TEST_F(sounds_test, the_setting_is_on_for_1_true_or_nothing_stored_and_off_otherwise)
{
    EXPECT_TRUE(qv::sounds::soundon());
    sound_setting(1);
    EXPECT_TRUE(qv::sounds::soundon());
    sound_setting(true);
    EXPECT_TRUE(qv::sounds::soundon());
    sound_setting(false);
    EXPECT_FALSE(qv::sounds::soundon());
    // Text is not taken as a yes, whatever it says.
    sound_setting(QStringLiteral("yes"));
    EXPECT_FALSE(qv::sounds::soundon());
    appstate::get().db.uniqueid = QStringLiteral("ID-2");  // another player: nothing stored
    EXPECT_TRUE(qv::sounds::soundon());
}

TEST_F(sounds_test, a_chime_that_cannot_start_falls_back_to_the_plain_chime)
{
    qv::sounds partial;
    partial.correctmp.load(rt::folders::assets(), QStringLiteral("ding.mp3"));  // the others did not load
    // A streak of 60 would play levelup3, which this object has not loaded. The single ding
    // expected below shows that the fallback plays once, with nothing before it.
    partial.inarow = 60;
    partial.correct_nocount();
    EXPECT_EQ(played, QStringList{QStringLiteral("ding")});
}

TEST_F(sounds_test, in_play_the_20th_right_answer_plays_levelup1_and_the_120th_levelup6)
{
    // Without feedback and interval the next trial comes inside the tap, so the loop needs no
    // virtual time. 130 trials keep the game from ending before the 121 answers given here.
    open_game([](gamedatainfo& d) {
        d.TrialCount = 130;
        d.FeedbackMs = 0;
        d.ISIMs = 0;
    });
    start();
    QStringList chimes;
    for (int i = 1; i <= 120; ++i) {
        // Cleared for each answer, so last() can only be a sound of this one. The list counts from
        // 0: chimes[18] belongs to the 19th answer.
        played.clear();
        g().response_click(g().response1);
        chimes << last();
    }
    EXPECT_EQ(chimes[18], QStringLiteral("ding"));
    EXPECT_EQ(chimes[19], QStringLiteral("levelup1"));
    EXPECT_EQ(chimes[118], QStringLiteral("levelup5"));
    EXPECT_EQ(chimes[119], QStringLiteral("levelup6"));
    g().response_click(g().response2);
    EXPECT_EQ(g().gamesounds.inarow, 0);
}

}  // namespace qv::test
