#pragma once
// The start-up module. Minimal for now: it owns the data object, the two settings stores,
// the account object and the server address; the start-up issue adds the start sequence.
#include <QString>

#include "accounts/dbuseraccount.h"
#include "data/dbclass.h"
#include "platform/kvstore.h"
#include "platform/modules.h"

namespace qv {

class starter : public rt::code_module {
    Q_OBJECT
public:
    static starter& get();
    void globals() override;

    rt::kvstore globalkvs;      // "qvsettings.txt", persistent
    rt::kvstore globalkvstemp;  // "qvsettingstemp.txt", emptied at every start
    dbclass db;
    dbuseraccount dbuseraccountclass;
    QString weburl;             // base address of the server scripts (set by start-up)

private:
    starter();
};

}  // namespace qv
