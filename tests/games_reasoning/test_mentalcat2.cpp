// The category game: the families by condition, the picture's size, the fixed buttons, a
// resumed picture, and every picture of the four families built.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "games/reasoning/mentalcat2.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "reasoning_fixture.h"

namespace qv::test {

namespace {

// Checks a game that shows one picture and asks which of four families it belongs to. The trial's
// condition, read back by condition(), leads through family_of() to a file prefix and a count, and
// it also gives the place of the right button, as the buttons keep their order. One test reads the
// built picture files directly, so a gap in a family is found without waiting for the game to draw
// that picture.
class mentalcat2_test : public reasoning_game_test<mentalcat2> {
protected:
    mentalcat2_test() : reasoning_game_test("MENTALCAT2") {}
    int condition() { return rt::read_int_or(g().trialdata.get(g().ongoinggameinfo.CurrentTrial), 0); }
};

}  // namespace

TEST(mentalcat2_rules, the_picture_size)
{
    // The cases fit three fifths of the shorter side, cut to a whole number and held at 400: 300
    // gives 180, 301 gives 180.6 and so 180, and 900 would give 540.
    const struct {
        int w, h, size;
    } cases[] = {{300, 500, 180}, {1000, 900, 400}, {500, 301, 180}};
    for (const auto& c : cases)
        EXPECT_EQ(mentalcat2::picture_size(c.w, c.h), c.size) << c.w << 'x' << c.h;
}

// Every picture a family draws from is built, no two alike; the sheet of all of them is saved
// to look at.
TEST_F(mentalcat2_test, every_picture_of_the_four_families_is_built)
{
    const QDir dir(built_assets_dir());
    // One row per family and one 64-pixel cell per picture; a family with more than 14 pictures
    // needs a wider sheet to be seen whole.
    QImage sheet(14 * 64, 4 * 64, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int c = 1; c <= 4; ++c) {
        const mentalcat2::family f = mentalcat2::family_of(c);
        QList<QImage> seen;
        // The count is one past the last picture number: a count of 5 would mean pictures 1 to 4.
        for (int n = 1; n < f.count; ++n) {
            const QString name = QString::fromLatin1(f.prefix) + QString::number(n) + ".jpg";
            const QImage img(dir.filePath(name));
            ASSERT_FALSE(img.isNull()) << name.toStdString();
            // Compares pixels within one family only, as the list starts empty for each condition.
            for (const QImage& other : seen)
                EXPECT_NE(img, other) << name.toStdString();
            seen << img;
            p.drawImage(QRect((n - 1) * 64, (c - 1) * 64, 64, 64), img);
        }
    }
    // Painting has to be finished before the image is saved.
    p.end();
    sheet.save(png_dir() + "/mentalcat2_families.png");
}

TEST_F(mentalcat2_test, the_family_by_condition_and_its_button)
{
    begin();
    const QStringList labels = {"Cards", "Dice", "Cars", "People"};
    save_png(QStringLiteral("mentalcat2_light.png"));
    for (int i = 0; i < 40 && !results_opened(); ++i) {
        const int c = condition();
        const mentalcat2::family f = mentalcat2::family_of(c);
        EXPECT_EQ(m().catfileprefix, QString::fromLatin1(f.prefix));
        EXPECT_GE(m().imnum, 1);
        // Strictly below the count, the same bound as in the loop over the picture files.
        EXPECT_LT(m().imnum, f.count);
        const QList<rt::label*> bs = buttons(g());
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(bs[b]->text(), labels[b]);
        EXPECT_EQ(tagged(g(), true), bs[c - 1]);
        const rt::view* s = g().panels.StimuliPanel;
        const int size = mentalcat2::picture_size(int(s->width()), int(s->height()));
        EXPECT_EQ(int(m().picture->height()), size);
        // The picture's middle may be off by one, since its size and place are rounded to whole
        // pixels.
        EXPECT_NEAR(m().picture->left() + m().picture->width() / 2, s->width() / 2, 1);
        const int before = g().ongoinggameinfo.currentscore;
        // Every third tap, starting with the first, is wrong, so both score changes are seen.
        click(tagged(g(), i % 3 != 0));
        EXPECT_EQ(g().ongoinggameinfo.currentscore, before + (i % 3 != 0 ? 1 : -1));
        advance(300 + 200 + 50);
    }
}

TEST_F(mentalcat2_test, a_resumed_trial_shows_the_same_picture)
{
    begin();
    const QString prefix = m().catfileprefix;
    const int n = m().imnum;
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    settle();
    EXPECT_EQ(m().catfileprefix, prefix);
    EXPECT_EQ(m().imnum, n);
    EXPECT_EQ(tagged(g(), true), buttons(g())[condition() - 1]);
}

TEST_F(mentalcat2_test, the_picture_in_dark_landscape_and_right_to_left)
{
    for (const look& c : looks) {
        apply(c);
        begin();
        save_png(png_of("mentalcat2", c));
        EXPECT_GT(m().picture->width(), 0);
        EXPECT_EQ(g().messagelbl->text_color(), qRgb(0, 0, 0));
        close_pages();
    }
}

TEST_F(mentalcat2_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    open(QStringLiteral("MENTALCAT2"));
    play_ordinary(g(), 1400, 300 + 200 + 1400, 12, false);
    // The norms are kept under MENTALCATEGORIES, not under the page's name.
    expect_ordinary_standard_score(QStringLiteral("MENTALCATEGORIES"));
}

}  // namespace qv::test
