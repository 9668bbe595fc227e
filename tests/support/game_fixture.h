#pragma once
// The games' tests: a current player on the whole data stack (player_stack_test); a game is opened
// by its page key, as the how-to page opens it. Each group's fixture derives from game_test.
#include <QRgb>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "data/appstate.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/page_module.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "support/player_fixture.h"

namespace qv::test {

// A game played to its end by the ordinary adult of the norms' player model.
struct ordinary_case {
    const char* page;
    const char* score_key;
    stepgame& (*game)();
    int first_ms;         // from Start to the first answer
    int after_answer_ms;  // the engine's feedback and pause, then the answer time
    int wrong_per_100;
};

class game_test : public player_stack_test {
protected:
    // seed: the random sequence the group's games are dealt from.
    explicit game_test(quint64 seed = 11) : seed_(seed) {}

    void SetUp() override
    {
        player_stack_test::SetUp();
        globalvars::get().runcount = 1;
        rt::seed_random(seed_);
    }

    // Opens the game's page by its page key and lets it lay out.
    void open(const QString& key)
    {
        pagestack::get().startactivity(key);
        advance(300);
    }
    // Closes every page, so that the next game opens on an empty stack.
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
    // An ordinary adult's game lands within two SDs of the shipped norms of the player's age
    // (25-30), whose player model (assets/db/gen_normsdata.py) the scripted player follows.
    void expect_ordinary_standard_score(const QString& key)
    {
        ASSERT_TRUE(results_opened()) << key.toStdString();
        const QString raw = saved_score(key);
        ASSERT_FALSE(raw.isEmpty()) << key.toStdString();
        const float ss = misc::get().calc_standard_score(key, QString(), raw.toFloat());
        EXPECT_GE(ss, 70.0f) << key.toStdString() << " scored " << raw.toStdString();
        EXPECT_LE(ss, 130.0f) << key.toStdString() << " scored " << raw.toStdString();
    }
    // The page name the catalogue gives the score key's game.
    static QString catalogue_page(const QString& score_key)
    {
        return appstate::get()
            .db.sqlnorms
            .exec_query_single_result(QStringLiteral("SELECT acttxt FROM gameseq WHERE topscore=?"), {score_key})
            .toString();
    }
    // Opens the catalogue's page of the score key, which has its page module; gives the page name,
    // empty (with a failure) when the catalogue has none.
    QString open_catalogue_page(const QString& score_key)
    {
        const QString page = catalogue_page(score_key);
        EXPECT_FALSE(page.isEmpty()) << score_key.toStdString();
        if (page.isEmpty())
            return page;
        EXPECT_TRUE(pagestack::is_registered(page)) << page.toStdString();
        open(page);
        return page;
    }
    // The module of the shown page as T, nullptr when there is none or it is no T.
    template <class T>
    static T* current_module()
    {
        activityclass* a = pagestack::get().current();
        return a ? dynamic_cast<T*>(a->parentmodule.data()) : nullptr;
    }
    // Leaves the page as the back button does.
    void close_page(const QString& page)
    {
        pagestack::get().goback(page);
        settle();
    }
    // The catalogue's page name of the score key opens that game's own page.
    void expect_catalogue_page_opens_the_game(const QString& score_key)
    {
        const QString page = open_catalogue_page(score_key);
        ASSERT_FALSE(page.isEmpty());
        ASSERT_NE(pagestack::get().current(), nullptr);
        auto* game = current_module<stepgame_page>();
        ASSERT_NE(game, nullptr) << page.toStdString();
        ASSERT_TRUE(game->game);
        EXPECT_EQ(game->game->configdata->TopScoresString, score_key);
        EXPECT_EQ(game->game->configdata->CallingActivityName, page);
    }

    // A game page built while start-up has not run in this run of the application closes itself
    // at once; the page under it stays.
    void expect_closed_before_start(const QString& page)
    {
        const QString under = QStringLiteral("RERODIZURED");
        open(under);
        globalvars::get().runcount = 0;
        open(page);
        globalvars::get().runcount = 1;
        EXPECT_FALSE(pagestack::get().contains(page)) << page.toStdString();
        EXPECT_TRUE(pagestack::get().contains(under)) << page.toStdString();
        close_pages();
    }

    // Pauses the page's game without closing it, resumes it and presses Start again, as after
    // another application came to the front; gap_ms of virtual time after the pause and after the
    // resume (0: the events only).
    void pause_and_resume(page_module& m, stepgame& g, int gap_ms = 0)
    {
        m.activity_pause(false);
        gap_ms ? advance(gap_ms) : settle();
        m.activity_resume();
        gap_ms ? advance(gap_ms) : settle();
        click(g.startbuttonlabel.data());
        settle();
    }
    // Whether answer i (from 0) is one of the per_100 wrong answers, spread evenly over the game.
    static bool wrong_now(int i, int per_100) { return (i + 1) * per_100 / 100 > i * per_100 / 100; }
    // Plays until the results page: Start, first_ms to the first answer, after_ms after each one;
    // answer(right) gives an answer, wrong_per_100 of them wrong.
    template <class Answer>
    void play_to_results(stepgame& g, int first_ms, int after_ms, int wrong_per_100, Answer answer, int most = 1000)
    {
        start(g);
        advance(first_ms);
        for (int i = 0; i < most && !results_opened(); ++i) {
            answer(!wrong_now(i, wrong_per_100));
            advance(after_ms);
        }
        advance(1000);
    }
    // Opens the case's page and plays its game until the results page.
    template <class Answer>
    void play_ordinary(const ordinary_case& c, Answer answer)
    {
        open(QString::fromLatin1(c.page));
        stepgame& g = c.game();
        play_to_results(g, c.first_ms, c.after_answer_ms, c.wrong_per_100, [&](bool right) { answer(g, right); });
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

private:
    quint64 seed_;
};

}  // namespace qv::test
