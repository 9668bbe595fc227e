// Every game's how-to page in the 13 languages at every window size: the title reads whole in the
// band, clear of the Back button and the picture's round badge, at the one title size of the page
// (a title drawn smaller has made the picture as small as it goes), broken after the game's name
// where the name fits a line; the how-to and goal texts keep the same margins on both sides in
// either direction of writing.
#include <QRegularExpression>

#include "games_list/howto2.h"
#include "pages/activityclass.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/scroll_view.h"
#include "readable_fixture.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

class howto_text : public pages_test {
protected:
    // The how-to page of the catalogue's game, opened as its tile opens it.
    void open_game(const rowmap& row)
    {
        dbclass& d = db();
        howtodata info;
        info.Initialize();
        info.GameTitle = rt::to_text(row.value(QStringLiteral("lang") + QString::number(d.langno)));
        info.HowToText = d.getvalhowto(row.value(QStringLiteral("gameid")));
        info.Goal = d.getvalgoal(row.value(QStringLiteral("gameid")));
        info.PlayActivity = rt::to_text(row.value(QStringLiteral("acttxt")));
        info.InstructionFile = rt::to_text(row.value(QStringLiteral("topscore")));
        info.SquareImage = true;
        open_with(QStringLiteral("HowTo2"), info);
    }
};

// The game's name: the title without its level ("Level 1", "Stufe 1", "レベル1", "第1级").
QString name_of_title(const QString& title)
{
    static const QRegularExpression level(QStringLiteral("\\s+(\\S+\\s+\\d+|\\S*\\d\\S*)$"));
    return QString(title).remove(level);
}

// Where the drawn lines break, as places in the text.
QList<qsizetype> breaks_of(const drawn_text& d)
{
    QList<qsizetype> out;
    qsizetype at = 0;
    for (qsizetype i = 0; i + 1 < d.lines.size(); ++i)
        out << (at += d.lines[i].text.size());
    return out;
}

// Pictures kept of these games (long names, a level, right-to-left text that was cut, Japanese
// katakana words and counters).
const QStringList pictured = {"STOPANDGO1",   "MATHSTAR2",    "ABSTRACTION2",
                              "WORDMEMORY",   "VURIREVOVUD1", "SELFORDEREDLEARNINGOBJECTS",
                              "VOVIZADEZIVE", "RERODIZURED"};

}  // namespace

TEST_P(howto_text, every_games_title_and_text_read_whole)
{
    start_in(GetParam());
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        double page_size = -1;  // the one title size at this window size
        for (const rowmap& row : std::as_const(db().gameslist2)) {
            open_game(row);
            howto2& p = howto2::get();
            ASSERT_TRUE(p.lblgametitle && p.imggame && p.lblhowtotext && p.scrollview1) << where(s);
            const QString game = rt::to_text(row.value(QStringLiteral("acttxt")));
            const std::string what = where(s) + " " + game.toStdString();
            rt::label* t = p.lblgametitle;
            const QWidget* band = t->parentWidget();
            const QRectF picture = p.imggame->frame();
            const circle badge{picture.center(), howto2::badge_radius * std::min(picture.width(), picture.height())};
            room title{.rect = box_in(p.pnltop, band),
                       .clear_of = {box_in(p.backswiftbutton, band)},
                       .clear_of_round = {badge},
                       .floor = title_floor};
            expect_readable(t, title, what);

            // One size: the titles that fit are drawn at the page's title size.
            if (page_size < 0)
                page_size = t->text_size();
            EXPECT_EQ(t->text_size(), page_size) << what;
            if (t->drawn_text_size() < page_size) {
                EXPECT_LE(p.picture_scale, howto2::smallest_picture_scale + 1e-9)
                    << what << ": drawn at " << t->drawn_text_size() << " of " << page_size << " beside a picture at "
                    << p.picture_scale;
            }

            // A break keeps the name's words together where the name fits a line.
            const drawn_text d = measure(t, band);
            QString name = name_of_title(t->text());
            // Places in the drawn text: drawn broken between words, it holds no marks of joints.
            QString drawn;
            for (const drawn_line& line : d.lines)
                drawn += line.text;
            for (const QChar mark : {QChar(0x00AD), QChar(0x200B)})
                if (!drawn.contains(mark))
                    name.remove(mark);
            const QFontMetricsF fm(d.font);
            if (fm.horizontalAdvance(name) + 1 <= t->width()) {
                for (qsizetype at : breaks_of(d))
                    EXPECT_GE(at, name.size())
                        << what << ": " << lines_of(d) << " breaks inside \"" << name.toStdString() << "\"";
            }

            // The texts keep the margins of the page on both sides, in either direction.
            for (rt::label* l : {p.lblhowtotext.data(), p.lblgoaltext.data()}) {
                const QWidget* column = l->parentWidget();
                const double margin = std::min(l->left(), column->width() - l->right());
                const QRectF box = box_in(l, column);
                expect_readable(l, room{.rect = QRectF(margin, box.top(), column->width() - 2 * margin, box.height())},
                                what);
            }
            if (pictured.contains(game))
                save_png(png_name(("howto_" + game.toLower().toStdString()).c_str(), s));
            p.activity->finish();
            settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(languages, howto_text, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
