// The list-memory games: study pages with their countdown, grid and single-picture recall, the
// scoring of a grid page, and the game surviving a pause or a rotation.
#include <gtest/gtest.h>

#include <QPointer>

#include "engine/griditem.h"
#include "engine/memorygamepagetype.h"
#include "engine_fixture.h"
#include "misc/misc.h"
#include "platform_ui/image_view.h"

namespace qv::test {

// A list-memory game page: it owns a memorygamepagetype and forwards its page's pause and resume.
class test_memory_game : public page_module {
public:
    test_memory_game() : page_module(QStringLiteral("FaceMemory")) {}
    // mg is empty if the object has already been destroyed elsewhere, and deleting null does
    // nothing.
    ~test_memory_game() override { delete mg; }

    // Chooses the recall: one picture at a time with two answer buttons, or a grid of nine tiles
    // with one button that submits the page.
    bool single = false;
    int trials = 2;
    // How long each study page stays up. A test that changes it must do so before open(), because
    // it is handed over when the page is created.
    int seconds = 3;
    // Becomes null by itself when the object is destroyed, which is what the checks before its use
    // rely on.
    QPointer<memorygamepagetype> mg;

    void activity_create(bool first_time) override
    {
        auto c = gamedatainfo::make();
        c->CallingActivity = activity;
        c->CallingActivityName = QStringLiteral("FaceMemory");
        c->GameName = QStringLiteral("Face Memory");
        c->TopScoresString = QStringLiteral("FACEMEMORYLEVEL1");
        c->Buttons = single ? 2 : 1;
        c->TrialCount = trials;
        c->FirstTime = first_time;
        c->WithSequence = true;
        // The old object lives on until the event loop runs, while mg already points to the new
        // one. Events must therefore be processed before the old one's timers can be taken as
        // gone.
        if (mg)
            mg->deleteLater();  // it may be on the call stack (Restart)
        mg = new memorygamepagetype;
        // 535 is the size of the picture pool that the lists are drawn from; the first test counts
        // what is left of it.
        mg->initialize(c, QStringLiteral("faces"), 535, QStringLiteral("Remember these faces"),
                       QStringLiteral("Select faces from the original lists"), seconds, single);
    }
    void activity_pause(bool user_closed) override
    {
        page_module::activity_pause(user_closed);
        if (mg)
            mg->game->activitypause(user_closed);
    }
    void activity_resume() override
    {
        if (mg)
            mg->game->activityresume();
    }
};

class memorygame_test : public engine_test {
protected:
    void TearDown() override
    {
        // The page is dropped and its events run while the game object still exists. Only then is
        // the object deleted, before the base class takes down the rest. The pointer is null
        // afterwards, so the destructor of mem has nothing left to delete.
        window().nav()->set_pages({});
        settle();
        delete mem.mg;
        engine_test::TearDown();
    }
    void open(bool single = false)
    {
        mem.single = single;
        pagestack::get().activitiesopenedduringsession.emplace();  // the page opens first in the run
        pagestack::get().startactivity(&mem, QStringLiteral("FaceMemory"));
        settle();
    }
    stepgame& e() { return *mem.mg->game; }
    memorygamepagetype& m() { return *mem.mg; }
    void start_game()
    {
        click(e().startbuttonlabel.data());
        settle();
    }
    // Lets the three study pages run out.
    void study() { advance(3 * mem.seconds * 1000); }
    // Tags in tile order. On a study page they are the positions "0" to "8"; on a recall page they
    // are the pictures themselves and can be looked up in List1.
    QStringList tags() const
    {
        QStringList out;
        for (griditem* i : mem.mg->gr->itemslist)
            out << i->get_tag();
        return out;
    }
    // Selects the tiles whose pictures were studied (or every tile).
    void select(bool studied_only)
    {
        // Calls the grid's click handler directly instead of tapping the screen. The handler
        // toggles, so calling this twice would clear the selection again.
        for (griditem* i : m().gr->itemslist)
            if (!studied_only || e().extralistinfo.List1.contains(i->get_tag()))
                m().gr->griditem_click(i, i->get_tag());
    }
    // Submits the page and lets both the 3000 ms in which the marks are shown and the feedback
    // pass; the score is settled only after that.
    void finish_page()
    {
        click(e().response1.data());
        advance(3000 + e().configdata->FeedbackMs);
    }

    test_memory_game mem;
};

TEST_F(memorygame_test, a_game_draws_27_studied_and_27_new_pictures_in_a_mixed_recall_order)
{
    open();
    start_game();
    // 27 studied pictures fill three study pages of nine, and the recall list holds them together
    // with as many new ones.
    const rt::list& studied = e().extralistinfo.List1;
    const rt::list& recall = e().extralistinfo.List2;
    ASSERT_EQ(studied.size(), 27);
    ASSERT_EQ(recall.size(), 54);
    // A set drops duplicates, so a size of 54 proves that no picture occurs twice. As all 27
    // studied ones are among them, the other 27 must be new.
    QSet<QString> all;
    for (const QVariant& v : recall.items())
        all.insert(v.toString());
    EXPECT_EQ(all.size(), 54);
    for (const QVariant& v : studied.items())
        EXPECT_TRUE(all.contains(v.toString()));
    // ExtraNum1 is the phase: 0, 1 and 2 are the study pages, and recall shows 4.
    EXPECT_EQ(e().extragameinfo.ExtraNum1, 0);
    EXPECT_EQ(tags(), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    // The first page starts at entry 0 of the studied list, so tile 4 shows entry 4.
    EXPECT_EQ(m().gr->itemslist[4]->getimagefilename(), QStringLiteral("faces") + studied.get(4).toString() + ".jpg");
    EXPECT_FALSE(e().panels.ButtonPanel->is_visible());
    // Built at the page's creation and again by the first study page: 2 x 54 drawn.
    EXPECT_EQ(misc::get().data_list_restore(QStringLiteral("FACEMEMORYLEVEL1STIM")).size(), 535 - 108);
}

TEST_F(memorygame_test, each_study_page_counts_down_once_a_second_then_recall_begins)
{
    open();
    start_game();
    // With 3 s a page the sequence shows the seconds left: 3 at the start, then 2, 1, and 3 again
    // as the next page opens. After 9 s in all, recall begins and the same field holds the number
    // of the recall page, hence the 1 in the last row.
    const int steps[][3] = {
        // ms advanced, phase, sequence shown
        {1000, 0, 2}, {1000, 0, 1}, {1000, 1, 3}, {3000, 2, 3}, {2000, 2, 1}, {1000, 4, 1},
    };
    for (const auto& s : steps) {
        advance(s[0]);
        EXPECT_EQ(e().extragameinfo.ExtraNum1, s[1]);
        EXPECT_EQ(e().ongoinggameinfo.CurrentSequence, s[2]);
    }
    EXPECT_TRUE(e().panels.ButtonPanel->is_visible());
    EXPECT_TRUE(m().gr->responseenabled);
    EXPECT_EQ(tags().size(), 9);
}

// One way of filling in the first recall page; name becomes the suffix of the test's name.
struct grid_page_case {
    const char* name;
    int selection;  // 0 none, 1 the studied ones, 2 every tile
};

class memorygame_scoring_test : public memorygame_test, public ::testing::WithParamInterface<grid_page_case> {};

TEST_P(memorygame_scoring_test, a_grid_page_is_scored_tile_by_tile_after_the_wait)
{
    open();
    start_game();
    study();
    // How many of the nine tiles were studied depends on the shuffle, so the expected scores are
    // worked out from the tiles on show instead of being fixed.
    int studied = 0;
    for (const QString& t : tags())
        studied += e().extralistinfo.List1.contains(t) ? 1 : 0;
    const int fresh = 9 - studied;
    if (GetParam().selection > 0)
        select(GetParam().selection == 1);
    click(e().response1.data());
    advance(2900);  // the marks are up, nothing is scored yet
    EXPECT_EQ(e().ongoinggameinfo.currentscore, 0);
    EXPECT_EQ(e().ongoinggameinfo.CurrentTrial, 0);
    // Completes the 3000 ms wait and then the feedback, after which the page is scored.
    advance(100 + e().configdata->FeedbackMs);
    const ongoinggamedata& o = e().ongoinggameinfo;
    switch (GetParam().selection) {
        case 0:  // correct rejections only; every studied one is a miss
            // Each new tile left alone earns a point; a miss costs none. With 4 studied and 5 new
            // tiles the score is 5, with 5 correct, and the whole page adds a single error however
            // many were missed.
            EXPECT_EQ(o.currentscore, fresh);
            EXPECT_EQ(o.CurrentCorrect, fresh);
            EXPECT_EQ(o.CurrentIncorrect, (studied > 0 ? 1 : 0));
            break;
        case 1:  // flawless
            // Nine tiles judged right, and one point more for the page as a whole.
            EXPECT_EQ(o.currentscore, 10);
            EXPECT_EQ(o.CurrentCorrect, 10);
            EXPECT_EQ(o.CurrentIncorrect, 0);
            break;
        default:  // hits and false alarms
            // A hit adds a point and a false alarm takes one away. With 4 studied and 5 new tiles
            // the score is 4 - 5 = -1, with 4 correct and 5 + 1 = 6 errors, the last one for the
            // page. The extra point for the page comes only if there was no new tile to select
            // wrongly.
            EXPECT_EQ(o.currentscore, studied - fresh + (fresh == 0 ? 1 : 0));
            EXPECT_EQ(o.CurrentCorrect, studied + (fresh == 0 ? 1 : 0));
            EXPECT_EQ(o.CurrentIncorrect, fresh + (fresh > 0 ? 1 : 0));
            break;
    }
    // A whole grid page counts as one trial, whatever its nine tiles added to the correct and
    // incorrect counts.
    EXPECT_EQ(o.CurrentTrial, 1);
    EXPECT_EQ(o.CurrentSequence, 2);  // the next page's number
}

INSTANTIATE_TEST_SUITE_P(selections, memorygame_scoring_test,
                         ::testing::Values(grid_page_case{"none", 0}, grid_page_case{"studied", 1},
                                           grid_page_case{"every_tile", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(memorygame_test, a_tile_tapped_twice_is_deselected)
{
    open();
    start_game();
    study();
    griditem* first = m().gr->itemslist[0];
    m().gr->griditem_click(first, first->get_tag());
    m().gr->griditem_click(m().gr->itemslist[1], m().gr->itemslist[1]->get_tag());
    m().gr->griditem_click(first, first->get_tag());
    EXPECT_FALSE(first->gethighlightedstatus());
    // List3 holds the current selection: the first tile's tag went in and out again, so only the
    // second one's remains.
    EXPECT_EQ(e().extralistinfo.List3.items(), QVariantList{m().gr->itemslist[1]->get_tag()});
}

TEST_F(memorygame_test, a_pause_in_the_scoring_wait_never_scores_the_page_twice)
{
    open();
    start_game();
    study();
    select(true);
    // Copied before the pause, to compare with what the rebuilt page holds.
    const QVariantList selected = e().extralistinfo.List3.items();
    click(e().response1.data());
    // One second into the three-second wait, so the scoring is still pending when the pause comes.
    advance(1000);
    e().activitypause(false);
    click(e().startbuttonlabel.data());  // resumed within the wait: the page is built again
    settle();
    // The selection is kept in the engine's list and not in the tiles, so it survives the new
    // tiles, and their highlighting has to agree with it.
    EXPECT_EQ(e().extralistinfo.List3.items(), selected);
    for (griditem* i : m().gr->itemslist)
        EXPECT_EQ(i->gethighlightedstatus(), selected.contains(i->get_tag()));
    // Longer than what was left of the wait: the cut scoring must not come through late.
    advance(5000);
    EXPECT_EQ(e().ongoinggameinfo.currentscore, 0);
    EXPECT_EQ(e().ongoinggameinfo.CurrentTrial, 0);
    // The page has to be submitted again, and a flawless page then gives its 10 points once.
    finish_page();
    EXPECT_EQ(e().ongoinggameinfo.currentscore, 10);
    EXPECT_EQ(e().ongoinggameinfo.CurrentTrial, 1);
}

TEST_F(memorygame_test, a_rotation_on_a_study_page_shows_it_again_and_the_countdown_goes_on)
{
    mem.seconds = 5;
    open();
    start_game();
    // Page 0 uses up its 5 s and page 1 runs for 2 s, which leaves 3.
    advance(5000 + 2000);  // page 1 with 3 s left
    ASSERT_EQ(e().extragameinfo.ExtraNum1, 1);
    // A copy, because the rotation replaces the engine that owns the list.
    const rt::list studied = e().extralistinfo.List1.copy();
    memorygamepagetype* before = mem.mg;
    resize_window(667, 375);
    // A new object shows that the page was really rebuilt, so the state checked below was carried
    // over and not simply left in place.
    ASSERT_NE(mem.mg.data(), before);
    EXPECT_EQ(e().extragameinfo.ExtraNum1, 1);
    EXPECT_EQ(e().ongoinggameinfo.CurrentSequence, 3);
    EXPECT_EQ(e().extralistinfo.List1.items(), studied.items());
    EXPECT_EQ(m().gr->numcols, 5);
    // Page 1 begins at entry 9 of the studied list, after the nine pictures of page 0.
    EXPECT_EQ(m().gr->itemslist[0]->getimagefilename(), QStringLiteral("faces") + studied.get(9).toString() + ".jpg");
    // Exactly the 3 s that were left; a countdown begun afresh at 5 would still be on page 1.
    advance(3000);
    EXPECT_EQ(e().extragameinfo.ExtraNum1, 2);
    EXPECT_EQ(e().ongoinggameinfo.CurrentSequence, 5);
}

TEST_F(memorygame_test, restart_builds_the_page_afresh_with_a_new_game_object)
{
    open();
    start_game();
    advance(1000);
    memorygamepagetype* before = mem.mg;
    e().restart_click();
    // Runs the event loop, in which the page is built again and the replaced object's deferred
    // deletion can take place.
    settle();
    ASSERT_NE(mem.mg.data(), before);
    EXPECT_EQ(e().statusdata.Location, QStringLiteral("start"));
    EXPECT_FALSE(e().statusdata.Playing);
    advance(10000);  // the old countdown is gone with its object
    EXPECT_EQ(e().extragameinfo.ExtraNum1, 0);
    start_game();
    // The full 3 s again, although one second had passed before the restart.
    EXPECT_EQ(e().ongoinggameinfo.CurrentSequence, 3);
    EXPECT_EQ(m().gr->itemslist.size(), 9);
}

TEST_F(memorygame_test, the_study_countdown_waits_behind_the_pause_overlay)
{
    open();
    start_game();
    advance(1000);
    e().activitypause(false);
    // Far longer than all three study pages together, so a countdown still running would show
    // clearly.
    advance(20000);
    EXPECT_EQ(e().extragameinfo.ExtraNum1, 0);
    EXPECT_EQ(e().ongoinggameinfo.CurrentSequence, 2);
    click(e().startbuttonlabel.data());
    // One of the 3 s was used before the pause, so 2 s more must bring the next page.
    advance(2000);
    EXPECT_EQ(e().extragameinfo.ExtraNum1, 1);
}

TEST_F(memorygame_test, single_item_recall_takes_yes_exactly_for_a_studied_picture)
{
    open(true);
    start_game();
    study();
    for (int t = 0; t < 2; ++t) {
        // Trial t shows entry t of the mixed recall list, so whether it was studied can be looked
        // up before answering.
        const QString shown = e().extralistinfo.List2.get(t).toString();
        const bool seen = e().extralistinfo.List1.contains(shown);
        ASSERT_TRUE(m().imagestimulus);
        EXPECT_FALSE(m().imagestimulus->bitmap().isNull());
        EXPECT_EQ(e().response1->text(), QStringLiteral("Yes"));
        click(seen ? e().response1.data() : e().response2.data());
        advance(e().configdata->FeedbackMs);
    }
    EXPECT_EQ(e().ongoinggameinfo.CurrentCorrect, 2);
    // One point a picture; the extra point for a flawless page belongs to the grid recall.
    EXPECT_EQ(e().ongoinggameinfo.currentscore, 2);
}

struct memory_picture_case {
    const char* name;
    bool dark, landscape;
};

class memorygame_picture_test : public memorygame_test, public ::testing::WithParamInterface<memory_picture_case> {};

TEST_P(memorygame_picture_test, study_recall_and_the_pause_overlay)
{
    const memory_picture_case& c = GetParam();
    // Set before the page opens, as is the window size below, so the page is built with both from
    // the start.
    globalvars::get().darkmode = c.dark;
    if (c.landscape)
        resize_window(667, 375);
    open();
    start_game();
    const QString name = QString::fromLatin1(c.name);
    save_png(QStringLiteral("memory_study_%1.png").arg(name));
    study();
    griditem* a = m().gr->itemslist[0];
    griditem* b = m().gr->itemslist[4];
    m().gr->griditem_click(a, a->get_tag());
    m().gr->griditem_click(b, b->get_tag());
    save_png(QStringLiteral("memory_recall_%1.png").arg(name));
    click(e().response1.data());
    // Within the 3000 ms wait, so the next picture shows the marks on the tiles.
    advance(500);
    save_png(QStringLiteral("memory_scored_%1.png").arg(name));
    advance(3000);
    e().activitypause(false);
    save_png(QStringLiteral("memory_paused_%1.png").arg(name));
    // Stops the test here if the overlay has no button, since the next line dereferences it.
    ASSERT_TRUE(e().startbuttonlabel);
    EXPECT_EQ(e().startbuttonlabel->event_name(), QStringLiteral("resume"));
}

INSTANTIATE_TEST_SUITE_P(cases, memorygame_picture_test,
                         ::testing::Values(memory_picture_case{"light", false, false},
                                           memory_picture_case{"dark", true, false},
                                           memory_picture_case{"landscape", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace qv::test
