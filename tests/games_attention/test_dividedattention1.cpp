// The picture search of two categories: the category table, the grids' make-up, the prompt in
// English and in another language, hits, misses and the eighth target, a rotation in mid-grid.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>

#include "games/attention/dividedattention1.h"
#include "platform/folders.h"
#include "platform/values.h"

#include "attention_fixture_b.h"

namespace qv::test {

namespace {

// Plays the picture search by tapping tiles of its grid and compares the tiles with the state the
// game keeps. A tile's tag is the index of its category, and ExtraNum1 and ExtraNum2 hold the
// indexes of the two target categories. List4 holds the grid as texts of tag and file name, List3
// the tiles tapped so far, and ExtraNum3 the targets found in this grid. The tests call begin()
// first, then pick tiles with first() and tap them, which needs no waiting between taps.
class dividedattention1_test : public attention_test {
protected:
    dividedattention1& m() { return dividedattention1::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("DIVIDEDATTENTION1"));
        start(g());
    }
    bool is_target(griditem* t)
    {
        const QString tag = t->get_tag();
        return tag == QString::number(g().extragameinfo.ExtraNum1) ||
               tag == QString::number(g().extragameinfo.ExtraNum2);
    }
    griditem* first(bool target)
    {
        // Tapped tiles are disabled and so passed over, which lets repeated calls walk through the
        // targets that are left. Null means none is left, and tap() fails on it.
        for (griditem* t : m().gr->itemslist)
            if (t->getenabled() && is_target(t) == target)
                return t;
        return nullptr;
    }
};

}  // namespace

TEST_F(dividedattention1_test, the_category_table_names_seven_picture_sets)
{
    const struct {
        const char* name;
        const char* first_file;
        int count;
    } table[] = {{"Shapes", "categoryshapes1.png", 4},    {"Cards", "category_cards1.jpg", 12},
                 {"Dice", "category_dice1.jpg", 11},      {"People", "category_people1.jpg", 14},
                 {"Animals", "categoryanimals1.jpg", 12}, {"Cars", "category_cars1.jpg", 15},
                 {"Tools", "categorytools1.jpg", 12}};
    const auto& cats = dividedattention1::categories();
    // The loop below reads seven entries by index, so a wrong size has to stop the test here.
    ASSERT_EQ(cats.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(cats[i].name, table[i].name);
        EXPECT_EQ(cats[i].prefix + "1" + cats[i].extension, table[i].first_file);
        EXPECT_EQ(cats[i].count, table[i].count);
        // Picture numbers start at 1 and must have no gap up to the count: the shapes need files 1
        // to 4.
        for (int n = 1; n <= cats[i].count; ++n)
            EXPECT_TRUE(
                QFile::exists(rt::folders::assets() + "/" + cats[i].prefix + QString::number(n) + cats[i].extension))
                << cats[i].name.toStdString() << " " << n;
    }
    // The list holds 7 as a number and 3 as text, and both must work. The result keeps their order
    // and puts the category index before the file name, the form in which the grid's entries are
    // stored.
    EXPECT_EQ(dividedattention1::populatefilenames(1, QStringLiteral("category_cards"), rt::list::of({7, "3"})).items(),
              (QVariantList{"1,category_cards7.jpg", "1,category_cards3.jpg"}));
}

TEST_F(dividedattention1_test, every_grid_holds_four_distinct_pictures_of_each_target_and_eight_others)
{
    begin();
    QSet<QString> pairs;
    for (int grid = 0; grid < 60; ++grid) {
        m().game_trial(grid, false);
        settle();
        const int one = int(g().extragameinfo.ExtraNum1), two = int(g().extragameinfo.ExtraNum2);
        EXPECT_NE(one, two);
        // The smaller index goes first, so 2 with 5 and 5 with 2 both give "25". Indexes are
        // single digits, so two different pairs cannot give the same text.
        pairs << QString::number(std::min(one, two)) + QString::number(std::max(one, two));
        ASSERT_EQ(m().gr->itemslist.size(), 16);
        // Sets of file names, so a picture shown twice would leave fewer than four in its set.
        QMap<int, QSet<QString>> targets;
        int others = 0;
        for (griditem* t : m().gr->itemslist) {
            const int cat = t->get_tag().toInt();
            if (cat == one || cat == two)
                targets[cat] << t->getimagefilename();
            else
                ++others;
            EXPECT_TRUE(t->getimagefilename().startsWith(dividedattention1::categories()[cat].prefix));
        }
        EXPECT_EQ(targets[one].size(), 4) << "grid " << grid;
        EXPECT_EQ(targets[two].size(), 4) << "grid " << grid;
        EXPECT_EQ(others, 8);
        // The shapes have just four pictures, so a grid with shapes as a target has to use them
        // all.
        if (one == 0 || two == 0) {
            EXPECT_EQ(targets[0].size(), 4) << "every shape picture";
        }
        // The names, prefixes and counts of the drawn targets are also kept in this map, and they
        // must agree with the indexes.
        const rt::hashmap map = *g().extrastringdatamap;
        EXPECT_EQ(rt::to_text(map.value(QStringLiteral("Category1"))), dividedattention1::categories()[one].name);
        EXPECT_EQ(rt::to_text(map.value(QStringLiteral("Category2FilePrefix"))),
                  dividedattention1::categories()[two].prefix);
        EXPECT_EQ(rt::read_int(map.value(QStringLiteral("Category2Count"))),
                  dividedattention1::categories()[two].count);
    }
    // Seven categories make 21 pairs. Sixty draws have to reach more than 10 of them, which a draw
    // stuck on a few pairs would not.
    EXPECT_GT(pairs.size(), 10);
}

TEST_F(dividedattention1_test, the_prompt_joins_the_two_names_with_and_only_in_english)
{
    begin();
    dbclass& db = appstate::get().db;
    // The two names are set by hand, so the expected text does not depend on the categories drawn.
    // The map keeps the English names, and prompt() translates them: "Cards" comes out as "Cartas"
    // for language 3.
    g().extrastringdatamap->insert(QStringLiteral("Category1"), QStringLiteral("Cards"));
    g().extrastringdatamap->insert(QStringLiteral("Category2"), QStringLiteral("Dice"));
    EXPECT_EQ(m().prompt(), db.getvalstronly(86) + "\nCards and Dice");
    // Were this text empty, the comparison above would still hold, so it is checked apart.
    EXPECT_FALSE(db.getvalstronly(86).isEmpty());
    // The prompt reads on the catalogue's blue strip.
    EXPECT_EQ(g().messagelbl->text_color(), 0xFFFFFFFFu);
    // Every language shows the instruction line above the names; only the joiner differs.
    const struct {
        int langno;
        const char* prompt;
    } cases[] = {{1, "Tap every picture of\nCards and Dice"},
                 {3, "Toque em cada imagem de\nCartas Dados"},
                 {4, "Touchez chaque image de\nCartes Dés"},
                 {6, "المس كل صورة من\nأوراق اللعب نرد"}};
    for (const auto& c : cases) {
        // The new number takes effect in the texts once the language maps are loaded again, so the
        // two steps belong together. English is restored the same way after the loop.
        db.langno = c.langno;
        db.loadlanguagemaps();
        EXPECT_EQ(m().prompt(), QString::fromUtf8(c.prompt)) << c.langno;
    }
    db.langno = 1;
    db.loadlanguagemaps();
}

TEST_F(dividedattention1_test, hits_and_misses_score_and_the_eighth_target_brings_the_next_grid_at_once)
{
    begin();
    griditem* hit = first(true);
    tap(hit);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_TRUE(hit->gethighlightedstatus());
    tap(hit);  // a found target takes no second tap
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    griditem* miss = first(false);
    tap(miss);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
    EXPECT_FALSE(miss->gethighlightedstatus());
    EXPECT_FALSE(miss->getenabled());
    save_png(QStringLiteral("dividedattention1_light_portrait.png"));
    // Both taps are recorded by tile index in the order they were made, the wrong one too.
    EXPECT_EQ(g().extralistinfo.List3.items(), (QVariantList{hit->index, miss->index}));
    // Copied now, because the list is filled with the next grid before it is compared.
    const rt::list grid = g().extralistinfo.List4.copy();
    // One of the eight targets is already found, so seven taps complete the grid. With the one
    // miss the score is 8 - 1 = 7, and the next grid is there without any advance().
    for (int i = 0; i < 7; ++i)
        tap(first(true));
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 8);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 7);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g().extragameinfo.ExtraNum3, 0);
    EXPECT_TRUE(g().extralistinfo.List3.empty());
    EXPECT_NE(g().extralistinfo.List4.items(), grid.items());
    EXPECT_TRUE(m().gr->responseenabled);
    for (griditem* t : m().gr->itemslist)
        EXPECT_TRUE(t->getenabled());
}

TEST_F(dividedattention1_test, every_picture_is_read_ahead_while_the_first_grid_is_played)
{
    // The picture store belongs to the game object, which outlives a single test, so it is emptied
    // to make the counts start from nothing.
    m().tiles.clear();
    begin();
    EXPECT_EQ(m().tiles.held(), 16);  // the first grid's own pictures
    // The seven categories have 4 + 12 + 11 + 14 + 12 + 15 + 12 = 80 pictures. The wait is 1700
    // ms, 20 for each picture and 100 more.
    advance(80 * 20 + 100);
    EXPECT_EQ(m().tiles.held(), 80);  // every category's pictures, at the tiles' size
    for (int i = 0; i < 8; ++i)
        tap(first(true));
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(m().tiles.held(), 80);  // the next grid read nothing new
}

TEST_F(dividedattention1_test, a_rotation_in_mid_grid_keeps_the_tiles_marks_and_score)
{
    begin();
    griditem* hit = first(true);
    // Positions are kept instead of pointers, since the tiles are looked up again by index after
    // the rotation.
    const int hit_at = hit->index;
    tap(hit);
    griditem* miss = first(false);
    const int miss_at = miss->index;
    tap(miss);
    const rt::list grid = g().extralistinfo.List4.copy();
    resize_window(667, 375);
    advance(500);
    EXPECT_EQ(g().extralistinfo.List4.items(), grid.items());
    ASSERT_EQ(m().gr->itemslist.size(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m().gr->itemslist[i]->get_tag() + "," + m().gr->itemslist[i]->getimagefilename(),
                  rt::to_text(grid.get(i)));
        EXPECT_EQ(m().gr->itemslist[i]->getenabled(), i != hit_at && i != miss_at);
    }
    EXPECT_TRUE(m().gr->itemslist[hit_at]->gethighlightedstatus());
    // The wrong tile is highlighted too once the grid is shown again, although right after its tap
    // it is not.
    EXPECT_TRUE(m().gr->itemslist[miss_at]->gethighlightedstatus());
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
    EXPECT_EQ(g().extragameinfo.ExtraNum3, 1);
    save_png(QStringLiteral("dividedattention1_light_landscape.png"));
    for (int i = 0; i < 7; ++i)
        tap(first(true));
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
}

TEST_F(dividedattention1_test, dark_and_right_to_left_pictures)
{
    // Mode and language are set before the page opens, so that it is built with them. Both are
    // shared by the whole program and are put back at the end.
    globalvars::get().darkmode = true;
    use_language(6, true);
    begin();
    tap(first(true));
    tap(first(false));
    save_png(QStringLiteral("dividedattention1_dark_portrait_rtl.png"));
    resize_window(667, 375);
    advance(500);
    save_png(QStringLiteral("dividedattention1_dark_landscape_rtl.png"));
    resize_window(360, 640);
    advance(500);
    save_png(QStringLiteral("dividedattention1_dark_360x640_rtl.png"));
    use_language(1, false);
    globalvars::get().darkmode = false;
}

// The ordinary adult of the norms' player model: a tap every 0.75 s, 5 % of them wrong. The saved
// score is the targets found less the wrong taps.
TEST_F(dividedattention1_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    int hits = 0, misses = 0;
    for (int tapno = 0; tapno < 400 && !results_opened(); ++tapno) {
        advance(750);
        // The clock may run out during the wait. A tap made after that would be added to the
        // totals here but not to the saved score.
        if (results_opened())
            break;
        // The quotient steps up at tapno 19, 39, 59 and so on, so each twentieth tap is wrong.
        const bool wrong = (tapno + 1) * 5 / 100 > tapno * 5 / 100;
        tap(first(!wrong));
        (wrong ? misses : hits)++;
    }
    advance(2000);
    EXPECT_EQ(saved_score(QStringLiteral("DIVIDEDATTENTIONI")), QString::number(hits - misses));
    expect_ordinary_standard_score(QStringLiteral("DIVIDEDATTENTIONI"));
}

TEST_F(dividedattention1_test, a_pause_in_mid_grid_resumes_the_same_grid)
{
    begin();
    griditem* hit = first(true);
    const int hit_at = hit->index;
    tap(hit);
    tap(first(false));
    const rt::list grid = g().extralistinfo.List4.copy();
    m().activity_pause(false);
    advance(5000);
    // No full second had been counted before the pause, so the 5 s spent in it must leave all 120.
    EXPECT_EQ(g().ongoinggameinfo.TimeLeft, 120) << "the clock stands while paused";
    click(g().startbuttonlabel.data());
    settle();
    EXPECT_EQ(g().extralistinfo.List4.items(), grid.items());
    EXPECT_FALSE(m().gr->itemslist[hit_at]->getenabled());
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
    for (int i = 0; i < 7; ++i)
        tap(first(true));
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 7);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
}

// The game ends once, by the clock: a tap that reaches the grid afterwards changes no score.
TEST_F(dividedattention1_test, a_tap_after_the_clock_ran_out_changes_nothing)
{
    begin();
    tap(first(true));
    // Both tiles are chosen while the game still runs, for use after its end.
    griditem* hit = first(true);
    griditem* miss = first(false);
    advance(121000);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("DIVIDEDATTENTIONI")), "1");
    // The handler is called directly and not through a click, so the tap reaches the game even if
    // the page no longer takes input.
    m().grid_response_click(hit, hit->get_tag());
    m().grid_response_click(miss, miss->get_tag());
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 0);
}

}  // namespace qv::test
