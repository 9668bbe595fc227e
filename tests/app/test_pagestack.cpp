// The page stack and the page object: opening, closing, rebuilding after a change of size,
// resumes and their debounce, the first-time flag, trimming and the restart's generation.
#include <gtest/gtest.h>

#include "app/main2.h"
#include "app_fixture.h"
#include "platform/coro.h"
#include "platform/scheduler.h"
#include "platform_ui/page.h"

using namespace qv;
using qv::test::pagestack_test;

namespace {
// A game page found through the title map.
QStringList& rerodizured_calls()
{
    // Kept apart from the fixture's own list of calls. As a function's static it is built before
    // the page that refers to it and destroyed after it.
    static QStringList calls;
    return calls;
}
// The page is static because the function registered for it captures nothing and hands out its
// address, so the object must outlive the registration's use in the test.
test::probe_page& rerodizured_page()
{
    static test::probe_page page(QStringLiteral("rerodizured"), rerodizured_calls());
    return page;
}
}  // namespace

// Three creations are compared in order. A is a new key but the first page of the run: false. B is
// new after it: true. B opened again after its close: false.
TEST_F(pagestack_test, the_first_page_after_a_start_is_not_first_time_a_new_key_is_and_a_reopened_one_is_not)
{
    open(a(), "A");
    open(b(), "B");
    stack().goback("B");
    advance(200);
    open(b(), "B");
    const QStringList creates = calls.filter("Activity_Create");
    EXPECT_EQ(creates, QStringList({"pagea.Activity_Create(false)", "pageb.Activity_Create(true)",
                                    "pageb.Activity_Create(false)"}));
}

TEST_F(pagestack_test, a_page_is_created_at_its_first_layout_in_contract_order)
{
    // Called without the fixture's open, so that the moment between the opening and the first
    // layout can be seen: the navigation already has the page while no sub of the module has run.
    stack().startactivity(&a(), "A");
    EXPECT_TRUE(calls.isEmpty());  // the page shows at once, its module is built at its layout
    EXPECT_EQ(nav_count(), 1);
    settle();
    EXPECT_EQ(take_calls(), QStringList({"pagea.Globals", "pagea.Set_Activity", "pagea.Activity_Create(false)",
                                         "pagea.Activity_Resume"}));
    activityclass* p = stack().page("A");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getwidth(), 375);
    EXPECT_EQ(p->getheight(), 667);
    EXPECT_FALSE(p->firsttime);
    EXPECT_EQ(a().activitypanel->width(), 375);
}

// The second opening passes another module under the same key. The key decides: pageb gets no
// call, and the page object of A stays the same.
TEST_F(pagestack_test, opening_the_current_key_again_does_nothing)
{
    activityclass* first = open(a(), "A");
    take_calls();
    stack().startactivity(&b(), "A");
    settle();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(nav_count(), 1);
    EXPECT_EQ(stack().page("A"), first);
}

// The list of keys and the navigation part ways here: A, B, A leaves two keys, as the lower A
// entry is dropped, but three pages in the navigation.
TEST_F(pagestack_test, a_key_lower_in_the_stack_moves_to_the_top_with_a_new_page_object)
{
    activityclass* first = open(a(), "A");
    open(b(), "B");
    take_calls();
    activityclass* second = open(a(), "A");
    EXPECT_EQ(stack().keys(), QStringList({"B", "A"}));
    EXPECT_NE(second, first);
    EXPECT_EQ(nav_count(), 3);  // the earlier page stays where it was
    EXPECT_EQ(calls.first(), "pageb.Activity_Pause(false)");
}

TEST_F(pagestack_test, closing_a_page_pauses_it_and_resumes_the_page_below_200_ms_later)
{
    open(a(), "A");
    activityclass* top = open(b(), "B");
    advance(500);
    take_calls();
    top->finish();
    EXPECT_EQ(take_calls(), QStringList({"pageb.Activity_Pause(true)"}));
    EXPECT_EQ(stack().keys(), QStringList({"A"}));
    EXPECT_EQ(nav_count(), 1);
    // The wait is pinned from both sides: at 199 ms nothing has run, one more millisecond brings
    // the resume. The 500 ms before the close keep A's first resume out of reach of the 100 ms
    // debounce.
    advance(199);
    EXPECT_TRUE(calls.isEmpty());
    advance(1);
    EXPECT_EQ(take_calls(), QStringList({"pagea.Activity_Resume"}));
    EXPECT_EQ(stack().current(), stack().page("A"));
}

TEST_F(pagestack_test, closing_the_last_page_opens_the_main_menu_200_ms_later)
{
    // The stack stays empty for the length of the wait. The menu comes from the timer of the
    // close, not from the close itself.
    open(a(), "A")->finish();
    EXPECT_TRUE(stack().keys().isEmpty());
    EXPECT_EQ(nav_count(), 0);
    advance(200);
    EXPECT_EQ(stack().keys(), QStringList({"Main2"}));
    EXPECT_EQ(stack().page("Main2")->parentmodule, &main2::get());
    EXPECT_EQ(nav_count(), 1);
    // The menu page was created (this fixture opens no data: it says so in its place).
    EXPECT_EQ(stack().current(), stack().page("Main2"));
    save_png(QStringLiteral("plain_main_menu.png"));
}

TEST_F(pagestack_test, a_key_that_is_not_the_current_page_closes_nothing)
{
    activityclass* lower = open(a(), "A");
    activityclass* top = open(b(), "B");
    take_calls();
    lower->finish();      // a late close of a covered page
    stack().goback("X");  // a key that is not in the stack
    advance(500);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(stack().keys(), QStringList({"A", "B"}));
    EXPECT_EQ(nav_count(), 2);
    EXPECT_EQ(window().nav()->top(), top->activityview);
}

// The page object is still there for the second call, as a close does not delete it at once. If
// that call popped again, A would go too and the navigation would be empty.
TEST_F(pagestack_test, a_second_close_of_the_same_page_pops_only_once)
{
    open(a(), "A");
    activityclass* top = open(b(), "B");
    top->finish();
    top->finish();
    advance(500);
    EXPECT_EQ(stack().keys(), QStringList({"A"}));
    EXPECT_EQ(nav_count(), 1);
    EXPECT_EQ(calls.filter("pageb.Activity_Pause(true)").size(), 1);
}

TEST_F(pagestack_test, a_page_object_that_no_longer_stands_for_its_key_closes_nothing)
{
    activityclass* old = open(a(), "A");
    open(b(), "B");
    // The key alone cannot tell the two pages apart: A is the current key when the old object is
    // closed. The close has to compare the page object too, or it would take the new page off the
    // stack.
    open(c(), "A");  // "A" again, with a new page object on top
    old->finish();
    advance(500);
    EXPECT_EQ(stack().keys(), QStringList({"B", "A"}));
    EXPECT_EQ(nav_count(), 3);
}

TEST_F(pagestack_test, a_settled_change_of_size_rebuilds_the_page_and_resumes_it)
{
    open(a(), "A");
    advance(1000);
    take_calls();
    resize_window(667, 375);
    // The pause must come before Globals and Set_Activity, while the module still has its old
    // views. The rebuilt page is not first time, and its resume ends the sequence.
    EXPECT_EQ(take_calls(), QStringList({"pagea.Activity_Pause(false)", "pagea.Globals", "pagea.Set_Activity",
                                         "pagea.Activity_Create(false)", "pagea.Activity_Resume"}));
    activityclass* p = stack().page("A");
    EXPECT_EQ(p->getwidth(), 667);
    EXPECT_EQ(p->getheight(), 375);
    // The old views went; only the rebuilt panel is on the page.
    int panels = 0;
    for (rt::view* v : p->root()->child_views())
        panels += v->name() == QLatin1String("activitypanel") ? 1 : 0;
    EXPECT_EQ(panels, 1);
    save_png(QStringLiteral("page_rebuilt_landscape.png"));
}

TEST_F(pagestack_test, a_burst_of_resizes_rebuilds_once)
{
    open(a(), "A");
    advance(1000);
    take_calls();
    // Four sizes come 50 ms apart, each before the settle time of the last one is over, so the
    // wait starts anew. One creation follows, at the last width, 667.
    for (int w : {400, 500, 600, 667}) {
        window().resize(w, 375);
        settle();
        advance(50);
    }
    advance(rt::page::settle_ms);
    EXPECT_EQ(calls.filter("Activity_Create").size(), 1);
    EXPECT_EQ(stack().page("A")->getwidth(), 667);
}

TEST_F(pagestack_test, a_rebuild_soon_after_the_creation_still_resumes)
{
    activityclass* p = open(a(), "A");
    take_calls();
    advance(50);
    // Calls the resize directly, without the settle time of the window, to land inside the
    // debounce. The creation's resume was 50 ms ago, so a plain resume would be refused here; the
    // rebuild must get past that, or the new views would stay without their resume.
    p->activity_resize(667, 375);  // within 100 ms of the creation's resume
    EXPECT_EQ(calls.last(), "pagea.Activity_Resume");
    EXPECT_EQ(calls.filter("Activity_Resume").size(), 1);
}

struct debounce_case {
    qint64 after_ms;
    bool runs;
};
void PrintTo(const debounce_case& c, std::ostream* os) { *os << c.after_ms << " ms"; }
class resume_debounce_test : public pagestack_test, public ::testing::WithParamInterface<debounce_case> {};

// The limit itself is refused: 0 and 100 ms give no resume, 101 ms gives one. The time counts from
// the resume of the creation, which take_calls has already removed from the list.
TEST_P(resume_debounce_test, a_resume_runs_only_more_than_100_ms_after_the_last_accepted_one)
{
    activityclass* p = open(a(), "A");
    take_calls();
    advance(GetParam().after_ms);
    p->activity_resume();
    EXPECT_EQ(calls.filter("Activity_Resume").size(), GetParam().runs ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(pages, resume_debounce_test,
                         ::testing::Values(debounce_case{0, false}, debounce_case{100, false},
                                           debounce_case{101, true}));

TEST_F(pagestack_test, trimming_removes_stack_entries_without_pausing_or_popping)
{
    open(a(), "Main2");
    open(b(), "GamesList");
    open(c(), "HowTo2");
    take_calls();
    // The argument names the keys to keep. GamesList and HowTo2 leave the list of keys, yet their
    // pages stay in the navigation, which still counts three.
    stack().cleanupactivities({"Main2"});
    EXPECT_EQ(stack().keys(), QStringList({"Main2"}));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(nav_count(), 3);
}

TEST_F(pagestack_test, background_pauses_and_foreground_resumes_the_current_page)
{
    stack().application_background();  // nothing open yet: nothing happens
    stack().application_foreground();
    open(a(), "A");
    advance(500);
    take_calls();
    stack().application_background();
    advance(500);
    stack().application_foreground();
    EXPECT_EQ(take_calls(), QStringList({"pagea.Activity_Pause(false)", "pagea.Activity_Resume"}));
    // The name kept is that of the module, pagea, not the key A it was opened under.
    EXPECT_EQ(stack().lastactivityname, "pagea");
}

TEST_F(pagestack_test, a_game_is_opened_by_its_name_through_the_title_map)
{
    stack().fill_titlemap();
    ASSERT_EQ(stack().activitytitlemap.size(), 43);
    // The page is registered in lower case but opened as RerodiZured. The title map leads from one
    // to the other, so it must be filled first, and the stack keeps the key as the caller spelled
    // it.
    pagestack::register_page(QStringLiteral("rerodizured"), [] { return &rerodizured_page(); });
    stack().startactivitywithstringname(QStringLiteral("RerodiZured"));
    settle();
    EXPECT_EQ(stack().keys(), QStringList({"RerodiZured"}));
    EXPECT_EQ(stack().current()->parentmodule, &rerodizured_page());
    EXPECT_TRUE(rerodizured_calls().contains("rerodizured.Activity_Resume"));
}

TEST_F(pagestack_test, the_game_check_names_each_game_without_a_page_or_a_catalogue_row)
{
    QStringList catalogue = pagestack::titlemap_names();
    // The title map also has two pages that are no games. Without them 43 names become 41, and
    // these stand in for a catalogue that has no fault.
    catalogue.removeAll(QStringLiteral("SURVEYACTIVITY"));
    catalogue.removeAll(QStringLiteral("GAMESLISTFILTERED"));
    ASSERT_EQ(catalogue.size(), 41);
    EXPECT_EQ(pagestack::check_games(catalogue), QStringList());

    // In the third case the upper case key is gone and a mixed case one is there instead. That
    // must give one fault about the spelling, not a second one about a game page without a row.
    const struct {
        QStringList removed, added, faults;
    } cases[] = {
        {{}, {"NOSUCHGAME"}, {"NOSUCHGAME: a catalogue game without a page"}},
        {{"ZOZORIDOVA"}, {}, {"ZOZORIDOVA: a game page without a catalogue row"}},
        {{"MENTALFLEX1"}, {"MentalFlex1"}, {"MentalFlex1: a catalogue page key that is not upper case"}},
    };
    for (const auto& c : cases) {
        // Starts from the whole catalogue again, so a fault of one case does not show in the next.
        QStringList keys = catalogue;
        for (const QString& k : c.removed)
            keys.removeAll(k);
        keys << c.added;
        EXPECT_EQ(pagestack::check_games(keys), c.faults) << c.faults.join(',').toStdString();
    }
}

TEST_F(pagestack_test, a_name_outside_the_title_map_gives_a_page_that_closes_itself)
{
    stack().fill_titlemap();
    open(a(), "A");
    advance(500);
    take_calls();
    stack().startactivitywithstringname(QStringLiteral("NoSuchGame"));
    // The page closes itself once it is laid out. The 200 ms after it are the usual wait of a
    // close, at the end of which A resumes as if any page over it had been closed.
    settle();
    advance(200);
    EXPECT_EQ(stack().keys(), QStringList({"A"}));
    EXPECT_EQ(nav_count(), 1);
    EXPECT_EQ(take_calls(), QStringList({"pagea.Activity_Pause(false)", "pagea.Activity_Resume"}));
}

TEST_F(pagestack_test, a_failing_pause_is_logged_and_counts_as_done)
{
    test::log_capture log;
    open(a(), "A");
    // The pause of A runs when B opens over it. Its failure must not stop the opening, or a page
    // that cannot store its state could not be left.
    a().fail_pause = true;
    open(b(), "B");
    EXPECT_TRUE(log.has("ActivityClass Error: cannot store"));
    EXPECT_EQ(stack().keys(), QStringList({"A", "B"}));
}

TEST_F(pagestack_test, views_and_layouts_go_through_the_module_and_a_module_without_the_subs_is_skipped)
{
    activityclass* p = open(a(), "A");
    auto* v = new rt::view;
    v->set_name("added");
    p->addview(v, 5, 6, 70, 80);
    EXPECT_EQ(v->parent_view(), a().activitypanel.data());
    EXPECT_EQ(v->frame(), QRectF(5, 6, 70, 80));
    p->setcolor(0xFF112233);
    EXPECT_EQ(p->getcolor(), 0xFF112233u);
    EXPECT_TRUE(p->getallviewsrecursive().contains(v));
    p->removeallviews();
    EXPECT_TRUE(v->removed());

    // Lives on the test's own stack, so its page has to be closed, and the wait of that close be
    // over, before the test returns.
    rt::sub_host bare;  // a module with no contract subs at all
    stack().startactivity(&bare, "Bare");
    settle();
    activityclass* q = stack().page("Bare");
    auto* w = new rt::view;
    q->addview(w, 0, 0, 10, 10);
    // With no sub to pass it on, the view gets no parent and still belongs to the test, which
    // deletes it.
    EXPECT_EQ(w->parent_view(), nullptr);
    delete w;
    q->finish();
    advance(200);
    EXPECT_EQ(stack().keys(), QStringList({"A"}));
}

TEST_F(pagestack_test, a_restart_ends_the_waits_of_the_pages_and_of_a_close_in_progress)
{
    bool touched = false;
    a().on_create = [&] {
        // The lambda captures nothing and takes its objects as parameters: these are kept in the
        // coroutine's frame, while the lambda itself is gone once the call returns.
        rt::start([](test::probe_page& page, bool& flag) -> QCoro::Task<void> {
            co_await rt::sleep(page.page_life(), 1000);
            flag = true;
        }(a(), touched));
    };
    open(a(), "A");
    // Without this the second opening of A would start a wait of its own, and that one would
    // rightly set the flag.
    a().on_create = nullptr;
    activityclass* top = open(b(), "B");
    top->finish();  // its 200 ms wait is pending
    stack().exitapplication();
    EXPECT_EQ(nav_count(), 0);
    EXPECT_TRUE(stack().keys().isEmpty());
    open(a(), "A");  // the new run's page of the same module
    // Long enough for both waits from before the restart: the 1000 ms of the page and the 200 ms
    // of the close. The module is the same object as before, so its life must have been ended by
    // the restart, not by its destruction.
    advance(2000);
    EXPECT_FALSE(touched);
    EXPECT_EQ(stack().keys(), QStringList({"A"}));  // no main menu from the earlier close
}

TEST_F(pagestack_test, the_waits_of_a_page_end_when_it_is_rebuilt)
{
    int woke = 0;
    open(a(), "A");
    rt::start([](test::probe_page& page, int& n) -> QCoro::Task<void> {
        co_await rt::sleep(page.page_life(), 1000);
        ++n;
    }(a(), woke));
    // The wait began under the life of the first build. The rebuild ends that life, so the counter
    // stays at 0 although 2000 ms pass and the module is still on show.
    resize_window(667, 375);
    advance(2000);
    EXPECT_EQ(woke, 0);
}

TEST_F(pagestack_test, the_waits_of_a_page_end_when_the_person_closes_it_not_when_a_page_opens_over_it)
{
    open(a(), "A");
    activityclass* top = open(b(), "B");
    // A page opened over it pauses it; its waits go on.
    const rt::life_guard before(b().page_life());
    open(c(), "C");
    EXPECT_TRUE(before.alive());
    stack().page("C")->finish();
    advance(500);
    // Closed: its waits end at once, before its page object goes, whatever its own pause does.
    b().own_pause = true;
    // A second guard, taken once C is closed and B is on top again. The pointer beside it turns
    // null when the page object is deleted, so the two together show the order: waits ended,
    // object still there.
    const rt::life_guard open_page(b().page_life());
    const QPointer<activityclass> closed(top);
    top->finish();
    EXPECT_FALSE(closed.isNull());
    EXPECT_FALSE(open_page.alive());
}
