#pragma once
// The recall games' tests: the shared games' fixture and what these games' tests share.
#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "support/game_fixture.h"

namespace qv::test {

class recall_test : public game_test {
protected:
    void TearDown() override
    {
        globalvars::get().beta = false;
        game_test::TearDown();
    }
    // Taps a grid tile as the player does.
    void tap(griditem* item) { click(item->clickpanel.data()); }
    // Leaves a page whose game is under way and closes every page.
    void leave(page_module& m)
    {
        m.activity_pause(true);
        close_pages();
    }
};

}  // namespace qv::test
