#pragma once
// The attention games' tests: a current player on the whole data stack (player_stack_test); a game
// is opened by its page key, as the how-to page opens it.
#include <QRgb>
#include <QString>
#include <cmath>

#include "data/appstate.h"
#include "engine/game_callbacks.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "support/player_fixture.h"

namespace qv::test {

class attention_test : public player_stack_test {
protected:
    void SetUp() override
    {
        player_stack_test::SetUp();
        globalvars::get().runcount = 1;
        rt::seed_random(31);
    }
    void TearDown() override
    {
        globalvars::get().darkmode = false;
        globalvars::get().beta = false;
        use_language(1, false);
        player_stack_test::TearDown();
    }
    // Opens the game's page by its page key and lets it lay out.
    void open(const QString& key)
    {
        pagestack::get().startactivity(key);
        advance(300);
    }
    void close_pages()
    {
        window().nav()->set_pages({});
        settle();
        pagestack::get().globals();
        pagestack::get().navcontrol = window().nav();
    }
    void start(stepgame& g)
    {
        click(g.startbuttonlabel.data());
        settle();
    }
    QString saved_score(const QString& key)
    {
        return scalar(QStringLiteral("SELECT SCORE1 FROM SCORES WHERE GAME=?"), {key}).toString();
    }
    void use_language(int langno, bool rtl)
    {
        dbclass& db = appstate::get().db;
        db.langno = langno;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = rtl;
    }
    // The catalogue's page name of the score key opens that game's own page (no stand-in).
    void expect_catalogue_page_opens_the_game(const QString& score_key)
    {
        const QString page =
            appstate::get()
                .db.sqlnorms
                .exec_query_single_result(QStringLiteral("SELECT acttxt FROM gameseq WHERE topscore=?"), {score_key})
                .toString();
        ASSERT_FALSE(page.isEmpty()) << score_key.toStdString();
        EXPECT_FALSE(pagestack::is_standin(page)) << page.toStdString();
        open(page);
        activityclass* a = pagestack::get().current();
        ASSERT_NE(a, nullptr);
        auto* game = dynamic_cast<stepgame_page*>(a->parentmodule.data());
        ASSERT_NE(game, nullptr) << page.toStdString();
        ASSERT_TRUE(game->game);
        EXPECT_EQ(game->game->configdata->TopScoresString, score_key);
        EXPECT_EQ(game->game->configdata->CallingActivityName, page);
    }
    // An ordinary adult's game lands within two SDs of the shipped norms of the player's age.
    void expect_ordinary_standard_score(const QString& key)
    {
        ASSERT_TRUE(results_opened()) << key.toStdString();
        const QString raw = saved_score(key);
        ASSERT_FALSE(raw.isEmpty()) << key.toStdString();
        const float ss = misc::get().calc_standard_score(key, QString(), raw.toFloat());
        EXPECT_GE(ss, 70.0f) << key.toStdString() << " scored " << raw.toStdString();
        EXPECT_LE(ss, 130.0f) << key.toStdString() << " scored " << raw.toStdString();
    }
    // The contrast ratio of two colours (WCAG).
    static double contrast(QRgb a, QRgb b)
    {
        auto luminance = [](QRgb c) {
            auto channel = [](int v) {
                const double x = v / 255.0;
                return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
        };
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    // The looks a game is checked in: light, dark, landscape, right to left.
    struct look {
        const char* png;
        bool dark;
        int w, h;
        int langno;
    };
    static constexpr look looks[] = {{"light.png", false, 375, 667, 1},
                                     {"dark.png", true, 375, 667, 1},
                                     {"landscape.png", false, 812, 375, 5},
                                     {"rtl_dark.png", true, 375, 667, 6}};
    void apply(const look& l)
    {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
    }
};

}  // namespace qv::test
