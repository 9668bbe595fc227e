// The colour-or-state pairs game: the six pictures of a trial, the scoring of two taps, taps
// after the decision, a resumed trial's marks, the grid and every picture built.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSet>

#include "games/reasoning/alteredstates.h"
#include "platform_ui/image_view.h"
#include "reasoning_fixture.h"

namespace qv::test {

namespace {

// Drives the colour/state picture game through its six image views and checks score, counters and
// layout after each tap. The helpers read the engine's state instead of fixed positions: picture()
// takes a view as right when its tag is in the engine's List2, and tap() clicks it and lets the
// page settle. A test calls begin() first, taps one or two pictures, then advances the clock past
// the feedback before it looks for the next trial's pictures. The two rule tests need no page and
// call the static functions directly.
class alteredstates_test : public reasoning_game_test<alteredstates> {
protected:
    alteredstates_test() : reasoning_game_test("ALTEREDSTATES") {}
    QList<rt::image_view*> views()
    {
        return {m().imageview1, m().imageview2, m().imageview3, m().imageview4, m().imageview5, m().imageview6};
    }
    // Returns the first view, in view order, whose membership in List2 equals right. Pass the
    // picture already tapped as besides to get its partner, otherwise the same view comes back.
    // The result is null when no view fits.
    rt::image_view* picture(bool right, rt::image_view* besides = nullptr)
    {
        for (rt::image_view* v : views())
            if (v && v != besides && g().extralistinfo.List2.contains(v->tag()) == right)
                return v;
        return nullptr;
    }
    void tap(rt::image_view* v)
    {
        // picture() may return null; the tap is then skipped, and the caller's score checks show
        // the miss instead of a crash.
        if (!v)
            return;
        click(v);
        settle();
    }
    int green_covers()
    {
        int n = 0;
        // Only direct children of the panel are looked at. The exact translucent green identifies
        // the cover of a marked picture, so a change of that tint in the game must be made here
        // too.
        for (QObject* o : g().panels.StimuliPanel->children())
            if (auto* v = qobject_cast<rt::view*>(o); v && v->color() == qRgba(0, 255, 0, 50))
                ++n;
        return n;
    }
};

}  // namespace

TEST(alteredstates_rules, the_pairs_differ_in_one_attribute_only)
{
    // Runs through both conditions, 52 objects and 2 values of the attribute that stays the same.
    for (int condition = 1; condition <= 2; ++condition)
        for (int o = 0; o < 52; ++o)
            for (int s = 0; s < 2; ++s) {
                const QList<int> p = alteredstates::pair(condition, o, s);
                ASSERT_LT(p[0], p[1]);
                // Each object owns four consecutive numbers from 4 * o + 1. For o = 1, picture 7
                // gives 7 - 1 - 4 = 2, which is colour 1, state 0.
                const int a = p[0] - 1 - 4 * o, b = p[1] - 1 - 4 * o;  // 2 x colour + state
                EXPECT_EQ(a / 2 != b / 2, condition == 1) << "colour differs";
                EXPECT_EQ(a % 2 != b % 2, condition == 2) << "state differs";
                // The pair is in ascending order, so these two bounds cover both numbers.
                EXPECT_GE(p[0], 1);
                EXPECT_LE(p[1], 208);
            }
    // The asked pair comes first, here object 0 with pictures 2 and 4. Objects 2 and 3 then add
    // pairs that differ in the other attribute: 11 and 12 are 8 + 3 and 8 + 4, the same colour in
    // both states.
    EXPECT_EQ(alteredstates::trial_pictures(1, 0, 1, 2, 3), (QList<int>{2, 4, 11, 12, 15, 16}));
    EXPECT_EQ(alteredstates::trial_pictures(2, 0, 1, 2, 3), (QList<int>{3, 4, 10, 12, 14, 16}));
}

TEST(alteredstates_rules, the_grid_in_portrait_and_landscape)
{
    // Three columns and two rows of 100 are centred: (500 - 200) / 2 = 150 from the top. In the
    // landscape case the left margin is (900 - 300) / 2 = 300. Cells are numbered row by row, so
    // index 4 is the middle of the second row.
    const QList<QRect> portrait = alteredstates::grid_in(300, 500);
    EXPECT_EQ(portrait[0], QRect(0, 150, 100, 100));
    EXPECT_EQ(portrait[5], QRect(200, 250, 100, 100));
    const QList<QRect> landscape = alteredstates::grid_in(900, 300);
    EXPECT_EQ(landscape[0], QRect(300, 50, 100, 100));
    EXPECT_EQ(landscape[4], QRect(400, 150, 100, 100));
}

TEST_F(alteredstates_test, every_picture_is_built)
{
    const QDir dir(built_assets_dir());
    // 16 columns by 13 rows hold exactly 208 pictures; number 208 lands in column 15, row 12.
    QImage sheet(16 * 48, 13 * 48, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int k = 1; k <= 208; ++k) {
        const QImage img(dir.filePath(QStringLiteral("colorstate%1.jpg").arg(k)));
        ASSERT_FALSE(img.isNull()) << k;
        p.drawImage(QRect(((k - 1) % 16) * 48, ((k - 1) / 16) * 48, 48, 48), img);
    }
    // Painting on the sheet is finished before the image is written.
    p.end();
    sheet.save(png_dir() + "/alteredstates_pictures.png");
}

TEST_F(alteredstates_test, a_trial_shows_three_objects_and_the_asked_pair_is_right)
{
    begin();
    save_png(QStringLiteral("alteredstates_light.png"));
    for (int i = 0; i < 20; ++i) {
        // The trial data holds the condition: 1 asks for colour, 2 for state.
        const int condition = rt::read_int_or(g().trialdata.get(g().ongoinggameinfo.CurrentTrial), 0);
        EXPECT_EQ(m().currentmsg, condition == 1 ? QStringLiteral("Choose two that differ only by: COLOR")
                                                 : QStringLiteral("Choose two that differ only by: STATE"));
        QSet<int> objects, shown;
        for (rt::image_view* v : views()) {
            const int k = rt::read_int_or(v->tag(), 0);
            ASSERT_GE(k, 1);
            ASSERT_LE(k, 208);
            objects << (k - 1) / 4;
            shown << k;
        }
        // Six different pictures of only three objects mean that every object is there as a pair
        // or more.
        EXPECT_EQ(objects.size(), 3);
        EXPECT_EQ(shown.size(), 6);
        const int before = g().ongoinggameinfo.currentscore;
        rt::image_view* first = picture(true);
        tap(first);
        EXPECT_EQ(g().ongoinggameinfo.currentscore, before + 1);
        tap(picture(true, first));
        EXPECT_EQ(g().ongoinggameinfo.currentscore, before + 2);
        advance(150 + 2 + 50);
    }
    // The counter goes up once per decided trial, not per tap: 40 right taps make 20.
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 20);
}

TEST_F(alteredstates_test, the_scoring_of_a_trial)
{
    begin();
    // A wrong picture first: -1, one wrong answer.
    tap(picture(false));
    EXPECT_EQ(g().ongoinggameinfo.currentscore, -1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
    // A tap during the feedback of a decided trial is not judged again.
    tap(picture(true));
    EXPECT_EQ(g().ongoinggameinfo.currentscore, -1);
    advance(150 + 2 + 50);
    // One right picture, the same tapped again, then a wrong one: 0 overall, one wrong answer.
    rt::image_view* right = picture(true);
    tap(right);
    tap(right);
    // The first trial left -1 and the right picture adds 1; the repeated tap changes nothing.
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
    tap(picture(false));
    EXPECT_EQ(g().ongoinggameinfo.currentscore, -1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 2);
    // A trial with one right picture followed by a wrong one counts as wrong only.
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 0);
}

TEST_F(alteredstates_test, a_resumed_trial_keeps_its_pictures_and_its_marked_picture_off)
{
    begin();
    // A marked picture of a finished trial leaves no tint behind.
    rt::image_view* done = picture(true);
    tap(done);
    tap(picture(true, done));
    advance(150 + 2 + 50);
    rt::image_view* first = picture(true);
    tap(first);
    // The number is kept because the picture is looked up by its tag again after the resume.
    const int marked = rt::read_int_or(first->tag(), 0);
    QSet<int> before;
    for (rt::image_view* v : views())
        before << rt::read_int_or(v->tag(), 0);
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    settle();
    QSet<int> after;
    for (rt::image_view* v : views()) {
        const int k = rt::read_int_or(v->tag(), 0);
        after << k;
        EXPECT_EQ(v->isEnabled(), k != marked) << k;
    }
    // Sets are compared, so the pictures must be the same but their places are not checked.
    EXPECT_EQ(after, before);
    // Exactly one cover: the resumed mark is drawn again, and the two from the finished trial are
    // gone.
    EXPECT_EQ(green_covers(), 1);
    save_png(QStringLiteral("alteredstates_resumed.png"));
    // The lambda finds the marked view so that picture() skips it and gives the partner. That tap
    // completes the pair, for a second correct trial.
    tap(picture(true, [&] {
        for (rt::image_view* v : views())
            if (rt::read_int_or(v->tag(), 0) == marked)
                return v;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<rt::image_view*>(nullptr);
    }()));
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 2);
}

TEST_F(alteredstates_test, the_grid_in_dark_landscape_and_right_to_left)
{
    for (const look& c : looks) {
        apply(c);
        begin();
        save_png(png_of("alteredstates", c));
        const rt::view* s = g().panels.StimuliPanel;
        // The expected grid comes from the panel's real size in each look. The first and last
        // cells are the same in right to left, so the grid is not mirrored.
        const QList<QRect> grid = alteredstates::grid_in(int(s->width()), int(s->height()));
        EXPECT_EQ(m().imageview1->frame().toRect(), grid[0]);
        EXPECT_EQ(m().imageview6->frame().toRect(), grid[5]);
        close_pages();
    }
}

// The norms' player: a trial takes 3.6 s; 86 % are right, and half of the others fail at the
// first picture.
TEST_F(alteredstates_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    advance(1800);
    for (int i = 0; i < 500 && !results_opened(); ++i) {
        // Integer division steps up 14 times in 100 trials and spreads the errors. At i = 7, 8 *
        // 14 / 100 = 1 exceeds 7 * 14 / 100 = 0, so that trial is wrong; the next is i = 14.
        const bool wrong = (i + 1) * 14 / 100 > i * 14 / 100;
        rt::image_view* first = picture(true);
        // An even wrong trial fails at once, as i = 14 does; an odd one, such as i = 7, gets its
        // first picture right and fails at the second.
        if (wrong && i % 2 == 0) {
            tap(picture(false));
        } else {
            tap(first);
            advance(1800);
            tap(wrong ? picture(false) : picture(true, first));
        }
        // Waits out the feedback and then the 1.8 s the player needs for the next first picture.
        advance(150 + 2 + 1800);
    }
    advance(1000);
    expect_ordinary_standard_score(QStringLiteral("ALTEREDSTATES"));
}

}  // namespace qv::test
