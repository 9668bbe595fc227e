#pragma once
// One running application per data folder. A later start hands its addresses (a sign-in
// redirect, for example) to the running one over a local socket in the runtime folder (named
// from the data folder) and exits; the running one receives them as if they had been given to
// it, and answers that it did. A run that is quitting takes no more hand-overs; the data folder
// stays its own (a lock the system holds on "quorvel.lock" for the process) until the process
// ends, and a later start then waits for that end and runs itself.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalSocket;

namespace qv {

class single_instance : public QObject {
    Q_OBJECT
public:
    // What a start came to.
    enum class start_result {
        run_here,       // the data folder is this run's (or it cannot be locked at all): the run goes on
        handed_over,    // a running run took the addresses: the start ends (exit 0)
        gave_up,        // a run keeps the folder and answers nothing: the person is told, the start ends
        unreachable,    // a run keeps the folder and has no socket here (another user's): told, the start ends
        lock_unusable,  // "quorvel.lock" is no lock this user can take (a link, a socket, another user's
                        // unreadable file): told, the start ends
        refused,        // the addresses are too long to hand over: the start ends
    };
    // The data folder's lock.
    enum class folder { taken, kept, no_lock, unusable };
    // A hand-over's end.
    enum class handed { taken, not_taken, too_long };

    explicit single_instance(QObject* parent = nullptr);
    ~single_instance() override;

    // The socket: "quorvel-<hash of the data folder's path>.socket" in the runtime folder (its
    // path is short whatever the data folder's), readable by this user only.
    static QString socket_path();
    // Something is at the socket path: a run's socket, or the place a quitting run keeps to its end.
    static bool has_socket();
    // The lock a run holds on its data folder: "quorvel.lock" in the documents folder.
    static QString lock_path();
    // Sends the addresses to a running application: taken only when it answered that it took
    // them. A message over max_message_bytes is not sent (too_long, logged). Every message of one
    // start carries that start's id: a running run takes one id once.
    static handed hand_over(const QStringList& urls, int timeout_ms = 2000, const QString& id = {});
    // A start: hands the addresses over to the running application, or takes the data folder for
    // this run and listens (run_here). While another run keeps the folder without answering, it
    // waits for that run's end, up to wait_ms (-1: 60 s, or QUORVEL_TEST_FOLDER_WAIT_MS in a process
    // the tests started), and then gives up; a run that keeps it with no socket here is told at once.
    start_result start(const QStringList& urls, int wait_ms = -1);
    // Ends a start that does not run: tells the person in a window why (except for addresses too
    // long), and gives the process's exit code (0 handed over, not_run_exit_code otherwise).
    int end_start(start_result result) const;
    // The window's text for a start that ends without running (empty: no window).
    QString ended_text(start_result result) const;
    // Takes the data folder's lock, waiting up to timeout_ms for a run that ends. no_lock: the
    // system makes none there (a read-only folder, a full disk, no room); the run goes on.
    // unusable: something that is no lock file is at the path, or a file this user cannot open.
    folder take_folder(int timeout_ms);
    // The lock is kept to the process's end, past this object (the stores close after it).
    void keep_folder_until_exit() { kept_until_exit_ = true; }
    // Listens for later starts (a stale socket of a crashed run is replaced).
    bool listen();
    bool is_listening() const { return server_.isListening(); }
    // The run quits: no more hand-overs are taken (a later start waits for this run's end).
    void stop_listening();

    static constexpr qint64 max_message_bytes = 64 * 1024;
    static constexpr int max_urls = 16;
    // A connection whose message is not whole this long after it came is closed.
    static constexpr int message_wait_ms = 5000;
    // A run keeps the folder with no socket here this long before a start says so (a run that
    // starts listens, a quitting one leaves its place, well within it).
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
    void on_connection();
    void read_message(QLocalSocket* s, incoming& in);
    void take_message(QLocalSocket* s, const QByteArray& message);
    bool first_time(const QString& id);
    void deliver(const QList<QByteArray>& lines);
    folder open_lock();

    QLocalServer server_;
    int lock_fd_ = -1;  // held open for the run's life: the system lets the lock go when the process ends
    bool locked_ = false;
    bool kept_until_exit_ = false;
    QString no_lock_reason_;
    QString unusable_reason_;  // what is at the lock path, in words for the person
    QStringList taken_ids_;    // the latest starts whose hand-over this run took
};

}  // namespace qv
