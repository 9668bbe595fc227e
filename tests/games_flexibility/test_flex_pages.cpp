// The four games open by the page names the catalogue gives them; they play right to left in
// Arabic without mirroring their stimuli, and their prompts read on their strips.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/game_callbacks.h"
#include "flex_fixture.h"
#include "games/flexibility/changingfocus.h"
#include "games/flexibility/changingfocus2.h"
#include "games/flexibility/mentalflex1.h"
#include "games/flexibility/mentalflex2.h"
#include "pages/activityclass.h"

namespace qv::test {

namespace {

double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct flex_game {
    const char* score_key;
    stepgame& (*game)();
    int reference_ms;  // the opening picture and its gap
};

const flex_game games[] = {
    {"CHANGINGFOCUS", []() -> stepgame& { return *changingfocus::get().game; }, 4100},
    {"CHANGINGFOCUS2", []() -> stepgame& { return *changingfocus2::get().game; }, 1200},
    {"MENTALFLEX1", []() -> stepgame& { return *mentalflex1::get().game; }, 0},
    {"MENTALFLEX", []() -> stepgame& { return *mentalflex2::get().game; }, 0},
};

class flex_pages_test : public flex_test {
protected:
    QString page_of(const char* score_key)
    {
        return appstate::get()
            .db.sqlnorms
            .exec_query_single_result(QStringLiteral("SELECT acttxt FROM gameseq WHERE topscore=?"),
                                      {QString::fromLatin1(score_key)})
            .toString();
    }
    void use_language(int langno, bool rtl)
    {
        dbclass& db = appstate::get().db;
        db.langno = langno;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = rtl;
    }
};

}  // namespace

TEST_F(flex_pages_test, each_page_name_opens_the_game_of_its_score_key)
{
    for (const flex_game& f : games) {
        const QString page = page_of(f.score_key);
        ASSERT_FALSE(page.isEmpty()) << f.score_key;
        EXPECT_FALSE(pagestack::is_standin(page)) << page.toStdString();
        open(page);
        activityclass* a = pagestack::get().current();
        ASSERT_NE(a, nullptr);
        EXPECT_NE(dynamic_cast<game_callbacks*>(a->parentmodule.data()), nullptr) << page.toStdString();
        EXPECT_EQ(f.game().configdata->TopScoresString, QString::fromLatin1(f.score_key));
        close_pages();
    }
}

TEST_F(flex_pages_test, the_prompts_read_on_their_strips)
{
    for (const bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        for (const flex_game& f : games) {
            open(page_of(f.score_key));
            stepgame& g = f.game();
            start(g);
            advance(f.reference_ms + 100);
            if (g.messagelbl && g.panels.MessagePanel && g.panels.MessagePanel->isVisible()) {
                EXPECT_GE(contrast(g.messagelbl->text_color(), g.panels.MessagePanel->color()), 4.5) << f.score_key;
            }
            close_pages();
        }
    }
}

TEST_F(flex_pages_test, right_to_left_in_arabic)
{
    use_language(6, true);
    for (const flex_game& f : games) {
        open(page_of(f.score_key));
        stepgame& g = f.game();
        start(g);
        advance(f.reference_ms + 100);
        click(correct_button(g) == 1 ? g.response1.data() : g.response2.data());
        advance(700);
        save_png(QString::fromLatin1(f.score_key).toLower() + QStringLiteral("_rtl.png"));
        EXPECT_FALSE(results_opened()) << f.score_key;
        close_pages();
    }
    // The left picture stays on the left and button 1 answers it.
    open(QStringLiteral("MENTALFLEX2"));
    start(*mentalflex2::get().game);
    EXPECT_LT(mentalflex2::get().stimuli->left(), mentalflex2::get().stimuli2->left());
    use_language(1, false);
}

TEST_F(flex_pages_test, landscape_mid_trial)
{
    resize_window(800, 480);
    globalvars::get().darkmode = true;
    for (const flex_game& f : games) {
        open(page_of(f.score_key));
        stepgame& g = f.game();
        start(g);
        advance(f.reference_ms + 100);
        answer(g, true);
        advance(700);
        EXPECT_EQ(g.ongoinggameinfo.currentscore, 1) << f.score_key;
        save_png(QString::fromLatin1(f.score_key).toLower() + QStringLiteral("_landscape_dark.png"));
        close_pages();
    }
    globalvars::get().darkmode = false;
}

}  // namespace qv::test
