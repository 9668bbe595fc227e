// The Training Center page on the whole start: opened from the main menu, a proposed game played
// through the how-to and results pages, Skip with and without excluding, when a new proposal is
// asked for, the card's percentile, the score-history hint and the last game's chart.
#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QTest>
#include <cmath>

#include "../games_list/games_list_fixture.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform_ui/chart_view.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/toast.h"
#include "support/drawn_text.h"
#include "support/failing_reads.h"
#include "support/failing_writes.h"
#include "training/tc_funcs.h"
#include "training/trainingcenter.h"
#include "training_fixture.h"

using namespace qv;

namespace {

// One page object serves the whole test program, so the state a test leaves in it has to be
// cleared.
trainingcenter& tc() { return trainingcenter::get(); }

// Adds this page's steps to the fixture of the games list: starting with a known player, opening
// from the menu, writing plays, playing a game through and answering the Skip question. After a
// click, settle() and advance() let the page changes finish before anything is checked.
class training_center_test : public qv::test::games_list_test {
protected:
    void SetUp() override
    {
        games_list_test::SetUp();
        // A fixed seed makes the random choice of games the same in each run. It comes after the
        // base's SetUp(), so that numbers drawn there cannot shift it.
        rt::seed_random(3);
    }
    void TearDown() override
    {
        games_list_test::TearDown();
        // Drops the proposal held by the shared page object; the next test would otherwise open on
        // it.
        tc().globals();
    }
    // The whole start up to the main menu with its views built.
    void start(const qv::test::start_options& o = {})
    {
        // The player of an earlier run, so the menu asks nothing.
        store(QStringLiteral("playername"), QStringLiteral("Ann"));
        // The player's data has to be stored before games_list_test::start() brings the program up
        // with it.
        store(QStringLiteral("uniqueid"), QStringLiteral("ID-1"));
        store(QStringLiteral("age"), QStringLiteral("25-30"));
        store(QStringLiteral("yob"), o.yob);
        games_list_test::start(o);
        advance(10);
    }
    // The main menu's tile, as a person opens the page.
    void open_from_menu()
    {
        click(QStringLiteral("pnlback1"));
        settle();
        advance(300);
    }
    void back_to_menu()
    {
        // Closes pages from the top down. The count keeps the last page from being finished and
        // ends the loop if Main2 is not in the stack.
        while (pagestack::get().current_key() != QLatin1String("Main2") && pagestack::get().count() > 1) {
            pagestack::get().current()->finish();
            settle();
            advance(300);
        }
    }
    QString top() const { return pagestack::get().current_key(); }
    // The key must be in the catalogue, because the row is used without a check. The column
    // follows langno at the time of the call, so after a change of language this gives the title
    // in the new one.
    QString title_of(const QString& acttxt)
    {
        return rt::to_text(db().getgamedata(acttxt)->value(QStringLiteral("lang") + QString::number(db().langno)));
    }
    // Gives the topscore column, the key that plays and exclusions are stored under.
    static QStringList catalogue_keys()
    {
        QStringList out;
        for (const rowmap& r : db().gameslist2)
            out << rt::to_text(r.value(QStringLiteral("topscore")));
        return out;
    }
    // A play of every game but these, yesterday, at a standard score of 100.
    void play_all_but(const QStringList& keep)
    {
        // A game without norms is passed over, since no raw score stands for 100 there. The plays
        // are dated yesterday because a play of today would make the page give up a proposal it
        // holds.
        for (const QString& k : catalogue_keys())
            if (!keep.contains(k) && db().get_game_norms(k, QStringLiteral("%")))
                add_score(k, raw_for(k, 100), days_ago(1));
        db().get_score_data();
    }
    static QStringList excluded() { return qv::test::stored(QStringLiteral("USER_EXCLUDE")); }
    // The local date by the program's clock, which the tests move on. The hour is padded to two
    // digits: 8 gives "08:00:00".
    static QString today(int hour = 8)
    {
        return rt::datetime::to_local(rt::clock::now()).date().toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(" %1:00:00").arg(hour, 2, 10, QLatin1Char('0'));
    }
    // Plays the game of the page on top through to the results page (a timed game: its clock ends it).
    void play_through(const QString& key)
    {
        auto* page = dynamic_cast<stepgame_page*>(pagestack::find_page(key));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->game && page->game->startbuttonlabel);
        click(page->game->startbuttonlabel.data());
        settle();
        // Moves the clock on by a second up to 600 times, ten minutes at most, and stops as soon
        // as the results page is there. A failed ASSERT in this helper leaves the helper and not
        // the calling test.
        for (int s = 0; s < 600 && !results_opened(); ++s)
            advance(1000);
        ASSERT_TRUE(results_opened());
    }
    bool results_opened() const { return pagestack::get().contains(QStringLiteral("GameResults")); }
    // Yes puts the game on the exclusion list, No skips it this once. The page goes on to another
    // proposal after either answer.
    void answer_skip(bool exclude)
    {
        click(QStringLiteral("btnskip"));
        settle();
        ASSERT_NE(find(QStringLiteral("msgboxtext")), nullptr);
        click(exclude ? QStringLiteral("btnpositive") : QStringLiteral("btnnegative"));
        settle();
        advance(300);
    }
    // Without a label, as before the page is built, this gives an empty text.
    QString shown_title() const { return tc().lblgametitle ? tc().lblgametitle->text() : QString(); }
};

}  // namespace

TEST_F(training_center_test, a_person_opens_it_plays_the_proposed_game_comes_back_and_skips)
{
    start();
    // Leaves a single unplayed game, which makes the first proposal certain.
    play_all_but({"MATHOPERATIONS"});
    open_from_menu();
    ASSERT_EQ(top(), "TrainingCenter");
    EXPECT_EQ(shown_title(), title_of("MATHOPERATIONS"));  // the one game not played yet
    // A hidden label and an empty one are both right for an unplayed game.
    EXPECT_FALSE(tc().lblscoreval->is_visible() && !tc().lblscoreval->text().isEmpty());
    save_png("training_center_unplayed.png");

    click(QStringLiteral("btnplay"));
    settle();
    advance(300);
    ASSERT_EQ(top(), "HowTo2");
    click(QStringLiteral("swiftbutton_play"));
    settle();
    advance(300);
    ASSERT_EQ(top(), "MATHOPERATIONS");
    play_through(QStringLiteral("MATHOPERATIONS"));
    advance(1500);  // the results page's buttons come up
    click(QStringLiteral("swiftbutton_back"));
    settle();
    advance(600);
    ASSERT_EQ(top(), "TrainingCenter");
    // Played today: the next proposal comes from the deck of played games.
    const QString second = tc().nextgame.TopScore;
    EXPECT_NE(second, "MATHOPERATIONS");
    EXPECT_EQ(shown_title(), tc().nextgame.GameTitle);
    EXPECT_FALSE(tc().lblscoreval->text().isEmpty());

    answer_skip(false);
    EXPECT_EQ(top(), "TrainingCenter");
    // No writes nothing to the list, yet the page moves on to another game.
    EXPECT_TRUE(excluded().isEmpty());
    const QString third = tc().nextgame.TopScore;
    EXPECT_NE(third, second);
    EXPECT_EQ(shown_title(), tc().nextgame.GameTitle);

    answer_skip(true);
    EXPECT_EQ(excluded(), QStringList({third}));
    EXPECT_NE(tc().nextgame.TopScore, third);
    click(QStringLiteral("btnback"));
    settle();
    advance(300);
    EXPECT_EQ(top(), "Main2");
}

TEST_F(training_center_test, an_exclusion_the_disk_refuses_is_told_and_the_earlier_ones_stay)
{
    start();
    open_from_menu();
    const QString first = tc().nextgame.TopScore;
    answer_skip(true);
    ASSERT_EQ(excluded(), QStringList({first}));
    const QString second = tc().nextgame.TopScore;
    ASSERT_NE(second, first);
    {
        // Lives for this block alone: the first exclusion was written with a working disk, the one
        // in the block is refused, and later writes go through again.
        qv::test::failing_writes full_disk;
        answer_skip(true);
    }
    // One box, over the page that went on: what the person did and that it was not kept, why, and
    // what to do (the first full disk of the run).
    const QString told = shown_box_text();
    // This check and the next cover the text before and after the folder's path, which depends on
    // the machine.
    EXPECT_TRUE(told.startsWith(QStringLiteral(
        "You left this game out of the Training Center, but this change could not be saved. The disk that "
        "holds ")))
        << told.toStdString();
    EXPECT_TRUE(
        told.endsWith(QStringLiteral(" is full. Make room on the disk, then start Quorvel again. Until then, "
                                     "what you do may not be saved.")))
        << told.toStdString();
    save_png("training_center_exclusion_not_kept.png");
    click(QStringLiteral("btnpositive"));
    settle();
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);  // told once
    EXPECT_EQ(top(), "TrainingCenter");
    // The file holds the earlier exclusion, whole; the refused one was never kept.
    EXPECT_EQ(excluded(), QStringList({first}));
    // The refusal did not hold up the page: it went on to a new proposal.
    EXPECT_FALSE(tc().nextgame.TopScore.isEmpty());
    // The disk has room again: the next exclusion is kept beside the first.
    const QString third = tc().nextgame.TopScore;
    answer_skip(true);
    EXPECT_EQ(excluded(), QStringList({first, third}));
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
}

// The first refusal of a cause in a run tells what to do; a later one of the same cause says only
// what was not kept and why; another cause is told in full once.
TEST_F(training_center_test, each_cause_is_told_in_full_once_a_run_and_briefly_after)
{
    start();
    open_from_menu();
    struct refusal {
        int code;
        const char* cause;   // the cause's sentence, after the folder
        const char* advice;  // "" when the box must be brief
    };
    // The rows share one run, so each depends on those before it. The fifth returns to the full
    // disk after the read or write error and must still be brief: each cause is remembered by
    // itself, not just the latest.
    const refusal refusals[] = {
        {ENOSPC, " is full.", "Make room on the disk, then start Quorvel again."},
        {ENOSPC, " is full.", ""},
        {EIO, "The disk failed to read or write ", "Check the disk, then start Quorvel again."},
        {EIO, "The disk failed to read or write ", ""},
        {ENOSPC, " is full.", ""},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.code);
        {
            // The code decides the sentence in the box: ENOSPC is told as a full disk, EIO as a
            // failure to read or write.
            qv::test::failing_writes refused(rt::files::write_step::write, r.code);
            answer_skip(true);
        }
        const QString told = shown_box_text();
        EXPECT_TRUE(told.startsWith(
            QStringLiteral("You left this game out of the Training Center, but this change could not be saved.")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(r.cause))) << told.toStdString();
        // An empty advice stands for the brief form, which must not ask for a new start.
        if (*r.advice)
            EXPECT_TRUE(told.endsWith(QString::fromUtf8(r.advice) +
                                      QStringLiteral(" Until then, what you do may not be saved.")))
                << told.toStdString();
        else
            EXPECT_FALSE(told.contains(QStringLiteral("Quorvel again"))) << told.toStdString();
        // Closes the box, so that the next round reads its own.
        click(QStringLiteral("btnpositive"));
        settle();
        advance(300);
    }
    // Five answers of Yes were refused, and none of them left a trace in the list.
    EXPECT_TRUE(excluded().isEmpty());
}

// Only the folder's sync after the rename failed: the new list is in place, so the exclusion stands
// and nothing says it was lost.
TEST_F(training_center_test, an_exclusion_whose_folder_sync_fails_stands_untold)
{
    start();
    open_from_menu();
    const QString first = tc().nextgame.TopScore;
    {
        qv::test::failing_writes sync_fails(rt::files::write_step::sync_folder, EIO);
        answer_skip(true);
        // Shows that the failing step was really reached; otherwise the test could pass without
        // testing it.
        EXPECT_GE(sync_fails.seen(), 1);
    }
    settle();
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr) << shown_box_text().toStdString();
    EXPECT_EQ(excluded(), QStringList({first}));
    EXPECT_NE(tc().nextgame.TopScore, first);
}

TEST_F(training_center_test, a_proposal_stays_until_played_today_skipped_or_the_language_changes)
{
    start();
    open_from_menu();
    const QString first = tc().nextgame.TopScore;
    ASSERT_FALSE(first.isEmpty());
    // The function in before runs on the main menu with the page closed. The two flags say what
    // the next opening must bring.
    struct step {
        const char* what;
        std::function<void()> before;
        bool new_proposal;
        bool closes;
    };
    // The steps build on each other. Reopening and a play of yesterday keep the game; a play of
    // today and a change to language 3 replace it. The fifth step records a play of today too,
    // because the held proposal would otherwise stay and no new one would be asked for.
    const QList<step> steps = {
        {"reopened", [] {}, false, false},
        {"played yesterday", [&] { add_score(tc().nextgame.TopScore, 1, days_ago(1)); }, false, false},
        {"played today", [&] { add_score(tc().nextgame.TopScore, 1, today()); }, true, false},
        {"another language", [&] { db().langno = 3; }, true, false},
        {"nothing to propose",
         [&] {
             db().sqlnorms.exec(QStringLiteral("UPDATE gameseq SET tc_exclude=1"));
             add_score(tc().nextgame.TopScore, 1, today(9));
         },
         true, true},
        // The failed proposal is asked for again at the next opening.
        {"games back", [&] { db().sqlnorms.exec(QStringLiteral("UPDATE gameseq SET tc_exclude=0")); }, true, false},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        // A copy, since opening the page can replace nextgame.
        const howtodata before = tc().nextgame;
        back_to_menu();
        s.before();
        db().get_score_data();
        open_from_menu();
        // With nothing to propose the page does not stay open: the menu is on top again and the
        // message is showing.
        if (s.closes) {
            EXPECT_EQ(top(), "Main2");
            EXPECT_FALSE(tc().nextgame.IsInitialized);
            EXPECT_TRUE(rt::toast::showing());
            continue;
        }
        ASSERT_EQ(top(), "TrainingCenter");
        ASSERT_TRUE(tc().nextgame.IsInitialized);
        // The last step follows a failed proposal with no game in it, so whichever game comes now
        // counts as new.
        EXPECT_EQ(tc().nextgame.TopScore != before.TopScore || !before.IsInitialized, s.new_proposal);
        EXPECT_EQ(shown_title(), title_of(rt::to_text(tc().nextgame.PlayActivity)));
    }
}

TEST_F(training_center_test, the_percentile_shows_its_whole_part_and_fills_the_track)
{
    start();
    // 148 lies (148 - 100) / 15 = 3.2 standard deviations up, about 99.9 on the normal curve: cut
    // to 99, where rounding would say 100. 52 lies as far below and shows 0. The row of 100 has no
    // fixed text and is worked out in the loop.
    const struct {
        double ss;
        const char* text;
    } cases[] = {{148, "99 %"}, {52, "0 %"}, {100, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ss);
        back_to_menu();
        db().sql1.exec(QStringLiteral("DELETE FROM SCORES"));
        // Every game with norms gets a play first, so that none of them comes ahead as unplayed.
        // MATHFLOW's play is then replaced by one at the wanted score.
        play_all_but({});
        db().sql1.exec(QStringLiteral("DELETE FROM SCORES WHERE GAME='MATHFLOW'"));
        add_score(QStringLiteral("MATHFLOW"), raw_for(QStringLiteral("MATHFLOW"), c.ss), days_ago(2));
        db().get_score_data();
        qv::test::only({"MATHFLOW"});
        tc().globals();  // a new run: a new proposal
        open_from_menu();
        ASSERT_EQ(tc().nextgame.TopScore, "MATHFLOW");
        misc& m = misc::get();
        // Worked out again from the raw score and not taken from c.ss, which a raw score may not
        // hit exactly.
        const float ss = m.calc_standard_score("MATHFLOW", "%", float(raw_for("MATHFLOW", c.ss)));
        const float p = m.calc_percentile(ss);
        const QString text = c.text ? QString::fromLatin1(c.text) : m.round2xp(std::trunc(p), 2) + " %";
        EXPECT_EQ(tc().lblpval->text(), text);
        EXPECT_EQ(tc().lblscoreval->text(), m.round2xp(std::trunc(ss), 1));
        EXPECT_EQ(tc().lblclval->text(), m.classify_standard_score(ss));
        // The bar follows the percentile with its fraction, unlike the text: 50 would fill half
        // the track. One pixel is allowed for rounding.
        EXPECT_NEAR(tc().pnlpercentilefg->width(), int(tc().pnlpercentilebg->width() * p / 100), 1);
        EXPECT_TRUE(tc().pnlpercentilefg->is_visible());
    }
}

TEST_F(training_center_test, the_score_history_hint_shows_only_after_more_than_ten_minutes)
{
    start();
    play_all_but({});
    qv::test::only({"MATHFLOW"});
    const QString key = db().uniqueid + QStringLiteral("tclastclickreminder");
    // In milliseconds: exactly ten minutes brings no hint, one millisecond more does.
    for (const qint64 elapsed : {qint64(600000), qint64(600001)}) {
        SCOPED_TRACE(elapsed);
        back_to_menu();
        appstate::get().globalkvs.put(key, rt::clock::now() - elapsed);
        // With instant animations the fade would be at its end before it could be looked at.
        clock_->set_instant_animations(false);
        // Clicked directly, because open_from_menu() would let another 300 ms pass before the
        // check.
        click(QStringLiteral("pnlback1"));
        settle();
        const bool shown = elapsed > 600000;
        EXPECT_EQ(tc().scorehistorylabel->text(), shown ? db().mtapforscorehistory : QString());
        if (shown) {
            // presented_alpha() is what is drawn at this moment, still close to full. alpha()
            // already holds the 0.1 at which the fade ends, and has it without a hint as well.
            EXPECT_GT(tc().scorehistorylabel->presented_alpha(), 0.9);
            advance(600 + 3000);
            EXPECT_TRUE(tc().scorehistorylabel->text().isEmpty());
            // The time is stored when the hint goes away, not when the page opens: after the 3600
            // ms it equals the clock.
            EXPECT_EQ(appstate::get().globalkvs.get(key).toLongLong(), rt::clock::now());
        }
        EXPECT_DOUBLE_EQ(tc().scorehistorylabel->alpha(), 0.1);
        // Back to instant animations for the way to the menu in the next round.
        clock_->set_instant_animations(true);
        advance(300);
    }
}

TEST_F(training_center_test, the_last_games_chart_labels_every_fifth_point_beyond_twenty)
{
    start();
    open_from_menu();
    EXPECT_EQ(tc().pnllastgameholder, nullptr);  // nothing played yet
    // Up to 20 points each one has its label. 21 is the first count that thins them: 1, then steps
    // of five up to 21.
    const struct {
        int plays;
        QStringList labels;
    } cases[] = {{20, {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                       "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}},
                 {21, {"1", "6", "11", "16", "21"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plays);
        back_to_menu();
        // Otherwise the second round would count the first round's 20 plays as well.
        db().sql1.exec(QStringLiteral("DELETE FROM SCORES"));
        // Each play is a day later and a point higher than the one before, so the newest has the
        // highest score: 99 after 20 plays, 100 after 21.
        for (int i = 0; i < c.plays; ++i)
            add_score(QStringLiteral("MATHFLOW"), raw_for(QStringLiteral("MATHFLOW"), 80 + i), days_ago(30 - i));
        db().get_score_data();
        open_from_menu();
        ASSERT_NE(tc().areachart1, nullptr);
        // Thinning touches the labels and not the points.
        EXPECT_EQ(tc().areachart1->point_count(), c.plays);
        EXPECT_EQ(tc().areachart1->shown_labels(), c.labels);
        EXPECT_EQ(tc().lbllastgametitle->text(), title_of("MATHFLOW"));
        misc& m = misc::get();
        const float latest = m.calc_standard_score("MATHFLOW", "%", float(raw_for("MATHFLOW", 80 + c.plays - 1)));
        EXPECT_EQ(tc().lbllastscoreval->text(), m.round2xp(std::trunc(latest), 1));
    }
}

namespace {

// One look of the page. The name goes into the test's name and into the file name of its picture.
struct look_case {
    const char* name;
    int lang;
    bool dark, landscape, played;
};
// gtest finds this by the type of the argument and prints the name in its messages instead of the
// bytes of the struct.
void PrintTo(const look_case& c, std::ostream* os) { *os << c.name; }

class training_center_look_test : public training_center_test, public ::testing::WithParamInterface<look_case> {};

// The contrast ratio of two opaque colours (relative luminance, as the WCAG define it).
double contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top whatever the order of the arguments. White and black give
    // 1.05 / 0.05 = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Pictures of the page for a person to judge (build/test-pngs/training_center_*.png).
TEST_P(training_center_look_test, the_page_is_drawn_in_each_look)
{
    const look_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    if (c.played) {
        play_all_but({});
        // Twelve plays on successive days, rising from 85 to 85 + 33 = 118, give the last game's
        // chart a line to draw.
        for (int i = 0; i < 12; ++i)
            add_score(QStringLiteral("MATHFLOW"), raw_for(QStringLiteral("MATHFLOW"), 85 + 3 * i),
                      days_ago(12 - i, 10));
        db().get_score_data();
    }
    // Comes before the page is opened, so the page is laid out for this size from the start.
    if (c.landscape)
        resize_window(667, 375);
    open_from_menu();
    ASSERT_EQ(top(), "TrainingCenter");
    EXPECT_EQ(tc().lblscoreval->text().isEmpty(), !c.played);
    EXPECT_EQ(tc().pnllastgameholder != nullptr, c.played);
    // The card lies within the first screen, above the advertisement strip.
    const QRect card = tc().pnlnextgame->geometry();
    EXPECT_LE(card.bottom(), int(tc().pnltcholder->height()));
    EXPECT_GE(card.top(), int(tc().imgtopbg->height()));
    // The game's title and the values stand out on their card in every look (4.5:1, the text
    // shrinks below large type).
    QList<std::pair<rt::label*, rt::view*>> emphasised;
    for (rt::label* l : {tc().lblgametitle.data(), tc().lblscoreval.data(), tc().lblclval.data(), tc().lblpval.data()})
        emphasised.append({l, tc().pnlnextgame});
    // A new player has no card for a last game, so its labels are checked just for a player with
    // plays.
    if (c.played)
        for (rt::label* l : {tc().lbllastgametitle.data(), tc().lbllastscoreval.data(), tc().lbllastclval.data()})
            emphasised.append({l, tc().pnllastgame});
    for (const auto& [l, card_panel] : emphasised) {
        ASSERT_TRUE(l && card_panel);
        EXPECT_GE(contrast(l->text_color(), card_panel->color()), 4.5) << l->name().toStdString();
    }
    // The page's title, introduction and the game's title are drawn whole in their frames.
    for (rt::label* l : {tc().lbltctitle.data(), tc().lbltcintro.data(), tc().lblgametitle.data()}) {
        // Measured at the size really drawn, which can be smaller than the one asked for when a
        // text is shrunk to fit.
        const QFontMetricsF fm(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold()));
        // A wrapping label is measured at its own width with practically no limit on the height,
        // so the height needed comes out even if it is more than the frame has. A single line is
        // measured by its full advance.
        const QSizeF need = l->multiline()
                                ? fm.boundingRect(QRectF(0, 0, l->width(), 1e6), Qt::TextWordWrap, l->text()).size()
                                : QSizeF(fm.horizontalAdvance(l->text()), fm.height());
        EXPECT_LE(need.width(), l->width()) << l->name().toStdString();
        EXPECT_LE(need.height(), l->height()) << l->name().toStdString();
    }
    advance(4000);  // the score-history hint has faded
    const QString base = QStringLiteral("training_center_%1").arg(QString::fromLatin1(c.name));
    save_png(base + QStringLiteral(".png"));
    if (c.played) {
        // The last game's card lies further down, so the second picture is taken at the end of the
        // content.
        tc().svtc->scroll_to(0, int(tc().svtc->content_height()));
        settle();
        save_png(base + QStringLiteral("_last_game.png"));
    }
}

// The lambda makes each name the end of a test's name. gtest needs these to differ and to hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    looks, training_center_look_test,
    ::testing::Values(look_case{"new_player", 1, false, false, false}, look_case{"light", 1, false, false, true},
                      look_case{"dark", 1, true, false, true}, look_case{"landscape", 1, false, true, true},
                      look_case{"landscape_dark", 1, true, true, true}, look_case{"arabic", 6, false, false, true},
                      look_case{"arabic_landscape", 6, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(training_center_test, without_comparison_scores_the_card_shows_no_score_lines)
{
    start();
    play_all_but({});
    qv::test::only({"MATHFLOW"});
    // The setting is kept under the player's id and has to be off before the page opens.
    appstate::get().globalkvs.put(db().uniqueid + QStringLiteral("scoreson"), false);
    open_from_menu();
    ASSERT_EQ(tc().nextgame.TopScore, "MATHFLOW");
    EXPECT_EQ(shown_title(), title_of("MATHFLOW"));
    // These labels are still there but empty, whereas the hint and the percentile's parts in the
    // next loop are hidden.
    for (rt::label* l : {tc().lblscore.data(), tc().lblcl.data(), tc().lblscoreval.data(), tc().lblclval.data()})
        EXPECT_TRUE(l->text().isEmpty());
    // The casts give the four pointers one common type, which the braced list needs.
    for (rt::view* v : {static_cast<rt::view*>(tc().scorehistorylabel.data()), static_cast<rt::view*>(tc().lblp.data()),
                        static_cast<rt::view*>(tc().lblpval.data()), tc().pnlpercentilebg.data()})
        EXPECT_FALSE(v->is_visible());
    // The last game has no standard score either: no chart.
    ASSERT_NE(tc().pnllastgameholder, nullptr);
    // The last game's card itself stays; the chart and the score on it are what is missing.
    EXPECT_EQ(tc().areachart1, nullptr);
    EXPECT_TRUE(tc().lbllastscoreval->text().isEmpty());
}

namespace {

struct question_case {
    const char* name;
    int lang;
    bool dark;
};
void PrintTo(const question_case& c, std::ostream* os) { *os << c.name; }
// A class of its own, because gtest ties a list of cases to the fixture it is given for.
class exclusion_question_test : public training_center_test, public ::testing::WithParamInterface<question_case> {};

}  // namespace

TEST_P(exclusion_question_test, opens_on_the_answer_that_loses_nothing)
{
    const question_case& l = GetParam();
    start({.lang = l.lang, .dark = l.dark});
    open_from_menu();
    ASSERT_EQ(top(), "TrainingCenter");
    const QString proposed = tc().nextgame.TopScore;
    // answer_skip() would answer at once; here the question has to stay open while its focus is
    // looked at.
    click(QStringLiteral("btnskip"));
    settle();
    ASSERT_NE(find(QStringLiteral("msgboxtext")), nullptr);
    // Enter answers No: the game is skipped this time and stays in the Training Center.
    EXPECT_EQ(QApplication::focusWidget(), find(QStringLiteral("btnnegative")));
    save_png(QStringLiteral("training_center_exclude_question_%1.png").arg(QLatin1String(l.name)));
    // The key goes to whichever widget has the focus, as from a keyboard, so the outcome rests on
    // the default answer and not on a button named here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
    EXPECT_EQ(top(), "TrainingCenter");
    EXPECT_TRUE(excluded().isEmpty()) << proposed.toStdString();
    // No still skips: another game is proposed.
    EXPECT_NE(tc().nextgame.TopScore, proposed);
}
INSTANTIATE_TEST_SUITE_P(looks, exclusion_question_test,
                         ::testing::Values(question_case{"light", 1, false}, question_case{"dark", 1, true},
                                           question_case{"arabic", 6, false}, question_case{"japanese", 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
struct title_case {
    const char* name;
    int lang;
    bool dark;
};
void PrintTo(const title_case& c, std::ostream* os) { *os << c.name; }
class training_center_title_test : public training_center_test, public ::testing::WithParamInterface<title_case> {};
}  // namespace

// The card's game title is fitted whole, on two lines where it needs them, never cut short.
TEST_P(training_center_title_test, a_long_game_title_reads_whole_on_the_card)
{
    const title_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    // Leaves the game with the long title unplayed, so that it comes ahead of the played ones.
    play_all_but({QStringLiteral("SELFORDEREDLEARNINGOBJECTS")});
    bool opened = false;
    // The page opens at the first size and stays open for the other three, so the title has to be
    // fitted again after each resize.
    for (const QSize s : {QSize(360, 640), QSize(375, 667), QSize(667, 375), QSize(1024, 600)}) {
        resize_window(s.width(), s.height());
        if (!opened)
            open_from_menu();
        opened = true;
        settle();
        ASSERT_EQ(top(), "TrainingCenter");
        const std::string what =
            std::string(c.name) + " " + std::to_string(s.width()) + "x" + std::to_string(s.height());
        rt::label* l = tc().lblgametitle;
        ASSERT_EQ(l->text(), title_of(QStringLiteral("SELFORDEREDLEARNINGOBJECTS"))) << what;
        // Fitting may shrink the text, but not below 11.
        EXPECT_GE(l->drawn_text_size(), 11) << what;
        const QRectF block = qv::test::drawn_block(l);
        // Half a pixel is allowed on each side, as the block is measured in fractions of a pixel.
        EXPECT_TRUE(QRectF(0, 0, l->width(), l->height()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(block))
            << what << ": " << block.width() << " x " << block.height() << " in " << l->width() << " x " << l->height();
        // A word broken across two lines would still pass the size check above, so the places of
        // the breaks are checked too.
        EXPECT_TRUE(qv::test::breaks_between_words(l))
            << what << ": " << qv::test::drawn_lines(l).join(QLatin1Char('|')).toStdString();
        // Clear of the area's line below it.
        EXPECT_LE(l->frame().top() + block.bottom(), tc().lblskill->top() + 0.5) << what;
        save_png(QStringLiteral("training_center_title_%1_%2x%3.png")
                     .arg(QLatin1String(c.name))
                     .arg(s.width())
                     .arg(s.height()));
    }
}

INSTANTIATE_TEST_SUITE_P(looks, training_center_title_test,
                         ::testing::Values(title_case{"en", 1, false}, title_case{"dark", 1, true},
                                           title_case{"ar", 6, false}, title_case{"de", 5, false},
                                           title_case{"fr", 4, true}, title_case{"ja", 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(training_center_test, an_exclusion_list_that_cannot_be_read_is_kept_byte_for_byte_and_skip_says_so)
{
    start();
    open_from_menu();
    const QString first = tc().nextgame.TopScore;
    answer_skip(true);
    ASSERT_EQ(excluded(), QStringList({first}));
    // The file that holds this player's list. Its bytes are kept for an exact comparison after the
    // refused change.
    const QString file = misc::get().player_file_name(QStringLiteral("USER_EXCLUDE"));
    const QByteArray before = rt::files::read_bytes(rt::folders::documents(), file);
    const QString second = tc().nextgame.TopScore;
    ASSERT_NE(second, first);
    {
        // Fails the reads of this one file until the block ends. A new exclusion joins those
        // already stored, so without a successful read there is no whole list to write.
        qv::test::failing_reads failing_disk(file);
        answer_skip(true);
        // Shows that the file was really asked for while its reads failed.
        EXPECT_GT(failing_disk.seen(), 0);
    }
    // The earlier exclusion is not written over with the new one alone: the file is as it was.
    EXPECT_EQ(rt::files::read_bytes(rt::folders::documents(), file), before);
    EXPECT_EQ(excluded(), QStringList({first}));
    // One box: the game is not said to be left out, and why.
    EXPECT_EQ(shown_box_text(),
              QStringLiteral("You left this game out of the Training Center, but this change could not be saved. The "
                             "disk failed to read or write %1. Check the disk, then start Quorvel again. Until then, "
                             "what you do may not be saved.")
                  .arg(misc::shown_path(rt::folders::documents()).remove(QChar(0x200B))));
    save_png("training_center_exclusions_not_read.png");
    click(QStringLiteral("btnpositive"));
    settle();
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);  // told once
    EXPECT_EQ(top(), "TrainingCenter");
    // Skip still brought a new game, although the exclusion was refused.
    EXPECT_FALSE(tc().nextgame.TopScore.isEmpty());
    // The disk reads again: the next exclusion is kept beside the first.
    const QString third = tc().nextgame.TopScore;
    answer_skip(true);
    EXPECT_EQ(excluded(), QStringList({first, third}));
}
