#pragma once
// The note a run keeps beside its data folder's lock ("quorvel.run"): "quorvel run", then lines
// "uid", "host", "pid", "folder" (the data folder as the run names it, for a person: a start believes
// a note only for the folder it lies in, by the file the run holds) and "socket" (none when the
// run has no socket). The run writes it whole (through "quorvel.run.new") and holds it to its
// process's end (an open-file-description read lock on it while the system gives one), so a start
// in another environment finds where the run listens, and one that cannot reach it says whose it
// is. It is written also where the folder cannot be locked: there it is the only word of the run.
#include <sys/types.h>

#include <QString>

namespace qv {

// The run that keeps the data folder, as its note tells.
struct run_keeper {
    bool alive = false;  // the note names a run that lives (false: no note, or its run has ended)
    uid_t uid = 0;
    QString host;
    qint64 pid = 0;
    QString folder;  // the data folder as the run names it (empty: a note without it)
    QString socket;  // empty: the run has no socket
    // This user's run on this computer.
    bool ours() const;
    // This user's run with a socket: worth trying whatever the host name says (a computer renamed).
    bool reachable() const;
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
    // The run that keeps the folder, from its note, once the folder's lock says kept: believed while
    // the note's own lock says its run lives (a query: no checker takes it), or, where the note
    // cannot be locked, while its process lives (and, this user's, holds it). A note whose file is not
    // the user's it names is none.
    static run_keeper keeper();
    // The run the note names where the folder's lock cannot judge (refused, or taken where another run
    // may hold it unseen): only a living process of this user's on this computer, whose note file is
    // this user's, that holds this very note open (or this folder's note, reached another way: a file
    // made here is seen beside the note it holds); the note's "folder" line counts for nothing. Its socket's
    // answer (that process's) is the last proof, left to the hand-over.
    static run_keeper unlocked_keeper();
    // Notes this run (listening at `socket`, empty: nowhere) in place of the note of the run before,
    // whose socket goes when nothing answers there. False: no note (why in *error).
    bool write(const QString& socket, int* error);
    // The note stays this run's to the process's end: the system lets it go then.
    void keep_until_exit() { kept_until_exit_ = true; }

    // Lets those who may write the data folder open a file of the run's there (its lock, its note)
    // to lock it too (a folder a group shares); see the .cpp.
    static void share_like_folder(int fd);

private:
    int fd_ = -1;  // its read lock tells that the note's run lives
    bool kept_until_exit_ = false;
};

}  // namespace qv
