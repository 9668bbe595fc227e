#pragma once
// Score upload: every SCORES row not yet synced goes to the server in one POST of value
// tuples; the rows a request carried are marked synced when its reply says "updated".
// A body the server refuses ("Bad query.") is split in halves, down to single rows, so the
// other rows still go; a refused row stays unsynced, its refusals are counted in
// "UPLOADREFUSALS", and after `refusal_limit` of them it is left out of later passes.
// Passes may overlap: rows already on their way are left out of a later pass, and each
// reply marks only its own rows. A request waits at most `timeout_ms` for its reply; rows of
// a request that failed or timed out stay unsynced and go with the next pass. Without a server
// (server.json "weburl" empty) nothing is sent: a log line instead.
// A reply marks rows only while the data is the data its request was sent from: a restore, a
// clearing or another account (a sign-in or a sign-out) disowns every pass in flight.
#include <QSet>
#include <QString>
#include "platform/task.h"

#include "data/dbutils2.h"
#include "platform/modules.h"

namespace qv {

class scoresync : public rt::code_module {
    Q_OBJECT
public:
    static scoresync& get();
    void globals() override;

    static constexpr qint64 timeout_ms = 120000;
    static constexpr int refusal_limit = 5;
    QString jobstatus;  // "Idle"; nothing reads it

    // Starts one pass and returns once its request is on its way (or there is nothing to send).
    void service_create();
    void service_destroy() {}
    // Reads the unsynced rows (less those on their way) and sends them.
    void send_unsynced();
    // Sends the rows in one pass.
    void send_offline_scores(const rowlist& rows);
    // The request body of the rows: one tuple of 21 values per row. Quoted values have their
    // backslashes and apostrophes doubled; bare values are numbers or null. Throws rt::error
    // on a failure.
    QString build_body(const rowlist& rows);
    // The script the body goes to: the guest one without a usable account.
    QString endpoint() const;

    int passes_waiting() const { return int(passes_.size()); }
    int rows_on_their_way() const { return int(on_their_way_.size()); }
    // How often the server refused the row (0 when never).
    int refusals(qint64 rowid);
    // Makes "UPLOADREFUSALS" on the given connection when it is missing (any thread: touches only `db`).
    static void create_refusals_table(rt::sql& db);

private:
    enum class outcome { accepted, refused, failed };
    struct reply_outcome {
        outcome result = outcome::failed;
        QString message;
    };

    scoresync();
    QCoro::Task<void> run_pass(rowlist rows);
    // Sends the rows; when the server refuses them, sends each half again, down to single rows.
    QCoro::Task<void> send_and_split(rowlist rows, quint64 generation);
    QCoro::Task<reply_outcome> executeremotequery(rowlist rows, quint64 generation);
    // Whose rows these are: the database's generation and the account they are sent for.
    struct data_stamp {
        quint64 data = 0;
        QString account, email;
        bool operator==(const data_stamp&) const = default;
    };
    static data_stamp current_data();
    // Disowns the passes in flight when the data changed since they were sent.
    void follow_data();
    void mark_synced(const QList<qint64>& rowids);
    void record_refusal(const rowmap& row, const QString& message);
    void prepare_refusals();

    QSet<qint64> on_their_way_;
    QSet<quint64> passes_;
    quint64 next_pass_ = 1;
    quint64 generation_ = 0;
    data_stamp sent_from_;
};

}  // namespace qv
