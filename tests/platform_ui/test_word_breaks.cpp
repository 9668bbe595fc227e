// Where a label's lines break: a katakana word and a number with its counter kept whole in
// Japanese, a phrase too wide for a line broken where the line fills; and the shown text kept
// with the size and box it was made for.

#include <QFontDatabase>
#include <cmath>
#include <functional>

#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/toast.h"
#include "platform_ui/word_breaks.h"
#include "support/drawn_text.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

class word_breaks_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        root = push_page()->root();
    }
    rt::label* add_label(double w, double h)
    {
        auto* l = new rt::label;
        root->add_view(l, 0, 0, w, h);
        return l;
    }
    rt::view* root = nullptr;
};

}  // namespace

// A word a Japanese line keeps whole stays on one line at every width where it fits one.
TEST_F(word_breaks_test, a_katakana_word_and_a_number_with_its_counter_stay_whole)
{
    struct kept {
        QString text, word;
    };
    const kept cases[] = {
        {QStringLiteral("2つの順序を同時に覚えるワーキングメモリ。"), QStringLiteral("ワーキングメモリ")},
        {QStringLiteral("その後は番ごとにマス目がシャッフルされるので"), QStringLiteral("シャッフル")},
        {QStringLiteral("同じ絵を2枚タップしてペアを見つけてください。"), QStringLiteral("2枚")},
        {QStringLiteral("マス目に16個の物が表示されます。"), QStringLiteral("16個")},
    };
    const QFont font = rt::fonts::make(QString(), 16);
    const QFontMetricsF fm(font);
    for (const kept& k : cases) {
        const QString phrased = rt::whole_phrases(rt::kept_line_ends(k.text));
        for (int width = int(fm.horizontalAdvance(k.word)) + 2; width <= 400; width += 3)
            for (const QString& shown : {phrased, rt::whole_phrases(rt::kept_line_ends(k.text), font, width)}) {
                const QStringList lines = test::lines_at(shown, font, width);
                EXPECT_TRUE(
                    std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(k.word); }))
                    << k.word.toStdString() << " at " << width << ": " << lines.join('|').toStdString();
            }
    }
}

// A phrase wider than its line breaks inside where the line fills, not before it; kept whole, it
// would run past the line.
TEST_F(word_breaks_test, a_phrase_wider_than_a_line_breaks_where_the_line_fills)
{
    const QFont font = rt::fonts::make(QString(), 16);
    const QFontMetricsF fm(font);
    const QString text = rt::kept_line_ends(
        QStringLiteral("ばんめんぜんたいがしゃっふるされますがみつけたぺあもふくめてひょうじされたままです。"));
    for (const int width : {90, 120, 150, 200}) {
        const QStringList lines = test::lines_at(rt::whole_phrases(text, font, width), font, width);
        ASSERT_GE(lines.size(), 2) << width;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_LE(fm.horizontalAdvance(lines[i]), width + 0.01) << width << ": " << lines.join('|').toStdString();
            EXPECT_GT(fm.horizontalAdvance(lines[i] + lines[i + 1].left(2)), width)
                << width << ": " << lines.join('|').toStdString();
        }
        EXPECT_GT(fm.horizontalAdvance(test::lines_at(rt::whole_phrases(text), font, width).front()), width);
    }
}

// The shown text is made again when what it was made for changes: after every change it is what
// a new label with the same settings shows, and the changes of font, weight and width change it.
TEST_F(word_breaks_test, the_shown_text_follows_the_text_the_font_and_the_width)
{
    struct settings {
        QString text = QStringLiteral("Un centre d’en\u00ADtraî\u00ADne\u00ADment");
        QString family;
        bool bold = false;
        double size = 20;
        double width = 300;
        int lines = 0;
    };
    const auto made = [&](const settings& s) {
        rt::label* fresh = add_label(s.width, 200);
        fresh->set_font(s.family, s.size, s.bold);
        fresh->set_lines(s.lines);
        fresh->set_text(s.text);
        const QString shown = fresh->shown_text();
        fresh->remove_view();
        return shown;
    };
    // The long word's widths: a line between the regular and the bold one holds it whole only in the
    // regular weight, and not in a family whose word is wider.
    const QString word = QStringLiteral("d’entraînement");
    const auto word_width = [&](const QString& family, bool bold) {
        return QFontMetricsF(rt::fonts::make(family, 20, bold)).horizontalAdvance(word);
    };
    const double regular = word_width(QString(), false);
    const double bold = word_width(QString(), true);
    ASSERT_GT(bold, regular + 4);
    const double between = std::floor((regular + bold) / 2);
    QString other_family;
    for (const QString& f : QFontDatabase::families())
        if (word_width(f, false) > between + 2) {
            other_family = f;
            break;
        }
    ASSERT_FALSE(other_family.isEmpty());

    settings s;
    rt::label* l = add_label(s.width, 200);
    l->set_font(s.family, s.size);
    l->set_lines(s.lines);
    l->set_text(s.text);
    struct step {
        const char* name;
        std::function<void()> change;
        bool changes_the_text;
    };
    const step steps[] = {
        {"narrower", [&] { l->resize(int(s.width = 120), 200); }, true},
        {"smaller", [&] { l->set_text_size(s.size = 10); }, true},
        {"at 20 between the weights", [&] { l->set_text_size(s.size = 20), l->resize(int(s.width = between), 200); },
         false},
        {"bold", [&] { l->set_bold(s.bold = true); }, true},
        {"regular", [&] { l->set_bold(s.bold = false); }, true},
        {"another family", [&] { l->set_font_family(s.family = other_family); }, true},
        {"the default family", [&] { l->set_font_family(s.family = QString()); }, true},
        {"Japanese", [&] { l->set_text(s.text = QStringLiteral("同じ絵を2枚タップしてください")); }, true},
        {"one line", [&] { l->set_lines(s.lines = 1); }, true},
    };
    EXPECT_EQ(l->shown_text(), made(s));
    for (const step& st : steps) {
        const QString before = l->shown_text();
        st.change();
        const QString shown = l->shown_text();
        EXPECT_EQ(shown, made(s)) << st.name;
        EXPECT_EQ(shown != before, st.changes_the_text) << st.name << ": " << shown.toStdString();
        EXPECT_EQ(l->shown_text(), shown) << st.name;
    }
    EXPECT_TRUE(l->shown_text() == l->text());
}

// Russian typesetting keeps a one-letter preposition or conjunction with the next word: a label,
// with its words whole or not, and a button's caption never end a line with it; other languages'
// one-letter words and a letter that is no word stay as they are.
TEST_F(word_breaks_test, a_russian_one_letter_word_stays_with_the_next)
{
    const QString nb(QChar(0x00A0));
    struct kept_case {
        QString text, kept;
    };
    const kept_case cases[] = {
        {QStringLiteral("О программе"), "О" + nb + "программе"},
        {QStringLiteral("Дом и в саду"), "Дом и" + nb + "в" + nb + "саду"},
        {QStringLiteral("Игры с картами (и кубиками)"), "Игры с" + nb + "картами (и" + nb + "кубиками)"},
        {QStringLiteral("«В путь»"), "«В" + nb + "путь»"},
        {QStringLiteral("Я"), QStringLiteral("Я")},
        {QStringLiteral("т. е. так"), QStringLiteral("т. е. так")},
        {QStringLiteral("Б-2 и"), QStringLiteral("Б-2 и")},
        {QStringLiteral("Juego y diversión a la vez"), QStringLiteral("Juego y diversión a la vez")},
    };
    for (const kept_case& c : cases) {
        EXPECT_EQ(rt::kept_one_letter_words(c.text), c.kept) << c.text.toStdString();
        for (const QString& laid : {rt::join_words(c.text), rt::kept_line_ends(c.text), rt::caption_words(c.text)})
            EXPECT_EQ(laid, c.kept) << c.text.toStdString();
    }
    // Drawn at every width from one line down to the longest word, the two stay on one line.
    const QFont font = rt::fonts::make(QString(), 16, true);
    const QFontMetricsF fm(font);
    for (bool whole : {true, false}) {
        rt::label* l = add_label(200, 60);
        l->set_font(QString(), 16, true);
        l->set_lines(0);
        l->set_whole_words(whole);
        l->set_text(QStringLiteral("О программе"));
        for (int width = int(fm.horizontalAdvance(QStringLiteral("О программе"))) + 1;
             width > fm.horizontalAdvance(QStringLiteral("программе")); --width) {
            l->resize(width, 60);
            const QStringList lines = test::drawn_lines(l);
            EXPECT_FALSE(lines.size() > 1 && lines.first().trimmed() == QStringLiteral("О"))
                << width << ": " << lines.join('|').toStdString();
        }
    }
}

// A word wider than a line (a file's name) may break between any two of its letters, so it breaks
// where the line fills; a word that fits, and a text whose marked pieces fit, stay as they are.
TEST_F(word_breaks_test, a_word_longer_than_a_line_may_break_between_its_letters)
{
    const QFont font = rt::fonts::make(QString(), 16);
    const QFontMetricsF fm(font);
    const double width = 200;
    const QString zw(QChar(0x200B));
    struct text_case {
        const char* name;
        QString text;
        bool changed;
    };
    const text_case cases[] = {
        {"words that fit", QStringLiteral("The unreadable file was kept."), false},
        {"a file's name", QStringLiteral("It was kept as qvsettings.txt.corrupt-179744040369."), true},
        {"a path marked at its folders", "/home/" + zw + "ann/" + zw + ".local/" + zw + "share/" + zw + "quorvel",
         false},
        {"a path with a long last part", "/home/" + zw + "ann/" + zw + "qvsettings.txt.corrupt-179744040369", true},
        {"pictures of two units each", QString::fromUtf8("Look: 😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"), true},
        {"Japanese, which breaks by its own rules",
         QString::fromUtf8("保存されたプレイヤーとスコアを読み込めなかったため、空の状態で起動しました。"), false},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString broken = rt::breakable_long_words(c.text, font, width);
        EXPECT_EQ(broken != c.text, c.changed) << broken.toStdString();
        EXPECT_EQ(rt::without_break_marks(broken), rt::without_break_marks(c.text));
        for (qsizetype i = 0; i + 1 < broken.size(); ++i)
            EXPECT_FALSE(broken.at(i).isHighSurrogate() && broken.at(i + 1) == QChar(0x200B)) << i;
        const QStringList lines = test::lines_at(broken, font, width);
        for (const QString& line : lines)
            EXPECT_LE(fm.horizontalAdvance(line.trimmed()), width + 0.01) << lines.join('|').toStdString();
    }
}

// A message box and a toast keep a long word inside: it breaks where a line fills and can be read
// whole (build/test-pngs/msgbox_long_word.png, toast_long_word.png).
TEST_F(word_breaks_test, a_message_box_and_a_toast_break_a_word_longer_than_their_lines)
{
    const QString file = QStringLiteral("/home/ann/.local/share/quorvel/qvsettings.txt.corrupt-179744040369");
    const QString message = QStringLiteral(
                                "Quorvel could not read its settings, so it started with the default settings. The "
                                "unreadable file was kept as %1.")
                                .arg(file);
    const auto check = [&](rt::label* l) {
        ASSERT_NE(l, nullptr);
        const QFontMetricsF fm(test::drawn_font(l));
        const QStringList lines = test::drawn_lines(l);
        for (const QString& line : lines)
            EXPECT_LE(fm.horizontalAdvance(line.trimmed()), l->width() + 0.01) << lines.join('|').toStdString();
        EXPECT_TRUE(rt::without_break_marks(lines.join(QString())).contains(file)) << lines.join('|').toStdString();
        EXPECT_LE(test::drawn_block(l).height(), l->height() + 1);
    };
    rt::msgbox::show(message, QStringLiteral("Your data could not be opened"), QStringLiteral("OK"), QString(),
                     QString());
    settle();
    check(qobject_cast<rt::label*>(find("msgboxtext")));
    save_png("msgbox_long_word.png");
    click("btnpositive");

    rt::toast::show(QStringLiteral("Backup saved as ") + file + QLatin1Char('.'), true);
    settle();
    EXPECT_EQ(rt::toast::text(), QStringLiteral("Backup saved as ") + file + QLatin1Char('.'));
    check(rt::toast::current());
    save_png("toast_long_word.png");
    rt::toast::hide();
}
