#pragma once
// The state every layer above the data object shares: the two settings stores, the data
// object, and what the data object needs from higher layers (set by start-up).
#include <QString>
#include <functional>
#include "platform/task.h"

#include "containers/orderedmap.h"
#include "data/dbclass.h"
#include "platform/kvstore.h"
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

// Calls the data object makes upward. Unset members do nothing: no upload, no games left out,
// a failed year-of-birth request, no scores.
struct data_links {
    // Starts one upload of the unsynced scores and returns at once.
    std::function<void()> upload_scores;
    // Game keys the games lists hide (the Training Center's exclusions).
    std::function<rt::list()> games_to_exclude;
    // Sends year of birth, age range and nickname to the server; true when it accepted them.
    std::function<QCoro::Task<bool>(int yob, QString age, QString nick)> remote_update_yob;
    // "ss", "percentile" and "classification" of a play of a game at a level.
    std::function<orderedmap(const QString& game, const QString& level, double raw)> calc_all_scores;
    // "gamedb.db" refused a write and this run keeps its data in memory from now on: the person is
    // told (once a run: later writes go to memory).
    std::function<void(const dbclass::setup_problem&)> tell_kept_in_memory;
    // The account object's connection to "gamedb.db" opened again (the data moved into memory).
    std::function<void()> reopen_account_data;
};

class appstate : public rt::code_module {
    Q_OBJECT
public:
    static appstate& get();

    rt::kvstore globalkvs;      // "qvsettings.txt", persistent
    rt::kvstore globalkvstemp;  // "qvsettingstemp.txt", emptied at every start
    dbclass db;
    data_links links;

private:
    appstate();
};

}  // namespace qv
