#pragma once
// The flexibility games' tests: the shared games' fixture; leaving a game pauses it first, and the
// two-button games are answered by the button the engine marked.
#include "pages/page_module.h"
#include "support/game_fixture.h"

namespace qv::test {

class flex_test : public game_test {
protected:
    flex_test() : game_test(11) {}
    // Leaves the shown page as the back button does (its game is paused and kept), then closes
    // every page, so that the next game opens on an empty stack.
    void close_pages()
    {
        if (auto* m = current_module<page_module>())
            m->activity_pause(true);
        drop_pages();
    }
    // Closes every page without telling them.
    void drop_pages() { game_test::close_pages(); }
    // The button that setcorrect2button marked (0: none).
    static int correct_button(stepgame& g)
    {
        if (g.response1 && g.response1->tag().toString() == QLatin1String("correct"))
            return 1;
        if (g.response2 && g.response2->tag().toString() == QLatin1String("correct"))
            return 2;
        return 0;
    }
    void answer(stepgame& g, bool right)
    {
        const int b = right ? correct_button(g) : 3 - correct_button(g);
        click(b == 1 ? g.response1.data() : g.response2.data());
    }
};

}  // namespace qv::test
