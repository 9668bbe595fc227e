// The pair board: a flawless game, three errors, a found pair tapped again, and the board
// restored after a pause with its crosses and selection still untappable.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include "engine/griditem.h"
#include "games/memory/rerodizured.h"

#include "games_fixture.h"

namespace qv::test {

namespace {

class rerodizured_test : public games_test {
protected:
    rerodizured& m() { return rerodizured::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("RERODIZURED"));
        start(g());
    }
    void tap(const QString& key)
    {
        griditem* item = m().gr->getitembytag(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        click(item->clickpanel.data());
        settle();
    }
    static QString partner(const QString& key)
    {
        return key.section(QLatin1Char('-'), 0, 0) + (key.endsWith(QLatin1String("-1")) ? "-2" : "-1");
    }
    // The first card on the board of a pair not found yet.
    QString unfound() const
    {
        for (const QString& k : rerodizured::get().allbitmaps)
            if (!rerodizured::get().responselist.contains(k))
                return k;
        return {};
    }
    // A card that is neither of the pair of key nor found.
    QString other_than(const QString& key) const
    {
        for (const QString& k : rerodizured::get().allbitmaps)
            if (k.section('-', 0, 0) != key.section('-', 0, 0) && !rerodizured::get().responselist.contains(k))
                return k;
        return {};
    }
};

}  // namespace

TEST_F(rerodizured_test, eighteen_pairs_without_an_error_score_seventeen)
{
    begin();
    ASSERT_EQ(m().gr->itemslist.size(), 36);
    for (int pair = 0; pair < 18; ++pair) {
        const QString first = unfound();
        tap(first);
        if (pair == 0) {
            save_png(QStringLiteral("rerodizured_light.png"));
        }
        tap(partner(first));
        advance(200 + 100 + 10 + 50);
        if (pair < 17) {
            EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, pair + 1);
        }
    }
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("RERODIZURED")), QStringLiteral("17"));
}

TEST_F(rerodizured_test, three_errors_end_the_game_at_minus_three)
{
    begin();
    const QString first = unfound();
    tap(first);
    EXPECT_EQ(g().sequencecount ? g().sequencecount->text() : QStringLiteral("1"), QStringLiteral("1"));
    QStringList wrong;
    for (const QString& k : m().allbitmaps)
        if (k.section('-', 0, 0) != first.section('-', 0, 0) && wrong.size() < 3)
            wrong << k;
    for (const QString& k : wrong)
        tap(k);
    advance(500);
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("RERODIZURED")), QStringLiteral("-3"));
}

TEST_F(rerodizured_test, a_found_pair_tapped_again_is_an_error_and_selects_nothing)
{
    begin();
    const QString first = unfound();
    tap(first);
    tap(partner(first));
    advance(400);
    tap(first);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 0);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
}

TEST_F(rerodizured_test, a_restored_board_keeps_the_selected_and_crossed_cards_untappable)
{
    begin();
    const QString first = unfound();
    const QString wrong = other_than(first);
    tap(first);
    tap(wrong);
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    settle();
    ASSERT_NE(m().gr->getitembytag(first), nullptr);
    EXPECT_FALSE(m().gr->getitembytag(first)->getenabled());
    EXPECT_FALSE(m().gr->getitembytag(wrong)->getenabled());
    // The selected card cannot pair with itself: its tap is dropped.
    tap(first);
    EXPECT_EQ(m().responselist.size(), 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
}

// The ordinary adult of the norms' player model keeps about 9.5 found pairs in mind: once nine
// are found, every second card picked is one of a pair already found.
TEST_F(rerodizured_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    for (int pick = 0; pick < 60 && !results_opened(); ++pick) {
        const int found = int(m().responselist.size()) / 2;
        if (found >= 9 && pick % 2 == 1) {
            tap(m().responselist.constFirst());
            continue;
        }
        const QString first = unfound();
        tap(first);
        tap(partner(first));
        advance(200 + 100 + 10 + 50);
    }
    advance(500);
    expect_ordinary_standard_score(QStringLiteral("RERODIZURED"));
}

TEST_F(rerodizured_test, the_board_in_dark_mode)
{
    globalvars::get().darkmode = true;
    begin();
    const QString first = unfound();
    tap(first);
    tap(other_than(first));
    save_png(QStringLiteral("rerodizured_dark.png"));
    EXPECT_EQ(g().ongoinggameinfo.currentscore, -1);
}

}  // namespace qv::test

namespace qv::test {

// Every picture the four games load is built, at its size, and no two of a set are alike.
TEST_F(games_test, every_picture_the_games_load_is_built)
{
    struct set {
        QString pattern;
        int first, last;
    };
    const set sets[] = {{QStringLiteral("categoryshapes%1.png"), 1, 4}, {QStringLiteral("category_cars%1.jpg"), 1, 15},
                        {QStringLiteral("categoryart%1.jpg"), 1, 12},   {QStringLiteral("shape%1.png"), 1, 7},
                        {QStringLiteral("shapesblack%1.png"), 1, 7},    {QStringLiteral("%1.png"), 0, 0}};
    const QDir dir(built_assets_dir());
    for (const set& s : sets) {
        QList<QImage> seen;
        for (int n = s.first; n <= s.last; ++n) {
            const QStringList names =
                s.first == 0 ? QStringList{QStringLiteral("anticipation"), QStringLiteral("anticipationlevel2"),
                                           QStringLiteral("vovizadezive"), QStringLiteral("rerodizured")}
                             : QStringList{QString::number(n)};
            for (const QString& name : names) {
                const QImage img(dir.filePath(s.pattern.arg(name)));
                ASSERT_FALSE(img.isNull()) << s.pattern.arg(name).toStdString();
                // The games' own pictures are the games list's round badges.
                EXPECT_EQ(img.size(), s.first == 0 ? QSize(240, 240) : QSize(256, 256));
                for (const QImage& other : seen)
                    EXPECT_NE(img, other) << s.pattern.arg(name).toStdString();
                seen << img;
            }
        }
    }
}

}  // namespace qv::test
