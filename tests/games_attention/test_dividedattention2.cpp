// Six coloured shapes, match by colour or by shape: the tiles' values, three hits and a miss,
// taps after a decided trial, the grid's shape, a rotation in mid-trial and the dark pictures.
#include <gtest/gtest.h>

#include <QMap>

#include "games/attention/dividedattention2.h"
#include "platform/values.h"
#include "platform_ui/image_view.h"

#include "attention_fixture_b.h"

namespace qv::test {

namespace {

// Plays the colour and shape matching game on its grid of six tiles, three of which are targets.
// List1 holds the values to be matched, which are also the tiles' tags, and List2 the values of
// the other feature, the lure. ExtraNum1 is the target value and ExtraNum2 the number of hits in
// this trial. The third hit wins a trial and a miss loses it; either way the grid takes no taps
// until the next trial comes, which the tests reach with advance(150).
class dividedattention2_test : public attention_test {
protected:
    dividedattention2& m() { return dividedattention2::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("DIVIDEDATTENTION2"));
        start(g());
    }
    griditem* tile(int i) { return m().gr->itemslist.value(i); }
    QList<griditem*> targets()
    {
        QList<griditem*> out;
        // Tiles already hit are included, so the list has three entries at any point of a trial.
        for (griditem* t : m().gr->itemslist)
            if (t->get_tag() == QString::number(g().extragameinfo.ExtraNum1))
                out << t;
        return out;
    }
    griditem* a_miss()
    {
        for (griditem* t : m().gr->itemslist)
            if (t->get_tag() != QString::number(g().extragameinfo.ExtraNum1))
                return t;
        return nullptr;
    }
    // How many tiles hold each value of a list.
    static QList<int> counts(const rt::list& l)
    {
        // Values are compared as text, and the sizes are sorted from the largest. The values 2, 5,
        // 2, 2, 0, 1 give {3, 1, 1, 1}, whichever value is the frequent one.
        QMap<QString, int> by;
        for (const QVariant& v : l.items())
            ++by[rt::to_text(v)];
        QList<int> c = by.values();
        std::sort(c.begin(), c.end(), std::greater<int>());
        return c;
    }
    // The shape index of a tile's picture ("shape3.png" -> 2).
    static int shape_of(griditem* t)
    {
        QString f = t->getimagefilename();
        // The longer name has to go first: removing "shape" from "shapesblack3.png" would leave
        // "sblack3.png", which is no number.
        f.remove(QStringLiteral("shapesblack")).remove(QStringLiteral("shape")).remove(QStringLiteral(".png"));
        return f.toInt() - 1;
    }
    static QRgb colour_of(griditem* t) { return t->imagebackgroundcolorview->color(); }
    QRgb colour(int index) { return misc::get().getcolor(dividedattention2::colorsarr().value(index)); }
};

}  // namespace

TEST_F(dividedattention2_test, each_trial_has_three_targets_and_a_three_two_one_lure)
{
    begin();
    int colour_trials = 0, shape_trials = 0;
    for (int trial = 0; trial < 40; ++trial) {
        m().game_trial(trial, false);
        settle();
        const bool by_colour = m().condition_of(trial) == 1;
        (by_colour ? colour_trials : shape_trials)++;
        const extralistdata& l = g().extralistinfo;
        const QString e = QString::number(g().extragameinfo.ExtraNum1);
        ASSERT_EQ(m().gr->itemslist.size(), 6);
        // Three tiles share the target value and the other three have one value each, all
        // different.
        EXPECT_EQ(counts(l.List1), (QList<int>{3, 1, 1, 1})) << trial;
        EXPECT_EQ(counts(l.List2), (QList<int>{3, 2, 1})) << trial;
        // The target value also appears three times in the feature that should be ignored. With
        // target 4 in a colour trial, three tiles have colour 4 and three have shape 4.
        EXPECT_EQ(l.List2.items().count(e), 3) << "the lure's thrice-shown value is the target value";
        EXPECT_EQ(targets().size(), 3);
        EXPECT_EQ(g().messagelbl->text(), by_colour ? "Match by Color" : "Match by Shape");
        for (int i = 0; i < 6; ++i) {
            // The two lists swap their parts with the condition: in a colour trial List1 sets the
            // colours and List2 the shapes, in a shape trial the other way round. The tag follows
            // List1 in both.
            const int matched = rt::read_int(l.List1.get(i)), lure = rt::read_int(l.List2.get(i));
            EXPECT_EQ(tile(i)->get_tag(), QString::number(matched));
            EXPECT_EQ(shape_of(tile(i)), by_colour ? lure : matched) << trial << " tile " << i;
            EXPECT_EQ(colour_of(tile(i)), colour(by_colour ? matched : lure)) << trial << " tile " << i;
        }
    }
    // The conditions must share the 40 trials exactly in half.
    EXPECT_EQ(colour_trials, 20);
    EXPECT_EQ(shape_trials, 20);
    EXPECT_EQ(g().messagelbl->text_color(), 0xFF000000u);
}

TEST_F(dividedattention2_test, three_hits_score_one_and_a_miss_ends_the_trial_with_nothing)
{
    begin();
    QList<griditem*> t = targets();
    tap(t[0]);
    save_png(QStringLiteral("dividedattention2_light_portrait.png"));
    tap(t[0]);  // a hit tile takes no second tap
    EXPECT_EQ(g().extragameinfo.ExtraNum2, 1);
    EXPECT_TRUE(t[0]->gethighlightedstatus());
    tap(t[1]);
    tap(t[2]);
    // Three hits together make one point, unlike in a game that scores each tap.
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_FALSE(m().gr->responseenabled);
    advance(150);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_TRUE(m().gr->responseenabled);
    EXPECT_TRUE(g().extralistinfo.List3.empty());

    // One hit, then a miss: the trial is lost; taps before the next trial do nothing.
    t = targets();
    // These are the targets of the second trial, fetched again because the value to match may have
    // changed.
    tap(t[0]);
    tap(a_miss());
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
    // A miss adds to the wrong answers but takes no point away, and the hit made before it is
    // dropped.
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_EQ(g().extragameinfo.ExtraNum2, 0);
    // Both tiles are targets of the lost trial, so they would count as hits if the grid still took
    // taps.
    tap(t[1]);
    tap(t[2]);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
    advance(150);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 2);
}

TEST_F(dividedattention2_test, the_grid_follows_the_page_and_a_rotation_keeps_the_tiles_and_hits)
{
    begin();
    // The upright page has two columns of three tiles. After the window is turned there are three
    // columns of two, while a tile keeps its index in the list.
    EXPECT_EQ(m().gr->numcols, 2);
    EXPECT_EQ(m().gr->numrows, 3);
    const QList<griditem*> t = targets();
    tap(t[0]);
    const int hit = t[0]->index;
    QStringList before;
    QList<QRgb> colours;
    // Tag, picture and colour are noted tile by tile, since the colour is a background view and
    // not part of the file name.
    for (griditem* x : m().gr->itemslist) {
        before << x->get_tag() + "/" + x->getimagefilename();
        colours << colour_of(x);
    }
    resize_window(667, 375);
    advance(500);
    ASSERT_EQ(m().gr->itemslist.size(), 6);
    EXPECT_EQ(m().gr->numcols, 3);
    EXPECT_EQ(m().gr->numrows, 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tile(i)->get_tag() + "/" + tile(i)->getimagefilename(), before[i]);
        EXPECT_EQ(colour_of(tile(i)), colours[i]);
        EXPECT_EQ(tile(i)->getenabled(), i != hit);
        EXPECT_EQ(tile(i)->gethighlightedstatus(), i == hit);
    }
    save_png(QStringLiteral("dividedattention2_light_landscape.png"));
    EXPECT_EQ(g().extragameinfo.ExtraNum2, 1);
    // The first hit survives the rotation, so the two targets still enabled are enough to win the
    // trial.
    for (griditem* x : m().gr->itemslist)
        if (x->getenabled() && x->get_tag() == QString::number(g().extragameinfo.ExtraNum1))
            tap(x);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
}

TEST_F(dividedattention2_test, dark_mode_shows_the_black_pictures_on_black)
{
    // Set before the page opens, because the mode decides which picture files the tiles get.
    globalvars::get().darkmode = true;
    begin();
    for (griditem* x : m().gr->itemslist) {
        EXPECT_TRUE(x->getimagefilename().startsWith(QLatin1String("shapesblack")));
        EXPECT_EQ(x->getbackcolor(), 0xFF000000u);
    }
    EXPECT_EQ(g().panels.StimuliPanel->color(), 0xFF000000u);
    tap(targets()[0]);
    save_png(QStringLiteral("dividedattention2_dark_portrait.png"));
    globalvars::get().righttoleft = true;
    // The resize makes the page lay itself out again after the direction has changed, so the
    // picture shows it from right to left.
    resize_window(667, 375);
    advance(500);
    save_png(QStringLiteral("dividedattention2_dark_landscape_rtl.png"));
    globalvars::get().righttoleft = false;
    globalvars::get().darkmode = false;
}

// The ordinary adult of the norms' player model: a tap every 0.95 s, 4 % of them wrong. The saved
// score is the trials won by three hits.
TEST_F(dividedattention2_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    int won = 0;
    for (int tapno = 0; tapno < 400 && !results_opened(); ++tapno) {
        advance(950);
        // Between trials the grid takes no taps, so the round passes without one but still uses up
        // a tap number.
        if (results_opened() || !m().gr->responseenabled)
            continue;
        // The quotient steps up once in 25 rounds: at tapno 24 it goes from 96 / 100 = 0 to 100 /
        // 100 = 1, which makes 4 wrong taps in 100.
        const bool wrong = (tapno + 1) * 4 / 100 > tapno * 4 / 100;
        griditem* x = nullptr;
        for (griditem* c : m().gr->itemslist)
            if (c->getenabled() && (c->get_tag() == QString::number(g().extragameinfo.ExtraNum1)) != wrong)
                x = c;
        // Read before the tap, since the tap changes the number. A right tap with two hits already
        // made is the third and wins the trial.
        const int hits_before = int(g().extragameinfo.ExtraNum2);
        tap(x);
        won += !wrong && hits_before == 2;
        advance(150);
    }
    advance(2000);
    EXPECT_EQ(saved_score(QStringLiteral("DIVIDEDATTENTION2")), QString::number(won));
    expect_ordinary_standard_score(QStringLiteral("DIVIDEDATTENTION2"));
}

// A pause in the feedback after the third hit: Resume shows the next trial, not the won one again.
TEST_F(dividedattention2_test, a_pause_after_the_deciding_tap_resumes_with_the_next_trial)
{
    begin();
    for (griditem* t : targets())
        tap(t);
    // The trial number goes up with the deciding tap itself, before the feedback has passed, so
    // the pause below falls between two trials.
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    m().activity_pause(false);
    advance(1000);
    click(g().startbuttonlabel.data());
    settle();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_TRUE(m().gr->responseenabled);
    EXPECT_TRUE(g().extralistinfo.List3.empty());
    // Enabled tiles and an empty List3 show that this is a new trial and not the won one with its
    // hits.
    for (griditem* t : m().gr->itemslist)
        EXPECT_TRUE(t->getenabled());
    const QList<griditem*> t = targets();
    ASSERT_EQ(t.size(), 3);
    for (griditem* x : t)
        tap(x);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 2);
}

}  // namespace qv::test
