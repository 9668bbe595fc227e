#pragma once
// The attention games' tests: the shared games' fixture, and the looks a game is checked in.
#include "engine/game_callbacks.h"
#include "support/game_fixture.h"

namespace qv::test {

class attention_test : public game_test {
protected:
    attention_test() : game_test(31) {}
    void TearDown() override
    {
        globalvars::get().darkmode = false;
        globalvars::get().beta = false;
        use_language(1, false);
        game_test::TearDown();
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
