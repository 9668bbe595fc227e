#pragma once
// One running application per data folder. A later start hands its addresses (a sign-in
// redirect, for example) to the running one over a local socket in the app-private folder
// and exits; the running one receives them as if they had been given to it.
#include <QLocalServer>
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
    // Sends the addresses to a running application; true when one took them.
    static bool hand_over(const QStringList& urls, int timeout_ms = 2000);
    // Listens for later starts (a stale socket of a crashed run is replaced).
    bool listen();
    bool is_listening() const { return server_.isListening(); }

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
};

}  // namespace qv
