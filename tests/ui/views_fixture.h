#pragma once
// Tests of the composite views: the theme fixture plus the temporary store (scroll positions)
// and a current player.
#include "data/appstate.h"
#include "platform/folders.h"
#include "theme_fixture.h"

namespace qv::test {

class views_test : public theme_test {
protected:
    void SetUp() override
    {
        theme_test::SetUp();
        appstate::get().globalkvstemp.open(rt::folders::documents(), QStringLiteral("qvsettingstemp.txt"));
        appstate::get().db.uniqueid = QStringLiteral("p1");
    }
    void TearDown() override
    {
        appstate::get().db.uniqueid.clear();
        appstate::get().globalkvstemp.close();
        theme_test::TearDown();
    }
};

}  // namespace qv::test
