// Type a person can read on the games list and the how-to page, in several languages and window
// sizes: every game's name on its tile, the how-to page's title beside the round picture, and
// the lines of the extended tile. Each is drawn at or above the readable size, inside its label,
// and broken between words only.
#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list/howto2.h"
#include "games_list_fixture.h"
#include "pages/activityclass.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "support/drawn_text.h"
#include "ui/flexgrid.h"
#include "ui/percentilebar.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

constexpr double readable = 11;
constexpr double slack = 0.5;  // a glyph may reach past its advance

struct window_size {
    int w, h;
};
const window_size window_sizes[] = {{375, 667}, {360, 640}, {667, 375}, {1024, 600}};

struct look {
    const char* name;
    int lang;
    bool dark;
};
void PrintTo(const look& c, std::ostream* os) { *os << c.name; }
const auto looks =
    ::testing::Values(look{"en", 1, false}, look{"es_dark", 2, true}, look{"fr", 4, false}, look{"de_dark", 5, true},
                      look{"ar", 6, false}, look{"ru", 7, false}, look{"ja_dark", 8, true});

std::string where(const look& l, const window_size& s)
{
    return std::string(l.name) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
}

// The largest half point, at most `floor`, at which the longest word of the label's text fits its
// width: a word is never broken, so one wider than the label at the floor is drawn smaller.
double floor_for_words(const rt::label* l, double floor)
{
    const QStringList words =
        l->laid_out_text().split(QRegularExpression(QStringLiteral("[\\s-]")), Qt::SkipEmptyParts);
    double size = floor;
    const auto widest = [&](double s) {
        const QFontMetricsF fm(rt::fonts::make(l->font_family(), s, l->bold(), l->italic()));
        double w = 0;
        for (const QString& word : words)
            w = std::max(w, fm.horizontalAdvance(word));
        return w;
    };
    while (size > 1 && widest(size) > l->width())
        size -= 0.5;
    return size;
}

// Readable, whole inside its label and broken between words. A text drawn below the floor is one
// whose words, at the floor, would need more lines than its label holds: it takes two lines first.
void expect_readable_inside(const rt::label* l, double floor, const std::string& what)
{
    const std::string text = l->text().toStdString();
    const double words = floor_for_words(l, floor);
    const QFontMetricsF fm(rt::fonts::make(l->font_family(), words, l->bold(), l->italic()));
    const double need =
        fm.boundingRect(QRectF(0, 0, l->width(), 1e6), int(Qt::TextWordWrap), l->laid_out_text()).height();
    if (!l->multiline() || need <= l->height())
        EXPECT_GE(l->drawn_text_size(), words) << what << ": \"" << text << "\"";
    else
        EXPECT_GE(test::drawn_lines(l).size(), 2) << what << ": \"" << text << "\" at " << l->drawn_text_size();
    const QRectF block = test::drawn_block(l);
    EXPECT_TRUE(QRectF(0, 0, l->width(), l->height()).adjusted(-slack, -slack, slack, slack).contains(block))
        << what << ": \"" << text << "\" at " << l->drawn_text_size() << " needs " << block.width() << " x "
        << block.height() << " in " << l->width() << " x " << l->height();
    EXPECT_TRUE(test::breaks_between_words(l))
        << what << ": \"" << test::drawn_lines(l).join(QLatin1Char('|')).toStdString() << "\"";
}

// The games list shown at each window size in turn: opened at the first, resized for the others.
class list_sizes_test : public games_list_test, public ::testing::WithParamInterface<look> {
protected:
    void show_list_at(const window_size& s)
    {
        resize_window(s.w, s.h);
        if (!opened_)
            open("GamesList");
        opened_ = true;
        settle();
    }

private:
    bool opened_ = false;
};

class names_test : public list_sizes_test {};

class howto_title_test : public games_list_test, public ::testing::WithParamInterface<look> {
protected:
    void open_game(const QString& acttxt)
    {
        const auto row = db().getgamedata(acttxt);
        ASSERT_TRUE(row.has_value()) << acttxt.toStdString();
        howtodata info;
        info.Initialize();
        info.GameTitle = rt::to_text(row->value(QStringLiteral("lang") + QString::number(db().langno)));
        info.PlayActivity = acttxt;
        info.InstructionFile = rt::to_text(row->value(QStringLiteral("topscore")));
        info.SquareImage = true;
        open_with(QStringLiteral("HowTo2"), info);
    }
};

}  // namespace

// On every tile of the list the game's name reads: a long name takes two lines before it would be
// drawn below the readable size.
TEST_P(names_test, every_games_name_is_readable_on_its_tile)
{
    const look& l = GetParam();
    start({.lang = l.lang, .dark = l.dark});
    for (const window_size& s : window_sizes) {
        show_list_at(s);
        gameslist& list = gameslist::get();
        ASSERT_EQ(list.gamepnls.size(), db().gameslist2.size()) << where(l, s);
        for (gamepanel2* t : std::as_const(list.gamepnls)) {
            ASSERT_NE(t, nullptr);
            expect_readable_inside(t->lblgamename, readable, where(l, s));
        }
        // The long names of the memory games in sight for the picture.
        if (gamepanel2* t = list.gamepnls.value("SELFORDEREDLEARNINGOBJECTS")) {
            const QPoint at = t->tilepanel->mapTo(list.fg->sv->panel(), QPoint(0, 0));
            list.fg->sv->scroll_to(0, at.y());
            settle();
        }
        save_png(QStringLiteral("names_list_%1_%2x%3.png").arg(QLatin1String(l.name)).arg(s.w).arg(s.h));
    }
}

// The how-to title keeps beside the round picture, readable, on lines broken between words.
TEST_P(howto_title_test, the_title_reads_beside_the_round_picture)
{
    const look& l = GetParam();
    start({.lang = l.lang, .dark = l.dark});
    const char* games[] = {"DIVIDEDATTENTION1",
                           "MENTALCAT2",
                           "MATHOPERATIONS",
                           "STOPANDGO1",
                           "CHANGINGDIRECTIONS",
                           "WORDMEMORY",
                           "SELFORDEREDLEARNINGOBJECTS",
                           "ATTENTIONLEVEL1",
                           "MENTALFLEX1",
                           "FACEMEMORY1"};
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        for (const char* game : games) {
            open_game(QString::fromLatin1(game));
            howto2& p = howto2::get();
            ASSERT_TRUE(p.lblgametitle && p.imggame);
            const std::string what = where(l, s) + " " + game;
            expect_readable_inside(p.lblgametitle, readable, what);
            // The text's block keeps out of the round badge (mirrored right to left with the page).
            const QRectF block = test::drawn_block_in_parent(p.lblgametitle);
            const QRectF picture = p.imggame->frame();
            const double radius = howto2::badge_radius * std::min(picture.width(), picture.height());
            const QPointF c = picture.center();
            const QPointF nearest(std::clamp(c.x(), block.left(), block.right()),
                                  std::clamp(c.y(), block.top(), block.bottom()));
            EXPECT_GE(std::hypot(nearest.x() - c.x(), nearest.y() - c.y()), radius)
                << what << ": \"" << p.lblgametitle->text().toStdString() << "\"";
            if (std::string(game) == "DIVIDEDATTENTION1" || std::string(game) == "WORDMEMORY")
                save_png(QStringLiteral("names_howto_%1_%2_%3x%4.png")
                             .arg(QLatin1String(l.name), QString::fromLatin1(game).toLower())
                             .arg(s.w)
                             .arg(s.h));
            p.activity->finish();
            settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(type, names_test, looks, [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(type, howto_title_test, looks, [](const auto& info) { return std::string(info.param.name); });

namespace {
class extended_tile_test : public list_sizes_test {};
}  // namespace

// The extended tile (chosen by its key): the best and today's lines read on the white part, clear of
// the percentile bars, and the area's name reads on its strip, clear of them too.
TEST_P(extended_tile_test, every_line_of_a_played_extended_tile_reads)
{
    const look& l = GetParam();
    start({.lang = l.lang, .dark = l.dark});
    add_score("MATHFLOW", raw_for("MATHFLOW", 119.7), days_ago(1));
    add_score("MATHFLOW", raw_for("MATHFLOW", 105.2), days_ago(0));
    db().get_score_data();
    appstate::get().globalkvs.put(db().uniqueid + "extended", 1);
    for (const window_size& s : window_sizes) {
        show_list_at(s);
        const std::string what = where(l, s);
        gamepanel2* t = gameslist::get().gamepnls.value("MATHFLOW");
        ASSERT_TRUE(t && t->extended && t->lbldescription && t->lbldescription2) << what;
        ASSERT_TRUE(t->bestpercentile.fullpanel && t->todaypercentile.fullpanel) << what;
        ASSERT_EQ(t->panelclick->frame().topLeft(), QPointF(0, 0));
        const QRectF strip(t->panel2->left(), t->panelbackground->bottom(), t->panel2->width(),
                           t->panel2->bottom() - t->panelbackground->bottom());
        const QList<QRectF> bars = {t->bestpercentile.fullpanel->frame(), t->todaypercentile.fullpanel->frame()};
        for (const rt::label* d : {t->lbldescription.data(), t->lbldescription2.data()}) {
            ASSERT_FALSE(d->text().isEmpty()) << what;
            expect_readable_inside(d, readable, what);
            const QRectF block = test::drawn_block_in_parent(d);
            EXPECT_LE(block.bottom(), strip.top() + slack) << what << ": \"" << d->text().toStdString() << "\"";
            for (const QRectF& bar : bars)
                EXPECT_FALSE(bar.intersects(block)) << what << ": \"" << d->text().toStdString() << "\"";
        }
        const QRectF area = test::drawn_block_in_parent(t->lblarea);
        EXPECT_TRUE(strip.adjusted(-slack, -slack, slack, slack).contains(area))
            << what << ": \"" << t->lblarea->text().toStdString() << "\"";
        EXPECT_GE(t->lblarea->drawn_text_size(), readable) << what;
        for (const QRectF& bar : bars) {
            EXPECT_FALSE(bar.intersects(area)) << what;
            EXPECT_LE(bar.bottom(), t->imgicon->bottom()) << what;
        }
        EXPECT_GE(t->lblpercentile->drawn_text_size(), readable) << what;
        // The tile in sight for the picture.
        const rt::view* cell = t->tilepanel->parent_view();
        gameslist::get().fg->sv->scroll_to(0, int(cell->mapTo(gameslist::get().fg->sv->panel(), QPoint(0, 0)).y()));
        settle();
        save_png(QStringLiteral("names_extended_%1_%2x%3.png").arg(QLatin1String(l.name)).arg(s.w).arg(s.h));
    }
}

INSTANTIATE_TEST_SUITE_P(type, extended_tile_test,
                         ::testing::Values(look{"en", 1, false}, look{"dark", 1, true}, look{"ar", 6, false},
                                           look{"de", 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });
