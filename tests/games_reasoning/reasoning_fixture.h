#pragma once
// The reasoning games' tests: the memory games' fixture (the whole data stack, a current player,
// games opened by page key) with the answer helpers of the four-button games.
#include <QList>

#include "../games_memory/games_fixture.h"
#include "engine/stepgame_page.h"
#include "platform/values.h"

namespace qv::test {

class reasoning_test : public games_test {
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
    // Plays until the results page, answering after_ms after each answer; wrong_per_100 of the
    // answers are wrong, spread evenly.
    void play_ordinary(stepgame& g, int first_ms, int after_ms, int wrong_per_100, bool by_text)
    {
        start(g);
        advance(first_ms);
        for (int i = 0; i < 2000 && !results_opened(); ++i) {
            const bool wrong = (i + 1) * wrong_per_100 / 100 > i * wrong_per_100 / 100;
            rt::label* b = by_text ? button_for(g, !wrong) : tagged(g, !wrong);
            if (b)
                click(b);
            advance(after_ms);
        }
        advance(1000);
    }
};

}  // namespace qv::test
