#pragma once
// The reasoning games' tests: the shared games' fixture with the answer helpers of the four-button games.
#include <QList>

#include "engine/stepgame_page.h"
#include "platform/values.h"
#include "support/game_fixture.h"

namespace qv::test {

class reasoning_test : public game_test {
protected:
    // The response buttons of the engine, in order.
    static QList<rt::label*> buttons(stepgame& g)
    {
        return {g.response1.data(), g.response2.data(), g.response3.data(), g.response4.data()};
    }
    // The button whose text is (or is not, for wrong) the engine's current answer.
    static rt::label* button_for(stepgame& g, bool right)
    {
        for (rt::label* b : buttons(g))
            if (b && (b->text() == g.ongoinggameinfo.CurrentAnswer) == right)
                return b;
        return nullptr;
    }
    // The button the engine takes as right by its tag.
    static rt::label* tagged(stepgame& g, bool right)
    {
        for (rt::label* b : buttons(g))
            if (b && rt::values_equal(b->tag(), QStringLiteral("correct")) == right)
                return b;
        return nullptr;
    }
    // The looks a game is checked in: dark, landscape, right to left (api: the platform level, for
    // the games that draw by it).
    struct look {
        bool dark, rtl;
        int w, h, api;
        const char* name;
    };
    static constexpr look looks[] = {{true, false, 375, 667, 15, "dark"},
                                     {false, false, 667, 375, 16, "landscape"},
                                     {false, true, 375, 667, 16, "rtl"}};
    // Puts the window in the look; with_api sets its platform level too.
    void apply(const look& l, bool with_api = false)
    {
        globalvars::get().darkmode = l.dark;
        globalvars::get().righttoleft = l.rtl;
        if (with_api)
            globalvars::get().api = l.api;
        resize_window(l.w, l.h);
    }
    // The picture's file name of the game in the look.
    static QString png_of(const char* game, const look& l)
    {
        return QStringLiteral("%1_%2.png").arg(QLatin1String(game), QLatin1String(l.name));
    }
    // Plays until the results page, answering after_ms after each answer; wrong_per_100 of the
    // answers are wrong, spread evenly.
    void play_ordinary(stepgame& g, int first_ms, int after_ms, int wrong_per_100, bool by_text)
    {
        play_to_results(
            g, first_ms, after_ms, wrong_per_100,
            [&](bool right) {
                if (rt::label* b = by_text ? button_for(g, right) : tagged(g, right))
                    click(b);
            },
            2000);
    }
};

// One game's tests: its page module m(), its engine g(), and begin(), which opens its page and
// starts it.
template <class Game>
class reasoning_game_test : public reasoning_test {
protected:
    explicit reasoning_game_test(const char* page) : page_(page) {}
    static Game& m() { return Game::get(); }
    static stepgame& g() { return *m().game; }
    void begin()
    {
        open(QString::fromLatin1(page_));
        start(g());
    }

private:
    const char* page_;
};

}  // namespace qv::test
