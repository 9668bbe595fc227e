#pragma once
// The language games' tests: the shared games' fixture with the four-button answer helpers.
#include "platform/values.h"
#include "support/game_fixture.h"

namespace qv::test {

class language_test : public game_test {
protected:
    language_test() : game_test(17) {}
    // A rotation: the page is built again at the new size and the game resumes.
    void rotate(stepgame*& g, stepgame* (*current)(), int w, int h)
    {
        resize_window(w, h);
        advance(400);
        g = current();
        if (g->statusdata.Paused) {
            click(g->startbuttonlabel.data());
            settle();
        }
    }
    static rt::label* button(stepgame& g, int n)
    {
        rt::label* b[] = {g.response1.data(), g.response2.data(), g.response3.data(), g.response4.data()};
        return b[n - 1];
    }
    // The button marked right (tag "correct"), 0 without one.
    static int tagged_right(stepgame& g, int buttons)
    {
        for (int i = 1; i <= buttons; ++i)
            if (rt::values_equal(button(g, i)->tag(), QStringLiteral("correct")))
                return i;
        return 0;
    }
    // The button whose text is the right answer, 0 without one.
    static int text_right(stepgame& g)
    {
        for (int i = 1; i <= 4; ++i)
            if (button(g, i)->text() == g.ongoinggameinfo.CurrentAnswer)
                return i;
        return 0;
    }
    int saved_rows(const QString& key)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME=?"), {key}).toInt();
    }
};

}  // namespace qv::test
