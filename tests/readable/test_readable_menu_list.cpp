// The main menu's captions, the games list's names and the extended tile in the 13 languages at
// every window size: each text is drawn whole inside its tile, clear of its icon and of the lines
// beside it, at or above the floor. The six captions share one size (a long compound breaks where
// its translation marks it, with a hyphen there and none when it stays on one line); a game's name
// is never drawn smaller than the status line under it; a score's sign stays with its number; the
// how-to page's Help and Play read at the floor.
#include <QImage>
#include <QPainter>

#include "app/main2.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list/howto2.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/scroll_view.h"
#include "readable_fixture.h"
#include "ui/flexgrid.h"
#include "ui/percentilebar.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

constexpr int tiles[] = {1, 2, 3, 4, 7, 8};
// The menu's captions name its pages, larger than running text: a long word breaks where its
// translation marks it rather than making the six smaller than this (German, French and Russian
// captions were drawn at the text floor, half the English ones' capital height, at 667 x 375).
constexpr double caption_floor = text_floor + 1;

QList<QRectF> line_boxes(const rt::label* l, const QWidget* in)
{
    QList<QRectF> out;
    if (l && l->isVisibleTo(l->window()) && !l->text().trimmed().isEmpty())
        for (const drawn_line& line : measure(l, in).lines)
            out << line.box;
    return out;
}

// The label's text as drawn, in a picture: the widget's own painting.
QImage picture_of(rt::label* l)
{
    QImage img(l->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    l->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

class menu_captions_text : public pages_test {};
class games_list_text : public pages_test {};
class list_names_text : public games_list_text {};
class extended_tile_text : public games_list_text {};
class howto_buttons_text : public pages_test {};

}  // namespace

// The six captions: one size for all, each inside its tile (clear of its coloured edge and its
// icon), at or above the floor; a caption on one line is drawn without the hyphens its text marks.
TEST_P(menu_captions_text, the_six_captions_read_at_one_size_inside_their_tiles)
{
    start_in(GetParam());
    for (const window_size& s : window_sizes) {
        show_at(s);
        ASSERT_EQ(pagestack::get().current_key(), "Main2") << where(s);
        main2& m = main2::get();
        ASSERT_NE(m.pnlgridholder, nullptr) << where(s);
        const QWidget* in = m.pnlgridholder;
        double size = -1;
        for (int i : tiles) {
            auto* caption = qobject_cast<rt::label*>(m.pnlgridholder->find(QStringLiteral("l%1").arg(i)));
            const rt::view* tile = m.pnlgridholder->find(QStringLiteral("pnlback%1").arg(i));
            const rt::view* icon = m.pnlgridholder->find(QStringLiteral("imgitem%1").arg(i));
            ASSERT_TRUE(caption && tile && icon) << where(s);
            const std::string what = where(s) + " l" + std::to_string(i);
            if (size < 0)
                size = caption->drawn_text_size();
            EXPECT_EQ(caption->drawn_text_size(), size) << what << " " << quoted(caption->text());
            const double inset = tile->border_width();
            room r{.rect = box_in(tile, in).adjusted(inset, inset, -inset, -inset),
                   .clear_of = {box_in(icon, in)},
                   .floor = caption_floor};
            expect_readable(caption, r, what, in);
            // Drawn on one line, the marks where a word may break show nothing.
            const QString marked = caption->text();
            if (measure(caption, in).lines.size() == 1 && marked.contains(QChar(0x00AD))) {
                const QImage drawn = picture_of(caption);
                caption->set_text(QString(marked).remove(QChar(0x00AD)));
                EXPECT_EQ(picture_of(caption), drawn) << what << " " << quoted(marked);
                caption->set_text(marked);
            }
        }
        save_png(png_name("menu", s));
    }
}

// Every game's name on its tile: inside the white part beside the icon, clear of the status line
// under it, at or above the floor and never smaller than that status line.
TEST_P(list_names_text, every_name_reads_beside_its_icon_above_its_status_line)
{
    start_in(GetParam());
    bool opened = false;
    for (const window_size& s : window_sizes) {
        show_games_list_at(s, opened);
        ASSERT_EQ(pagestack::get().current_key(), "GamesList") << where(s);
        gameslist& list = gameslist::get();
        ASSERT_FALSE(list.gamepnls.isEmpty()) << where(s);
        for (gamepanel2* t : std::as_const(list.gamepnls)) {
            ASSERT_TRUE(t && t->lblgamename && t->lblpercentile && t->panelbackground && t->imgicon) << where(s);
            const QWidget* in = t->tilepanel;
            const std::string what = where(s) + " " + t->gameappdata.topscore.toStdString();
            room name{.rect = box_in(t->panelbackground, in),
                      .clear_of = QList<QRectF>{box_in(t->imgicon, in)} + line_boxes(t->lblpercentile, in)};
            expect_readable(t->lblgamename, name, what, in);
            room status{.rect = box_in(t->panelbackground, in), .clear_of = {box_in(t->imgicon, in)}};
            expect_readable(t->lblpercentile, status, what + " status", in);
            if (!t->lblpercentile->text().trimmed().isEmpty()) {
                EXPECT_GE(t->lblgamename->drawn_text_size(), t->lblpercentile->drawn_text_size())
                    << what << " " << quoted(t->lblgamename->text()) << " under " << quoted(t->lblpercentile->text());
            }
        }
        // The long names of the memory games in sight for the picture.
        if (gamepanel2* t = list.gamepnls.value("SELFORDEREDLEARNINGOBJECTS")) {
            list.fg->sv->scroll_to(0, t->tilepanel->mapTo(list.fg->sv->panel(), QPoint(0, 0)).y());
            settle();
        }
        save_png(png_name("games_list", s));
    }
}

// The extended tile of a game played far below the norms: its two score lines read on the white
// part, clear of the bars, and "< 40" stays on one line.
TEST_P(extended_tile_text, the_score_lines_read_and_keep_a_sign_with_its_number)
{
    start_in(GetParam());
    add_score("MATHFLOW", raw_for("MATHFLOW", 20), days_ago(1));
    add_score("MATHFLOW", raw_for("MATHFLOW", 25), days_ago(0));
    db().get_score_data();
    appstate::get().globalkvs.put(db().uniqueid + "extended", 1);
    bool opened = false;
    for (const window_size& s : window_sizes) {
        show_games_list_at(s, opened);
        gamepanel2* t = gameslist::get().gamepnls.value("MATHFLOW");
        ASSERT_TRUE(t && t->extended && t->lbldescription && t->lbldescription2) << where(s);
        ASSERT_TRUE(t->bestpercentile.fullpanel && t->todaypercentile.fullpanel) << where(s);
        const QWidget* in = t->tilepanel;
        const QList<QRectF> bars = {box_in(t->bestpercentile.fullpanel, in), box_in(t->todaypercentile.fullpanel, in)};
        for (const rt::label* d : {t->lbldescription.data(), t->lbldescription2.data()}) {
            room r{.rect = box_in(t->panelbackground, in), .clear_of = bars};
            expect_readable(d, r, where(s), in);
            ASSERT_TRUE(d->text().contains(QLatin1Char('<'))) << where(s) << " " << quoted(d->text());
            for (const drawn_line& line : measure(d, in).lines)
                if (line.text.contains(QLatin1Char('<'))) {
                    EXPECT_TRUE(line.text.contains(QStringLiteral("40")))
                        << where(s) << " " << lines_of(measure(d, in));
                }
        }
        expect_readable(t->lblgamename, {.rect = box_in(t->panelbackground, in)}, where(s) + " name", in);
        gameslist::get().fg->sv->scroll_to(
            0, t->tilepanel->parent_view()->mapTo(gameslist::get().fg->sv->panel(), QPoint(0, 0)).y());
        settle();
        save_png(png_name("extended_tile", s));
    }
}

// The how-to page's Help and Play: each caption reads inside its round face at the floor.
TEST_P(howto_buttons_text, help_and_play_read_inside_their_round_faces)
{
    start_in(GetParam());
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        const auto row = db().getgamedata(QStringLiteral("WORDMEMORY"));
        ASSERT_TRUE(row.has_value());
        howtodata info;
        info.Initialize();
        info.GameTitle = rt::to_text(row->value(QStringLiteral("lang") + QString::number(db().langno)));
        info.PlayActivity = QStringLiteral("WORDMEMORY");
        info.InstructionFile = rt::to_text(row->value(QStringLiteral("topscore")));
        const int id = rt::to_text(row->value(QStringLiteral("gameid"))).toInt();
        info.HowToText = db().getvalhowto(id);
        info.Goal = db().getvalgoal(id);
        info.SquareImage = true;
        open_with(QStringLiteral("HowTo2"), info);
        howto2& p = howto2::get();
        ASSERT_TRUE(p.swiftbutton_help && p.swiftbutton_play) << where(s);
        for (rt::depth_button* b : {p.swiftbutton_help.data(), p.swiftbutton_play.data()}) {
            const QWidget* in = b->parentWidget();
            expect_readable(b->xlbl(), {.rect = box_in(b, in)}, where(s) + " " + b->name().toStdString(), in);
        }
        save_png(png_name("howto_buttons", s));
        p.activity->finish();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(languages, menu_captions_text, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(languages, list_names_text, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(languages, extended_tile_text, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(languages, howto_buttons_text, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
