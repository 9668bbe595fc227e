// Japanese and Chinese how-to and goal texts at every window size: a text of several lines never
// ends with a line of a word's last letter and its full stop ("リ。" alone under
// "ワーキングメモ"); the word goes down whole or stays up whole.
#include "games_list/howto2.h"
#include "pages/activityclass.h"
#include "readable_fixture.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

class cjk_line_ends : public pages_test {};

// Letters without the marks around them (stops, brackets, joiners).
qsizetype letters_in(const QString& line)
{
    return std::count_if(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

}  // namespace

TEST_P(cjk_line_ends, no_text_ends_with_a_lone_letter_and_its_stop)
{
    start_in(GetParam());
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        for (const rowmap& row : std::as_const(db().gameslist2)) {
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
            howto2& p = howto2::get();
            ASSERT_TRUE(p.lblhowtotext && p.lblgoaltext) << where(s);
            for (const rt::label* l : {p.lblhowtotext.data(), p.lblgoaltext.data()}) {
                const drawn_text t = measure(l, l->parentWidget());
                for (qsizetype i = 1; i < t.lines.size(); ++i) {
                    const QString line = t.lines[i].text.trimmed();
                    EXPECT_FALSE(letters_in(line) == 1 && line.size() <= 2)
                        << where(s) << " " << info.PlayActivity.toString().toStdString() << " "
                        << l->name().toStdString() << " " << lines_of(t);
                }
            }
            p.activity->finish();
            settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(languages, cjk_line_ends,
                         ::testing::Values(look{languages[7], false}, look{languages[11], true}),
                         [](const auto& info) { return info.param.name(); });
