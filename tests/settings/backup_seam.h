#pragma once
// The tests' way into gamedb_backup's seam: a step's call and the folders' free bytes, set on the
// object and cleared when it ends.
#include <QString>
#include <functional>
#include <utility>

#include "settings/gamedb_backup.h"

namespace qv {

class gamedb_backup_test_seam {
public:
    gamedb_backup_test_seam() = default;
    gamedb_backup_test_seam(const gamedb_backup_test_seam&) = delete;
    gamedb_backup_test_seam& operator=(const gamedb_backup_test_seam&) = delete;
    ~gamedb_backup_test_seam() { clear(); }

    // Called with each step's name; an exception thrown there counts as that step's failure.
    void on_step(std::function<void(const QString& step)> f) { gamedb_backup::seam_.step = std::move(f); }
    // The free bytes of a folder in place of the file system's.
    void free_space(std::function<qint64(const QString& folder)> f) { gamedb_backup::seam_.free_space = std::move(f); }
    void clear() { gamedb_backup::seam_ = {}; }
};

}  // namespace qv
