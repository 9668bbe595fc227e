#pragma once
// One running application per data folder. A later start hands its addresses (a sign-in
// redirect, for example) to the running one over a local socket in the app-private folder
// and exits; the running one receives them as if they had been given to it, and answers that it
// did. A run that is quitting takes no more hand-overs; the data folder stays its own (a lock
// file) until the process ends, and a later start then waits for that end and runs itself.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qv {

class single_instance : public QObject {
    Q_OBJECT
public:
    explicit single_instance(QObject* parent = nullptr);
    ~single_instance() override;

    // The socket: "quorvel.socket" in the documents folder (readable by this user only).
    static QString socket_path();
    // The lock a run holds on its data folder: "quorvel.lock" in the documents folder.
    static QString lock_path();
    // Sends the addresses to a running application; true only when it answered that it took them.
    static bool hand_over(const QStringList& urls, int timeout_ms = 2000);
    // A start: hands the addresses over to the running application (true: this start ends), or
    // takes the data folder for this run and listens (false). While a run that quits keeps the
    // folder, it waits for that run's end, up to wait_ms; a folder still kept then ends this
    // start too (the other run goes on).
    bool start(const QStringList& urls, int wait_ms = 60000);
    // Takes the data folder's lock, waiting up to timeout_ms for a run that ends (a lock of a run
    // that is gone is taken over).
    bool take_folder(int timeout_ms);
    // Listens for later starts (a stale socket of a crashed run is replaced).
    bool listen();
    bool is_listening() const { return server_.isListening(); }
    // The run quits: no more hand-overs are taken (a later start waits for this run's end).
    void stop_listening();

    static constexpr qint64 max_message_bytes = 64 * 1024;
    static constexpr int max_urls = 16;

signals:
    // An address a later start handed over (only addresses with a scheme).
    void received(const QString& url);
    // A later start made contact (with or without addresses).
    void contacted();

private:
    void on_connection();
    QLocalServer server_;
    QLockFile lock_;
};

}  // namespace qv
