#pragma once
// The note a run keeps beside its data folder's lock ("quorvel.run"): "quorvel run", then lines
// "uid", "host", "pid" and "socket" (none when the run has no socket). The run that keeps the folder
// writes it whole (through "quorvel.run.new") and holds it to its process's end, so a start in
// another environment finds where the run listens, and one that cannot reach it says whose it is.
#include <sys/types.h>

#include <QString>

namespace qv {

// The run that keeps the data folder, as its note tells.
struct run_keeper {
    bool known = false;  // a note whose run is alive
    uid_t uid = 0;
    QString host;
    qint64 pid = 0;
    QString socket;  // empty: the run has no socket
    // This user's run on this computer.
    bool ours() const;
};

class run_note {
public:
    run_note() = default;
    ~run_note();
    run_note(const run_note&) = delete;
    run_note& operator=(const run_note&) = delete;

    static QString path();
    // This computer's name, as a note gives it.
    static QString host();
    // The run that keeps the folder, from its note (known only while that run lives).
    static run_keeper keeper();
    // Notes this run (listening at `socket`, empty: nowhere) in place of the note of the run before,
    // whose socket goes when nothing answers there. False: no note (why in *error).
    bool write(const QString& socket, int* error);
    // The note stays this run's to the process's end: the system lets it go then.
    void keep_until_exit() { kept_until_exit_ = true; }

    // Lets those who may write the data folder open a file of the run's there (its lock, its note)
    // to lock it too (a folder a group shares); see the .cpp.
    static void share_like_folder(int fd);

private:
    int fd_ = -1;  // its shared lock tells that the note's run lives
    bool kept_until_exit_ = false;
};

}  // namespace qv
