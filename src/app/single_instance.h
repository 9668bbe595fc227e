#pragma once
// One running application per data folder. A later start hands its addresses (a sign-in
// redirect, for example) to the running one over a local socket and exits; the running one
// receives them as if they had been given to it, and answers that it did. The run notes beside
// its lock who it is and where it listens (run_note), so a start in another environment still
// finds it, and one that cannot reach it says why. A run that is quitting takes no more
// hand-overs (its socket answers nothing); the data folder stays its own (a lock the system holds
// on "quorvel.lock" for the process) until the process ends, and a later start then waits for
// that end and runs itself. Where the folder cannot be locked (the system refuses, or a lock taken
// here does not reach a run that keeps the folder another way), the note alone keeps the rule: a
// living process of this user's that it names and that answers at its socket keeps the folder, and
// the run says once over its first page that the folder cannot be locked. Both ends talk only to a
// process of their own user.
#include <sys/types.h>

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/run_note.h"

class QLocalSocket;

namespace qv {

class single_instance : public QObject {
    Q_OBJECT
public:
    // What a start came to.
    enum class start_result {
        run_here,       // the data folder is this run's (or it cannot be locked and no run's note proves it kept)
        handed_over,    // a running run took the addresses: the start ends (exit 0)
        gave_up,        // a run keeps the folder and answers nothing: the person is told, the start ends
        unreachable,    // a run keeps the folder and cannot be reached from here (another user's, another
                        // computer's, one without a socket): told, the start ends
        lock_unusable,  // "quorvel.lock" is no lock this user can take (a link, a socket, another user's
                        // unreadable file): told, the start ends
        refused,        // the addresses are too long to hand over: the start ends
    };
    // The data folder's lock.
    enum class folder { taken, kept, no_lock, unusable };
    // A hand-over's end.
    enum class handed {
        taken,          // the running run answered that it took the addresses
        not_taken,      // nothing listens there
        unanswered,     // something of this user's listens and took nothing (a held run, one that ends now)
        stranger,       // a process of another user listens there: nothing was written to it
        other_process,  // a process of this user's that is not the note's run listens there: nothing written
        too_long,       // the message is over max_message_bytes: nothing was sent
    };
    // The run that keeps the data folder, as the note beside its lock tells while that run lives.
    using keeper = run_keeper;

    explicit single_instance(QObject* parent = nullptr);
    ~single_instance() override;

    // The socket's usual path: "quorvel-<hash of the data folder's path>.socket" in the runtime
    // folder (short whatever the data folder's). A run that cannot listen there listens elsewhere.
    static QString socket_path();
    // The lock a run holds on its data folder: "quorvel.lock" in the documents folder.
    static QString lock_path();
    // The note beside the lock: "quorvel.run".
    static QString note_path();
    // The run that keeps the folder, from its note (alive only while that run lives).
    static keeper folder_keeper();
    // Where a start of this user's finds the running run: its noted socket, else socket_path().
    static QString reach_path();
    // A run of this user's keeps the data folder (its note, believed as a start believes it, or its
    // answer at the usual path).
    static bool own_run_here();
    // This process runs on a data folder it cannot lock (the system refuses locks there, or a lock
    // taken there did not keep out a run that kept it): start-up says so once.
    static bool runs_unlocked();
    // Where this run listens (empty: nowhere).
    QString listening_path() const { return listening_path_; }
    // Sends the addresses to a running application (at `path`, else reach_path()): taken only when
    // it answered that it took them. A message over max_message_bytes is not sent (too_long,
    // logged); nor is one to a listener of another user (stranger, its user in *stranger_uid), nor,
    // when `pid` is given (the note's run), to a process other than that one (other_process).
    // Every message of one start carries that start's id: a running run takes one id once.
    static handed hand_over(const QStringList& urls, int timeout_ms = 2000, const QString& id = {},
                            const QString& path = {}, uid_t* stranger_uid = nullptr, qint64 pid = 0);
    // A start: hands the addresses over to the running application, or takes the data folder for
    // this run, listens and writes its note (run_here). While another run of this user's keeps the
    // folder without answering, it waits for that run's end, up to wait_ms (-1: 60 s, or
    // QUORVEL_TEST_FOLDER_WAIT_MS in a process the tests started), and then gives up; a run it
    // cannot reach is told at once (or after unreachable_after_ms when no note tells of it).
    start_result start(const QStringList& urls, int wait_ms = -1);
    // Ends a start that does not run: tells the person in a window why (except for addresses too
    // long), and gives the process's exit code (0 handed over, not_run_exit_code otherwise).
    int end_start(start_result result) const;
    // The window's text for a start that ends without running (empty: no window).
    QString ended_text(start_result result) const;
    // Takes the data folder's lock, waiting up to timeout_ms for a run that ends. no_lock: the
    // system makes none there (a read-only folder, a full disk, no room), or this user may not
    // write the folder; the run goes on. unusable: something that is no lock file is at the path,
    // or a file this user cannot open in a folder it may write.
    folder take_folder(int timeout_ms);
    // The lock and the note are kept to the process's end, past this object (the stores close after it).
    void keep_folder_until_exit()
    {
        kept_until_exit_ = true;
        note_.keep_until_exit();
    }
    // Listens for later starts: at socket_path(), else in the next of the socket folders, else in
    // a private folder of its own (a stale socket of a run that ended is replaced).
    bool listen();
    bool is_listening() const { return server_.isListening() && !quitting_; }
    // Notes beside the lock which run keeps the folder and where it listens (the lock's holder, or a
    // run on a folder it cannot lock).
    bool write_note();
    // The run quits: no more hand-overs are taken (a later start waits for this run's end). The socket
    // stays to the end of this object and answers nothing: where no lock tells, it shows that the run lives.
    void stop_listening();

    static constexpr qint64 max_message_bytes = 64 * 1024;
    static constexpr int max_urls = 16;
    // A connection whose message is not whole this long after it came is closed.
    static constexpr int message_wait_ms = 5000;
    // A run keeps the folder with no note of it this long before a start says it cannot reach it
    // (a run that starts writes its note well within it).
    static constexpr int unreachable_after_ms = 3000;
    // A start that ends without running and without handing over (gave up, unreachable, a lock
    // it cannot use, addresses too long).
    static constexpr int not_run_exit_code = 1;

signals:
    // An address a later start handed over (only addresses with a scheme).
    void received(const QString& url);
    // A later start made contact (with or without addresses).
    void contacted();

private:
    class incoming;
    // Why the run that keeps the folder cannot be reached.
    enum class unreached { unknown, other_user, other_computer, no_socket, stranger };
    enum class opening { opened, no_lock, unusable };
    enum class listening { here, not_here, other_run };
    void on_connection();
    void read_message(QLocalSocket* s, incoming& in);
    void take_message(QLocalSocket* s, const QByteArray& message);
    bool first_time(const QString& id);
    void deliver(const QList<QByteArray>& lines);
    opening open_lock();
    listening listen_at(const QString& path);
    struct waiting;
    struct try_result {
        handed last = handed::not_taken;
        uid_t stranger = uid_t(-1);  // the listener's user, when it was another user's
        QString path;                // where it was tried
    };
    try_result try_hand_over(const QStringList& urls, const keeper& k, waiting& w);
    std::optional<start_result> run_here(folder f);
    void distrust_lock();
    std::optional<start_result> wait_or_end(const keeper& k, const try_result& tried, waiting& w);
    // Records why the run that keeps the folder cannot be reached; true while it is worth waiting
    // for (a run of this user's, there or quitting, or one no note tells of yet).
    bool worth_waiting_for(const keeper& k, handed last, uid_t stranger);

    QLocalServer server_;
    int lock_fd_ = -1;  // held open for the run's life: the system lets the lock go when the process ends
    run_note note_;
    bool locked_ = false;
    bool locks_refused_ = false;   // the system refuses locks on the folder's files
    bool lock_untrusted_ = false;  // a lock taken here did not keep out a run the note proves
    bool quitting_ = false;
    bool kept_until_exit_ = false;
    bool other_run_listens_ = false;  // listen() found a run of this user's answering at this folder's socket
    QString listening_path_;
    QString own_folder_;  // a private folder made for the socket, removed with it
    QString no_lock_reason_;
    QString unusable_reason_;  // what is at the lock path, in words for the person
    unreached unreached_ = unreached::unknown;
    QString unreached_who_;  // the user or computer of the run this start cannot reach
    QStringList taken_ids_;  // the latest starts whose hand-over this run took
};

}  // namespace qv
