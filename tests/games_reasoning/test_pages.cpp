// Every reasoning game opens its own page by the name the catalogue gives it, with its trial
// engine behind it.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
#include "pages/activityclass.h"
#include "reasoning_fixture.h"

namespace qv::test {

TEST_F(reasoning_test, each_page_name_opens_the_game_of_its_score_key)
{
    const char* keys[] = {"MATHFLOW",         "MATHSTAR",        "MATHOPERATIONS", "ALTEREDSTATES",
                          "MENTALCATEGORIES", "MENTALROTATION2", "MIRRORIMAGES"};
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        ASSERT_NO_FATAL_FAILURE(expect_catalogue_page_opens_the_game(key)) << k;
        close_page(catalogue_page(key));
    }
}

}  // namespace qv::test
