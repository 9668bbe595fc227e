// The page states and the snapshot of a running game: pause, resume, restart, quit, a rebuilt
// page (rotation) restoring the game exactly, and the 10 s freshness of a snapshot.
#include <gtest/gtest.h>

#include <optional>

#include "engine_fixture.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/scheduler.h"
#include "support/failing_reads.h"
#include "support/failing_writes.h"

namespace qv::test {

class stepgame_state_test : public engine_test {
protected:
    QVariant stored(const QString& name) const
    {
        return appstate::get().globalkvstemp.get(QStringLiteral("ID-1") + g_name + name);
    }
    // The page state as "Location playing|paused|-".
    QString state()
    {
        const statusdatainfo& s = g().statusdata;
        return s.Location + (s.Paused ? QStringLiteral(" paused") : s.Playing ? QStringLiteral(" playing") : QString());
    }
    QString g_name = QStringLiteral("Test Game");
};

// ---- the page-state machine ----

struct state_step {
    const char* action;
    const char* expected;  // the page state after it
    bool overlay;          // the circular Resume button is shown
    bool stored_paused;    // "StatusData.Paused" in the temporary store
    const char* stored_location;
};

TEST_F(stepgame_state_test, pause_resume_restart_and_quit_move_the_page_through_its_states)
{
    open_game([](gamedatainfo& c) { c.WithTime = true; });
    EXPECT_EQ(state(), QStringLiteral("start"));
    const state_step steps[] = {
        {"start", "ingame playing", false, false, ""},
        {"background", "ingame paused", true, true, "ingame"},
        {"resume tap", "ingame playing", false, true, "ingame"},
        {"instructions-less pause", "ingame paused", true, true, "ingame"},
        {"restart", "start", false, false, "start"},
        {"start", "ingame playing", false, false, "start"},
        {"answer", "ingame playing", false, false, "start"},
        {"quit", "howto", false, false, "start"},
    };
    for (const state_step& s : steps) {
        SCOPED_TRACE(s.action);
        const QString action = QString::fromLatin1(s.action);
        stepgame* before = game.engine.get();
        if (action == QLatin1String("start")) {
            start();
        } else if (action == QLatin1String("background")) {
            pagestack::get().application_background();
            settle();
        } else if (action == QLatin1String("resume tap")) {
            pagestack::get().application_foreground();
            settle();
            EXPECT_EQ(state(), QStringLiteral("ingame paused"));  // back, but waiting for the tap
            click(g().startbuttonlabel.data());
        } else if (action == QLatin1String("instructions-less pause")) {
            g().pause();
        } else if (action == QLatin1String("restart")) {
            g().restart_click();
            settle();
            EXPECT_NE(game.engine.get(), before);
            EXPECT_TRUE(game.calls.contains(QStringLiteral("activity_create(true)")));
        } else if (action == QLatin1String("answer")) {
            answer(true);
        } else if (action == QLatin1String("quit")) {
            stepgame* e = game.engine.get();
            e->quit_click();
            settle();
            EXPECT_FALSE(pagestack::get().contains(QStringLiteral("TestGame")));
            // The closing page stored the game as "start", not playing.
            EXPECT_EQ(stored(QStringLiteral("StatusData.Location")).toString(), QStringLiteral("start"));
            EXPECT_FALSE(rt::read_bool(stored(QStringLiteral("StatusData.Playing"))));
            break;
        }
        settle();
        EXPECT_EQ(state(), QString::fromLatin1(s.expected));
        EXPECT_EQ(bool(g().startbuttonlabel) && g().startbuttonlabel->event_name() == QLatin1String("resume") &&
                      !g().startbuttonlabel->removed(),
                  s.overlay);
        if (*s.stored_location) {
            EXPECT_EQ(rt::read_bool(stored(QStringLiteral("StatusData.Paused"))), s.stored_paused);
            EXPECT_EQ(stored(QStringLiteral("StatusData.Location")).toString(), QString::fromLatin1(s.stored_location));
        }
    }
}

TEST_F(stepgame_state_test, a_pause_without_a_game_shows_no_overlay_and_still_writes_the_snapshot)
{
    open_game();
    g().pause();
    EXPECT_FALSE(g().statusdata.Paused);
    EXPECT_FALSE(g().startbuttonlabel && g().startbuttonlabel->event_name() == QLatin1String("resume"));
    EXPECT_EQ(stored(QStringLiteral("StatusData.Location")).toString(), QStringLiteral("start"));
    EXPECT_FALSE(rt::read_bool(stored(QStringLiteral("StatusData.Paused"))));
}

// ---- a rebuilt page ----

struct rebuild_case {
    const char* name;
    bool timed;
    bool paused_first;  // the game was already paused before the rotation
};

class stepgame_rebuild_test : public stepgame_state_test, public ::testing::WithParamInterface<rebuild_case> {};

TEST_P(stepgame_rebuild_test, a_rotation_restores_the_snapshot_exactly_and_resumes_the_game)
{
    const rebuild_case& p = GetParam();
    open_game([&](gamedatainfo& c) {
        c.WithTime = p.timed;
        c.GameTime = 60;
    });
    start();
    answer(true);
    answer(false);
    answer(true);
    advance(2000);  // the clock moves on
    stepgame& e = g();
    e.ongoinggameinfo.CurrentAnswer = QStringLiteral("Right");
    e.ongoinggameinfo.LastResult = QStringLiteral("partial");
    e.ongoinggameinfo.CurrentSequence = 4;
    e.extragameinfo.ExtraNum1 = 4;
    e.extragameinfo.ExtraNum7 = 1234567890123;
    e.extralistinfo.List1 = rt::list::of({QStringLiteral("12"), QStringLiteral("7")});
    e.extralistinfo.List3 = rt::list::of({3, 1.5, true});
    e.extrastringdatamap = rt::hashmap{{QStringLiteral("k"), QStringLiteral("Größe")}};
    if (p.paused_first)
        e.activitypause(false);
    const ongoinggamedata o = e.ongoinggameinfo;
    const QString clock = e.timelbl->text();
    const QVariantList trials = e.trialdata.items();
    stepgame* old = game.engine.get();
    game.take_calls();

    resize_window(667, 375);

    ASSERT_NE(game.engine.get(), old);
    stepgame& n = g();
    EXPECT_EQ(game.take_calls(),
              (QStringList{QStringLiteral("activity_create(false)"), QStringLiteral("CreateStimuliViews(true)"),
                           QStringLiteral("GameTrial(%1,true)").arg(o.CurrentTrial)}));
    EXPECT_EQ(state(), QStringLiteral("ingame playing"));
    EXPECT_EQ(n.ongoinggameinfo.currentscore, o.currentscore);
    EXPECT_EQ(n.ongoinggameinfo.CurrentCorrect, 2);
    EXPECT_EQ(n.ongoinggameinfo.CurrentIncorrect, 1);
    EXPECT_EQ(n.ongoinggameinfo.CurrentTrial, 3);
    EXPECT_EQ(n.ongoinggameinfo.CurrentSequence, 4);
    // (the resumed trial sets its own answer again)
    EXPECT_EQ(stored(QStringLiteral("OngoingGameInfo.CurrentAnswer")).toString(), QStringLiteral("Right"));
    EXPECT_EQ(n.ongoinggameinfo.LastResult, QStringLiteral("partial"));
    EXPECT_EQ(n.ongoinggameinfo.LastCorrect, o.LastCorrect);
    EXPECT_EQ(n.extragameinfo.ExtraNum1, 4);
    EXPECT_EQ(n.extragameinfo.ExtraNum7, 1234567890123);
    EXPECT_EQ(n.extralistinfo.List1.items(), (QVariantList{QStringLiteral("12"), QStringLiteral("7")}));
    EXPECT_EQ(n.extralistinfo.List3.items(), (QVariantList{3, 1.5, true}));
    EXPECT_EQ(n.extralistinfo.List2.size(), 0);
    ASSERT_TRUE(n.extrastringdatamap.has_value());
    EXPECT_EQ(n.extrastringdatamap->value(QStringLiteral("k")).toString(), QStringLiteral("Größe"));
    EXPECT_EQ(n.trialdata.items(), trials);
    EXPECT_EQ(n.timelbl->text(), p.timed ? clock : QStringLiteral("1"));  // untimed: the error count
    if (p.timed) {
        EXPECT_EQ(n.ongoinggameinfo.TimeLeft, clock.toInt());
        advance(1000);
        EXPECT_EQ(n.timelbl->text(), QString::number(clock.toInt() - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(games, stepgame_rebuild_test,
                         ::testing::Values(rebuild_case{"timed", true, false}, rebuild_case{"untimed", false, false},
                                           rebuild_case{"timed_paused_before", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct freshness_case {
    qint64 age_ms;
    const char* location;  // after the page build
};

class stepgame_freshness_test : public stepgame_state_test, public ::testing::WithParamInterface<freshness_case> {};

TEST_P(stepgame_freshness_test, a_snapshot_is_fresh_for_ten_seconds)
{
    open_game();
    start();
    answer(true);
    g().activitypause(false);
    advance(GetParam().age_ms);
    game.activity_create(false);  // the page is built again from the snapshot
    EXPECT_EQ(g().statusdata.Location, QString::fromLatin1(GetParam().location));
    EXPECT_EQ(g().statusdata.LastPersist, rt::clock::now() - GetParam().age_ms);
}

INSTANTIATE_TEST_SUITE_P(ages, stepgame_freshness_test,
                         ::testing::Values(freshness_case{10000, "ingame"}, freshness_case{10001, "start"}),
                         [](const auto& info) { return std::to_string(info.param.age_ms) + "ms"; });

TEST_F(stepgame_state_test, a_game_never_restores_the_lists_another_game_saved)
{
    open_game([](gamedatainfo& c) { c.GameName = QStringLiteral("First"); });
    start();
    g().extralistinfo.List1 = rt::list::of({QStringLiteral("a"), QStringLiteral("b")});
    g().extrastringdatamap = rt::hashmap{{QStringLiteral("x"), 1}};
    g().activitypause(false);
    game.configure = [](gamedatainfo& c) { c.GameName = QStringLiteral("Second"); };
    game.activity_create(false);
    EXPECT_EQ(g().extralistinfo.List1.size(), 0);
    EXPECT_TRUE(g().extrastringdatamap->isEmpty());
    EXPECT_EQ(g().trialdata.size(), 0);
    // The first game's own lists are still there for it.
    game.configure = [](gamedatainfo& c) { c.GameName = QStringLiteral("First"); };
    game.activity_create(false);
    EXPECT_EQ(g().extralistinfo.List1.items(), (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(stepgame_state_test, a_timed_game_restored_when_its_clock_ran_out_or_not_playing_shows_the_full_time)
{
    open_game([](gamedatainfo& c) {
        c.WithTime = true;
        c.GameTime = 45;
    });
    g().timelbl->set_text(QStringLiteral("17"));
    g().data_persist(false);  // stored while not playing
    g().data_restore();
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("45"));
    g().statusdata.Playing = true;
    g().timelbl->set_text(QStringLiteral("0"));
    g().data_persist(false);
    g().data_restore();
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("45"));
    EXPECT_EQ(g().ongoinggameinfo.TimeLeft, 45);
}

TEST_F(stepgame_state_test, resuming_an_untimed_game_at_its_trial_count_completes_it)
{
    open_game([](gamedatainfo& c) { c.TrialCount = 2; });
    start();
    answer(true);
    g().activitypause(false);
    g().ongoinggameinfo.CurrentTrial = 2;  // the count was reached while paused
    g().data_persist(false);
    game.take_calls();
    click(g().startbuttonlabel.data());
    settle();
    EXPECT_TRUE(results_opened());
    EXPECT_TRUE(game.calls_of(QStringLiteral("GameTrial")).isEmpty());
}

TEST_F(stepgame_state_test, start_removes_only_its_own_game_s_saved_place)
{
    open_game();
    misc& m = misc::get();
    m.data_list_persist(rt::list::of({1}), QStringLiteral("Test GameSavedPlace"), qv::unkept::saved_place);
    m.data_list_persist(rt::list::of({2}), QStringLiteral("OtherSavedPlace"), qv::unkept::saved_place);
    start();
    EXPECT_FALSE(
        rt::files::exists(rt::folders::documents(), m.player_file_name(QStringLiteral("Test GameSavedPlace"))));
    EXPECT_EQ(m.data_list_restore(QStringLiteral("OtherSavedPlace")).items(), QVariantList{2});
}

// ---- a saved place that is not whole ----

struct place_case {
    const char* name;
    const char* fault;  // "write": the place's write is refused at the pause; "read": it cannot be read at Resume;
                        // "rotation": the page is rebuilt over a place of an earlier write
    const char* told;   // %1: the data folder
};

inline void PrintTo(const place_case& c, std::ostream* os) { *os << c.name; }

class stepgame_place_test : public stepgame_state_test, public ::testing::WithParamInterface<place_case> {};

// The trials, the four lists and the map are one place: all of one write or none. A place of
// another write than the snapshot's values, or one that cannot be read, is never resumed: the
// person is told and the game starts again.
TEST_P(stepgame_place_test, is_never_resumed_and_the_person_is_told)
{
    const place_case& p = GetParam();
    const QString fault = QString::fromLatin1(p.fault);
    open_game();
    start();
    answer(true);
    g().extralistinfo.List1 = rt::list::of({QStringLiteral("earlier")});
    g().activitypause(false);  // a whole place
    const QString file = misc::get().player_file_name(QStringLiteral("Test GameSavedPlace"));
    click(g().startbuttonlabel.data());  // resumed whole
    settle();
    ASSERT_EQ(state(), QStringLiteral("ingame playing"));
    EXPECT_EQ(g().extralistinfo.List1.items(), QVariantList{QStringLiteral("earlier")});
    answer(true);
    g().extralistinfo.List1 = rt::list::of({QStringLiteral("later")});
    if (fault == QLatin1String("write")) {
        qv::test::failing_writes full_disk;
        g().activitypause(false);
        settle();
        ASSERT_EQ(told_boxes().size(), 1);  // "could not keep this game's place"
    } else if (fault == QLatin1String("read")) {
        g().activitypause(false);
    }
    game.take_calls();
    if (fault == QLatin1String("rotation")) {
        // The rebuilt page's place is refused by the disk; its values are written.
        qv::test::failing_writes full_disk;
        resize_window(667, 375);
        settle();
    } else {
        ASSERT_EQ(state(), QStringLiteral("ingame paused"));
        std::optional<qv::test::failing_reads> failing_disk;
        if (fault == QLatin1String("read"))
            failing_disk.emplace(file);
        click(g().startbuttonlabel.data());
        settle();
    }
    const QStringList told = told_boxes();
    ASSERT_FALSE(told.isEmpty());
    QString expected = QString::fromUtf8(p.told);
    if (expected.contains(QLatin1String("%1")))  // the data folder, as the box shows it
        expected = expected.arg(misc::shown_path(rt::folders::documents()).remove(QChar(0x200B)));
    EXPECT_EQ(told.last(), expected) << told.join('\n').toStdString();
    // Neither place is resumed: the game starts again, with nothing of the earlier play.
    EXPECT_TRUE(game.calls_of(QStringLiteral("GameTrial")).isEmpty()) << game.calls.join(' ').toStdString();
    EXPECT_EQ(state(), QStringLiteral("start"));
    EXPECT_NE(g().extralistinfo.List1.items(), QVariantList{QStringLiteral("earlier")});
    EXPECT_FALSE(rt::read_bool(stored(QStringLiteral("StatusData.Paused"))));
    EXPECT_EQ(told_boxes().size(), 0);
    // The game plays again from its start.
    start();
    EXPECT_EQ(state(), QStringLiteral("ingame playing"));
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 0);
}

INSTANTIATE_TEST_SUITE_P(
    faults, stepgame_place_test,
    ::testing::Values(place_case{
        "unreadable", "read",
        "Quorvel could not read this game’s saved place, so it starts again. The disk failed to read or "
        "write %1. Check the disk, then start Quorvel again. Until then, what you do may not be saved."}),
    [](const auto& info) { return std::string(info.param.name); });

// A place whose file the disk refused is kept for the run (the snapshot naming it is the run's
// own): Resume, and a page rebuilt over it, go on from it. The pause tells it once, while the
// disk's cause is new to the run.
class refused_place_test : public stepgame_state_test, public ::testing::WithParamInterface<bool> {};

TEST_P(refused_place_test, is_resumed_from_the_run)
{
    const bool rotation = GetParam();
    cause_words::forget_told();
    open_game();
    start();
    answer(true);
    g().extralistinfo.List1 = rt::list::of({QStringLiteral("later")});
    {
        qv::test::failing_writes full_disk;
        if (rotation) {
            resize_window(667, 375);
        } else {
            g().activitypause(false);
            settle();
        }
        const QStringList told = told_boxes();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.first().startsWith(
            QStringLiteral("You left this game before its end, and the point where you stopped could not be saved on "
                           "the disk, but Resume finds it while Quorvel stays open.")))
            << told.first().toStdString();
    }
    if (!rotation) {
        ASSERT_EQ(state(), QStringLiteral("ingame paused"));
        click(g().startbuttonlabel.data());
        settle();
    }
    EXPECT_EQ(state(), QStringLiteral("ingame playing"));
    EXPECT_EQ(g().extralistinfo.List1.items(), QVariantList{QStringLiteral("later")});
    EXPECT_EQ(told_boxes().size(), 0);
    EXPECT_FALSE(rt::files::exists(rt::folders::documents(),
                                   misc::get().player_file_name(QStringLiteral("Test GameSavedPlace"))));
}

INSTANTIATE_TEST_SUITE_P(at_a_pause_and_a_rebuilt_page, refused_place_test, ::testing::Bool());

}  // namespace qv::test
