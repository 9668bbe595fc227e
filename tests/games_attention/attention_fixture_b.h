#pragma once
// The divided-attention games' and Speed Trivia's tests: the shared games' fixture with grid taps.
#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "support/game_fixture.h"

namespace qv::test {

class attention_test : public game_test {
protected:
    attention_test() : game_test(31) {}
    // Taps a tile of the grid at its touch panel.
    void tap(griditem* item)
    {
        ASSERT_NE(item, nullptr);
        click(item->clickpanel.data());
        settle();
    }
};

}  // namespace qv::test
