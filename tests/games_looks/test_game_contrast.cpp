// What a person must see in a game stands out at least 3:1 (WCAG contrast) from what it is drawn
// on, in the light and the dark look: every text of a game page, the stimuli drawn in colour and
// the picked state of a tile; a game's message is read as text, 4.5:1. Colours are read from
// pictures of the window. The how-to page's title and the games list's area captions read 4.5:1 on
// their catalogue colours.
#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <functional>

#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "games/attention/reactionsequence.h"
#include "games/attention/stopandgo1.h"
#include "games/flexibility/changingfocus2.h"
#include "games/memory/anticipation2.h"
#include "games/memory/dotsview.h"
#include "games/memory/pathmemory.h"
#include "games/memory/spatialmemory2.h"
#include "games/memory/wordmemory.h"
#include "games/reasoning/mathflow.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list/howto2.h"
#include "looks_fixture.h"
#include "platform/sql.h"
#include "platform/values.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"

namespace qv::test {

namespace {

constexpr double least = 3.0;
constexpr double message_least = 4.5;

// The message strip of the engine and the message panel of Changing Focus.
bool is_message(const rt::label* l)
{
    return l->name() == QLatin1String("messagelbl") || l->name() == QLatin1String("lblmsg");
}

class game_contrast_test : public looks_test {
protected:
    void TearDown() override
    {
        globalvars::get().darkmode = false;
        globalvars::get().beta = false;
        looks_test::TearDown();
    }
    static const char* look(bool dark) { return dark ? "dark" : "light"; }
    // The colour a label's text is drawn on: the colour most often found just beside its glyphs (a
    // picture under the label counts, its box around the text does not).
    QRgb ground_of_text(const QImage& img, const rt::label* l) const
    {
        const QRect r = rect_of(l);
        const QRgb ink = l->text_color() | 0xFF000000u;
        QHash<QRgb, int> beside;
        // Far enough out to pass a large glyph's smoothed (or turned) edge.
        const int d = std::max(3, int(l->drawn_text_size() / 12));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                if ((img.pixel(x, y) | 0xFF000000u) != ink)
                    continue;
                for (const QPoint p : {QPoint(x - d, y), QPoint(x + d, y), QPoint(x, y - d), QPoint(x, y + d)}) {
                    if (!r.contains(p))
                        continue;
                    // The glyph's own smoothed edge (nearly the ink) is not its ground.
                    const QRgb c = img.pixel(p) | 0xFF000000u;
                    if (contrast(c, ink) > 1.1)
                        ++beside[c];
                }
            }
        QRgb best = main_colour(img, r);
        int most = 0;
        for (auto it = beside.begin(); it != beside.end(); ++it)
            if (it.value() > most || (it.value() == most && it.key() < best)) {
                most = it.value();
                best = it.key();
            }
        return best;
    }
    // Every text shown on the game page reads on what it is drawn on.
    void expect_texts_read(const QString& page, const char* when)
    {
        settle();
        const QImage img = shot();
        int seen = 0;
        for (rt::view* v : pagestack::get().current()->root()->views_below()) {
            auto* l = qobject_cast<rt::label*>(v);
            if (!l || !l->isVisible() || l->text().trimmed().isEmpty() || qAlpha(l->text_color()) == 0)
                continue;
            const QRect r = rect_of(l);
            if (r.width() < 2 || r.height() < 2)
                continue;
            ++seen;
            const QRgb ground = ground_of_text(img, l);
            EXPECT_GE(contrast(l->text_color(), ground), is_message(l) ? message_least : least)
                << page.toStdString() << " (" << when << "): \"" << l->text().left(40).toStdString() << "\" in "
                << hex(l->text_color()).toStdString() << " on " << hex(ground).toStdString();
        }
        EXPECT_GT(seen, 0) << page.toStdString() << " (" << when << ")";
    }
    // Moves the clock on until fewer than `seconds` are left, then answers, so that a trial of that
    // phase is drawn (false when the game left its page).
    bool run_clock_below(stepgame* g, int seconds)
    {
        for (int i = 0; i < 130 && g->ongoinggameinfo.TimeLeft >= seconds; ++i) {
            advance(1000);
            if (shown_engine() != g)
                return false;
        }
        if (g->response1 && g->response1->isVisible() && g->response1->isEnabled())
            click(g->response1.data());
        advance(1500);
        return shown_engine() == g && g->ongoinggameinfo.TimeLeft < seconds;
    }
    // A shape's edge stands out from the ground: along each row of the part, the most contrasting
    // of the first three pixels that are not ground, from either side (the ink of a plain shape,
    // the outline of an outlined one); the median row counts.
    void expect_shape_stands_out(const QImage& img, const QRect& part, QRgb ground, const std::string& what)
    {
        const QRect r = part.intersected(img.rect());
        ground |= 0xFF000000u;
        QList<double> edges;
        auto edge_from = [&](int y, int x, int step) {
            for (; r.left() <= x && x <= r.right(); x += step) {
                const QRgb c = img.pixel(x, y) | 0xFF000000u;
                if (contrast(c, ground) < 1.1)
                    continue;
                double best = 1;
                for (int k = 0; k < 3 && r.left() <= x + k * step && x + k * step <= r.right(); ++k)
                    best = std::max(best, contrast(img.pixel(x + k * step, y) | 0xFF000000u, ground));
                edges << best;
                return;
            }
        };
        for (int y = r.top(); y <= r.bottom(); ++y) {
            edge_from(y, r.left(), 1);
            edge_from(y, r.right(), -1);
        }
        if (edges.isEmpty())
            return;  // nothing drawn there
        std::sort(edges.begin(), edges.end());
        const double median = edges.at(edges.size() / 2);
        EXPECT_GE(median, least) << what << ": the edge against " << hex(ground).toStdString() << ", "
                                 << QImage(img.copy(r)).pixelColor(r.width() / 2, r.height() / 2).name().toStdString()
                                 << " in the middle";
    }
};

// The corner pixel of a part of the picture: the ground a round or cut-out shape sits on.
QRgb corner(const QImage& img, const QRect& r) { return img.pixel(r.topLeft() + QPoint(1, 1)) | 0xFF000000u; }

}  // namespace

TEST_F(game_contrast_test, every_text_of_a_game_page_reads_on_what_it_is_drawn_on)
{
    const QStringList pages = game_pages();
    int measured = 0;
    for (bool dark : {false, true}) {
        for (const QString& page : pages) {
            globalvars::get().darkmode = dark;
            open(page);
            stepgame* g = shown_engine();
            if (!g) {
                leave();
                continue;  // a game of its own kind (Changing Directions)
            }
            ++measured;
            start(*g);
            advance(1500);
            if (shown_engine() == g)
                expect_texts_read(page, look(dark));
            // The timed games change their look as the clock runs down.
            if (g->configdata->WithTime) {
                for (int below : {80, 40})
                    if (run_clock_below(g, below))
                        expect_texts_read(page, dark ? (below == 80 ? "dark, below 80 s" : "dark, below 40 s")
                                                     : (below == 80 ? "light, below 80 s" : "light, below 40 s"));
            }
            leave();
        }
    }
    EXPECT_GE(measured, 2 * 40);
}

// The how-to page picks dark grey or white for its title by the darkness of the game's colour; every
// game's colour gives the picked one 4.5:1, in both looks.
TEST_F(game_contrast_test, every_how_to_title_reads_on_its_game_colour)
{
    dbclass& db = appstate::get().db;
    rt::resultset rs = db.sqlnorms.exec_query(
        QStringLiteral("SELECT acttxt, topscore, lang1, topbgcolor FROM gameseq ORDER BY gameid"));
    QList<QStringList> games;
    while (rs.next())
        games << QStringList{rt::to_text(rs.value(0)), rt::to_text(rs.value(1)), rt::to_text(rs.value(2)),
                             rt::to_text(rs.value(3))};
    ASSERT_GE(games.size(), 41);
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        for (const QStringList& game : games) {
            howtodata info;
            info.Initialize();
            info.BackgroundColor = 0xFFFFFFFF;
            info.PlayActivity = game[0];
            info.InstructionFile = game[1];
            info.GameTitle = game[2];
            info.SquareImage = true;
            ASSERT_TRUE(pagestack::get().open(QStringLiteral("HowTo2"), info));
            advance(300);
            howto2& h = howto2::get();
            ASSERT_TRUE(h.pnltop && h.lblgametitle && h.backswiftbutton);
            const QRgb band = h.pnltop->color() | 0xFF000000u;
            EXPECT_EQ(hex(band), QLatin1Char('#') + game[3].toLower()) << game[2].toStdString();
            for (rt::label* l : {h.lblgametitle.data(), h.backswiftbutton->xlbl()})
                EXPECT_GE(contrast(l->text_color(), band), message_least)
                    << game[2].toStdString() << " (" << look(dark) << "): " << l->name().toStdString() << " in "
                    << hex(l->text_color()).toStdString() << " on " << hex(band).toStdString();
            close_pages();
        }
    }
}

// The how-to page's Help and Play captions read 4.5:1 on their buttons' faces, for every game's
// catalogue colours, in both looks.
TEST_F(game_contrast_test, every_how_to_button_caption_reads_on_its_face)
{
    dbclass& db = appstate::get().db;
    rt::resultset rs =
        db.sqlnorms.exec_query(QStringLiteral("SELECT acttxt, topscore, lang1 FROM gameseq ORDER BY gameid"));
    QList<QStringList> games;
    while (rs.next())
        games << QStringList{rt::to_text(rs.value(0)), rt::to_text(rs.value(1)), rt::to_text(rs.value(2))};
    ASSERT_GE(games.size(), 41);
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        for (const QStringList& game : games) {
            howtodata info;
            info.Initialize();
            info.PlayActivity = game[0];
            info.InstructionFile = game[1];
            info.GameTitle = game[2];
            info.SquareImage = true;
            ASSERT_TRUE(pagestack::get().open(QStringLiteral("HowTo2"), info));
            advance(300);
            howto2& h = howto2::get();
            ASSERT_TRUE(h.swiftbutton_help && h.swiftbutton_play);
            for (const rt::depth_button* b : {h.swiftbutton_help.data(), h.swiftbutton_play.data()})
                EXPECT_GE(contrast(b->xlbl()->text_color(), b->primary_color()), message_least)
                    << game[2].toStdString() << " (" << look(dark) << "): " << b->name().toStdString() << " in "
                    << hex(b->xlbl()->text_color()).toStdString() << " on " << hex(b->primary_color()).toStdString();
            close_pages();
        }
    }
}

// The area caption of every tile of the games list reads on the area's colour.
TEST_F(game_contrast_test, every_area_caption_of_the_games_list_reads_on_its_colour)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("GamesList"));
        int seen = 0;
        for (gamepanel2* tile : gameslist::get().gamepnls) {
            if (!tile || !tile->lblarea || !tile->panel2)
                continue;
            ++seen;
            EXPECT_GE(contrast(tile->lblarea->text_color(), tile->panel2->color()), message_least)
                << tile->lblarea->text().toStdString() << " (" << look(dark)
                << "): " << hex(tile->lblarea->text_color()).toStdString() << " on "
                << hex(tile->panel2->color()).toStdString();
        }
        EXPECT_GE(seen, 41);
        close_pages();
    }
}

TEST_F(game_contrast_test, word_memory_2_shows_a_picked_tile_apart_from_the_others)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        globalvars::get().beta = true;
        open(QStringLiteral("WORDMEMORY2"));
        wordmemory2& m = wordmemory2::get();
        start(*m.game);
        advance(3 * 5000 + 100);
        ASSERT_EQ(m.gr->itemslist.size(), 12) << look(dark);
        griditem* picked = m.gr->itemslist.at(0);
        click(picked->clickpanel.data());
        settle();
        ASSERT_TRUE(picked->gethighlightedstatus());
        save_png(QStringLiteral("contrast_wordmemory2_picked_%1.png").arg(look(dark)));
        const QImage img = shot();
        const QRgb on = main_colour(img, rect_of(picked->itemlabel.data()));
        for (int i = 1; i < 12; ++i) {
            const QRgb off = main_colour(img, rect_of(m.gr->itemslist.at(i)->itemlabel.data()));
            EXPECT_GE(contrast(on, off), least)
                << look(dark) << ": picked " << hex(on).toStdString() << ", not picked " << hex(off).toStdString();
        }
        // The picked word still reads on its tile.
        EXPECT_GE(contrast(picked->itemlabel->text_color(), on), least) << look(dark);
        leave();
    }
}

TEST_F(game_contrast_test, coloured_stimuli_stand_out_from_their_ground)
{
    struct shape_case {
        const char* page;
        // Brings the game to the state and names the parts of the picture that hold one stimulus
        // each, with the colour of the ground they sit on.
        std::function<QList<std::pair<QRect, QRgb>>(const QImage&)> parts;
        int shots;  // trials looked at
    };
    auto engine = [] { return shown_engine(); };
    const shape_case cases[] = {
        // Stop and Go: the target and, below 80 s, the four distractors, green and red.
        {"STOPANDGO1",
         [this](const QImage& img) {
             stopandgo1& m = stopandgo1::get();
             QList<std::pair<QRect, QRgb>> out;
             const QRgb ground = main_colour(img, rect_of(m.stimuliholderpanel.data()));
             // Inside the boxes' rounded borders.
             for (rt::image_view* v : {m.stim.data(), m.ss1.data(), m.ss2.data(), m.ss3.data(), m.ss4.data()})
                 out << std::make_pair(rect_of(v).adjusted(10, 10, -10, -10), ground);
             return out;
         },
         6},
        // Zizivededuru Level 2: five coloured shapes in a row.
        {"ANTICIPATION2",
         [this](const QImage& img) {
             QList<std::pair<QRect, QRgb>> out;
             for (griditem* item : anticipation2::get().gr->itemslist) {
                 const QRect r = rect_of(item->heldview.data());
                 out << std::make_pair(r, corner(img, r));
             }
             return out;
         },
         3},
        // Reaction Sequence: the numbered circles.
        {"REACTIONSEQUENCE",
         [this](const QImage& img) {
             QList<std::pair<QRect, QRgb>> out;
             for (griditem* item : reactionsequence::get().gr->itemslist) {
                 const QRect r = rect_of(item->heldview.data());
                 out << std::make_pair(r, corner(img, r));
             }
             return out;
         },
         4},
        // Changing Focus Level 2: the silhouettes in their colours.
        {"CHANGINGFOCUS2",
         [this](const QImage& img) {
             changingfocus2& m = changingfocus2::get();
             QList<std::pair<QRect, QRgb>> out;
             const QRgb ground = main_colour(img, rect_of(m.stimuliholderpanel.data()));
             for (rt::image_view* v : {m.stim.data(), m.ss1.data(), m.ss2.data(), m.ss3.data(), m.ss4.data()})
                 out << std::make_pair(rect_of(v).adjusted(10, 10, -10, -10), ground);
             return out;
         },
         6},
    };
    for (bool dark : {false, true})
        for (const shape_case& c : cases) {
            globalvars::get().darkmode = dark;
            const QString page = QString::fromLatin1(c.page);
            open(page);
            stepgame* g = engine();
            ASSERT_NE(g, nullptr) << c.page;
            start(*g);
            advance(5000);  // past an opening reference picture
            if (page == QLatin1String("STOPANDGO1")) {
                g->ongoinggameinfo.TimeLeft = 60;  // the distractors show from the next trial on
                advance(1500);
            }
            for (int n = 0; n < c.shots; ++n) {
                settle();
                const QImage img = shot();
                if (n == 0)
                    save_png(QStringLiteral("contrast_%1_%2.png").arg(page.toLower(), look(dark)));
                for (const auto& [r, ground] : c.parts(img))
                    if (r.width() > 4 && r.height() > 4)
                        expect_shape_stands_out(img, r, ground, std::string(c.page) + " " + look(dark));
                // The next trial, its feedback over: an answer where the game has buttons, else the
                // clock.
                if (g->response1 && g->response1->is_visible())
                    click(g->response1.data());
                advance(1500);
            }
            leave();
        }
}

TEST_F(game_contrast_test, the_cells_of_a_spatial_pattern_stand_out_from_the_empty_cells)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("SPATIALMEMORY2"));
        spatialmemory2& m = spatialmemory2::get();
        start(*m.game);
        advance(700 + 300);
        // The pattern shows: green cells among empty ones.
        const QImage img = shot();
        save_png(QStringLiteral("contrast_spatialmemory2_%1.png").arg(look(dark)));
        QList<QRgb> cells;
        for (griditem* item : m.gr->itemslist)
            cells << main_colour(img, rect_of(item->heldview.data()));
        const QRgb empty = *std::max_element(cells.begin(), cells.end(),
                                             [&](QRgb a, QRgb b) { return cells.count(a) < cells.count(b); });
        int lit = 0;
        for (QRgb c : cells)
            if (c != empty) {
                ++lit;
                EXPECT_GE(contrast(c, empty), least) << look(dark) << ": " << hex(c).toStdString();
            }
        EXPECT_GT(lit, 0) << look(dark);
        // The later patterns' blue and yellow cells too, on the empty cells of either phase.
        for (const char* name : {"green", "blue", "yellow"})
            for (QRgb ground : {empty, spatialmemory2::stringtocolor(QStringLiteral("lightgray"))})
                EXPECT_GE(contrast(spatialmemory2::stringtocolor(QString::fromLatin1(name)), ground), least)
                    << look(dark) << " " << name;
        leave();
    }
}

TEST_F(game_contrast_test, the_dots_and_the_path_of_path_memory_stand_out_from_the_page)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("PATHMEMORY"));
        pathmemory& m = pathmemory::get();
        start(*m.game);
        advance(700);
        ASSERT_TRUE(m.dots1);
        const QImage img = shot();
        save_png(QStringLiteral("contrast_pathmemory_%1.png").arg(look(dark)));
        const QRect r = rect_of(m.dots1.data());
        const QRgb ground = main_colour(img, r);
        int dots = 0;
        for (const dotsview::pointtype& p : m.dots1->pointlist) {
            if (!p.showing)
                continue;
            ++dots;
            const QRgb dot = img.pixel(r.topLeft() + QPoint(p.x + p.r / 2, p.y + p.r / 2)) | 0xFF000000u;
            EXPECT_GE(contrast(dot, ground), least) << look(dark) << ": dot " << hex(dot).toStdString();
        }
        EXPECT_GT(dots, 0) << look(dark);
        EXPECT_GE(contrast(m.dots1->connectinglinecolor, ground), least) << look(dark) << ": the path";
        leave();
    }
}

TEST_F(game_contrast_test, dazi_vovu_shows_the_revealed_numbers_readably)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("MATHFLOW"));
        mathflow& m = mathflow::get();
        start(*m.game);
        // A right answer hides the top number; the next tap shows it beside the result.
        for (int i = 0; i < 2; ++i) {
            stepgame& g = *m.game;
            rt::label* right = nullptr;
            for (rt::label* b : {g.response1.data(), g.response2.data(), g.response3.data(), g.response4.data()})
                if (b && b->text() == g.ongoinggameinfo.CurrentAnswer)
                    right = b;
            ASSERT_NE(right, nullptr);
            click(right);
            if (i == 0)
                advance(300);
        }
        settle();
        const QImage img = shot();
        for (rt::label* l : {m.lbltopnum.data(), m.lblanswer.data()}) {
            ASSERT_TRUE(l && !l->text().isEmpty()) << look(dark);
            const QRgb ground = ground_of_text(img, l);
            EXPECT_GE(contrast(l->text_color(), ground), least)
                << look(dark) << ": " << l->text().toStdString() << " in " << hex(l->text_color()).toStdString()
                << " on " << hex(ground).toStdString();
        }
        save_png(QStringLiteral("contrast_mathflow_revealed_%1.png").arg(look(dark)));
        leave();
    }
}

}  // namespace qv::test
