// The dots view (grid fitting, dot placement, hit tests, drags, the path animation) and Path
// Memory played through it: lengths, scores, the end of a game, and pauses in every phase.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "games/memory/dotsview.h"
#include "games/memory/pathmemory.h"
#include "platform/values.h"
#include "platform_ui/sound_player.h"
#include "recall_fixture.h"

namespace qv::test {

namespace {

// Plays Path Memory with real mouse events. The accessors ask pathmemory::get() on each call, so
// they follow the module when a test leaves the game and opens it again. The helpers go in order:
// open_and_start, animate until the response phase, then drag or retrace, as a drag during the
// animation counts for nothing.
class pathmemory_test : public recall_test {
protected:
    static pathmemory& m() { return pathmemory::get(); }
    static stepgame& g() { return *pathmemory::get().game; }
    static dotsview& v() { return *pathmemory::get().dots1; }
    // A drag with the mouse from dot `from` to dot `to` (path positions, 1-based).
    void drag(int from, int to)
    {
        // Positions count from 1 and the list from 0. The two dots are copied, because a drag that
        // ends the path makes the game replace the list.
        const dotsview::pointtype a = v().pointlist.at(from - 1), b = v().pointlist.at(to - 1);
        drag_points(QPoint(a.x, a.y), QPoint(b.x, b.y));
    }
    void drag_points(QPoint a, QPoint b)
    {
        // The press and the moves can set off game code that deletes the view. The QPointer then
        // turns null and the release is left out, where a plain pointer would dangle.
        QPointer<dotsview> view = m().dots1;
        QTest::mousePress(view.data(), Qt::LeftButton, {}, a);
        QTest::mouseMove(view.data(), (a + b) / 2);
        QTest::mouseMove(view.data(), b);
        if (view)
            QTest::mouseRelease(view.data(), Qt::LeftButton, {}, b);
        settle();
    }
    // From a path's start to its response phase: (n - 1) segments, then the wait.
    void animate(int n) { advance((n - 1) * 520 + 650 + 100); }
    // Makes upto - 1 connections: retrace(3) drags 1 to 2 and 2 to 3, and retrace(1) does nothing.
    // With the full length of the path it completes it, and the game moves on to the next one.
    void retrace(int upto)
    {
        for (int k = 1; k < upto; ++k)
            drag(k, k + 1);
    }
    void open_and_start()
    {
        open(QStringLiteral("PATHMEMORY"));
        start(g());
    }
    // After the resume the game waits behind its start button, so the click is needed before play
    // goes on.
    void pause_and_resume(int ms)
    {
        m().activity_pause(false);
        advance(ms);
        m().activity_resume();
        advance(50);
        click(g().startbuttonlabel.data());
        settle();
    }
};

}  // namespace

TEST_F(pathmemory_test, the_grid_fits_its_host)
{
    struct fit_case {
        int w, h, dots;
        int side, radius, pitch;
        double left;
    };
    // The rows follow from one another. For 375 by 500 and 3 dots the side is 375 - 2 * 3 = 369,
    // the radius 369 / 6 rounded down to 61, the pitch 2 * 61 + 2 = 124, and the left margin half
    // of 375 - 3 * 124, so 1.5. In the tiny windows the radius is held at 1, and the grid of 6 * 4
    // = 24 pixels is wider than its host, which makes the margin negative.
    const fit_case cases[] = {{375, 500, 3, 369, 61, 124, 1.5},
                              {375, 500, 6, 363, 30, 62, 1.5},
                              {700, 400, 6, 388, 32, 66, 152},
                              {20, 20, 6, 8, 1, 4, -2},    // a tiny window: dots stay one pixel
                              {0, 0, 6, -12, 1, 4, -12}};  // even an empty one
    for (const fit_case& c : cases) {
        // The grid stops growing at six a side. The rows here have 3 or 6 dots, so n equals the
        // dot count.
        const int n = c.dots < 6 ? c.dots : 6;
        const dotsview::geometry gm = dotsview::fit(c.w, c.h, 0, n, n);
        EXPECT_EQ(gm.side, c.side) << c.w << "x" << c.h;
        EXPECT_EQ(gm.radius, c.radius) << c.w << "x" << c.h;
        EXPECT_EQ(gm.pitch, c.pitch) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(gm.left, c.left) << c.w << "x" << c.h;
    }
    const dotsview::geometry gm = dotsview::fit(375, 500, 0, 3, 3);
    EXPECT_EQ(gm.centre({0, 0}), QPoint(63, 62));
    // Column 2 and row 1 lie two pitches right of and one below the first centre: 63 + 2 * 124 =
    // 311 and 62 + 124 = 186.
    EXPECT_EQ(gm.centre({2, 1}), QPoint(311, 186));
    // A segment shorter than a step, or a step below one pixel, still takes one tick.
    EXPECT_EQ(dotsview::segment_ticks(3, 10, 500), std::make_pair(1, 500));
    // Zeros must give one tick too, not a division by zero.
    EXPECT_EQ(dotsview::segment_ticks(0, 0, 500), std::make_pair(1, 500));
    // The 500 ms are shared among the ten ticks, 50 for each.
    EXPECT_EQ(dotsview::segment_ticks(100, 10, 500), std::make_pair(10, 50));
}

// Works on a view of its own on a bare page, with no game connected, so the grid, the hit tests
// and the signals are seen without the game reacting to them.
TEST_F(pathmemory_test, the_view_sizes_its_grid_places_dots_and_hit_tests_them)
{
    rt::page* page = push_page();
    auto* view = new dotsview;
    page->root()->add_view(view, 0, 0, 375, 500);
    settle();
    view->initialize(0xFFA62805, 0xFFA62805, 0xFFA62805, 0);
    // Each pair is a number of dots and the side of the grid expected for it: as many columns as
    // dots, up to the limit of 6 passed to setup_grid.
    const int sides[][2] = {{2, 2}, {5, 5}, {6, 6}, {9, 6}, {16, 6}};
    for (const auto& s : sides) {
        // The grid has to be set before the dots, which are placed in its cells.
        view->setup_grid(6, 6, s[0]);
        EXPECT_EQ(view->cols, s[1]);
        EXPECT_EQ(view->rows, s[1]);
        view->setup_dots(s[0]);
        EXPECT_EQ(view->pointlist.size(), s[0]);
        // Columns and rows stay below 10, so col * 10 + row gives every cell its own number. Two
        // dots sharing a cell would leave the set smaller than the list.
        QSet<int> cells;
        for (const dotsview::pointtype& p : view->pointlist)
            cells.insert(p.cellLocation.col * 10 + p.cellLocation.row);
        EXPECT_EQ(cells.size(), s[0]);  // distinct cells
    }
    view->setup_grid(6, 6, 3);
    view->setup_dots(3);
    const dotsview::pointtype d = view->pointlist.at(1);
    // The last point is a corner of the square around the dot and lies outside its circle. It must
    // hit too: the touch area is the square, its borders included. The pitch of 2r + 2 keeps the
    // squares of neighbouring cells from touching.
    const QPoint edges[] = {
        {d.x - d.r, d.y}, {d.x + d.r, d.y}, {d.x, d.y - d.r}, {d.x, d.y + d.r}, {d.x + d.r, d.y + d.r}};
    for (const QPoint& e : edges)
        EXPECT_EQ(view->point_in_list(e.x(), e.y()).index, 2);
    // A miss comes back as a point with an x of -1. The search for an empty spot further down
    // tells it by its index of 0.
    EXPECT_EQ(view->point_in_list(-5, -5).x, -1);

    // Drags: only one that starts on a dot and ends on another is reported, unjudged.
    QSignalSpy spy(view, &dotsview::dotsconnected);
    // In a game the module opens the response phase. Here the test shows the dots and enables the
    // drags itself.
    view->show_all_dots();
    view->userresponseenabled = true;
    const dotsview::pointtype a = view->pointlist.at(0), c = view->pointlist.at(2);
    auto drag = [&](QPoint from, QPoint to) {
        view->touch(rt::view::touch_down, from.x(), from.y());
        view->touch(rt::view::touch_move, to.x(), to.y());
        view->touch(rt::view::touch_up, to.x(), to.y());
    };
    // From the third dot to the first is no step of the path, yet it is reported as 3 and 1, in
    // the direction of the drag.
    drag({c.x, c.y}, {a.x, a.y});
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 1);
    drag({a.x, a.y}, {a.x + 1, a.y});  // released on its own dot
    // Looks for a point outside every dot in steps of 10 pixels. Three dots fill three of the nine
    // cells, so there is one to find, and both loop conditions stop the search at the first.
    QPoint empty(-1, -1);
    for (int x = 0; x < 375 && empty.x() < 0; x += 10)
        for (int y = 0; y < 370 && empty.x() < 0; y += 10)
            if (view->point_in_list(x, y).index == 0)
                empty = QPoint(x, y);
    drag({a.x, a.y}, empty);  // released on empty space
    drag(empty, {a.x, a.y});  // started on empty space
    EXPECT_EQ(spy.size(), 1);
    view->userresponseenabled = false;
    drag({c.x, c.y}, {a.x, a.y});  // not accepting drags
    EXPECT_EQ(spy.size(), 1);

    // Initialising again empties the view.
    view->currentdotnum = 2;
    view->initialize(0xFFA62805, 0xFFA62805, 0xFFA62805, 0);
    EXPECT_TRUE(view->pointlist.isEmpty());
    EXPECT_EQ(view->currentdotnum, 0);
    EXPECT_FALSE(view->animating);
}

TEST_F(pathmemory_test, a_resumed_animation_starts_at_its_segment_or_redraws_the_last)
{
    rt::page* page = push_page();
    auto* view = new dotsview;
    page->root()->add_view(view, 0, 0, 375, 500);
    settle();
    // Each row holds the number of dots, the segment to resume at and the segment expected. Five
    // dots have four segments, numbered 0 to 3, so 4 and 9 both fall back to 3, the last one. Two
    // dots have just segment 0.
    const int cases[][3] = {{5, 0, 0}, {5, 2, 2}, {5, 4, 3}, {5, 9, 3}, {2, 5, 0}};
    for (const auto& c : cases) {
        view->initialize(0xFFA62805, 0xFFA62805, 0xFFA62805, 0);
        view->setup_grid(6, 6, c[0]);
        view->setup_dots(c[0]);
        view->resume_draw_lines_between_dots_animated(10, 500, 650, true, c[1]);
        EXPECT_EQ(view->currentdotnum, c[2]) << c[0] << " " << c[1];
        EXPECT_TRUE(view->animating);
        QSignalSpy done(view, &dotsview::anilinesdrawn);
        // Waits for the segments still to be drawn at 520 ms each, then past the closing wait of
        // 650. Five dots resumed at 2 need (5 - 1 - 2) * 520 + 700 = 1740 ms. The signal must come
        // exactly once.
        advance((c[0] - 1 - c[2]) * 520 + 700);
        EXPECT_EQ(done.size(), 1);
        EXPECT_FALSE(view->animating);
    }
}

// Follows the length and the score over three paths: 3 and 4 dots completed, 5 broken off.
TEST_F(pathmemory_test, right_connections_score_and_lengthen_a_wrong_one_ends_the_path)
{
    open_and_start();
    EXPECT_EQ(v().pointlist.size(), 3);
    EXPECT_EQ(v().cols, 3);
    EXPECT_EQ(g().ongoinggameinfo.CurrentSequence, 3);
    drag(1, 2);  // during the animation: nothing
    EXPECT_EQ(m().gameinfo.totalscore, 0);
    animate(3);
    EXPECT_EQ(m().statusinfo.location, QStringLiteral("response"));
    retrace(3);
    EXPECT_EQ(m().gameinfo.totalscore, 2);  // a 3-dot path scores 2
    EXPECT_EQ(v().pointlist.size(), 4);
    EXPECT_EQ(v().cols, 4);
    animate(4);
    retrace(4);
    EXPECT_EQ(v().pointlist.size(), 5);
    animate(5);
    drag(1, 2);
    drag(2, 3);
    drag(2, 4);  // skips dot 3: wrong, the path ends
    // Each right connection is one point, and a broken path keeps those made before the error: 2
    // and 3 from the completed paths, 2 from this one. The next path is one dot shorter than the
    // five that failed.
    EXPECT_EQ(m().gameinfo.totalscore, 2 + 3 + 2);
    EXPECT_EQ(m().gameinfo.totalerrors, 1);
    EXPECT_EQ(v().pointlist.size(), 4);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 7);
}

TEST_F(pathmemory_test, wrong_drags_of_every_kind_end_the_path_and_the_length_stays_at_least_two)
{
    struct wrong_case {
        int right_first;  // right connections before the wrong drag
        int from, to;
    };
    // The wrong drags, played on a four-dot path: starting at dot 2 instead of 1, repeating a
    // connection already made, going backwards, and leaving from a dot already passed while
    // skipping one.
    const wrong_case cases[] = {{0, 2, 3}, {2, 1, 2}, {2, 3, 2}, {2, 2, 4}};
    for (const wrong_case& c : cases) {
        open_and_start();
        animate(3);
        retrace(3);  // 4 dots next
        animate(4);
        // Right connections touch one dot more than their number, hence the + 1. With none wanted,
        // retrace(1) makes no drag.
        retrace(c.right_first + 1);
        drag(c.from, c.to);
        EXPECT_EQ(m().gameinfo.totalscore, 2 + c.right_first) << c.from << "-" << c.to;
        EXPECT_EQ(v().pointlist.size(), 3) << c.from << "-" << c.to;
        leave(m());
    }
    EXPECT_EQ(pathmemory::next_length(3, false), 2);
    // Two dots are the shortest path that still has a connection to make, so a failure there
    // leaves the length alone.
    EXPECT_EQ(pathmemory::next_length(2, false), 2);
    EXPECT_EQ(pathmemory::next_length(5, true), 6);
}

TEST_F(pathmemory_test, a_game_has_fourteen_paths_and_results_without_accuracy)
{
    open_and_start();
    // Twenty rounds are more than the fourteen paths, so a game that runs too long shows up in the
    // error count instead of being cut off at the right number.
    for (int i = 0; i < 20 && !results_opened(); ++i) {
        animate(int(v().pointlist.size()));
        // Dots 1 and 2 exist in a path of any length, so this backward drag is wrong every time.
        // The length drops from 3 to 2 and stays there, and no point is scored.
        drag(2, 1);
    }
    advance(1000);
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(m().gameinfo.totalerrors, 14);
    EXPECT_EQ(saved_score(QStringLiteral("DOTS")).toInt(), 0);
    EXPECT_TRUE(g().configdata->Results_Suppress_Accuracy);
}

TEST_F(pathmemory_test, the_state_round_trips_through_the_temporary_store)
{
    open_and_start();
    animate(3);
    // One connection leaves the game in the middle of a path, so the stored state differs from
    // that of a fresh one.
    drag(1, 2);
    m().data_persist();
    const QList<dotsview::pointtype> path = v().pointlist;
    const pathmemory::statusdata_dots status = m().statusinfo;
    const int score = m().gameinfo.totalscore;
    // The live state is wiped so that what is compared below can come only from the store. The
    // path was copied beforehand for the same reason.
    m().statusinfo = {};
    m().gameinfo = {};
    v().pointlist.clear();
    v().currentdotnum = 0;
    EXPECT_TRUE(m().data_restore());
    // data_restore comes first, and restore_dots then puts the path back into the view.
    m().restore_dots();
    EXPECT_EQ(m().statusinfo.currentdot, status.currentdot);
    EXPECT_EQ(m().statusinfo.currenttotalsdots, status.currenttotalsdots);
    EXPECT_EQ(m().statusinfo.currenttrial, status.currenttrial);
    EXPECT_EQ(m().statusinfo.location, status.location);
    EXPECT_EQ(m().gameinfo.totalscore, score);
    EXPECT_EQ(v().currentdotnum, 1);
    ASSERT_EQ(v().pointlist.size(), path.size());
    for (int i = 0; i < path.size(); ++i) {
        EXPECT_EQ(v().pointlist[i].index, path[i].index);
        EXPECT_EQ(v().pointlist[i].x, path[i].x);
        EXPECT_EQ(v().pointlist[i].y, path[i].y);
        EXPECT_EQ(v().pointlist[i].showing, path[i].showing);
        EXPECT_EQ(v().pointlist[i].cellLocation.col, path[i].cellLocation.col);
        EXPECT_EQ(v().pointlist[i].cellLocation.row, path[i].cellLocation.row);
    }
}

TEST_F(pathmemory_test, a_pause_in_the_animation_continues_with_the_next_segment)
{
    open_and_start();
    animate(3);
    retrace(3);
    animate(4);
    retrace(4);  // 5 dots now
    // Two of the four segments are drawn and the third has been running for 100 ms. After the
    // pause that third segment is drawn from its start, so currentdotnum is still 2.
    advance(2 * 520 + 100);
    EXPECT_EQ(v().currentdotnum, 2);
    const QList<dotsview::pointtype> path = v().pointlist;
    pause_and_resume(500);
    EXPECT_TRUE(v().animating);
    EXPECT_EQ(v().currentdotnum, 2);
    ASSERT_EQ(v().pointlist.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(v().pointlist[i].cellLocation.col * 10 + v().pointlist[i].cellLocation.row,
                  path[i].cellLocation.col * 10 + path[i].cellLocation.row);
    // Two segments are left, 1040 ms, and 750 more go past the closing wait of 650.
    advance(2 * 520 + 750);
    EXPECT_EQ(m().statusinfo.location, QStringLiteral("response"));
    retrace(5);
    EXPECT_EQ(m().gameinfo.totalscore, 2 + 3 + 4);
}

TEST_F(pathmemory_test, a_pause_or_a_rotation_in_the_response_keeps_the_connections)
{
    resize_window(375, 667);
    open_and_start();
    animate(3);
    retrace(3);
    animate(4);
    drag(1, 2);
    pause_and_resume(500);
    EXPECT_TRUE(v().userresponseenabled);
    EXPECT_EQ(v().currentdotnum, 1);
    const int col = v().pointlist[2].cellLocation.col, row = v().pointlist[2].cellLocation.row;
    // Turning the window changes the pixel positions and the radius, while each dot keeps its
    // cell. The drags that follow read the new positions from the list.
    resize_window(667, 375);
    advance(100);
    EXPECT_EQ(v().currentdotnum, 1);
    EXPECT_EQ(v().pointlist[2].cellLocation.col, col);
    EXPECT_EQ(v().pointlist[2].cellLocation.row, row);
    EXPECT_EQ(v().pointlist[2].r, v().dotradius);
    drag(2, 3);
    drag(3, 4);
    EXPECT_EQ(m().gameinfo.totalscore, 2 + 3);
    EXPECT_EQ(v().pointlist.size(), 5);
}

TEST_F(pathmemory_test, the_game_looks_finished_light_dark_across_and_right_to_left)
{
    struct look {
        const char* png;
        bool dark;
        int w, h;
        int langno;
        bool dragging;
    };
    const look looks[] = {{"pathmemory_animation_light.png", false, 375, 667, 1, false},
                          {"pathmemory_drag_dark.png", true, 375, 667, 1, true},
                          {"pathmemory_across.png", false, 667, 375, 1, true},
                          {"pathmemory_rtl.png", false, 375, 667, 6, false}};
    for (const look& l : looks) {
        // Colours, size and language are set before the page opens, so it is built with them.
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        open_and_start();
        animate(3);
        retrace(3);
        // A dragging look is taken with the button held down between two dots, and the release
        // comes after the picture is saved. The others are taken 800 ms into the four-dot
        // animation, during its second segment.
        if (l.dragging) {
            animate(4);
            drag(1, 2);
            const dotsview::pointtype a = v().pointlist.at(1);
            QTest::mousePress(m().dots1.data(), Qt::LeftButton, {}, QPoint(a.x, a.y));
            QTest::mouseMove(m().dots1.data(), QPoint(a.x + 40, a.y + 70));
            settle();
        } else {
            advance(800);
        }
        save_png(QString::fromLatin1(l.png));
        if (l.dragging)
            QTest::mouseRelease(m().dots1.data(), Qt::LeftButton, {}, QPoint(5, 5));
        leave(m());
    }
    use_language(1, false);
}

TEST_F(pathmemory_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    // Span 7: paths up to 7 dots are retraced; a longer one breaks after half its connections.
    open_and_start();
    // The lengths run 3, 4, 5, 6, 7 and then alternate between 8, which fails, and 7. In fourteen
    // paths that is 14 points up to length 6, five sevens at 6 points and five eights at 3, or 14
    // + 30 + 15 = 59.
    for (int i = 0; i < 20 && !results_opened(); ++i) {
        const int n = int(v().pointlist.size());
        animate(n);
        if (n <= 7) {
            retrace(n);
        } else {
            retrace(n / 2);
            // With 8 dots retrace(4) has reached dot 4, so a drag from 5 to 7 starts at the wrong
            // dot and ends the path after 3 right connections.
            drag(n / 2 + 1, n / 2 + 3);
        }
    }
    advance(1000);
    expect_ordinary_standard_score(QStringLiteral("DOTS"));
}

}  // namespace qv::test

namespace qv::test {

TEST_F(pathmemory_test, the_sounds_follow_the_players_setting)
{
    for (const bool on : {true, false}) {
        QStringList played;
        rt::sound_player::set_play_observer([&played](const QString& path) { played << QFileInfo(path).baseName(); });
        // The setting is stored under the player's id and written before the page opens, once on
        // and once off.
        appstate::get().globalkvs.put(appstate::get().db.uniqueid + QStringLiteral("soundon"), on ? 1 : 0);
        open_and_start();
        animate(3);  // two segments, a ding after each
        drag(1, 2);
        drag(2, 3);  // the path completes
        animate(4);
        drag(2, 1);  // wrong
        // The observer holds a reference to the local list, so it is removed before the list goes
        // out of scope.
        rt::sound_player::set_play_observer(nullptr);
        played.removeAll(QStringLiteral("start"));  // the engine's own
        // In order: two dings for the three-dot animation, one for the first connection, powerup
        // in place of a ding for the connection that completes the path, three dings for the
        // four-dot animation and a buzz for the wrong drag. With the sounds off nothing may be
        // played.
        const QStringList expected =
            on ? QStringList{QStringLiteral("ding"),    QStringLiteral("ding"), QStringLiteral("ding"),
                             QStringLiteral("powerup"), QStringLiteral("ding"), QStringLiteral("ding"),
                             QStringLiteral("ding"),    QStringLiteral("buzz")}
               : QStringList{};
        // Joined into one string, a failure shows both whole sequences.
        EXPECT_EQ(played.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString()) << on;
        leave(m());
    }
}

}  // namespace qv::test
