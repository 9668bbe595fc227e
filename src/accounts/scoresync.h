#pragma once
// Score upload: prepares the databases, collects the unsynced SCORES rows and hands them to
// `sender`; when the sender reports that the server accepted them, exactly those rows are
// marked synced.
#include <QCoroTask>
#include <functional>

#include "data/dbutils2.h"
#include "platform/modules.h"

namespace qv {

class scoresync : public rt::code_module {
    Q_OBJECT
public:
    static scoresync& get();

    // Starts one upload and returns at once.
    void service_create();

    // Sends the rows (each with its "rowid"); true when the server accepted them.
    std::function<QCoro::Task<bool>(rowlist rows)> sender;

private:
    scoresync();
    QCoro::Task<void> upload();
};

}  // namespace qv
