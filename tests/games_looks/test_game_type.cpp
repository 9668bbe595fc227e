// Type a person can read in the games: every caption stays inside the shape it is drawn on, with
// room; the words of one page are drawn at one size; the turning target of Stop and Go is not cut
// by its frame. Geometry from QFontMetrics, PNGs for looking at.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QMap>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "games/attention/stopandgo1.h"
#include "games/flexibility/changingfocus2.h"
#include "games/memory/wordmemory.h"
#include "games/reasoning/mathoperations.h"
#include "looks_fixture.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "support/rounded_shape.h"

namespace qv::test {

namespace {

// Opens game pages under several window sizes, languages and colour modes and judges the drawn
// captions by geometry. text_rect and shape_of turn a label into two rectangles in that label's
// own points; expect_inside compares them, and the page and grid helpers build on it. The tests
// work on shared singletons (the global switches, the page stack, the game modules), so a test
// opens a page, starts its game, measures, then leaves before the next one, and TearDown puts the
// switches back. The constant is the clearance, in points, asked between a text corner and the
// outline.
constexpr double margin = 2;

// The box of a centred single line as the label draws it, in the label's points; an icon (a glyph of
// the private use area) by its ink, as its line box is the whole em whatever the glyph.
QRectF text_rect(const rt::label* l)
{
    // Built at drawn_text_size(), the same value the one-size checks compare, so box and size
    // always speak of the same text.
    const QFontMetricsF fm(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic()));
    const QString t = l->text();
    // all_of is true for an empty range, hence the isEmpty test first; a single ordinary character
    // is enough to make the caption count as text.
    const bool icon = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) {
        return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF;
    });
    const double advance = fm.horizontalAdvance(t);
    // Text wider than its label gives a negative origin: an advance of 120 in a width of 100
    // starts at -10, so its corners fall outside the shape and the check fails instead of hiding
    // the overflow.
    const QPointF origin((l->width() - advance) / 2, (l->height() - fm.height()) / 2);
    // tightBoundingRect is measured from the baseline, so the ink is moved down by the ascent to
    // start from the top of the line box.
    if (icon)
        return fm.tightBoundingRect(t).translated(origin + QPointF(0, fm.ascent()));
    return QRectF(origin, QSizeF(advance, fm.height()));
}

// The rounded shape a caption is drawn on (its own background, or the face of its depth button);
// radius < 0 when it has none.
struct shape {
    QRectF box;
    // The default doubles as the "no shape" mark: expect_inside refuses a negative radius, and the
    // page scan passes over zero as well.
    double radius = -1;
};
shape shape_of(const rt::label* l)
{
    // The xlbl() comparison keeps any other label parented to the button out of this branch; it is
    // judged by its own background below. A fully transparent face counts as no shape, and the
    // label's own box is then not looked at.
    if (auto* b = qobject_cast<const rt::depth_button*>(l->parentWidget()); b && b->xlbl() == l)
        return qAlpha(b->primary_color()) ? shape{QRectF(0, 0, l->width(), l->height()), b->radius()} : shape{};
    const bool box = rt::shows_box(l->color(), l->border_width(), l->border_color());
    // A visible box with square corners is reported as no shape too, so only rounded ones are
    // measured.
    return box && l->corner_radius() > 0 ? shape{QRectF(0, 0, l->width(), l->height()), l->corner_radius()} : shape{};
}

class game_type_test : public looks_test {
protected:
    // Runs even when an ASSERT ends a test halfway through a look, so dark mode or another
    // language does not leak into the next test. The base class cleans up last.
    void TearDown() override
    {
        globalvars::get().darkmode = false;
        globalvars::get().beta = false;
        use_language(1, false);
        looks_test::TearDown();
    }
    // The game's page opened and its play started, ms into it (nullptr when no game shows).
    stepgame* play(const QString& page, qint64 ms)
    {
        // Set before the page opens and left on afterwards; TearDown clears it.
        globalvars::get().beta = true;
        open(page);
        stepgame* g = shown_engine();
        // Without a game nothing is started and no time passes; callers assert on the returned
        // pointer before using it.
        if (g) {
            start(*g);
            advance(ms);
        }
        return g;
    }
    // A centred caption lies inside its shape, margin points from the outline.
    static void expect_inside(const rt::label* l, const std::string& what)
    {
        const shape s = shape_of(l);
        // An ASSERT leaves only this helper, not the calling test: a caption without a shape is
        // recorded as a failure and the caller goes on to its next label.
        ASSERT_GE(s.radius, 0) << what;
        const QRectF t = text_rect(l);
        // A rounded rectangle is convex, so four corners inside it mean the whole text box is
        // inside.
        for (const QPointF p : {t.topLeft(), t.topRight(), t.bottomLeft(), t.bottomRight()})
            EXPECT_TRUE(inside_shape(s.box, s.radius, p, margin))
                << what << ": \"" << l->text().toStdString() << "\" (" << l->name().toStdString() << ") at "
                << l->drawn_text_size() << " spans " << t.width() << " x " << t.height() << " in " << s.box.width()
                << " x " << s.box.height() << " (radius " << s.radius << ")";
    }
    // Every visible, centred single-line caption of the page that sits on a rounded shape.
    static int expect_captions_inside(const QString& page, const char* when)
    {
        int seen = 0;
        for (rt::view* v : pagestack::get().current()->root()->views_below()) {
            auto* l = qobject_cast<rt::label*>(v);
            // text_rect assumes one centred line of plain text, so anything else would be measured
            // wrongly and is passed over. The null test must stay first, as the later terms use l.
            if (!l || !l->isVisible() || l->text().trimmed().isEmpty() || l->lines() != 1 || l->is_html() ||
                !(l->alignment() & Qt::AlignHCenter) || shape_of(l).radius <= 0)
                continue;
            // The count lets the caller notice a scan that found nothing to measure, which would
            // otherwise pass silently.
            ++seen;
            expect_inside(l, page.toStdString() + " (" + when + ")");
        }
        return seen;
    }
    static QList<rt::label*> tile_labels(const gridresponse& gr)
    {
        QList<rt::label*> out;
        // Tiles without a label are left out, so the result can be shorter than itemslist.
        for (griditem* item : gr.itemslist)
            if (item->itemlabel)
                out << item->itemlabel;
        return out;
    }
    // The words of a grid are drawn at one size, each inside its tile.
    static void expect_one_size_inside(const gridresponse& gr, const std::string& what)
    {
        const QList<rt::label*> labels = tile_labels(gr);
        // Guards first() on the next line, which must not be called on an empty list.
        ASSERT_FALSE(labels.isEmpty()) << what;
        const double size = labels.first()->drawn_text_size();
        // A floor is needed beside the equality check, since shrinking all the words together to
        // an unreadable size would also make them equal.
        EXPECT_GE(size, 8) << what;
        for (rt::label* l : labels) {
            EXPECT_EQ(l->drawn_text_size(), size) << what << ": \"" << l->text().toStdString() << "\"";
            expect_inside(l, what);
        }
    }
};

// One way to show the pages: window size in points, colour mode and language number. The name goes
// into failure messages and PNG file names, so it has to be unique in the table.
struct type_look {
    const char* name;
    bool dark;
    int w, h;
    int langno;
};
// The order matters: the test of every game's answers picks entries 0, 2 and 4 by index. Language
// 6 is the one the tests pass to use_language with a true second argument.
const type_look type_looks[] = {{"light", false, 375, 667, 1},    {"dark", true, 375, 667, 1},
                                {"rtl", false, 375, 667, 6},      {"es", false, 375, 667, 2},
                                {"ja", true, 375, 667, 8},        {"small", false, 360, 640, 1},
                                {"landscape", false, 667, 375, 1}};

}  // namespace

TEST_F(game_type_test, every_caption_on_a_rounded_shape_keeps_inside_it)
{
    // group_concat folds the rows into one value, so a single-result query can return the whole
    // list, and split takes it apart again. This relies on page names holding no comma.
    const QStringList pages = appstate::get()
                                  .db.sqlnorms
                                  .exec_query_single_result(QStringLiteral(
                                      "SELECT group_concat(acttxt) FROM gameseq WHERE AndroidOnly = 0 ORDER BY gameid"))
                                  .toString()
                                  .split(QLatin1Char(','));
    int seen = 0;
    for (const QString& page : pages) {
        open(page);
        stepgame* g = shown_engine();
        if (!g) {
            leave();
            continue;
        }
        seen += expect_captions_inside(page, "start");
        start(*g);
        advance(1500);
        // The play may have moved on to another page after 1500 ms; the second scan counts only
        // while the same engine is still shown.
        if (shown_engine() == g)
            seen += expect_captions_inside(page, "playing");
        leave();
    }
    // A lower bound over both scans of all pages, so a filter that starts skipping captions makes
    // the test fail rather than pass on nothing.
    EXPECT_GE(seen, 60);
}

TEST_F(game_type_test, word_memory_draws_the_words_of_a_page_at_one_size_inside_their_tiles)
{
    for (const type_look& l : type_looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        const std::string look = l.name;
        globalvars::get().beta = true;

        open(QStringLiteral("WORDMEMORY"));
        wordmemory& m1 = wordmemory::get();
        start(*m1.game);
        expect_one_size_inside(*m1.gr, "level 1 study, " + look);
        save_png(QStringLiteral("type_wordmemory_study_%1.png").arg(QLatin1String(l.name)));
        leave();

        open(QStringLiteral("WORDMEMORY2"));
        wordmemory2& m2 = wordmemory2::get();
        start(*m2.game);
        expect_one_size_inside(*m2.gr, "level 2 study, " + look);
        save_png(QStringLiteral("type_wordmemory2_study_%1.png").arg(QLatin1String(l.name)));
        // 15100 ms in, the study is over and the grid must hold 12 tiles; the ASSERT also makes
        // at(1) valid.
        advance(3 * 5000 + 100);
        ASSERT_EQ(m2.gr->itemslist.size(), 12) << look;
        // The handler is called directly, without a mouse click, so the sizes are measured again
        // once a tile has been chosen.
        m2.grid_response_click(m2.gr->itemslist.at(1), QStringLiteral("1"));
        expect_one_size_inside(*m2.gr, "level 2 test, " + look);
        save_png(QStringLiteral("type_wordmemory2_test_%1.png").arg(QLatin1String(l.name)));
        leave();
    }
}

TEST_F(game_type_test, answer_captions_keep_inside_their_buttons_at_one_size)
{
    for (const type_look& l : type_looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        for (const char* p : {"ABSTRACTION2", "SIMILARITIESSCRAMBLE", "WORDMEMORY"}) {
            const QString page = QString::fromLatin1(p);
            const std::string what = std::string(p) + ", " + l.name;
            // The word game gets 15200 ms because its answer buttons follow the study time; the
            // other two are given 1500 ms.
            stepgame* g = play(page, page == QLatin1String("WORDMEMORY") ? 3 * 5000 + 200 : 1500);
            ASSERT_NE(g, nullptr) << what;
            ASSERT_TRUE(g->response1 && g->response1->isVisible()) << what;
            for (rt::label* b : {g->response1.data(), g->response2.data()})
                expect_inside(b, what);
            EXPECT_EQ(g->response1->drawn_text_size(), g->response2->drawn_text_size()) << what;
            save_png(QStringLiteral("type_%1_%2.png").arg(page.toLower(), QLatin1String(l.name)));
            leave();
        }
    }
}

// The answers of one question are drawn at one size, inside their buttons: a long word ("People"
// beside "Cards", "Dice" and "Cars") is not set apart by a smaller size.
TEST_F(game_type_test, four_word_answers_are_drawn_at_one_size_inside_their_buttons)
{
    for (const type_look& l : type_looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        for (const char* p : {"MENTALCAT2", "VERBALCONCEPTS"}) {
            const QString page = QString::fromLatin1(p);
            const std::string what = std::string(p) + ", " + l.name;
            stepgame* g = play(page, 1500);
            ASSERT_NE(g, nullptr) << what;
            const rt::label* first = g->response1;
            std::cout << "[ measured ] " << what << ":";
            // Printed before the assertions, so the measured sizes are in the log even when one of
            // them ends the test. That is why this loop has its own null test.
            for (rt::label* b : {g->response1.data(), g->response2.data(), g->response3.data(), g->response4.data()})
                if (b)
                    std::cout << " \"" << b->text().toStdString() << "\" at " << b->drawn_text_size() << " (capital "
                              << std::lround(QFontMetricsF(rt::fonts::make(b->font_family(), b->drawn_text_size(),
                                                                           b->bold(), b->italic()))
                                                 .capHeight())
                              << " px)";
            std::cout << "\n";
            for (rt::label* b : {g->response1.data(), g->response2.data(), g->response3.data(), g->response4.data()}) {
                ASSERT_TRUE(b && b->isVisible()) << what;
                expect_inside(b, what);
                EXPECT_GE(b->drawn_text_size(), 8) << what << ": \"" << b->text().toStdString() << "\"";
                EXPECT_EQ(b->drawn_text_size(), first->drawn_text_size())
                    << what << ": \"" << b->text().toStdString() << "\" beside \"" << first->text().toStdString()
                    << "\"";
            }
            save_png(QStringLiteral("type_%1_%2.png").arg(page.toLower(), QLatin1String(l.name)));
            leave();
        }
    }
}

// Every game's answer sets, question after question: the answers in sight are drawn at one size.
TEST_F(game_type_test, every_games_answers_of_one_question_are_drawn_at_one_size)
{
    constexpr int questions = 6;
    // Size and language are applied from the look, its dark flag is not.
    for (const type_look& l : {type_looks[0], type_looks[2], type_looks[4]}) {
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        int sets = 0;
        for (const QString& page : game_pages()) {
            globalvars::get().beta = true;
            open(page);
            stepgame* g = shown_engine();
            if (!g) {
                leave();
                continue;
            }
            start(*g);
            advance(1500);
            // The engine is compared before each round, so the buttons of g are read only while
            // its page is still the one shown.
            for (int q = 0; q < questions && shown_engine() == g; ++q) {
                QList<rt::label*> answers;
                for (rt::label* b :
                     {g->response1.data(), g->response2.data(), g->response3.data(), g->response4.data()})
                    if (b && b->isVisibleTo(&window()) && !b->text().trimmed().isEmpty())
                        answers << b;
                // A lone answer has nothing to differ from and is not counted as a set.
                if (answers.size() > 1) {
                    ++sets;
                    // Collected beforehand so that a failure on one button lists the sizes of the
                    // whole set.
                    QStringList drawn;
                    for (const rt::label* b : answers)
                        drawn << QStringLiteral("\"%1\" at %2").arg(b->text()).arg(b->drawn_text_size());
                    for (const rt::label* b : answers)
                        EXPECT_EQ(b->drawn_text_size(), answers.first()->drawn_text_size())
                            << page.toStdString() << ", " << l.name << ", question " << q + 1 << ": "
                            << drawn.join(QStringLiteral(", ")).toStdString();
                }
                // Answered, the next question comes.
                if (!answers.isEmpty() && answers.first()->isEnabled())
                    click(answers.first());
                advance(2500);
            }
            leave();
        }
        // A page adds at most 6 sets, so reaching 20 takes at least four pages with several
        // answers.
        EXPECT_GE(sets, 20) << l.name;
    }
}

TEST_F(game_type_test, vuvu_rezadarade_draws_its_equation_at_one_size)
{
    // a, b and the condition (1 times, 2 divided by): "72" beside "9" and "8" is the small outlier
    // that the two-level rule keeps apart; "108" beside "9" and "12" is not.
    const struct {
        int a, b;
        const char* condition;
    } problems[] = {{9, 8, "1"}, {108, 9, "2"}};
    for (const type_look& l : type_looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        open(QStringLiteral("MATHOPERATIONS"));
        mathoperations& m = mathoperations::get();
        stepgame& g = *m.game;
        start(g);
        for (const auto& p : problems) {
            const std::string what = std::string(l.name) + ", " + std::to_string(p.a) + " and " + std::to_string(p.b);
            const int trial = g.ongoinggameinfo.CurrentTrial;
            // The condition is stored at the current trial and the operands in the module before
            // game_trial is called for that same trial, so the call finds them in place: 9 and 8
            // with "1" give 72, 108 and 9 with "2" give 12.
            g.trialdata.set(trial, QString::fromLatin1(p.condition));
            m.val1 = p.a;
            m.val2 = p.b;
            m.drawn = true;
            m.game_trial(trial, true);
            settle();
            // The top number is the reference; the bottom number, the answer and the sign must
            // match it exactly.
            const double size = m.lbltopnum->drawn_text_size();
            for (rt::label* n : {m.lblbottomnum.data(), m.lblanswer.data(), m.lbleq.data()})
                EXPECT_EQ(n->drawn_text_size(), size) << what << ": \"" << n->text().toStdString() << "\"";
            for (rt::label* b : {g.response1.data(), g.response2.data(), g.response3.data(), g.response4.data()})
                expect_inside(b, what);
            // Named by the first operand (9 or 108); a further problem with the same one would
            // overwrite the picture.
            save_png(QStringLiteral("type_mathoperations_%1_%2.png").arg(QLatin1String(l.name)).arg(p.a));
        }
        leave();
    }
}

TEST_F(game_type_test, a_turning_target_is_not_cut_by_its_frame)
{
    // The accessors are functions because the table is built before any page is open; they are
    // called only after the game has been started.
    struct target_game {
        const char* page;
        std::function<stepgame&()> game;
        std::function<rt::image_view*()> stim;
        std::function<rt::view*()> frame;
    };
    const target_game games[] = {
        {"STOPANDGO1", []() -> stepgame& { return *stopandgo1::get().game; },
         [] { return stopandgo1::get().stim.data(); }, [] { return stopandgo1::get().stimback.data(); }},
        {"CHANGINGFOCUS2", []() -> stepgame& { return *changingfocus2::get().game; },
         [] { return changingfocus2::get().stim.data(); }, [] { return changingfocus2::get().stimback.data(); }}};
    for (const type_look& l : type_looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        for (const target_game& t : games) {
            const std::string what = std::string(t.page) + ", " + l.name;
            open(QString::fromLatin1(t.page));
            start(t.game());
            advance(1500);
            rt::image_view* stim = t.stim();
            rt::view* frame = t.frame();
            ASSERT_TRUE(stim && frame) << what;
            // The picture keeps the size of its frame and lies on it.
            const QWidget* holder = stim->parentWidget();
            // stim's geometry is in its parent's coordinates, so the frame's corner is mapped
            // there too. mapTo requires that parent to be an ancestor of the frame.
            EXPECT_EQ(stim->geometry(), QRect(frame->mapTo(holder, QPoint(0, 0)), frame->size())) << what;
            const QRectF picture = stim->picture_rect();
            ASSERT_FALSE(picture.isEmpty()) << what;
            // Turned about its centre at every angle, it stays inside the view that clips it.
            const QRectF in_holder = picture.translated(stim->geometry().topLeft());
            const QPointF centre = QRectF(stim->geometry()).center();
            for (int degrees = 0; degrees < 360; degrees += 15) {
                // QTransform applies the last call first: a point is moved so that the centre is
                // at the origin, rotated, then moved back. Swapping the translations would turn
                // the picture about another point.
                QTransform turn;
                turn.translate(centre.x(), centre.y());
                turn.rotate(degrees);
                turn.translate(-centre.x(), -centre.y());
                // mapRect returns the upright bounding box of the turned rectangle: a 100 x 100
                // picture at 45 degrees needs about 141 x 141, so the holder must have room for
                // the diagonal.
                const QRectF turned = turn.mapRect(in_holder);
                EXPECT_TRUE(QRectF(holder->rect()).contains(turned))
                    << what << " at " << degrees << " degrees: " << turned.width() << " x " << turned.height() << " in "
                    << holder->width() << " x " << holder->height();
            }
            // Turned by 45 degrees, for looking at.
            stim->set_rotation(45);
            settle();
            save_png(
                QStringLiteral("type_%1_%2.png").arg(QString::fromLatin1(t.page).toLower(), QLatin1String(l.name)));
            stim->set_rotation(0);
            leave();
        }
    }
}

}  // namespace qv::test
