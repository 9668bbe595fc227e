#pragma once
// The data object's tests: the test catalogue in a temporary home (catalogue_home_test), virtual
// time, the layers below the pages connected.
#include "accounts/accounts_wiring.h"
#include "support/catalogue_home.h"
#include "support/fixtures.h"
#include "training/training_wiring.h"

namespace qv::test {

class db_test : public catalogue_home_test<app_test> {
protected:
    void connect_layers_under_test() override
    {
        connect_misc_layer();
        connect_accounts_layer();
        connect_training_layer();
    }

    // Databases in place and a current player of 25-30 years.
    void start_with_player(const QString& name = QStringLiteral("Ann"), const QString& id = QStringLiteral("ID-1"))
    {
        db().local_db_init();
        db().playername = name;
        db().uniqueid = id;
        db().age = QStringLiteral("25-30");
        db().age2 = QStringLiteral("21-30");
        db().yob = 1999;
        db().saveusertodb();
    }
};

}  // namespace qv::test
