// Japanese and Chinese how-to and goal texts at every window size: a text of several lines never
// ends with a line of a word's last letter and its full stop ("リ。" alone under
// "ワーキングメモ"); the word goes down whole or stays up whole.
#include "games_list/howto2.h"
#include "pages/activityclass.h"
#include "readable_fixture.h"
#include "readable_small_print.h"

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

// Japanese and Chinese lines in a label of any alignment at widths from narrow to wide: no line
// starts with a closing mark, a stop, a small kana or a prolonged-sound mark, a last line of a
// letter or two takes more where the lines can be balanced, and a Japanese line starts with a
// phrase, not inside one ("比較す|る"), where the phrases fit.
TEST(cjk_label_lines, break_where_the_language_allows_and_balance)
{
    const QString texts[] = {
        QStringLiteral("自分のスコアを同年代と比較する"),
        QStringLiteral("プレイヤー名（ニックネーム）を入力して「続ける」を押してください。"),
        QStringLiteral("ちょっと待ってください。スコアはサーバーに保存されます。"),
        QStringLiteral("将我的分数与同龄人比较。"),
    };
    QWidget holder;
    holder.resize(600, 300);
    for (const Qt::Alignment align : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight})
        for (const QString& text : texts)
            for (int width = 120; width <= 420; width += 6) {
                rt::label l(&holder);
                l.set_font(QString(), 16);
                l.set_lines(0);
                l.set_alignment(align | Qt::AlignVCenter);
                l.set_text(text);
                l.setGeometry(0, 0, width, 200);
                const drawn_text d = measure(&l, &holder);
                const QStringList f = cjk_line_faults(&l, d, QRectF(0, 0, width, 200));
                EXPECT_TRUE(f.isEmpty()) << int(align) << " " << width << " " << lines_of(d) << ": "
                                         << f.join(QStringLiteral("; ")).toStdString();
            }
}
