// Lines that mix Arabic with a name in Latin letters (a generated game's name, "Zizivededuru
// المستوى 1") run right to left in the Arabic interface: the name, written first, is drawn right
// of the Arabic words after it, so that a reader starting at the right meets it first. Measured on
// every tile of the games list at every window size, as the painter lays the lines out.
#include <QTextLayout>
#include <QTextOption>

#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/scroll_view.h"
#include "readable_fixture.h"
#include "ui/flexgrid.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

bool arabic(QChar c) { return c.direction() == QChar::DirAL || c.direction() == QChar::DirR; }
bool latin(QChar c) { return c.direction() == QChar::DirL && c.isLetter(); }

// The mixed lines of the label whose Latin letters, written first, are not drawn right of its
// Arabic letters: laid out as the painter lays them out (the text's direction as drawn).
QStringList misordered_lines(const rt::label* l)
{
    QStringList out;
    QString text = l->laid_out_text();
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    QTextLayout layout(text, rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic()));
    QTextOption option;
    option.setWrapMode(l->multiline() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(rt::text_direction(text));
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(l->multiline() ? l->width() : 1e6);
    layout.endLayout();
    for (int n = 0; n < layout.lineCount(); ++n) {
        const QTextLine line = layout.lineAt(n);
        const int from = line.textStart(), to = from + line.textLength();
        int first_latin = -1, first_arabic = -1;
        for (int i = from; i < to; ++i) {
            if (first_latin < 0 && latin(text.at(i)))
                first_latin = i;
            if (first_arabic < 0 && arabic(text.at(i)))
                first_arabic = i;
        }
        if (first_latin < 0 || first_arabic < 0 || first_arabic < first_latin)
            continue;
        // Each letter's centre; every Latin letter of the name stands right of every Arabic one.
        double leftmost_latin = 1e9, rightmost_arabic = -1e9;
        for (int i = from; i < to; ++i) {
            const double centre = (line.cursorToX(i) + line.cursorToX(i + 1)) / 2;
            if (latin(text.at(i)))
                leftmost_latin = std::min(leftmost_latin, centre);
            else if (arabic(text.at(i)))
                rightmost_arabic = std::max(rightmost_arabic, centre);
        }
        if (leftmost_latin <= rightmost_arabic)
            out << text.mid(from, to - from).trimmed();
    }
    return out;
}

class right_to_left_lines : public pages_test {};

}  // namespace

TEST_P(right_to_left_lines, a_name_in_latin_letters_is_read_first_on_every_tile)
{
    start_in(GetParam());
    bool opened = false;
    int mixed = 0;
    for (const window_size& s : window_sizes) {
        show_games_list_at(s, opened);
        ASSERT_EQ(pagestack::get().current_key(), "GamesList") << where(s);
        gameslist& list = gameslist::get();
        ASSERT_FALSE(list.gamepnls.isEmpty()) << where(s);
        for (gamepanel2* t : std::as_const(list.gamepnls)) {
            ASSERT_TRUE(t && t->lblgamename && t->lblpercentile) << where(s);
            for (const rt::label* l : {t->lblgamename.data(), t->lblpercentile.data()}) {
                const QString text = l->text();
                if (std::any_of(text.begin(), text.end(), latin) && std::any_of(text.begin(), text.end(), arabic))
                    ++mixed;
                const QStringList wrong = misordered_lines(l);
                EXPECT_TRUE(wrong.isEmpty())
                    << where(s) << " " << t->gameappdata.topscore.toStdString() << " " << quoted(text)
                    << " draws left to right: " << quoted(wrong.join(QLatin1Char('|')));
            }
        }
        if (gamepanel2* t = list.gamepnls.value("ANTICIPATION1")) {
            list.fg->sv->scroll_to(0, t->tilepanel->mapTo(list.fg->sv->panel(), QPoint(0, 0)).y());
            settle();
        }
        save_png(png_name("right_to_left_list", s));
    }
    EXPECT_GT(mixed, 0) << "no tile mixes Arabic with Latin letters";
}

INSTANTIATE_TEST_SUITE_P(arabic, right_to_left_lines,
                         ::testing::Values(look{languages[5], false}, look{languages[5], true}),
                         [](const auto& info) { return info.param.name(); });
