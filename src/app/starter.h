#pragma once
// The start-up module: the settings stores and the data object (held below every page in
// appstate), the account object and the server address.
#include <QString>

#include "accounts/dbuseraccount.h"
#include "data/appstate.h"
#include "platform/modules.h"

namespace qv {

class starter : public rt::code_module {
    Q_OBJECT
public:
    static starter& get();
    void globals() override;

    rt::kvstore& globalkvs;      // "qvsettings.txt", persistent
    rt::kvstore& globalkvstemp;  // "qvsettingstemp.txt", emptied at every start
    dbclass& db;
    dbuseraccount& dbuseraccountclass;  // the one account object
    QString weburl;                     // base address of the server scripts

private:
    starter();
};

}  // namespace qv
