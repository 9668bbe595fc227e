#pragma once
// The recall games' tests: the memory games' fixture (a player on the whole data stack, games
// opened by page key) and what these games' tests share.
#include "../games_memory/games_fixture.h"
#include "engine/griditem.h"
#include "engine/gridresponse.h"

namespace qv::test {

class recall_test : public games_test {
protected:
    void TearDown() override
    {
        globalvars::get().beta = false;
        games_test::TearDown();
    }
    void use_language(int langno, bool rtl)
    {
        dbclass& db = appstate::get().db;
        db.langno = langno;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = rtl;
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
