// The measure of readable_text.h against the ink a label leaves: each line it gives holds ink, and
// all ink lies inside its lines, in either direction of writing and with each alignment; the rules
// find a cut, an elided and a small text.
#include <QImage>
#include <QPainter>

#include "platform_ui/label.h"
#include "readable_text.h"
#include "support/fixtures.h"

using namespace qv;
namespace readable = qv::test::readable;

namespace {

struct ink_case {
    const char* name;
    const char* text;
    int lines;  // 0: as many as the text needs
    Qt::Alignment align;
    double size;
    QSize box;
};
void PrintTo(const ink_case& c, std::ostream* os) { *os << c.name; }

class measure_test : public ::testing::TestWithParam<ink_case> {};

// The ink of the label's painting, drawn without its widget's clip, in a larger picture.
QImage ink_of(const rt::label& l, QPoint at, QSize picture)
{
    QImage img(picture, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Centred lines in the label's balanced width, as its painting places them.
    const double wrap = l.multiline() ? std::min<double>(l.width(), l.wrap_width()) : l.width();
    rt::draw_text_in_box(p, QRectF(at.x() + (l.width() - wrap) / 2, at.y(), wrap, l.height()),
                         l.multiline() ? l.shown_text() : l.laid_out_text(), readable::measure(&l).font, 0xFF000000,
                         l.alignment(), l.multiline());
    return img;
}

}  // namespace

TEST_P(measure_test, each_line_holds_the_ink_drawn_for_it)
{
    const ink_case& c = GetParam();
    QWidget holder;
    holder.resize(800, 600);
    rt::label l(&holder);
    l.set_frame(300, 250, c.box.width(), c.box.height());
    l.set_text(QString::fromUtf8(c.text));
    l.set_text_size(c.size);
    l.set_lines(c.lines);
    l.set_alignment(c.align);
    const QImage img = ink_of(l, l.pos(), holder.size());
    const readable::drawn_text d = readable::measure(&l, &holder);
    ASSERT_FALSE(d.lines.isEmpty());
    QList<int> inked(d.lines.size(), 0);
    int stray = 0;
    QRectF strays;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(img.pixel(x, y)) < 64)
                continue;
            bool found = false;
            for (qsizetype i = 0; i < d.lines.size(); ++i) {
                const QRectF b = d.lines[i].box;
                if (b.contains(QPointF(x + 0.5, y + 0.5)))
                    ++inked[i];
                found = found || b.adjusted(-1.5, -1.5, 1.5, 1.5).contains(QPointF(x + 0.5, y + 0.5));
            }
            if (!found) {
                ++stray;
                strays |= QRectF(x, y, 1, 1);
            }
        }
    QString boxes;
    for (const readable::drawn_line& line : d.lines)
        boxes += QStringLiteral(" (%1, %2, %3 x %4)")
                     .arg(line.box.x())
                     .arg(line.box.y())
                     .arg(line.box.width())
                     .arg(line.box.height());
    EXPECT_EQ(stray, 0) << readable::lines_of(d) << " ink outside the lines in (" << strays.x() << ", " << strays.y()
                        << ", " << strays.width() << " x " << strays.height() << "), lines" << boxes.toStdString();
    // The lines the painter leaves out (past the box's foot) have no ink of their own.
    for (qsizetype i = 0; i < d.lines.size(); ++i)
        EXPECT_EQ(inked[i] > 20, d.lines[i].drawn) << "line " << i << " " << readable::lines_of(d);
    if (c.lines == 1) {
        EXPECT_EQ(d.lines.size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    texts, measure_test,
    ::testing::Values(
        ink_case{"left",
                 "Games are chosen to maximize your progress and enjoyment.",
                 0,
                 Qt::AlignLeft | Qt::AlignTop,
                 18,
                 {200, 60}},
        ink_case{"centred_bottom_overflowing",
                 "Die Spiele werden so gewählt, dass du möglichst große Fortschritte machst.",
                 0,
                 Qt::AlignHCenter | Qt::AlignBottom,
                 20,
                 {200, 40}},
        ink_case{"right", "Stop and Go Level 1", 0, Qt::AlignRight | Qt::AlignVCenter, 22, {120, 80}},
        ink_case{"arabic_right",
                 "اختر الكلمة التي كانت في القائمة ولم تكن في القائمة السابقة.",
                 0,
                 Qt::AlignRight | Qt::AlignTop,
                 17,
                 {180, 120}},
        ink_case{"arabic_left",
                 "اختر الكلمة التي كانت في القائمة ولم تكن في القائمة السابقة.",
                 0,
                 Qt::AlignLeft | Qt::AlignTop,
                 17,
                 {180, 120}},
        ink_case{"arabic_centred", "مركز التدريب", 0, Qt::AlignHCenter | Qt::AlignVCenter, 24, {100, 80}},
        ink_case{"arabic_centred_lines",
                 "اختر الكلمة التي كانت في القائمة ولم تكن في القائمة السابقة.",
                 0,
                 Qt::AlignHCenter | Qt::AlignBottom,
                 17,
                 {180, 120}},
        ink_case{
            "single_line_elided", "Centro de entrenamiento", 1, Qt::AlignHCenter | Qt::AlignVCenter, 20, {150, 30}},
        ink_case{"japanese", "トレーニングセンター", 0, Qt::AlignHCenter | Qt::AlignVCenter, 20, {120, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each rule is found: a line cut at the top, an elided line, a text over a view and a small text;
// a word named as too wide at the floor excuses only the small text that holds it.
TEST(readable_rules, each_break_is_found_and_only_a_named_word_excuses_a_small_text)
{
    QWidget holder;
    holder.resize(400, 400);
    rt::label l(&holder);
    l.set_frame(10, 10, 200, 40);
    l.set_lines(0);
    l.set_alignment(Qt::AlignHCenter | Qt::AlignBottom);
    l.set_text(QStringLiteral("Die Spiele werden so gewählt, dass du möglichst große Fortschritte machst."));
    l.set_text_size(20);
    EXPECT_TRUE(readable::faults(&l, {}).join(' ').contains("outside its room"));

    l.set_lines(1);
    l.set_text(QStringLiteral("Centro de entrenamiento"));
    EXPECT_TRUE(readable::faults(&l, {}).contains("elided"));

    l.set_text(QStringLiteral("Training"));
    l.set_text_size(20);
    EXPECT_TRUE(readable::faults(&l, {}).isEmpty()) << readable::faults(&l, {}).join(' ').toStdString();
    readable::room beside;
    beside.clear_of = {QRectF(100, 0, 50, 60)};
    EXPECT_FALSE(readable::faults(&l, beside).isEmpty());
    beside.clear_of.clear();
    beside.clear_of_round = {{QPointF(110, 30), 20}};
    EXPECT_FALSE(readable::faults(&l, beside).isEmpty());

    l.set_text_size(9);
    EXPECT_TRUE(readable::faults(&l, {}).join(' ').contains("below the floor"));
    readable::room named;
    named.excused = {QStringLiteral("Training")};
    EXPECT_FALSE(readable::faults(&l, named).isEmpty()) << "the word fits at the floor";
    l.set_frame(10, 10, 40, 40);
    l.set_text(QStringLiteral("Trainingszentrum"));
    named.excused = {QStringLiteral("Trainingszentrum")};
    l.set_shrink_to_fit(false);
    EXPECT_FALSE(readable::faults(&l, named).join(' ').contains("below the floor"));
}

namespace {

struct caption_case {
    const char* name;
    const char* text;
    QSize box;
    bool two_lines;  // drawn on two lines
    bool smaller;    // drawn below the set size
};
void PrintTo(const caption_case& c, std::ostream* os) { *os << c.name; }

class button_caption_test : public ::testing::TestWithParam<caption_case> {};

}  // namespace

// A button's caption is drawn whole: on one line at the set size, else on two, else smaller down to
// the floor; the caption's lines lie inside the button and nothing is elided.
TEST_P(button_caption_test, a_caption_takes_a_second_line_then_a_smaller_size_before_it_is_cut)
{
    const caption_case& c = GetParam();
    QWidget holder;
    holder.resize(400, 300);
    rt::button b(&holder);
    b.set_frame(10, 10, c.box.width(), c.box.height());
    b.set_font(QString(), 17);
    b.set_text(QString::fromUtf8(c.text));
    const readable::drawn_text d = readable::measure(&b, &holder);
    EXPECT_EQ(b.caption_wraps(), c.two_lines) << readable::lines_of(d);
    EXPECT_EQ(b.drawn_text_size() < 17, c.smaller) << b.drawn_text_size();
    EXPECT_FALSE(d.elided) << readable::lines_of(d);
    EXPECT_GE(d.cap, readable::text_floor - 0.01);
    for (const readable::drawn_line& line : d.lines)
        EXPECT_TRUE(QRectF(b.frame()).adjusted(-1, -1, 1, 1).contains(line.box)) << readable::lines_of(d);
}

INSTANTIATE_TEST_SUITE_P(captions, button_caption_test,
                         ::testing::Values(caption_case{"short", "Backup", {150, 40}, false, false},
                                           caption_case{"two_words", "Effacer les données", {150, 46}, true, false},
                                           caption_case{"one_long_word", "Wiederherstellen", {120, 40}, false, true},
                                           caption_case{"two_words_low", "Удалить данные", {120, 26}, false, true},
                                           caption_case{"greek", "Διαγραφή δεδομένων", {150, 40}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The buttons of a row draw at one size: the smallest any of them needs; a button elsewhere keeps its
// own. A caption too long even at the floor is elided at the floor's size.
TEST(button_caption_rows, the_buttons_of_a_row_draw_at_one_size_and_only_a_caption_too_long_at_the_floor_is_cut)
{
    QWidget holder;
    holder.resize(400, 300);
    rt::button left(&holder), right(&holder), below(&holder);
    for (rt::button* b : {&left, &right, &below})
        b->set_font(QString(), 17);
    left.set_frame(10, 10, 120, 40);
    right.set_frame(140, 10, 120, 40);
    below.set_frame(10, 60, 120, 40);
    left.set_text(QStringLiteral("Wiederherstellen"));
    right.set_text(QStringLiteral("Sichern"));
    below.set_text(QStringLiteral("Sichern"));
    EXPECT_LT(left.drawn_text_size(), 17);
    EXPECT_EQ(right.drawn_text_size(), left.drawn_text_size());
    EXPECT_EQ(below.drawn_text_size(), 17);

    below.set_text(QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän"));
    EXPECT_EQ(below.drawn_text_size(), rt::fonts::floor_size(QString()));
    EXPECT_TRUE(readable::measure(&below, &holder).elided);
}
