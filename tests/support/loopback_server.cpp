#include "support/loopback_server.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <utility>

namespace qv::test {

namespace {
// base_url() ends with this, and a client adds a script name such as "_login.php" straight to it.
// handle() cuts it off again.
const QString prefix = QStringLiteral("/qv_scripts/quorvel");

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The plus signs are turned into spaces before the percent codes are decoded, so that an encoded
// plus survives: "a+b%2Bc" gives "a b+c".
QString percent_decoded(const QByteArray& s)
{
    QByteArray plus_as_space = s;
    plus_as_space.replace('+', ' ');  // form encoding, as a PHP server reads it
    return QUrl::fromPercentEncoding(plus_as_space);
}

std::string text(const QString& s) { return s.toStdString(); }

// The character that a backslash and c stand for in a MySQL string literal.
QString unescaped(QChar c)
{
    switch (c.unicode()) {
        case '0':
            return QString(QChar(0));
        case 'b':
            return QStringLiteral("\b");
        case 'n':
            return QStringLiteral("\n");
        case 'r':
            return QStringLiteral("\r");
        case 't':
            return QStringLiteral("\t");
        case 'Z':
            return QString(QChar(0x1A));
        // MySQL keeps the backslash of these two, which belong to LIKE patterns: \% stays two
        // characters.
        case '%':
        case '_':
            return QLatin1Char('\\') + c;
        default:
            return QString(c);
    }
}
}  // namespace

// The first field of the name wins. handle() puts the fields of the URL before those of the form,
// so the URL's value hides the form's. A missing field gives a null string.
QString server_request::field(const QString& name) const
{
    for (const auto& [n, v] : fields)
        if (n == name)
            return v;
    return {};
}

// Names come in the order sent, and a name sent twice is listed twice.
QStringList server_request::field_names() const
{
    QStringList names;
    for (const auto& f : fields)
        names << f.first;
    return names;
}

loopback_server::loopback_server()
{
    db_ = std::make_unique<SQLite::Database>(text(dir_.filePath(QStringLiteral("server.db"))),
                                             SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db_->exec("PRAGMA synchronous=OFF");  // a test server: no need to wait for the disk
    // NOCASE with UNIQUE makes addresses that differ only in the case of ASCII letters one
    // account, for the look-ups as well as for the inserts.
    db_->exec(
        "CREATE TABLE accounts (id INTEGER PRIMARY KEY, email TEXT UNIQUE COLLATE NOCASE, password TEXT, "
        "nickname TEXT, photourl TEXT, yob INTEGER, age_range TEXT)");
    // remoteid is the primary key, which lets _update_yob_guest.php replace a guest's row as a
    // whole.
    db_->exec("CREATE TABLE guests (remoteid TEXT PRIMARY KEY, yob INTEGER, age_range TEXT, nickname TEXT)");
    // The columns are named by their place in an uploaded tuple, v1 to v21, so a parsed tuple can
    // be bound value by value without a list of names.
    QStringList cols;
    for (int i = 1; i <= 21; ++i)
        cols << QStringLiteral("v%1 TEXT").arg(i);
    // One score per player, game, date and level: a row sent twice is stored once.
    db_->exec(text(QStringLiteral("CREATE TABLE scores (") + cols.join(QStringLiteral(", ")) +
                   QStringLiteral(", UNIQUE (v15, v16, v10, v19))")));

    http_ = std::make_unique<httplib::Server>();
    http_->set_keep_alive_max_count(1);  // one request per connection: stopping waits for no idle one
    http_->set_write_timeout(120, 0);    // a client that reads slowly is waited for
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    http_->Get(".*", handler);
    http_->Post(".*", handler);
    // The system picks a free port, so test programs can run side by side. The port is bound
    // before the thread starts, and port_ is known from here on.
    port_ = http_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // Returns only once the server runs, so that a request or a stop() right after the
    // construction finds it running.
    while (!http_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

loopback_server::~loopback_server() { stop(); }

// May be called more than once, by a test and then by the destructor: after the first call the
// thread is no longer joinable.
void loopback_server::stop()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, as a held request tests it under the same lock: otherwise the change
        // could fall between its test and its sleep, and the wake-up would be lost.
        stopping_ = true;
    }
    // Held requests must wake before the join, or the server's thread would wait for handlers that
    // wait for a release.
    released_.notify_all();
    if (http_)
        http_->stop();
    if (thread_.joinable())
        thread_.join();
}

QString loopback_server::base_url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_) + prefix; }

// Queues the fault count times, and each matching request uses up one. With a count of 2 for
// "_login.php" the first two logins fail and the third is answered. An empty script matches any
// request.
void loopback_server::inject(fault f, int count, const QString& script)
{
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i)
        faults_.append({f, script});
}

// An upload with this exact value in any of its places is refused as a whole, and none of its rows
// is stored.
void loopback_server::refuse_value(const QString& value)
{
    std::lock_guard lock(mutex_);
    refused_ << value;
}

// Lets one more held request go, in the order in which they came. Releases are counted, not just
// signalled: one made before its request arrives lets that request pass without waiting.
void loopback_server::release()
{
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    released_.notify_all();
}

// How many requests wait at this moment. A test can poll it to know that its request has reached
// the server before it goes on.
int loopback_server::held_count() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

// Replaces the script's answer until clear_reply(). Replies are appended and handle() lets the
// last match win, so a later call overrides an earlier one.
void loopback_server::set_reply(const QString& script, const QByteArray& body)
{
    std::lock_guard lock(mutex_);
    fixed_.append({script, body});
}

// A script has one redirect at a time; the earlier one is taken out first.
void loopback_server::set_redirect(const QString& script, int status, const QString& location)
{
    std::lock_guard lock(mutex_);
    redirects_.removeIf([&](const redirect& r) { return r.script == script; });
    redirects_.append({script, status, location});
}

// Takes away fixed replies and redirects. Pages from set_page() and queued faults stay.
void loopback_server::clear_reply(const QString& script)
{
    std::lock_guard lock(mutex_);
    fixed_.removeIf([&](const auto& f) { return f.first == script; });
    redirects_.removeIf([&](const redirect& r) { return r.script == script; });
}

void loopback_server::set_page(const QString& script, const QByteArray& html)
{
    std::lock_guard lock(mutex_);
    pages_.append({script, html});
}

QList<server_request> loopback_server::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

int loopback_server::request_count() const
{
    std::lock_guard lock(mutex_);
    return int(requests_.size());
}

// Counts requests whose reply has been settled. A held request is in request_count() at once, but
// here only after its release. The body may still be on its way to the client when the count
// grows.
int loopback_server::handled_count() const
{
    std::lock_guard lock(mutex_);
    return handled_;
}

QList<server_request> loopback_server::requests_to(const QString& script) const
{
    // Made whole under the lock: a shared copy iterated outside it would be copied again there
    // (detached) while the server's thread appends.
    QList<server_request> out;
    std::lock_guard lock(mutex_);
    for (const server_request& r : std::as_const(requests_))
        if (r.script == script)
            out << r;
    return out;
}

// Runs on httplib's worker threads, so several requests can be in here at once. The order of
// precedence is page, redirect, fault, provider path, fixed reply, script.
void loopback_server::handle(const httplib::Request& req, httplib::Response& res)
{
    server_request r;
    r.method = QString::fromStdString(req.method);
    r.target = QString::fromStdString(req.target);
    // Taken apart as raw bytes and decoded piece by piece, so that an encoded '?', '&' or '='
    // inside a value does not split it.
    const QByteArray target = QByteArray::fromStdString(req.target);
    const qsizetype q = target.indexOf('?');
    const QString path = QUrl::fromPercentEncoding(target.left(q < 0 ? target.size() : q));
    // "/qv_scripts/quorvel_login.php" becomes "_login.php", while "/oauth/token" lacks the prefix
    // and stays whole.
    r.script = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
    if (q >= 0)
        for (const QByteArray& pair : target.mid(q + 1).split('&')) {
            // Split at the first '=' only: "a=b=c" gives the value "b=c". A name without '=' gets
            // a null value.
            const qsizetype eq = pair.indexOf('=');
            r.fields.append({percent_decoded(pair.left(eq < 0 ? pair.size() : eq)),
                             eq < 0 ? QString() : percent_decoded(pair.mid(eq + 1))});
        }
    r.body = QByteArray::fromStdString(req.body);
    r.content_type = QString::fromStdString(req.get_header_value("Content-Type"));
    r.accept_encoding = QString::fromStdString(req.get_header_value("Accept-Encoding"));
    // Other bodies, the JSON of _forgotpassword.php and the tuples of the score upload, stay in
    // r.body for the script to read. startsWith, because a charset may follow the type.
    if (r.method == QLatin1String("POST") &&
        r.content_type.startsWith(QLatin1String("application/x-www-form-urlencoded")))
        for (const QByteArray& pair : r.body.split('&')) {
            // An empty body still splits into one empty piece, which is no field.
            if (pair.isEmpty())
                continue;
            const qsizetype eq = pair.indexOf('=');
            r.form_fields.append({percent_decoded(pair.left(eq < 0 ? pair.size() : eq)),
                                  eq < 0 ? QString() : percent_decoded(pair.mid(eq + 1))});
        }
    r.fields += r.form_fields;
    r.authorization = QString::fromStdString(req.get_header_value("Authorization"));

    std::optional<fault> f;
    QByteArray fixed;
    bool has_fixed = false;
    int ticket = 0;
    {
        // Recording the request, taking its fault and drawing its ticket happen under one lock, so
        // two requests at once cannot take the same fault, and tickets follow the order of
        // requests().
        std::lock_guard lock(mutex_);
        requests_.append(r);
        // The oldest fault that fits is taken out of the queue. This comes before the pages and
        // redirects, so a request answered by one of those uses up its fault too.
        for (qsizetype i = 0; i < faults_.size(); ++i)
            if (faults_[i].second.isEmpty() || faults_[i].second == r.script) {
                f = faults_.takeAt(i).first;
                break;
            }
        // Goes through the whole list without a break, so the reply set last is the one that
        // stays.
        for (const auto& [script, body] : fixed_)
            if (script == r.script) {
                fixed = body;
                has_fixed = true;
            }
        for (const auto& [script, html] : pages_)
            if (script == r.script) {
                res.set_content(html.toStdString(), "text/html; charset=utf-8");
                ++handled_;
                return;
            }
        for (const redirect& to : redirects_)
            if (to.script == r.script) {
                res.set_redirect(to.location.toStdString(), to.status);
                ++handled_;
                return;
            }
        // Tickets count from 1 and are compared with the number of releases: tickets 1 and 2 wait,
        // the first release() lets 1 go and the second lets 2 go.
        if (f == fault::hold)
            ticket = ++holds_;
    }
    // Locks by itself, so it must be called without the lock. The page and redirect branches above
    // hold it and count directly.
    const auto done = [this] {
        std::lock_guard lock(mutex_);
        ++handled_;
    };
    if (f == fault::hold) {
        std::unique_lock lock(mutex_);
        ++held_;
        // The wait gives the lock back, so other requests and release() can get in meanwhile.
        // Afterwards the request is answered in the normal way, which means that its script
        // changes the database only after the release.
        released_.wait(lock, [&] { return releases_ >= ticket || stopping_; });
        --held_;
    }
    if (f == fault::oversized) {
        static constexpr qint64 chunk = 64 * 1024;
        // At least one full chunk, so the first piece has room for the opening of the JSON object.
        const qint64 total = std::max(stream_size_.load(), chunk);
        // Shared, because httplib calls the provider after handle() has returned and its locals
        // are gone.
        auto sent = std::make_shared<qint64>(0);
        stream_cut_ = false;
        // Not a type the server compresses: the bytes on the wire are the reply's bytes.
        res.set_chunked_content_provider("application/octet-stream",
                                         [this, sent, total](size_t, httplib::DataSink& sink) {
                                             // Reached on the call after the last piece; done()
                                             // writes the end of the chunked body.
                                             if (*sent >= total) {
                                                 sink.done();
                                                 return true;
                                             }
                                             // With a total of 100000 the pieces have 65536 and
                                             // 34464 bytes.
                                             std::string piece(size_t(std::min(chunk, total - *sent)), 'x');
                                             // The opening is 27 characters long and takes the
                                             // place of as many x's, so the piece keeps its size
                                             // and the total stays exact. The last two characters
                                             // of the last piece close the string and the object
                                             // in the same way.
                                             if (*sent == 0)
                                                 piece.replace(0, 27, R"({"status":"updated","pad":")");
                                             *sent += qint64(piece.size());
                                             if (*sent >= total)
                                                 piece.replace(piece.size() - 2, 2, R"("})");
                                             // A write fails only when the client has closed the connection (the write
                                             // time-out is longer than any test waits).
                                             if (!sink.write(piece.data(), piece.size())) {
                                                 // Tells a test that the client gave up on the reply
                                                 // before its end; returning false ends the stream.
                                                 stream_cut_ = true;
                                                 return false;
                                             }
                                             streamed_ += qint64(piece.size());
                                             return true;
                                         });
        // Counted before the first byte goes out, since the body is sent only after this method
        // returns.
        done();
        return;
    }
    // This fault and not_json reply without running the script, so nothing is stored or changed.
    if (f == fault::status_500) {
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain");
        done();
        return;
    }
    if (f == fault::not_json) {
        res.set_content("<html><body>Service unavailable</body></html>", "text/html");
        done();
        return;
    }
    // Placed after the faults above, so that they can hit the provider too; a fixed reply or a
    // drop has no effect on these paths.
    if (r.script.startsWith(QLatin1String("/oauth/"))) {
        answer_provider(r, res);
        done();
        return;
    }
    // A fixed reply stands in for the script, which does not run then.
    const QByteArray body = has_fixed ? fixed : answer(r);
    // The script has already run and its changes are stored when the reply is lost. The full
    // length is announced, but the provider gives up before the first byte, so the client sees a
    // broken reply and cannot tell that the server did its work.
    if (f == fault::drop) {
        res.set_content_provider(size_t(body.size()), "application/json",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        done();
        return;
    }
    res.set_content(body.toStdString(), "application/json");
    done();
}

// Runs one script and gives its JSON body. It holds the lock throughout, because the scripts use
// the database and refused_. Failures also go out as normal replies, with "failed" in the status
// field.
QByteArray loopback_server::answer(const server_request& r)
{
    std::lock_guard lock(mutex_);
    const auto failed = [](const char* message) {
        return json({{QStringLiteral("status"), QStringLiteral("failed")},
                     {QStringLiteral("message"), QString::fromLatin1(message)}});
    };
    // Looked for among the URL's and the form's fields, so a script that takes a JSON or tuple
    // body needs it in the URL.
    if (r.field(QStringLiteral("platform")).isEmpty())
        return failed("No platform.");
    // SQLiteCpp throws on a database error; the catch below turns its text into a "failed" reply,
    // so the client still gets JSON.
    try {
        if (r.script == QLatin1String("_login.php")) {
            SQLite::Statement st(*db_,
                                 "SELECT id, nickname, email, photourl, yob FROM accounts "
                                 "WHERE email=? AND password=?");
            st.bind(1, text(r.field(QStringLiteral("email"))));
            st.bind(2, text(r.field(QStringLiteral("password"))));
            // A wrong address and a wrong password get the same answer, as the query asks for both
            // at once.
            if (!st.executeStep())
                return json({{QStringLiteral("status"), QStringLiteral("notexists")},
                             {QStringLiteral("message"), QStringLiteral("Wrong e-mail address or password.")}});
            QJsonObject reply{{QStringLiteral("status"), QStringLiteral("success")},
                              {QStringLiteral("id"), st.getColumn(0).getInt()},
                              {QStringLiteral("nickname"), QString::fromStdString(st.getColumn(1).getString())},
                              {QStringLiteral("email"), QString::fromStdString(st.getColumn(2).getString())},
                              {QStringLiteral("photourl"), QString::fromStdString(st.getColumn(3).getString())},
                              {QStringLiteral("age"), st.getColumn(4).getInt()},
                              {QStringLiteral("scorestatus"), QStringLiteral("notexists")}};
            // scores_of() takes no lock, which is why it can be called from here.
            const QList<QJsonObject> stored = scores_of(st.getColumn(0).getInt());
            if (stored.isEmpty())
                return json(reply);
            reply.insert(QStringLiteral("scorestatus"), QStringLiteral("success"));
            reply.insert(QStringLiteral("scorecount"), int(stored.size()));
            // Written out one record after another: a JSON object of many keys is slow to build.
            QByteArray body = json(reply);
            // Drops the closing brace, so that ,"data0":{...},"data1":{...} can follow inside the
            // same object; the brace is added again at the end.
            body.chop(1);
            for (int i = 0; i < stored.size(); ++i)
                body += ",\"data" + QByteArray::number(i) + "\":" + json(stored[i]);
            return body + '}';
        }
        if (r.script == QLatin1String("_oath_login.php")) {
            const QString bearer = QStringLiteral("Bearer ");
            const QString email =
                r.authorization.startsWith(bearer) ? verified_email(r.authorization.mid(bearer.size())) : QString();
            // The token must name the same address as the form, whatever the case. The test for an
            // empty one is needed: without it, a failed token and a missing email field would
            // compare as equal.
            if (email.isEmpty() || email.compare(r.field(QStringLiteral("email")), Qt::CaseInsensitive) != 0)
                return failed("Token not verified.");
            SQLite::Statement find(*db_, "SELECT id, nickname, email, photourl, yob FROM accounts WHERE email=?");
            find.bind(1, text(email));
            // A known account answers with its stored nickname and picture, not with those just
            // sent.
            if (find.executeStep())
                return json({{QStringLiteral("status"), QStringLiteral("exists")},
                             {QStringLiteral("id"), find.getColumn(0).getInt()},
                             {QStringLiteral("nickname"), QString::fromStdString(find.getColumn(1).getString())},
                             {QStringLiteral("email"), QString::fromStdString(find.getColumn(2).getString())},
                             {QStringLiteral("photourl"), QString::fromStdString(find.getColumn(3).getString())},
                             {QStringLiteral("age"), find.getColumn(4).getInt()},
                             {QStringLiteral("scorestatus"), QStringLiteral("notexists")}});
            // No password is set, and null equals nothing in SQL, so _login.php cannot open this
            // account. The year of birth starts as -1 until _update_yob.php sets it.
            SQLite::Statement add(*db_, "INSERT INTO accounts (email, nickname, photourl, yob) VALUES (?, ?, ?, -1)");
            // The names stand in the order of the question marks; ++i gives 1 for the first, as
            // SQLite counts parameters from 1.
            for (int i = 0; const char* name : {"email", "nickname", "photourl"})
                add.bind(++i, text(r.field(QString::fromLatin1(name))));
            add.exec();
            return json({{QStringLiteral("status"), QStringLiteral("created")},
                         {QStringLiteral("id"), qint64(db_->getLastInsertRowid())},
                         {QStringLiteral("nickname"), r.field(QStringLiteral("nickname"))},
                         {QStringLiteral("email"), email},
                         {QStringLiteral("photourl"), r.field(QStringLiteral("photourl"))}});
        }
        if (r.script == QLatin1String("_createaccount.php")) {
            SQLite::Statement st(*db_,
                                 "INSERT OR IGNORE INTO accounts (email, password, nickname, photourl, yob) "
                                 "VALUES (?, ?, ?, ?, ?)");
            for (int i = 0; const char* name : {"email", "password", "nickname", "photourl", "yob"})
                st.bind(++i, text(r.field(QString::fromLatin1(name))));
            // exec() gives the number of changed rows: 0 means that the insert was ignored because
            // the address is taken.
            if (st.exec() == 0)
                return json({{QStringLiteral("result"), QStringLiteral("exists")}});
            return json({{QStringLiteral("result"), QStringLiteral("inserted")},
                         {QStringLiteral("id"), qint64(db_->getLastInsertRowid())}});
        }
        if (r.script == QLatin1String("_delete_account.php")) {
            // The id comes as text, and the column's INTEGER affinity turns it into a number for
            // the comparison. The account's rows in scores stay.
            SQLite::Statement st(*db_, "DELETE FROM accounts WHERE id=?");
            st.bind(1, text(r.field(QStringLiteral("id"))));
            return st.exec() > 0 ? json({{QStringLiteral("status"), QStringLiteral("Success")}})
                                 : failed("No such account.");
        }
        if (r.script == QLatin1String("_update_name.php")) {
            SQLite::Statement st(*db_, "UPDATE accounts SET nickname=? WHERE id=?");
            st.bind(1, text(r.field(QStringLiteral("newnickname"))));
            st.bind(2, text(r.field(QStringLiteral("id"))));
            return st.exec() > 0 ? json({{QStringLiteral("status"), QStringLiteral("updated")}})
                                 : failed("No such account.");
        }
        if (r.script == QLatin1String("_update_yob.php")) {
            // Writes all three values each time; a field that was not sent is stored as empty text
            // over the old value.
            SQLite::Statement st(*db_, "UPDATE accounts SET yob=?, age_range=?, nickname=? WHERE id=?");
            for (int i = 0; const char* name : {"yob", "age_range", "nickname", "id"})
                st.bind(++i, text(r.field(QString::fromLatin1(name))));
            return st.exec() > 0 ? json({{QStringLiteral("status"), QStringLiteral("updated")}})
                                 : failed("No such account.");
        }
        if (r.script == QLatin1String("_update_yob_guest.php")) {
            // Makes the guest on the first call and replaces the row on later ones, so this script
            // has no "no such" answer.
            SQLite::Statement st(*db_,
                                 "INSERT OR REPLACE INTO guests (yob, age_range, nickname, remoteid) "
                                 "VALUES (?, ?, ?, ?)");
            for (int i = 0; const char* name : {"yob", "age_range", "nickname", "remoteid"})
                st.bind(++i, text(r.field(QString::fromLatin1(name))));
            st.exec();
            return json({{QStringLiteral("status"), QStringLiteral("updated")}});
        }
        if (r.script == QLatin1String("_forgotpassword.php")) {
            const QJsonDocument doc = QJsonDocument::fromJson(r.body);
            if (!doc.isObject())
                return failed("Unreadable request.");
            SQLite::Statement st(*db_, "SELECT COUNT(*) FROM accounts WHERE email=?");
            st.bind(1, text(doc.object().value(QStringLiteral("email")).toString()));
            // COUNT(*) gives one row even for an unknown address, so the result of the step needs
            // no test.
            st.executeStep();
            if (st.getColumn(0).getInt() == 0)
                return json({{QStringLiteral("status"), QStringLiteral("notexists")},
                             {QStringLiteral("message"), QStringLiteral("No account with this e-mail address.")}});
            return json({{QStringLiteral("status"), QStringLiteral("success")},
                         {QStringLiteral("message"), QStringLiteral("An e-mail is on its way.")}});
        }
        if (r.script == QLatin1String("_addscoressecure.php") ||
            r.script == QLatin1String("_addscoressecure_guest.php")) {
            QList<QStringList> tuples;
            // One malformed tuple refuses the whole body before the database is touched.
            if (!parse_tuples(r.body, tuples))
                return failed("Bad query.");
            // Checked for all tuples before the first insert, so a refusal leaves no part of the
            // upload behind.
            for (const QStringList& t : tuples)
                for (const QString& v : t)
                    if (refused_.contains(v))
                        return failed("Error: Bad query. Data too long for column");
            // Either every row is stored or none: an exception before commit() rolls the rows back
            // when tx is destroyed.
            SQLite::Transaction tx(*db_);
            QStringList marks;
            for (int i = 0; i < 21; ++i)
                marks << QStringLiteral("?");
            // IGNORE skips a row whose four unique columns are already stored, so sending an
            // upload again still answers "updated". SQLite takes nulls as different from each
            // other, so rows with a null in one of those columns are all kept.
            SQLite::Statement st(*db_, text(QStringLiteral("INSERT OR IGNORE INTO scores VALUES (") +
                                            marks.join(QLatin1Char(',')) + QLatin1Char(')')));
            for (const QStringList& t : tuples) {
                // A null string is stored as NULL and an empty one as empty text; parse_tuples()
                // keeps the two apart.
                for (int i = 0; i < 21; ++i)
                    t[i].isNull() ? st.bind(i + 1) : st.bind(i + 1, text(t[i]));
                st.exec();
                // A statement must be reset before it can be bound and run for the next row.
                st.reset();
            }
            tx.commit();
            return json({{QStringLiteral("status"), QStringLiteral("updated")}});
        }
    } catch (const std::exception& e) {
        return failed(e.what());
    }
    return failed("Unknown script.");
}

// ---- the fake sign-in provider ----

namespace {
// Signs tokens in answer_provider() and checks them in verified_email(); both must use the same
// key.
const QByteArray token_key = QByteArrayLiteral("loopback-provider-key");

// JWT parts and the PKCE challenge are written in the URL alphabet without padding, so both sides
// of a comparison must go through this.
QByteArray b64url(const QByteArray& b)
{
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Splits the body whatever its content type says, unlike handle(), which fills form_fields for
// form posts only.
QList<std::pair<QString, QString>> form_fields(const QByteArray& s)
{
    QList<std::pair<QString, QString>> out;
    for (const QByteArray& pair : s.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (!pair.isEmpty())
            out.append({percent_decoded(pair.left(eq < 0 ? pair.size() : eq)),
                        eq < 0 ? QString() : percent_decoded(pair.mid(eq + 1))});
    }
    return out;
}

QString value_of(const QList<std::pair<QString, QString>>& fields, const char* name)
{
    for (const auto& [n, v] : fields)
        if (n == QLatin1String(name))
            return v;
    return {};
}
}  // namespace

// Read when a token is made, not at the authorization: a change between the two shows in the
// token.
void loopback_server::set_provider_user(const provider_user& user)
{
    std::lock_guard lock(mutex_);
    provider_user_ = user;
}

// The server's root, without the script prefix. The same text goes into the token's "iss" claim,
// so a client that compares them finds them equal.
QString loopback_server::provider_issuer() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
QString loopback_server::authorization_url() const { return provider_issuer() + QStringLiteral("/oauth/authorize"); }
QString loopback_server::token_url() const { return provider_issuer() + QStringLiteral("/oauth/token"); }

// Holds for one valid authorization request, then falls back.
void loopback_server::deny_next_authorization()
{
    std::lock_guard lock(mutex_);
    deny_next_ = true;
}

// Puts this in the next token in place of the nonce the client sent, so that a client's check of
// it can be tested. It is used once; an empty one changes nothing.
void loopback_server::set_next_token_nonce(const QString& nonce)
{
    std::lock_guard lock(mutex_);
    next_nonce_ = nonce;
}

// Served at /oauth/picture; while it is empty, that path answers 404.
void loopback_server::set_picture(const QByteArray& png)
{
    std::lock_guard lock(mutex_);
    picture_ = png;
}

QStringList loopback_server::issued_tokens() const
{
    std::lock_guard lock(mutex_);
    return issued_;
}

// Gives the address in a token signed with token_key, or an empty string. It takes no lock and
// reads no shared state, so answer() can call it with the lock held.
QString loopback_server::verified_email(const QString& token) const
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    // The signature covers the two encoded parts joined by a dot, exactly as they came; encoding
    // the JSON again could give other bytes.
    const QByteArray signing = parts[0].toLatin1() + '.' + parts[1].toLatin1();
    const QByteArray mac = QMessageAuthenticationCode::hash(signing, token_key, QCryptographicHash::Sha256);
    if (b64url(mac) != parts[2].toLatin1())
        return {};
    const QJsonObject claims =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding)).object();
    return claims.value(QStringLiteral("email")).toString();
}

// Plays the authorization code flow with PKCE: /oauth/authorize stores a grant and sends the
// browser back with its code, and /oauth/token exchanges the code for a signed token. It locks by
// itself, so handle() calls it without the lock.
void loopback_server::answer_provider(const server_request& r, httplib::Response& res)
{
    std::lock_guard lock(mutex_);
    const auto fail = [&res](int status, const char* error) {
        res.status = status;
        res.set_content(json({{QStringLiteral("error"), QString::fromLatin1(error)}}).toStdString(),
                        "application/json");
    };
    if (r.script == QLatin1String("/oauth/picture") && !picture_.isEmpty()) {
        res.set_content(picture_.toStdString(), "image/png");
        return;
    }
    if (r.script == QLatin1String("/oauth/authorize")) {
        const QString redirect = r.field(QStringLiteral("redirect_uri"));
        // The state was decoded on arrival and must be encoded again, or a '&' in it would cut the
        // redirect's query.
        const QString state = QString::fromLatin1(QUrl::toPercentEncoding(r.field(QStringLiteral("state"))));
        if (redirect.isEmpty() || r.field(QStringLiteral("code_challenge_method")) != QLatin1String("S256") ||
            r.field(QStringLiteral("code_challenge")).isEmpty())
            return fail(400, "invalid_request");
        // A redirect address that already has a query gets '&': "/cb?x=1" goes on as
        // "/cb?x=1&code=code1".
        QString target = redirect + (redirect.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'));
        if (std::exchange(deny_next_, false)) {
            target += QStringLiteral("error=access_denied&state=") + state;
        } else {
            // Codes are numbered code1, code2 and so on. The grant keeps what the token request
            // must repeat, plus the nonce for the token.
            const QString code = QStringLiteral("code%1").arg(++codes_);
            grants_.append({code,
                            {r.field(QStringLiteral("client_id")), redirect, r.field(QStringLiteral("code_challenge")),
                             r.field(QStringLiteral("nonce"))}});
            target += QStringLiteral("code=") + code + QStringLiteral("&state=") + state;
        }
        res.set_redirect(target.toStdString());
        return;
    }
    if (r.script == QLatin1String("/oauth/token") && r.method == QLatin1String("POST")) {
        const auto f = form_fields(r.body);
        const QString code = value_of(f, "code");
        for (qsizetype i = 0; i < grants_.size(); ++i) {
            // Taking an entry out in the loop is harmless, as each path after the match returns.
            if (grants_[i].first != code)
                continue;
            const grant g = grants_.takeAt(i).second;  // a code buys one token
            // The verifier is hashed and encoded as the client did for its challenge; equal
            // results show that the same client asks for the token. The code is already used up
            // here, so a failed check needs a new authorization.
            const QString challenge = QString::fromLatin1(
                b64url(QCryptographicHash::hash(value_of(f, "code_verifier").toLatin1(), QCryptographicHash::Sha256)));
            if (challenge != g.challenge || value_of(f, "client_id") != g.client_id ||
                value_of(f, "redirect_uri") != g.redirect_uri)
                return fail(400, "invalid_grant");
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                     {QStringLiteral("typ"), QStringLiteral("JWT")}};
            const QJsonObject claims{{QStringLiteral("iss"), provider_issuer()},
                                     {QStringLiteral("aud"), g.client_id},
                                     {QStringLiteral("sub"), provider_user_.sub},
                                     {QStringLiteral("email"), provider_user_.email},
                                     {QStringLiteral("name"), provider_user_.name},
                                     {QStringLiteral("picture"), provider_user_.picture},
                                     {QStringLiteral("nonce"), next_nonce_.isEmpty() ? g.nonce : next_nonce_},
                                     {QStringLiteral("iat"), now},
                                     {QStringLiteral("exp"), now + 3600}};
            // Cleared once used, so that the token after this one carries its grant's own nonce
            // again.
            next_nonce_.clear();
            // A JWT is header.claims.signature; the signature is an HMAC over the first two parts
            // in their encoded form.
            const QByteArray signing = b64url(json(header)) + '.' + b64url(json(claims));
            const QByteArray token =
                signing + '.' +
                b64url(QMessageAuthenticationCode::hash(signing, token_key, QCryptographicHash::Sha256));
            issued_ << QString::fromLatin1(token);
            res.set_content(json({{QStringLiteral("access_token"), QStringLiteral("access-") + code},
                                  {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                                  {QStringLiteral("expires_in"), 3600},
                                  {QStringLiteral("id_token"), QString::fromLatin1(token)}})
                                .toStdString(),
                            "application/json");
            return;
        }
        return fail(400, "invalid_grant");
    }
    // Also reached by a GET of /oauth/token, since that branch asks for POST.
    fail(404, "not_found");
}

// Reads the value list of an SQL INSERT, "(v,...),(v,...)", with 21 values in each tuple. Gives
// false at the first thing that does not fit; tuples may then hold those read so far, so the
// caller must not use it.
bool loopback_server::parse_tuples(const QByteArray& raw, QList<QStringList>& tuples)
{
    // Takes 12, -3, 4.5 and 1e-5; refuses +3, .5 and 1., which need a digit on both sides of the
    // point or carry a sign it does not know.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    const QString s = QString::fromUtf8(raw);
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < s.size() && s[i].isSpace())
            ++i;
    };
    tuples.clear();
    while (true) {
        skip();
        // Catches an empty body too, and a comma after the last tuple, since the loop comes back
        // here and finds the end.
        if (i >= s.size() || s[i] != QLatin1Char('('))
            return false;
        ++i;
        QStringList values;
        while (true) {
            skip();
            if (i < s.size() && s[i] == QLatin1Char('\'')) {
                // Made from an empty literal so that it is empty but not null: '' must reach the
                // database as text and not as NULL.
                QString v(QLatin1String(""));
                ++i;
                while (true) {
                    if (i >= s.size())
                        return false;
                    // Looked at before the quote, so that an escaped quote does not end the
                    // string.
                    if (s[i] == QLatin1Char('\\')) {
                        if (i + 1 >= s.size())
                            return false;
                        v += unescaped(s[i + 1]);
                        i += 2;
                        continue;
                    }
                    // Two quotes inside a string stand for one, so 'it''s' gives it's; a single
                    // one ends the string.
                    if (s[i] == QLatin1Char('\'')) {
                        if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) {
                            v += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    v += s[i++];
                }
                values << v;
            } else {
                // An unquoted value runs up to the next comma or closing bracket and must be a
                // number or null, written in small letters.
                const qsizetype start = i;
                while (i < s.size() && s[i] != QLatin1Char(',') && s[i] != QLatin1Char(')'))
                    ++i;
                const QString token = s.mid(start, i - start).trimmed();
                if (token == QLatin1String("null"))
                    values << QString();
                else if (number.match(token).hasMatch())
                    values << token;
                else
                    return false;
            }
            skip();
            if (i < s.size() && s[i] == QLatin1Char(',')) {
                ++i;
                continue;
            }
            if (i < s.size() && s[i] == QLatin1Char(')')) {
                ++i;
                break;
            }
            return false;
        }
        // Needed by the insert, which reads t[0] to t[20] without a further test.
        if (values.size() != 21)
            return false;
        tuples << values;
        skip();
        // The one way to succeed: the text ends right after a tuple, apart from spaces.
        if (i >= s.size())
            return true;
        if (s[i] != QLatin1Char(','))
            return false;
        ++i;
    }
}

// Puts an account in directly, without a request being recorded. An address that is already there
// makes the insert throw, as nothing here ignores the conflict.
void loopback_server::add_account(const QString& email, const QString& password, const QString& nickname, int yob)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement st(*db_,
                         "INSERT INTO accounts (email, password, nickname, photourl, yob) VALUES (?, ?, ?, '', ?)");
    st.bind(1, text(email));
    st.bind(2, text(password));
    st.bind(3, text(nickname));
    st.bind(4, yob);
    st.exec();
}

// 0 stands for no such account; SQLite numbers rows from 1 in a new table.
int loopback_server::account_id(const QString& email) const
{
    std::lock_guard lock(mutex_);
    SQLite::Statement st(*db_, "SELECT id FROM accounts WHERE email=?");
    st.bind(1, text(email));
    return st.executeStep() ? st.getColumn(0).getInt() : 0;
}

// Address, nickname, year of birth and age range in this order, or an empty list for an unknown
// id. A column without a value reads as an empty string.
QStringList loopback_server::account(int id) const
{
    std::lock_guard lock(mutex_);
    SQLite::Statement st(*db_, "SELECT email, nickname, yob, age_range FROM accounts WHERE id=?");
    st.bind(1, id);
    QStringList out;
    if (st.executeStep())
        for (int i = 0; i < 4; ++i)
            out << QString::fromStdString(st.getColumn(i).getString());
    return out;
}

// Year of birth, age range and nickname, or an empty list when the guest has not been stored.
QStringList loopback_server::guest(const QString& remoteid) const
{
    std::lock_guard lock(mutex_);
    SQLite::Statement st(*db_, "SELECT yob, age_range, nickname FROM guests WHERE remoteid=?");
    st.bind(1, text(remoteid));
    QStringList out;
    if (st.executeStep())
        for (int i = 0; i < 3; ++i)
            out << QString::fromStdString(st.getColumn(i).getString());
    return out;
}

int loopback_server::score_count() const
{
    std::lock_guard lock(mutex_);
    return db_->execAndGet("SELECT COUNT(*) FROM scores").getInt();
}

// One list of 21 values per row in the order of storing. NULL comes back as a null string, so a
// test can tell it from empty text.
QList<QStringList> loopback_server::scores() const
{
    std::lock_guard lock(mutex_);
    SQLite::Statement st(*db_, "SELECT * FROM scores ORDER BY rowid");
    QList<QStringList> out;
    while (st.executeStep()) {
        QStringList row;
        for (int i = 0; i < 21; ++i)
            row << (st.getColumn(i).isNull() ? QString() : QString::fromStdString(st.getColumn(i).getString()));
        out << row;
    }
    return out;
}

}  // namespace qv::test

namespace qv::test {

// Gives an account's rows as the login reply carries them. It takes no lock: answer() and
// account_scores() call it with mutex_ held, and locking here would block them for good.
QList<QJsonObject> loopback_server::scores_of(int account_id) const
{
    // Upload positions: 1 game name, 2 reaction time, 3 right, 4 answered, 5 score, 6 accuracy,
    // 7 account, 8 name, 9 year of birth, 10 date, 11 os, 14 version, 15 player id.
    SQLite::Statement st(*db_,
                         "SELECT rowid, v1, v2, v3, v4, v5, v6, v8, v9, v10, v11, v14, v15 FROM scores WHERE v7=? "
                         "ORDER BY rowid");
    // v7 is a TEXT column, so SQLite compares the bound number as text: 7 finds '7'.
    st.bind(1, account_id);
    // keys[i] names column i of the query. v7 is left out of the query, so from there on the
    // places shift: keys[7], the nickname, belongs to v8. A change to one list needs the same
    // change to the other.
    const char* keys[] = {"Id",         "gameName", "reactionTime",   "totalRight", "totalAnswered",
                          "totalScore", "accuracy", "nickname",       "age",        "playdate",
                          "os",         "version",  "remote_uniqueid"};
    QList<QJsonObject> out;
    while (st.executeStep()) {
        QJsonObject o;
        o.insert(QStringLiteral("Id"), st.getColumn(0).getInt());
        // Starts at 1 because the Id is already in as a number. The other values go out as JSON
        // strings, numbers too ("400"), or as null.
        for (int i = 1; i < 13; ++i)
            o.insert(QString::fromLatin1(keys[i]),
                     st.getColumn(i).isNull() ? QJsonValue(QJsonValue::Null)
                                              : QJsonValue(QString::fromStdString(st.getColumn(i).getString())));
        out << o;
    }
    return out;
}

QList<QJsonObject> loopback_server::account_scores(int account_id) const
{
    std::lock_guard lock(mutex_);
    return scores_of(account_id);
}

// Stores n made-up rows for an account, going round both lists, and gives the row id of the first,
// or 0 when n is 0. Neither list may be empty when n is above 0, as the index is taken modulo its
// size.
int loopback_server::add_scores(int account_id, int n, const QStringList& gamenames, const QStringList& names)
{
    std::lock_guard lock(mutex_);
    SQLite::Transaction tx(*db_);
    // A plain INSERT, so a duplicate throws and the transaction rolls back. Each call starts from
    // the same time, so a second call with the same name in the same place meets the UNIQUE rule.
    SQLite::Statement st(*db_,
                         "INSERT INTO scores (v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v14, v15, v16, v19) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1980', ?, 'ios', '1.0', ?, '', '0')");
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    int first = 0;
    for (int i = 0; i < n; ++i) {
        const QString name = names[i % names.size()];
        st.bind(1, text(gamenames[i % gamenames.size()]));
        // The values follow from i, so a test can work them out: row 305 gets reaction time 405,
        // 15 right of 30, score 405 and accuracy 55. The number right stays between 10 and 29,
        // below the 30 answered.
        st.bind(2, 400 + i % 300);
        st.bind(3, 10 + i % 20);
        st.bind(4, 30);
        st.bind(5, 100 + i % 900);
        st.bind(6, 50 + i % 50);
        st.bind(7, account_id);
        st.bind(8, text(name));
        // One minute per row keeps the dates apart, which the UNIQUE rule needs when a name comes
        // round again: row 90 is stamped 10:30:00.
        st.bind(9, text(start.addSecs(60LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        st.bind(10, text(QStringLiteral("P-") + name));
        st.exec();
        st.reset();
        // Read right after the first insert, as the later ones change the last row id.
        if (i == 0)
            first = int(db_->getLastInsertRowid());
    }
    tx.commit();
    return first;
}

}  // namespace qv::test
