// The two-sequence game: the length after flawless and failed trials, a double tap on a phase's
// last answer, a presentation cut by a pause, and a whole game through the pads.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "engine/griditem.h"
#include "games/memory/vovizadezive.h"
#include "games_fixture.h"
#include "platform/values.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "support/drawn_text.h"
#include "support/log_capture.h"

namespace qv::test {

namespace {

class vovizadezive_test : public games_test {
protected:
    vovizadezive& m() { return vovizadezive::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("VOVIZADEZIVE"));
        start(g());
    }
    int length() { return g().ongoinggameinfo.CurrentSequence; }
    // Lets the presentation of the current trial run to its end.
    void watch() { advance(qint64(length()) * (vovizadezive::show_ms + vovizadezive::blank_ms) + 50); }
    void tap(const QString& tag)
    {
        ASSERT_TRUE(m().grid);
        griditem* item = m().grid->getitembytag(tag);
        ASSERT_NE(item, nullptr) << tag.toStdString();
        click(item->clickpanel.data());
        settle();
    }
    // Answers the digit phase, then the shape phase; wrong_digit / wrong_shape: the position
    // (from 0) answered wrongly, -1 none; then lets `after` ms pass.
    void play_trial(int wrong_digit = -1, int wrong_shape = -1, qint64 after = 400)
    {
        watch();
        ASSERT_EQ(g().extragameinfo.ExtraNum3, 1);
        const rt::list digits = g().extralistinfo.List1.copy();
        for (int i = 0; i < digits.size(); ++i) {
            const int d = rt::read_int(digits.get(i));
            tap(QString::number(i == wrong_digit ? (d % 9) + 1 : d));
            if (i == wrong_digit)
                break;
        }
        advance(250);
        ASSERT_EQ(g().extragameinfo.ExtraNum3, 2);
        const rt::list shapes = g().extralistinfo.List2.copy();
        for (int i = 0; i < shapes.size(); ++i) {
            const int s = rt::read_int(shapes.get(i));
            tap(QString::number(i == wrong_shape ? (s + 1) % 6 : s));
            if (i == wrong_shape)
                break;
        }
        advance(after);
    }
};

}  // namespace

TEST_F(vovizadezive_test, a_flawless_trial_of_length_three_scores_seven_and_the_next_has_four)
{
    begin();
    EXPECT_EQ(length(), 1);
    play_trial();
    EXPECT_EQ(length(), 2);
    play_trial();
    ASSERT_EQ(length(), 3);
    const int before = g().ongoinggameinfo.currentscore;
    play_trial();
    EXPECT_EQ(g().ongoinggameinfo.currentscore - before, 7);
    EXPECT_EQ(length(), 4);
}

struct length_case {
    int wrong_digit;
    int wrong_shape;
    int next_length;
    int points;
};

TEST_F(vovizadezive_test, errors_keep_or_shorten_the_next_sequence)
{
    // From length 3: a wrong second digit keeps 3 (1 digit + 3 shapes + 1); a wrong first shape
    // gives 2 (3 digits).
    const length_case cases[] = {{1, -1, 3, 5}, {-1, 0, 2, 3}};
    for (const length_case& c : cases) {
        begin();
        play_trial();
        play_trial();
        ASSERT_EQ(length(), 3);
        const int before = g().ongoinggameinfo.currentscore;
        play_trial(c.wrong_digit, c.wrong_shape);
        EXPECT_EQ(g().ongoinggameinfo.currentscore - before, c.points) << c.wrong_digit;
        // The next trial starts with its length corrected.
        EXPECT_EQ(length(), c.next_length) << c.wrong_digit;
        close_pages();
    }
}

TEST_F(vovizadezive_test, a_double_tap_on_the_last_digit_counts_once)
{
    begin();
    watch();
    const QString d = rt::to_text(g().extralistinfo.List1.get(0));
    griditem* item = m().grid->getitembytag(d);
    ASSERT_NE(item, nullptr);
    click(item->clickpanel.data());
    click(item->clickpanel.data());
    settle();
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
}

TEST_F(vovizadezive_test, a_pause_cancels_the_waiting_presentation)
{
    begin();
    advance(500);
    m().activity_pause(false);
    advance(5000);
    EXPECT_EQ(g().extragameinfo.ExtraNum3, 0);
    EXPECT_FALSE(m().grid && m().grid->responseenabled);
}

TEST_F(vovizadezive_test, a_pause_in_the_feedback_of_a_trials_last_answer_resumes_with_a_new_trial)
{
    begin();
    play_trial(-1, -1, 50);  // the engine's feedback is under way
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    m().activity_pause(false);
    settle();
    ASSERT_TRUE(g().startbuttonlabel);
    click(g().startbuttonlabel.data());
    // Not the answered trial's shape pad again: the next trial's presentation.
    EXPECT_EQ(g().extragameinfo.ExtraNum3, 0);
    EXPECT_EQ(length(), 2);
    watch();
    EXPECT_EQ(g().extragameinfo.ExtraNum3, 1);
    EXPECT_EQ(g().extralistinfo.List1.size(), 2);
}

TEST_F(vovizadezive_test, a_presentation_cut_by_a_pause_leaves_no_panel_behind_the_pad)
{
    begin();
    advance(500);
    const QPointer<rt::view> cut = m().presentation;
    ASSERT_TRUE(cut);
    pause_and_resume(m(), g(), 100);
    watch();
    ASSERT_EQ(g().extragameinfo.ExtraNum3, 1);
    // The cut presentation's item is not left on screen behind the pad.
    EXPECT_TRUE(!cut || cut->isHidden());
}

TEST_F(vovizadezive_test, a_whole_game_is_played_to_the_results)
{
    log_capture log;
    begin();
    advance(800);
    save_png(QStringLiteral("vovizadezive_light_item.png"));
    for (int trial = 0; trial < 10 && !results_opened(); ++trial) {
        if (trial == 1) {
            watch();
            save_png(QStringLiteral("vovizadezive_light_digits.png"));
            // Finish this trial from the digit phase.
            const rt::list digits = g().extralistinfo.List1.copy();
            for (int i = 0; i < digits.size(); ++i)
                tap(rt::to_text(digits.get(i)));
            advance(250);
            save_png(QStringLiteral("vovizadezive_light_shapes.png"));
            const rt::list shapes = g().extralistinfo.List2.copy();
            for (int i = 0; i < shapes.size(); ++i)
                tap(rt::to_text(shapes.get(i)));
            advance(400);
            continue;
        }
        play_trial(trial == 4 ? 0 : -1, trial == 6 ? 0 : -1);
    }
    advance(1000);
    EXPECT_TRUE(results_opened());
    // The answer marks stay bound to the engine through both phases.
    EXPECT_FALSE(log.has("no longer in its panel"));
    EXPECT_EQ(saved_score(QStringLiteral("VOVIZADEZIVE")).toInt(), g().ongoinggameinfo.currentscore);
}

// The ordinary adult of the norms' player model holds 6 digits and 4.6 shapes: a longer list
// breaks two thirds of the way through.
TEST_F(vovizadezive_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    for (int trial = 0; trial < 10 && !results_opened(); ++trial) {
        const int n = length();
        play_trial(n > 6 ? 2 * n / 3 : -1, n > 4 ? 2 * n / 3 : -1);
    }
    advance(1000);
    expect_ordinary_standard_score(QStringLiteral("VOVIZADEZIVE"));
}

TEST_F(vovizadezive_test, dark_mode_pictures)
{
    globalvars::get().darkmode = true;
    begin();
    advance(800);
    save_png(QStringLiteral("vovizadezive_dark_item.png"));
    watch();
    const rt::list digits = g().extralistinfo.List1.copy();
    tap(rt::to_text(digits.get(0)));
    advance(250);
    save_png(QStringLiteral("vovizadezive_dark_shapes.png"));
}

// Each digit on each shape, shown as a trial shows them: the digit's glyph, where the label draws
// it, lies on the shape's clear inside (the picture's transparent part), off its outline.
TEST_F(vovizadezive_test, every_digit_is_drawn_inside_its_shape)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        begin();
        rt::list digits = rt::list::make(), shapes = rt::list::make();
        for (int shape = 0; shape < vovizadezive::totalshapes; ++shape)
            for (int d = 1; d <= 9; ++d) {
                digits.add(d);
                shapes.add(shape);
            }
        g().extralistinfo.List1 = digits;
        g().extralistinfo.List2 = shapes;
        g().extragameinfo.ExtraNum1 = 0;
        g().extragameinfo.ExtraNum3 = 0;
        m().game_trial(0, true);
        for (int i = 0; i < digits.size(); ++i) {
            advance(100);
            const QString what = QStringLiteral("shape %1 digit %2%3")
                                     .arg(rt::read_int(shapes.get(i)))
                                     .arg(rt::read_int(digits.get(i)))
                                     .arg(dark ? QStringLiteral(" dark") : QString());
            SCOPED_TRACE(what.toStdString());
            ASSERT_TRUE(m().presentation);
            const QList<rt::label*> labels = m().presentation->findChildren<rt::label*>();
            const QList<rt::image_view*> pictures = m().presentation->findChildren<rt::image_view*>();
            ASSERT_EQ(labels.size(), 1);
            ASSERT_EQ(pictures.size(), 1);
            const rt::label* l = labels.first();
            const rt::image_view* picture = pictures.first();
            ASSERT_EQ(l->text(), rt::to_text(digits.get(i)));
            // The picture as drawn (stretched over its view) and the glyph in its coordinates.
            const QImage drawn = picture->bitmap()
                                     .scaled(picture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32);
            const QFontMetricsF fm(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic()));
            const QRectF line = fm.boundingRect(QRectF(0, 0, l->width(), l->height()),
                                                int(Qt::AlignCenter | Qt::TextSingleLine), l->text());
            const QPoint offset =
                l->mapTo(m().presentation, QPoint(0, 0)) - picture->mapTo(m().presentation, QPoint(0, 0));
            const QRect glyph = fm.tightBoundingRect(l->text())
                                    .translated(line.left() + offset.x(), line.top() + fm.ascent() + offset.y())
                                    .toAlignedRect();
            int over = 0;
            for (int y = glyph.top(); y <= glyph.bottom(); ++y)
                for (int x = glyph.left(); x <= glyph.right(); ++x)
                    if (!drawn.rect().contains(x, y) || qAlpha(drawn.pixel(x, y)) != 0)
                        ++over;
            EXPECT_EQ(over, 0) << "glyph at (" << glyph.x() << ", " << glyph.y() << ", " << glyph.width() << " x "
                               << glyph.height() << ") size " << l->drawn_text_size() << " on a " << picture->width()
                               << " x " << picture->height() << " shape";
            if (i % 9 == 8)
                save_png(QStringLiteral("vovizadezive_digit_shape%1%2.png")
                             .arg(rt::read_int(shapes.get(i)))
                             .arg(dark ? QStringLiteral("_dark") : QString()));
            advance(vovizadezive::show_ms + vovizadezive::blank_ms - 100);
        }
        close_pages();
    }
}

// The digit phase's message at a phone's width in the languages that name the place with a
// number sign: the sign stays on the line of its number ("n. 1", not "n." above "1").
TEST_F(vovizadezive_test, the_message_keeps_a_number_sign_with_its_number)
{
    struct sign {
        int langno;
        const char* mark;
    };
    for (const sign& c : {sign{10, "n."}, sign{4, "n°"}, sign{5, "Nr."}, sign{7, "№"}}) {
        use_language(c.langno, false);
        resize_window(360, 640);
        begin();
        watch();
        ASSERT_EQ(g().extragameinfo.ExtraNum3, 1) << c.langno;
        const rt::label* l = g().messagelbl;
        ASSERT_TRUE(l) << c.langno;
        const QStringList lines = drawn_lines(l);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_FALSE(lines[i].trimmed().endsWith(QString::fromUtf8(c.mark)))
                << c.langno << ": " << lines.join('|').toStdString();
        if (c.langno == 10)
            save_png(QStringLiteral("vovizadezive_it_360x640_message.png"));
        close_pages();
    }
}

}  // namespace qv::test
