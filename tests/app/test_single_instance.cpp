// A second start hands its addresses to the running application over the local socket in
// the app-private folder, and exits.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <thread>

#include "app/single_instance.h"
#include "platform/folders.h"
#include "process_fixture.h"
#include "support/build_paths.h"
#include "support/fixtures.h"
#include "support/log_capture.h"
#include "support/sanitizers.h"

using namespace qv;
using handed = single_instance::handed;
using start_result = single_instance::start_result;
using folder = single_instance::folder;

class single_instance_test : public test::temp_home {
protected:
    // A runtime folder of the test's own: the sockets its runs make go with it.
    void SetUp() override
    {
        temp_home::SetUp();
        ASSERT_TRUE(runtime_.isValid());
        had_runtime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        old_runtime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        rt::folders::reset();
    }
    void TearDown() override
    {
        if (had_runtime_)
            qputenv("XDG_RUNTIME_DIR", old_runtime_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        temp_home::TearDown();
    }
    QString runtime() const { return runtime_.path(); }
    // A hand-over as a later start makes it, from another thread (it waits for the answer while
    // this thread's event loop lets the running instance give it).
    static handed hand_over_from_elsewhere(const QStringList& urls, const QString& id = {})
    {
        auto sent = std::async(std::launch::async, [urls, id] { return single_instance::hand_over(urls, 2000, id); });
        test::wait_until([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
        return sent.get();
    }

private:
    QTemporaryDir runtime_;
    bool had_runtime_ = false;
    QByteArray old_runtime_;
};

namespace {
// Becomes another user in a forked child. Raw calls: the C library's wrappers would signal the
// parent's other threads, which the child does not have (one of them may hold a lock it needs).
bool become_user(uid_t uid)
{
    return ::syscall(SYS_setgroups, 0, nullptr) == 0 && ::syscall(SYS_setresgid, uid, uid, uid) == 0 &&
           ::syscall(SYS_setresuid, uid, uid, uid) == 0;
}

// A live process that holds the data folder's lock (as another run does) until it is killed,
// with the note such a run writes beside it when `note` is given (the file given to `note_owner`).
class lock_holder {
public:
    explicit lock_holder(const QString& path, const QByteArray& note = {}, uid_t note_owner = uid_t(-1))
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const QByteArray name = QFile::encodeName(path);
        const QByteArray note_name = QFile::encodeName(single_instance::note_path());
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
            bool ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            if (ok && !note.isEmpty()) {
                const int n = ::open(note_name.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
                struct flock read_lock {};
                read_lock.l_type = F_RDLCK;
                ok = n >= 0 && ::write(n, note.constData(), size_t(note.size())) == ssize_t(note.size()) &&
                     ::flock(n, LOCK_SH) == 0 && ::fcntl(n, F_OFD_SETLK, &read_lock) == 0 &&
                     (note_owner == uid_t(-1) || ::fchown(n, note_owner, gid_t(-1)) == 0);
            }
            const char held = ok ? '1' : '0';
            (void)!::write(ready[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = '0';
        holds_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == '1';
        ::close(ready[0]);
    }
    ~lock_holder() { end(); }
    bool holds() const { return holds_; }
    void end()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

// The addresses the running run took, in the order it took them.
QStringList addresses(const QSignalSpy& received)
{
    QStringList urls;
    for (const auto& args : received)
        urls << args.first().toString();
    return urls;
}

qint64 thread_cpu_ms()
{
    rusage r{};
    ::getrusage(RUSAGE_THREAD, &r);
    return (qint64(r.ru_utime.tv_sec) + r.ru_stime.tv_sec) * 1000 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
}
}  // namespace

TEST_F(single_instance_test, addresses_reach_the_running_instance_and_nothing_else_does)
{
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &single_instance::received);
    QSignalSpy contacted(&running, &single_instance::contacted);
    EXPECT_EQ(hand_over_from_elsewhere(
                  {"quorvel://signin?code=1", "not an address", "file:///etc/passwd", "https://example.com/a"}),
              handed::taken);
    ASSERT_TRUE(test::wait_until([&] { return contacted.count() > 0; }, 30000));
    EXPECT_EQ(addresses(received), QStringList({"quorvel://signin?code=1", "https://example.com/a"}));
}

TEST_F(single_instance_test, without_a_running_instance_nothing_is_handed_over)
{
    EXPECT_EQ(single_instance::hand_over({"quorvel://x"}, 200), handed::not_taken);
}

// A hand-over counts only when the running instance answered that it took it: a run that quits
// takes none, and bytes a listener read without answering are not taken either.
TEST_F(single_instance_test, a_hand_over_is_done_only_when_the_running_instance_answers)
{
    enum class listener { running, quitting, silent };
    const struct {
        const char* name;
        listener who;
        bool handed_over;
    } cases[] = {{"a running instance", listener::running, true},
                 {"an instance that quits", listener::quitting, false},
                 {"a listener that reads and answers nothing", listener::silent, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        single_instance running;
        QLocalServer silent;
        QByteArray read;
        if (c.who == listener::silent) {
            QLocalServer::removeServer(single_instance::socket_path());
            ASSERT_TRUE(silent.listen(single_instance::socket_path()));
            QObject::connect(&silent, &QLocalServer::newConnection, [&] {
                QLocalSocket* s = silent.nextPendingConnection();
                QObject::connect(s, &QLocalSocket::readyRead, [s, &read] {
                    read += s->readAll();
                    if (read.endsWith("\n\n"))
                        s->disconnectFromServer();
                });
            });
        } else {
            ASSERT_TRUE(running.listen());
            if (c.who == listener::quitting)
                running.stop_listening();
        }
        QSignalSpy received(&running, &single_instance::received);
        EXPECT_EQ(hand_over_from_elsewhere({"quorvel://signin?code=2"}) == handed::taken, c.handed_over);
        EXPECT_EQ(received.count(), c.handed_over ? 1 : 0);
    }
}

// The data folder is one run's: a second holder waits for the first to let it go.
TEST_F(single_instance_test, the_data_folder_is_taken_by_one_run_until_it_lets_it_go)
{
    auto first = std::make_unique<single_instance>();
    ASSERT_EQ(first->take_folder(0), folder::taken);
    single_instance second;
    EXPECT_EQ(second.take_folder(100), folder::kept);
    first.reset();
    EXPECT_EQ(second.take_folder(0), folder::taken);
}

// Only the system's lock tells whether another run keeps the folder: a file a run left behind,
// whatever it holds, never keeps a start out.
TEST_F(single_instance_test, a_lock_file_left_behind_never_keeps_a_start_out)
{
    const QString host = QSysInfo::machineHostName();
    const QString this_program = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"an empty file", ""},
        {"other text", "not a lock \x01\xff\n\n\n"},
        {"a run on another host", "4242\nquorvel\nother-host.example\n"},
        // A run killed in a PID namespace: the next start there has its PID and its name.
        {"a gone run with this process's PID and name",
         QStringLiteral("%1\n%2\n%3\n").arg(::getpid()).arg(this_program, host).toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile left(single_instance::lock_path());
            ASSERT_TRUE(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
            left.write(c.text);
        }
        test::log_capture log;
        single_instance start;
        EXPECT_EQ(start.start({}, 5000), start_result::run_here);
        EXPECT_FALSE(log.has("keeps the data folder")) << log.lines.join('\n').toStdString();
    }
}

// A live run that keeps the folder and answers nothing: the start waits without spinning, then
// gives up (the person is told); once that run is gone, a start runs.
TEST_F(single_instance_test, a_start_waits_for_a_run_that_keeps_the_folder_without_spinning_and_then_gives_up)
{
    lock_holder other(single_instance::lock_path());
    ASSERT_TRUE(other.holds());
    test::log_capture log;
    {
        single_instance start;
        QElapsedTimer wall;
        wall.start();
        const qint64 cpu = thread_cpu_ms();
        EXPECT_EQ(start.start({"quorvel://signin?code=1"}, 1500), start_result::gave_up);
        const qint64 used = thread_cpu_ms() - cpu;
        // Only a busy loop comes near this (it used the whole wait).
        EXPECT_LT(used, wall.elapsed() / 4) << used << " ms of CPU in " << wall.elapsed() << " ms";
        EXPECT_TRUE(log.has("this start gives up")) << log.lines.join('\n').toStdString();
    }
    other.end();  // killed: the system lets its lock go
    single_instance start;
    EXPECT_EQ(start.start({}, 5000), start_result::run_here);
}

namespace {
// The text of the window a start that ends shows, its picture saved as
// build/test-pngs/single_instance_<picture>.png for a person to judge.
QString window_of(const single_instance& start, start_result result, const QString& picture)
{
    QString shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            QDir().mkpath(test::binary_path("test-pngs"));
            box->grab().save(test::binary_path("test-pngs") + "/single_instance_" + picture + ".png");
            box->accept();
        }
    });
    look.start(20);
    EXPECT_EQ(start.end_start(result), single_instance::not_run_exit_code) << picture.toStdString();
    return shown;
}

QByteArray note_of(uid_t uid, const QString& host, const QString& socket)
{
    QByteArray note = "quorvel run\nuid " + QByteArray::number(uid) + "\nhost " + host.toUtf8() + "\npid 4242\n";
    if (!socket.isEmpty())
        note += "socket " + QFile::encodeName(socket) + '\n';
    return note;
}
}  // namespace

// Each start that ends without running says why in a window (pictures for a person to judge:
// build/test-pngs/single_instance_<reason>.png).
TEST_F(single_instance_test, a_start_that_gives_up_tells_the_person_in_a_window_and_ends_with_its_code)
{
    single_instance start;
    QString shown = window_of(start, start_result::gave_up, "gave_up");
    EXPECT_NE(single_instance::not_run_exit_code, 0);
    EXPECT_TRUE(shown.contains(home())) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Another Quorvel is using its data folder and does not answer")) << shown.toStdString();
    shown = window_of(start, start_result::unreachable, "unreachable");
    EXPECT_TRUE(shown.contains(home())) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Another Quorvel is using its data folder")) << shown.toStdString();
    ASSERT_TRUE(QFile::link("/nowhere/quorvel.lock", single_instance::lock_path()));
    ASSERT_EQ(start.take_folder(0), folder::unusable);
    shown = window_of(start, start_result::lock_unusable, "lock_unusable");
    EXPECT_TRUE(shown.contains("lock file is a link to /nowhere/quorvel.lock")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(single_instance::lock_path())) << shown.toStdString();
    EXPECT_EQ(start.end_start(start_result::handed_over), 0);
    EXPECT_EQ(start.end_start(start_result::refused), single_instance::not_run_exit_code);
}

// A message over the limit is refused whole before it is sent, and the start ends.
TEST_F(single_instance_test, addresses_too_long_to_hand_over_are_refused_and_the_start_ends)
{
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy contacted(&running, &single_instance::contacted);
    const QString long_address = "https://example.com/?q=" + QString(single_instance::max_message_bytes, 'a');
    test::log_capture log;
    EXPECT_EQ(hand_over_from_elsewhere({long_address}), handed::too_long);
    auto started = std::async(std::launch::async, [&] {
        single_instance start;
        return start.start({long_address}, 5000);
    });
    ASSERT_TRUE(test::wait_until([&] { return started.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                 30000));
    EXPECT_EQ(started.get(), start_result::refused);
    EXPECT_TRUE(log.has("too long to hand over")) << log.lines.join('\n').toStdString();
    // What did reach the running run is a contact without a message, taken as nothing.
    EXPECT_EQ(hand_over_from_elsewhere({"quorvel://after"}), handed::taken);
    EXPECT_EQ(contacted.count(), 1);
}

TEST_F(single_instance_test, the_socket_is_private_and_a_stale_one_is_replaced)
{
    {
        QFile stale(single_instance::socket_path());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));  // left by a run that ended abruptly
    }
    single_instance running;
    ASSERT_TRUE(running.listen());
    const QFileInfo info(single_instance::socket_path());
    EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    single_instance second;
    EXPECT_FALSE(second.listen());  // one listener per data folder
}

namespace {
// A client of the socket as any program can be: connected, nothing sent yet (-1: none).
int raw_connection(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
        return fd < 0 ? -1 : (::close(fd), -1);
    std::memcpy(address.sun_path, name.constData(), name.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool write_whole(int fd, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

// The other end closed the connection (nothing more to read).
bool closed_by_peer(int fd)
{
    char c = 0;
    const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}
}  // namespace

// A start that asks again with its id (its answer came late) is answered each time and takes
// nothing twice; another start's id is taken.
TEST_F(single_instance_test, a_start_s_id_is_taken_once_and_answered_each_time)
{
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &single_instance::received);
    QSignalSpy contacted(&running, &single_instance::contacted);
    EXPECT_EQ(hand_over_from_elsewhere({"quorvel://first"}, "start-1"), handed::taken);
    EXPECT_EQ(hand_over_from_elsewhere({"quorvel://first"}, "start-1"), handed::taken);
    EXPECT_EQ(hand_over_from_elsewhere({"quorvel://second"}, "start-2"), handed::taken);
    EXPECT_EQ(addresses(received), QStringList({"quorvel://first", "quorvel://second"}));
    EXPECT_EQ(contacted.count(), 2);
}

// A whole message whose sender closed its end before the running run read it: that start no
// longer waits for the answer (it gave up, or went on), so the run takes nothing of it.
TEST_F(single_instance_test, a_message_whose_sender_has_gone_is_dropped)
{
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &single_instance::received);
    QSignalSpy contacted(&running, &single_instance::contacted);
    test::log_capture log;
    const int fd = raw_connection(single_instance::socket_path());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(write_whole(fd, "#gone-start\nquorvel://signin?code=gone\n\n"));
    ::close(fd);
    EXPECT_TRUE(test::wait_until([&] { return log.has("no longer waits"); }, 30000))
        << log.lines.join('\n').toStdString();
    EXPECT_EQ(hand_over_from_elsewhere({"quorvel://live"}), handed::taken);
    EXPECT_EQ(addresses(received), QStringList({"quorvel://live"}));
    EXPECT_EQ(contacted.count(), 1);
}

// A message over the limit that arrives whole (written in one piece by some other program) is
// refused whole: no answer, no address of it, not even a cut one.
TEST_F(single_instance_test, a_message_over_the_limit_written_in_one_piece_is_refused_whole)
{
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &single_instance::received);
    QSignalSpy contacted(&running, &single_instance::contacted);
    test::log_capture log;
    QByteArray message = "#big-start\n";
    while (message.size() <= single_instance::max_message_bytes)
        message += "https://example.com/?q=" + QByteArray(1000, 'a') + '\n';
    message += "quorvel://last\n\n";
    auto answer = std::async(std::launch::async, [&message] {
        const int fd = raw_connection(single_instance::socket_path());
        if (fd < 0)
            return QByteArray("no connection");
        write_whole(fd, message);
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        ::close(fd);
        return n == 1 ? QByteArray(1, c) : QByteArray();
    });
    ASSERT_TRUE(
        test::wait_until([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
    EXPECT_EQ(answer.get(), QByteArray());
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(contacted.count(), 0);
    EXPECT_TRUE(log.has("refused whole")) << log.lines.join('\n').toStdString();
}

// Connections that bring no message are closed within a few seconds (they never pile up), and
// the run still takes a start's message afterwards.
TEST_F(single_instance_test, connections_that_bring_no_message_are_closed)
{
    single_instance running;
    ASSERT_TRUE(running.listen());
    const QString path = single_instance::socket_path();
    auto opened = std::async(std::launch::async, [path] {
        std::vector<int> fds;
        for (int i = 0; i < 200; ++i)
            if (const int fd = raw_connection(path); fd >= 0)
                fds.push_back(fd);
        return fds;
    });
    ASSERT_TRUE(
        test::wait_until([&] { return opened.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
    std::vector<int> idle = opened.get();
    EXPECT_EQ(idle.size(), 200u);
    const bool all_closed = test::wait_until(
        [&] { return std::all_of(idle.begin(), idle.end(), [](int fd) { return closed_by_peer(fd); }); },
        single_instance::message_wait_ms + 30000);
    for (int fd : idle)
        ::close(fd);
    EXPECT_TRUE(all_closed);
    EXPECT_EQ(hand_over_from_elsewhere({"quorvel://after"}), handed::taken);
}

// The socket's path is short whatever the data folder's (a deep QUORVEL_HOME or XDG_DATA_HOME),
// and one data folder reached through a link is the same run's.
TEST_F(single_instance_test, a_data_folder_of_any_length_has_a_socket_a_later_start_reaches)
{
    QString deep = home();
    while (deep.size() < 300)
        deep += QStringLiteral("/a-rather-long-folder-name");
    ASSERT_TRUE(QDir().mkpath(deep));
    qputenv("QUORVEL_HOME", QFile::encodeName(deep));
    rt::folders::reset();
    const QString path = single_instance::socket_path();
    EXPECT_LT(QFile::encodeName(path).size(), qsizetype(sizeof(sockaddr_un::sun_path)));
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &single_instance::received);
    EXPECT_EQ(hand_over_from_elsewhere({"quorvel://deep"}), handed::taken);
    EXPECT_EQ(received.count(), 1);

    ASSERT_TRUE(QFile::link(deep, home() + "/link"));
    qputenv("QUORVEL_HOME", QFile::encodeName(home() + "/link"));
    rt::folders::reset();
    EXPECT_EQ(single_instance::socket_path(), path);
}

// The run that keeps the folder, as the note beside its lock tells: a run of this user's that
// quits (its socket closed) is waited for; one this start cannot reach ends it at once, and the
// window says whose it is; with no note and nothing listening, the start says so in a few seconds.
TEST_F(single_instance_test, a_folder_kept_by_a_run_this_start_cannot_reach_ends_it_and_says_why)
{
    const QString host = QSysInfo::machineHostName();
    const uid_t me = ::geteuid();
    const passwd* other = ::getpwuid(65534);
    const QString other_name = other ? QString::fromLocal8Bit(other->pw_name) : QStringLiteral("65534");
    const struct {
        const char* name;
        QByteArray note;  // empty: none
        start_result result;
        QString words;  // in the window's text
    } cases[] = {
        {"other_user", note_of(65534, host, "/run/user/65534/quorvel.socket"), start_result::unreachable,
         "one that user \"" + other_name + "\" started"},
        {"other_computer", note_of(me, "elsewhere.example", runtime() + "/x.socket"), start_result::unreachable,
         "on the computer \"elsewhere.example\""},
        {"no_socket", note_of(me, host, {}), start_result::unreachable, "could not open its socket"},
        {"quitting", note_of(me, host, runtime() + "/closed.socket"), start_result::gave_up, "does not answer"},
        {"unknown", {}, start_result::unreachable, "it may be another user's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The note's file is the user's it names (its run wrote it).
        lock_holder keeping(single_instance::lock_path(), c.note, c.note.contains("uid 65534") ? 65534 : uid_t(-1));
        ASSERT_TRUE(keeping.holds());
        EXPECT_EQ(single_instance::folder_keeper().alive, !c.note.isEmpty());
        single_instance start;
        EXPECT_EQ(start.start({"quorvel://signin?code=1"}, single_instance::unreachable_after_ms + 1500), c.result);
        const QString shown = window_of(start, c.result, QStringLiteral("kept_") + c.name);
        EXPECT_TRUE(shown.contains(c.words)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(home())) << shown.toStdString();
        keeping.end();
        EXPECT_FALSE(single_instance::folder_keeper().alive);  // its run has ended
        QFile::remove(single_instance::note_path());
    }
}

// A run notes who it is and where it listens while it keeps the folder; once it has gone, its note
// tells of nobody.
TEST_F(single_instance_test, a_run_s_note_tells_of_it_while_it_keeps_the_folder)
{
    {
        single_instance run;
        ASSERT_EQ(run.start({}, 5000), start_result::run_here);
        const single_instance::keeper k = single_instance::folder_keeper();
        EXPECT_TRUE(k.alive);
        EXPECT_TRUE(k.ours());
        EXPECT_EQ(k.pid, qint64(::getpid()));
        EXPECT_EQ(k.socket, run.listening_path());
        EXPECT_EQ(k.socket, single_instance::socket_path());
        EXPECT_TRUE(single_instance::own_run_here());
    }
    EXPECT_TRUE(QFileInfo::exists(single_instance::note_path()));
    EXPECT_FALSE(single_instance::folder_keeper().alive);
    EXPECT_FALSE(single_instance::own_run_here());
    // Nothing is left in the runtime folder.
    EXPECT_EQ(QDir(runtime()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
}

// Whatever is at the lock path that is no regular file (put there by someone else: Quorvel never
// makes it) is never followed nor skipped: the start ends and says what is there.
TEST_F(single_instance_test, a_lock_path_that_is_no_lock_file_ends_the_start_and_is_named)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = elsewhere.path() + "/target";
    const QByteArray lock = QFile::encodeName(single_instance::lock_path());
    const QByteArray target_name = QFile::encodeName(target);
    int bound = -1;
    const struct {
        const char* name;
        std::function<bool()> make;
        const char* words;
    } cases[] = {
        {"a dangling link", [&] { return ::symlink(target_name.constData(), lock.constData()) == 0; }, "a link to"},
        {"a link to a file",
         [&] {
             QFile file(target);
             return file.open(QIODevice::WriteOnly) && ::symlink(target_name.constData(), lock.constData()) == 0;
         },
         "a link to"},
        {"a socket",
         [&] {
             bound = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::memcpy(address.sun_path, lock.constData(), std::min(lock.size(), qsizetype(107)));
             return bound >= 0 && ::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
         },
         "a socket"},
        {"a named pipe", [&] { return ::mkfifo(lock.constData(), 0600) == 0; }, "a named pipe"},
        {"a folder", [&] { return ::mkdir(lock.constData(), 0700) == 0; }, "a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        test::log_capture log;
        {
            single_instance start;
            EXPECT_EQ(start.start({}, 5000), start_result::lock_unusable);
            EXPECT_TRUE(start.ended_text(start_result::lock_unusable).contains(QString("lock file is ") + c.words))
                << start.ended_text(start_result::lock_unusable).toStdString();
            EXPECT_TRUE(start.ended_text(start_result::lock_unusable).contains(single_instance::lock_path()));
        }
        EXPECT_TRUE(log.has("which this start cannot lock")) << log.lines.join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(target) && QFileInfo(target).size() > 0);
        EXPECT_TRUE(QString(c.name) != "a dangling link" || !QFileInfo::exists(target));
        if (bound >= 0)
            ::close(bound);
        bound = -1;
        ::unlink(lock.constData());
        ::rmdir(lock.constData());
        QFile::remove(target);
    }
}

// The lock file and the note are readable by those who may write the data folder: those who share
// it (its group) open the lock to lock it too. One who may only read the folder may not open the
// lock (they could hold it and keep the writers out); an older run's file is made so too.
TEST_F(single_instance_test, a_new_lock_file_can_be_locked_by_those_who_share_the_folder)
{
    const QByteArray dir = QFile::encodeName(home());
    const struct {
        mode_t dir;
        mode_t file;
    } cases[] = {{0700, 0600}, {0750, 0600}, {0755, 0600}, {02770, 0640}, {0775, 0640}, {0777, 0644}};
    for (const auto& c : cases) {
        for (const bool older : {false, true}) {
            SCOPED_TRACE(c.dir);
            SCOPED_TRACE(older ? "an older run's lock file, readable by all" : "a new lock file");
            QFile::remove(single_instance::lock_path());
            QFile::remove(single_instance::note_path());
            if (older) {
                QFile file(single_instance::lock_path());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_EQ(::fchmod(file.handle(), 0644), 0);
            }
            ASSERT_EQ(::chmod(dir.constData(), c.dir), 0);
            {
                single_instance run;
                ASSERT_EQ(run.start({}, 5000), start_result::run_here);
            }
            for (const QString& path : {single_instance::lock_path(), single_instance::note_path()}) {
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, c.file) << path.toStdString();
            }
        }
    }
    ::chmod(dir.constData(), 0700);
}

namespace {
using test::process_state;

// Limits that only a fault reaches: a start under a heavy load can take many seconds.
constexpr int process_limit_ms = 90000;

// Reads the process's output as it comes until it holds `text`, the process ends or the limit
// runs out.
bool wait_for_output(QProcess& p, QByteArray& out, const QByteArray& text)
{
    out += p.readAll();
    if (out.contains(text))
        return true;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::readyRead, &loop, [&] {
        out += p.readAll();
        if (out.contains(text))
            loop.quit();
    });
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(process_limit_ms, &loop, &QEventLoop::quit);
    loop.exec();
    out += p.readAll();
    return out.contains(text);
}
}  // namespace

TEST_F(single_instance_test, a_second_process_hands_over_its_address_and_exits)
{
    const QString program = test::binary_path("quorvel");
    ASSERT_TRUE(QFileInfo::exists(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", home());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    // Start-up's first phase is logged after the socket listens.
    QByteArray out;
    ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
    ASSERT_TRUE(QFileInfo::exists(single_instance::socket_path()));

    QProcess second;
    second.setProcessEnvironment(env);
    QSignalSpy ended(&second, &QProcess::finished);
    second.start(program, {"quorvel://signin?code=abc"});
    ASSERT_TRUE(ended.count() > 0 || ended.wait(process_limit_ms));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    const bool seen = wait_for_output(first, out, "Application_OpenUrl: quorvel://signin");
    first.terminate();
    first.waitForFinished(process_limit_ms);
    EXPECT_TRUE(seen) << out.toStdString();
    EXPECT_FALSE(out.contains("code=abc"));
}

// A start while the running program quits: the quitting run takes no hand-over, so the start waits
// for its end and then runs itself (its own start-up), instead of handing its address to a run that
// ends and opening nothing. The first run is held just after its quit was asked (stop point
// "quit-asked"), its event loop still running.
TEST_F(single_instance_test, a_start_during_a_quit_waits_for_its_end_and_runs_itself)
{
    const QString program = test::binary_path("quorvel");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", home());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcessEnvironment held = env;
    held.insert("QUORVEL_TESTING", "1");
    held.insert("QUORVEL_TEST_STOP", "quit-asked");
    QProcess first;
    first.setProcessEnvironment(held);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(test::wait_until([&] { return process_state(first.processId()) == 'T'; }, process_limit_ms))
        << (out + first.readAll()).toStdString();
    // The quitting run takes no start's message any more: its socket, kept to its end, answers nothing.
    EXPECT_EQ(single_instance::hand_over({"quorvel://late"}, 1000), handed::unanswered);

    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {"quorvel://signin?code=abc"});
    ASSERT_TRUE(second.waitForStarted(process_limit_ms));
    // It neither hands over to the quitting run nor runs beside it: it waits.
    EXPECT_FALSE(second.waitForFinished(3000)) << second.readAll().toStdString();
    QByteArray second_out = second.readAll();
    EXPECT_FALSE(second_out.contains("Start-up: ")) << second_out.toStdString();

    ::kill(pid_t(first.processId()), SIGCONT);
    EXPECT_TRUE(first.waitForFinished(process_limit_ms));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    out += first.readAll();
    EXPECT_FALSE(out.contains("code=abc"));
    EXPECT_FALSE(out.contains("quorvel://late"));

    const bool ran = wait_for_output(second, second_out, "Start-up: ");
    EXPECT_TRUE(ran) << second_out.toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);
    second.terminate();
    second.waitForFinished(process_limit_ms);
}

namespace {
QProcessEnvironment program_environment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// The CPU time the process has used so far, in ms.
qint64 process_cpu_ms(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK);  // utime, stime
}

// No process holds the folder's lock (a killed one lets it go once it has ended).
bool lock_is_free()
{
    const int fd = ::open(QFile::encodeName(single_instance::lock_path()).constData(), O_RDONLY | O_CLOEXEC);
    const bool free = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

bool can_unshare(const QStringList& how)
{
    return QProcess::execute(QStringLiteral("unshare"), how + QStringList{QStringLiteral("true")}) == 0;
}
}  // namespace

// Held 5 s after its socket listens, the running run still takes a later start's address once:
// the start's earlier tries, which it gave up, are not taken again.
TEST_F(single_instance_test, a_run_held_for_a_while_takes_a_start_s_address_once)
{
    const QString program = test::binary_path("quorvel");
    QProcess first;
    first.setProcessEnvironment(program_environment(home()));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
    ::kill(pid_t(first.processId()), SIGSTOP);

    QProcess second;
    second.setProcessEnvironment(program_environment(home()));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {"quorvel://signin?code=once"});
    ASSERT_TRUE(second.waitForStarted(process_limit_ms));
    EXPECT_FALSE(second.waitForFinished(5000));
    ::kill(pid_t(first.processId()), SIGCONT);
    EXPECT_TRUE(second.waitForFinished(process_limit_ms));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    // Hand-overs are taken in turn: once this one is in, every earlier one was dealt with.
    EXPECT_EQ(single_instance::hand_over({"quorvel://mark"}, process_limit_ms), handed::taken);
    const bool marked = wait_for_output(first, out, "Application_OpenUrl: quorvel://mark");
    first.terminate();
    first.waitForFinished(process_limit_ms);
    ASSERT_TRUE(marked) << out.toStdString();
    EXPECT_EQ(out.count("Application_OpenUrl: quorvel://signin"), 1) << out.toStdString();
}

// Where no lock can be made (a read-only folder, a full disk, no room for a file), the start goes
// on without one, says why, and leaves the rest to start-up. Run in a mount namespace of its own.
TEST_F(single_instance_test, a_folder_that_cannot_be_locked_never_keeps_the_person_out)
{
    if (!can_unshare({"-m"}))
        GTEST_SKIP() << "no mount namespace here";
    const struct {
        const char* name;
        const char* setup;  // $1 the program, $2 the data folder
        const char* told;   // the log line of a start without a lock ("" when the lock is made)
    } cases[] = {
        {"a read-only folder", "mount --bind \"$2\" \"$2\" && mount -o remount,bind,ro \"$2\"",
         "No lock on the data folder (Read-only file system)"},
        {"a full disk", "mount -t tmpfs -o size=256k tmpfs \"$2\" && { dd if=/dev/zero of=\"$2/fill\" bs=4k; true; }",
         ""},
        {"no room for a file",
         "mount -t tmpfs -o size=1m,nr_inodes=16 tmpfs \"$2\" && { i=0; while touch \"$2/f$i\"; do i=$((i+1)); done; "
         "true; }",
         "No lock on the data folder (No space left on device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess run;
        run.setProcessEnvironment(program_environment(home()));
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start("unshare", {"-m", "--propagation", "private", "sh", "-c",
                              QString::fromUtf8(c.setup) + " 2>/dev/null && exec \"$1\"", "sh",
                              test::binary_path("quorvel"), home()});
        ASSERT_TRUE(run.waitForStarted(process_limit_ms));
        QByteArray out;
        const bool started = wait_for_output(run, out, "Start-up: ");
        run.terminate();
        run.waitForFinished(process_limit_ms);
        EXPECT_TRUE(started) << out.toStdString();
        if (*c.told) {
            EXPECT_TRUE(out.contains(c.told)) << out.toStdString();
        }
        EXPECT_FALSE(out.contains("keeps the data folder")) << out.toStdString();
    }
}

// A run that keeps a read-only folder (its lock file there already): a later start waits
// without spinning, then gives up and tells the person in a window instead of ending silently.
TEST_F(single_instance_test, a_start_that_waits_for_a_kept_folder_uses_almost_no_cpu_and_then_tells)
{
    QV_SKIP_UNDER_SANITIZERS("the instrumented start-up's own CPU time is several times the program's");
    if (!can_unshare({"-m"}))
        GTEST_SKIP() << "no mount namespace here";
    lock_holder other(single_instance::lock_path());
    ASSERT_TRUE(other.holds());
    QProcessEnvironment env = program_environment(home());
    env.insert("QUORVEL_TESTING", "1");
    env.insert("QUORVEL_TEST_FOLDER_WAIT_MS", "4000");
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("unshare", {"-m", "--propagation", "private", "sh", "-c",
                          "mount --bind \"$2\" \"$2\" && mount -o remount,bind,ro \"$2\" && exec \"$1\"", "sh",
                          test::binary_path("quorvel"), home()});
    ASSERT_TRUE(run.waitForStarted(process_limit_ms));
    // Its CPU time from its start, sampled while it runs.
    QElapsedTimer wall;
    wall.start();
    qint64 used = 0;
    qint64 at = 0;
    const auto sample = [&] {
        const qint64 cpu = process_cpu_ms(run.processId());
        if (cpu >= 0) {
            used = cpu;
            at = wall.elapsed();
        }
    };
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, sample);
    sampling.start(100);
    QByteArray out;
    const bool gave_up = wait_for_output(run, out, "this start gives up");
    sample();
    sampling.stop();
    // It shows its window (the person closes it) instead of ending.
    const bool showing = !run.waitForFinished(1000);
    run.kill();
    run.waitForFinished(process_limit_ms);
    EXPECT_TRUE(out.contains("Another run keeps the data folder: waiting")) << out.toStdString();
    EXPECT_TRUE(gave_up) << out.toStdString();
    EXPECT_TRUE(showing) << out.toStdString();
    EXPECT_FALSE(out.contains("Start-up: ")) << out.toStdString();
    // Start-up's own part included; a busy wait uses nearly all of it.
    EXPECT_LT(used, at / 4) << used << " ms of CPU in " << at << " ms";
}

// A run killed in a PID namespace (a sandbox, a container): the next start there has the same PID
// and the same name, and still runs at once.
TEST_F(single_instance_test, a_run_killed_in_a_pid_namespace_leaves_nothing_that_keeps_the_next_start_out)
{
    const QStringList in_namespace{"-p", "-f", "-m", "--mount-proc", "--kill-child"};
    if (!can_unshare(in_namespace))
        GTEST_SKIP() << "no PID namespace here";
    for (const char* which : {"killed", "next"}) {
        SCOPED_TRACE(which);
        QProcess run;
        run.setProcessEnvironment(program_environment(home()));
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start("unshare", in_namespace + QStringList{test::binary_path("quorvel")});
        ASSERT_TRUE(run.waitForStarted(process_limit_ms));
        QByteArray out;
        const bool started = wait_for_output(run, out, "Start-up: ");
        run.kill();  // its child, the program, goes with it
        run.waitForFinished(process_limit_ms);
        EXPECT_TRUE(test::wait_until(lock_is_free, process_limit_ms));
        EXPECT_TRUE(started) << out.toStdString();
        EXPECT_FALSE(out.contains("keeps the data folder")) << out.toStdString();
    }
}

// The lock is the run's to the process's end: the settings stores write and close (their -wal
// and -shm go) after main() returns, and a later start must not run before that.
TEST_F(single_instance_test, the_data_folder_stays_locked_until_the_process_has_ended)
{
    QProcess run;
    run.setProcessEnvironment(program_environment(home()));
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(test::binary_path("quorvel"), {});
    ASSERT_TRUE(run.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(run, out, "Start-up: ")) << out.toStdString();
    const QDir folder(home());
    const QStringList journals{"*-wal", "*-shm"};
    ASSERT_TRUE(test::wait_until([&] { return !folder.entryList(journals, QDir::Files).isEmpty(); }, process_limit_ms));
    run.terminate();
    // Watched closely from the quit on: once the lock is free, the stores have closed.
    QStringList left_at_release;
    QElapsedTimer watched;
    watched.start();
    bool released = false;
    while (!released && watched.elapsed() < process_limit_ms) {
        released = lock_is_free();  // first the lock, then the files
        if (released)
            left_at_release = folder.entryList(journals, QDir::Files);
        else
            ::usleep(100);
    }
    EXPECT_TRUE(released);
    EXPECT_TRUE(left_at_release.isEmpty()) << left_at_release.join(' ').toStdString();
    EXPECT_TRUE(run.waitForFinished(process_limit_ms));
    EXPECT_EQ(run.exitCode(), 0) << (out + run.readAll()).toStdString();
}

// A deep data folder (its path far over a socket's 107 bytes): a second start hands its address
// over at once.
TEST_F(single_instance_test, a_second_start_in_a_deep_data_folder_hands_over_its_address)
{
    QString deep = home();
    while (deep.size() < 200)
        deep += QStringLiteral("/a-rather-long-folder-name");
    ASSERT_TRUE(QDir().mkpath(deep));
    QProcess first;
    first.setProcessEnvironment(program_environment(deep));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(test::binary_path("quorvel"), {});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
    QProcess second;
    second.setProcessEnvironment(program_environment(deep));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(test::binary_path("quorvel"), {"quorvel://signin?code=deep"});
    EXPECT_TRUE(second.waitForFinished(process_limit_ms));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    const bool seen = wait_for_output(first, out, "Application_OpenUrl: quorvel://signin");
    first.terminate();
    first.waitForFinished(process_limit_ms);
    EXPECT_TRUE(seen) << out.toStdString();
    EXPECT_FALSE(out.contains("Name error")) << out.toStdString();
}

// A start that gives up on a run held (stopped) for longer than its wait: once that run goes on,
// it takes nothing of the start that gave up (that one is gone and told the person otherwise).
TEST_F(single_instance_test, a_start_that_gives_up_on_a_held_run_leaves_it_nothing)
{
    const QString program = test::binary_path("quorvel");
    QProcess first;
    first.setProcessEnvironment(program_environment(home()));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
    ::kill(pid_t(first.processId()), SIGSTOP);

    QProcessEnvironment env = program_environment(home());
    env.insert("QUORVEL_TESTING", "1");
    env.insert("QUORVEL_TEST_FOLDER_WAIT_MS", "3000");
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {"quorvel://signin?code=gaveup"});
    ASSERT_TRUE(second.waitForStarted(process_limit_ms));
    QByteArray second_out;
    const bool gave_up = wait_for_output(second, second_out, "this start gives up");
    second.kill();  // its window was showing
    second.waitForFinished(process_limit_ms);
    EXPECT_TRUE(gave_up) << second_out.toStdString();
    EXPECT_TRUE(second_out.contains("answers nothing")) << second_out.toStdString();

    ::kill(pid_t(first.processId()), SIGCONT);
    // Hand-overs are taken in turn: once this one is in, every earlier one was dealt with.
    EXPECT_EQ(single_instance::hand_over({"quorvel://mark"}, process_limit_ms), handed::taken);
    const bool marked = wait_for_output(first, out, "Application_OpenUrl: quorvel://mark");
    first.terminate();
    first.waitForFinished(process_limit_ms);
    ASSERT_TRUE(marked) << out.toStdString();
    EXPECT_EQ(out.count("Application_OpenUrl: quorvel://signin"), 0) << out.toStdString();
}

namespace {
constexpr uid_t other_uid = 65534;  // nobody, in group nogroup

bool can_be_another_user() { return ::getuid() == 0 && QFileInfo::exists("/usr/bin/setpriv"); }

// A folder of user nobody's own for their runs' sockets.
QString runtime_of_other(const QString& parent)
{
    const QString dir = parent + "/nobody-run";
    QDir().mkdir(dir);
    const QByteArray name = QFile::encodeName(dir);
    return ::chown(name.constData(), other_uid, other_uid) == 0 && ::chmod(name.constData(), 0700) == 0 ? dir
                                                                                                        : QString();
}

// The program started as user nobody on the data folder `home`.
void start_as_other(QProcess& run, const QString& home, const QString& runtime, const QStringList& args = {},
                    const QStringList& extra_env = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    for (const QString& pair : extra_env)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("setpriv",
              QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", test::binary_path("quorvel")} + args);
}
}  // namespace

// Another user's start on a folder a group shares: the first user's lock keeps the folder for
// them too (they may open its lock file), and their start ends at once naming that user, instead
// of running beside; even when they ran Quorvel there before (their run leaves nothing that makes
// a later start wait). A lock file they may not open (an older run's, 0600) ends it too.
TEST_F(single_instance_test, another_user_s_start_on_a_shared_folder_never_runs_beside)
{
    if (!can_be_another_user())
        GTEST_SKIP() << "needs root and setpriv to start as another user";
    const QString shared = home() + "/shared";
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(home()).constData(), 0711), 0);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, other_uid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
    const QString their_runtime = runtime_of_other(home());
    ASSERT_FALSE(their_runtime.isEmpty());
    qputenv("QUORVEL_HOME", QFile::encodeName(shared));
    rt::folders::reset();
    const QStringList bounded{"QUORVEL_TESTING=1", "QUORVEL_TEST_FOLDER_WAIT_MS=20000"};
    const auto start_to_end = [&](QByteArray& out) {
        QProcess run;
        start_as_other(run, shared, their_runtime, {"quorvel://signin?code=other"}, bounded);
        if (!run.waitForStarted(process_limit_ms))
            return false;
        const bool ended = wait_for_output(run, out, "this start ");
        const bool showing = !run.waitForFinished(1000);  // its window
        run.kill();
        run.waitForFinished(process_limit_ms);
        return ended && showing;
    };
    {
        // They ran Quorvel there before, and quit it.
        QProcess before;
        start_as_other(before, shared, their_runtime);
        ASSERT_TRUE(before.waitForStarted(process_limit_ms));
        QByteArray out;
        ASSERT_TRUE(wait_for_output(before, out, "Start-up: ")) << out.toStdString();
        before.terminate();
        EXPECT_TRUE(before.waitForFinished(process_limit_ms));
        EXPECT_EQ(before.exitCode(), 0) << (out + before.readAll()).toStdString();
        EXPECT_EQ(QDir(their_runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
    }
    {
        single_instance first;
        ASSERT_EQ(first.start({}, 5000), start_result::run_here);
        QByteArray out;
        EXPECT_TRUE(start_to_end(out)) << out.toStdString();
        EXPECT_TRUE(out.contains("cannot be reached from here (root's")) << out.toStdString();
        EXPECT_FALSE(out.contains("answers nothing")) << out.toStdString();
        EXPECT_FALSE(out.contains("Start-up: ")) << out.toStdString();
    }
    // An older lock file of the first user's that they may not open.
    ASSERT_EQ(::chown(QFile::encodeName(single_instance::lock_path()).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(single_instance::lock_path()).constData(), 0600), 0);
    QByteArray out;
    EXPECT_TRUE(start_to_end(out)) << out.toStdString();
    EXPECT_TRUE(out.contains("which this start cannot lock")) << out.toStdString();
    EXPECT_FALSE(out.contains("Start-up: ")) << out.toStdString();
    ::chmod(QFile::encodeName(home()).constData(), 0700);
}

// A user who may only read the data folder never holds its lock (they could keep its owner out):
// their start runs without it, told, and the owner's start still takes the folder.
TEST_F(single_instance_test, a_user_who_may_only_read_the_folder_never_keeps_its_owner_out)
{
    if (!can_be_another_user())
        GTEST_SKIP() << "needs root and setpriv to start as another user";
    test::prepare_started_folder(home());
    ASSERT_EQ(::chmod(QFile::encodeName(home()).constData(), 0755), 0);
    {
        single_instance earlier;  // the owner's earlier run made the lock file
        ASSERT_EQ(earlier.start({}, 5000), start_result::run_here);
    }
    const QString their_runtime = runtime_of_other(home());
    ASSERT_FALSE(their_runtime.isEmpty());
    QProcess reader;
    start_as_other(reader, home(), their_runtime);
    ASSERT_TRUE(reader.waitForStarted(process_limit_ms));
    QByteArray out;
    const bool started = wait_for_output(reader, out, "Start-up: ");
    single_instance owner;
    const start_result owner_start = owner.start({}, 5000);
    reader.terminate();
    reader.waitForFinished(process_limit_ms);
    EXPECT_TRUE(started) << out.toStdString();
    EXPECT_TRUE(out.contains("No lock on the data folder (this user may not write the folder)")) << out.toStdString();
    EXPECT_EQ(owner_start, start_result::run_here);
    ::chmod(QFile::encodeName(home()).constData(), 0700);
}

namespace {
// A program of user nobody's that listens at `path` (bound there by this user, then listening as
// nobody: a process that connects sees nobody's), counting what it is sent, until it is ended.
class planted_listener {
public:
    explicit planted_listener(const QString& path) : path_(QFile::encodeName(path))
    {
        int ready[2];
        if (path_.size() >= qsizetype(sizeof(sockaddr_un::sun_path)) || ::pipe(ready) != 0 || ::pipe(report_) != 0)
            return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.constData(), size_t(path_.size()));
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                            become_user(other_uid) && ::listen(fd, 16) == 0;
            const char c = ok ? '1' : '0';
            (void)!::write(ready[1], &c, 1);
            for (;;) {
                const int conn = ::accept(fd, nullptr, nullptr);
                if (conn < 0)
                    continue;
                char buffer[4096];
                int total = 0;
                for (ssize_t n; (n = ::read(conn, buffer, sizeof(buffer))) > 0;)
                    total += int(n);
                ::close(conn);
                (void)!::write(report_[1], &total, sizeof(total));
            }
        }
        ::close(ready[1]);
        ::close(report_[1]);
        char c = '0';
        listening_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
        ::fcntl(report_[0], F_SETFL, O_NONBLOCK);
    }
    ~planted_listener()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(report_[0]);
        ::unlink(path_.constData());
    }
    bool listening() const { return listening_; }
    // The connections it has seen end, and the bytes they brought.
    int connections()
    {
        drain();
        return connections_;
    }
    int bytes()
    {
        drain();
        return bytes_;
    }

private:
    void drain()
    {
        for (int n = 0; ::read(report_[0], &n, sizeof(n)) == ssize_t(sizeof(n));) {
            ++connections_;
            bytes_ += n;
        }
    }
    QByteArray path_;
    pid_t pid_ = -1;
    int report_[2] = {-1, -1};
    bool listening_ = false;
    int connections_ = 0;
    int bytes_ = 0;
};
}  // namespace

// A program of another user's that listens where a start looks (planted there) is written
// nothing: the start says so and runs itself, listening elsewhere, where its note leads later
// starts. A run of this user's whose socket such a program holds cannot be reached: told at once.
TEST_F(single_instance_test, a_listener_of_another_user_is_handed_nothing)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    planted_listener planted(single_instance::socket_path());
    ASSERT_TRUE(planted.listening());
    {
        test::log_capture log;
        single_instance start;
        EXPECT_EQ(start.start({"quorvel://signin?code=planted"}, 5000), start_result::run_here);
        EXPECT_TRUE(log.has("not a Quorvel of this user's")) << log.lines.join('\n').toStdString();
        EXPECT_NE(start.listening_path(), single_instance::socket_path());
        EXPECT_EQ(single_instance::reach_path(), start.listening_path());
        QSignalSpy received(&start, &single_instance::received);
        EXPECT_EQ(hand_over_from_elsewhere({"quorvel://later"}), handed::taken);
        EXPECT_EQ(addresses(received), QStringList({"quorvel://later"}));
    }
    lock_holder keeping(single_instance::lock_path(),
                        note_of(::geteuid(), QSysInfo::machineHostName(), single_instance::socket_path()));
    ASSERT_TRUE(keeping.holds());
    single_instance start;
    EXPECT_EQ(start.start({"quorvel://signin?code=planted"}, 60000), start_result::unreachable);
    const QString shown = window_of(start, start_result::unreachable, "kept_stranger");
    EXPECT_TRUE(shown.contains("a program of user \"nobody\"")) << shown.toStdString();
    EXPECT_TRUE(test::wait_until([&] { return planted.connections() >= 3; }, 30000)) << planted.connections();
    EXPECT_EQ(planted.bytes(), 0);
}

// A program of another user's that reaches a run's socket (its folder opened to them) is heard not
// at all: the run takes nothing from it and answers nothing.
TEST_F(single_instance_test, a_run_hears_no_program_of_another_user)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &single_instance::received);
    QSignalSpy contacted(&running, &single_instance::contacted);
    test::log_capture log;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(running.listening_path()).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(running.listening_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const pid_t child = ::fork();
    if (child == 0) {
        if (!become_user(other_uid))
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(2);
        const char message[] = "#other-user\nquorvel://signin?code=other\n\n";
        (void)!::write(fd, message, sizeof(message) - 1);
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        const bool answered = ::poll(&p, 1, 10000) > 0 && ::read(fd, &c, 1) == 1;
        ::_exit(answered ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    EXPECT_TRUE(test::wait_until([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 30000));
    ::chmod(QFile::encodeName(runtime()).constData(), 0700);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: no connection";
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(contacted.count(), 0);
    EXPECT_TRUE(log.has("A connection from a program of user \"nobody\" is refused"))
        << log.lines.join('\n').toStdString();
}

namespace {
// The program on the data folder `home`; with `tmp_mount`, in a mount namespace of its own without
// XDG_RUNTIME_DIR and with a tmpfs mounted over "/tmp/quorvel-<uid>" with those options (so that
// folder is not this user's private one there); without `keep_runtime`, without XDG_RUNTIME_DIR.
void start_program(QProcess& p, const QString& home, const QStringList& args, const char* tmp_mount = nullptr,
                   const QStringList& extra_env = {}, bool keep_runtime = true)
{
    QProcessEnvironment env = program_environment(home);
    for (const QString& pair : extra_env)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    if (tmp_mount || !keep_runtime)
        env.remove("XDG_RUNTIME_DIR");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!tmp_mount) {
        p.start(test::binary_path("quorvel"), args);
        return;
    }
    p.start("unshare",
            QStringList{"-m", "--propagation", "private", "sh", "-c",
                        QStringLiteral("mkdir -p -m 700 \"$1\" && mount -t tmpfs -o %1 tmpfs \"$1\" && "
                                       "shift && exec \"$@\"")
                            .arg(QString::fromLatin1(tmp_mount)),
                        "sh", QStringLiteral("/tmp/quorvel-%1").arg(::getuid()), test::binary_path("quorvel")} +
                args);
}
}  // namespace

// Clearing the data (Clear Data, a sign-out, an account deletion) during a run leaves the run's lock,
// its note and its socket: a later start still hands over to it, and one during its quit waits for
// its end instead of running beside it on the same data; also where the socket lies in the data
// folder (no usable runtime folder).
TEST_F(single_instance_test, a_clear_during_a_run_leaves_the_folder_the_run_s_to_its_end)
{
    const struct {
        const char* name;
        const char* tmp_mount;
    } cases[] = {{"runtime", nullptr}, {"data", "mode=0777"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tmp_mount && !can_unshare({"-m"})) {
            std::cout << "no mount namespace here: the data folder's socket is not tried\n";
            continue;
        }
        const QString data = home() + "/" + c.name;
        test::prepare_started_folder(data);
        qputenv("QUORVEL_HOME", QFile::encodeName(data));
        rt::folders::reset();
        QProcess first;
        start_program(first, data, {}, c.tmp_mount,
                      {"QUORVEL_TESTING=1", "QUORVEL_TEST_CLEAR=1", "QUORVEL_TEST_STOP=quit-asked"});
        ASSERT_TRUE(first.waitForStarted(process_limit_ms));
        QByteArray out;
        ASSERT_TRUE(wait_for_output(first, out, "Test trigger: data cleared (ok: yes)")) << out.toStdString();
        EXPECT_TRUE(QFileInfo::exists(single_instance::lock_path()));
        EXPECT_FALSE(lock_is_free());
        const single_instance::keeper k = single_instance::folder_keeper();
        EXPECT_TRUE(k.ours());
        EXPECT_EQ(k.pid, first.processId());
        EXPECT_TRUE(QFileInfo::exists(k.socket)) << k.socket.toStdString();
        EXPECT_EQ(QFileInfo(k.socket).absolutePath() == data, c.tmp_mount != nullptr) << k.socket.toStdString();

        QProcess second;
        start_program(second, data, {"quorvel://signin?code=after-clear"}, c.tmp_mount);
        EXPECT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
        EXPECT_TRUE(wait_for_output(first, out, "Application_OpenUrl: quorvel://signin")) << out.toStdString();

        ::kill(pid_t(first.processId()), SIGTERM);
        ASSERT_TRUE(test::wait_until([&] { return process_state(first.processId()) == 'T'; }, process_limit_ms));
        QProcess third;
        start_program(third, data, {}, c.tmp_mount);
        ASSERT_TRUE(third.waitForStarted(process_limit_ms));
        EXPECT_FALSE(third.waitForFinished(3000));
        QByteArray third_out = third.readAll();
        EXPECT_FALSE(third_out.contains("Start-up: ")) << third_out.toStdString();
        ::kill(pid_t(first.processId()), SIGCONT);
        EXPECT_TRUE(first.waitForFinished(process_limit_ms));
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_TRUE(wait_for_output(third, third_out, "Start-up: ")) << third_out.toStdString();
        third.terminate();
        EXPECT_TRUE(third.waitForFinished(process_limit_ms));
    }
}

// A start finds the socket the run really listens on whatever its own environment: a run with a
// runtime folder and a start without one; a runtime folder the run cannot make its socket in; a
// "/tmp/quorvel-<uid>" another user made first, with a data folder too long for a socket in it.
TEST_F(single_instance_test, a_start_in_another_environment_reaches_the_run)
{
    QTemporaryDir closed_runtime;  // no socket can be made in it
    ASSERT_TRUE(closed_runtime.isValid());
    const QByteArray closed = QFile::encodeName(closed_runtime.path());
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(root ? test::set_immutable(closed_runtime.path(), true) : ::chmod(closed.constData(), 0500) == 0);
    const auto reopen = qScopeGuard([&] {
        if (root)
            test::set_immutable(closed_runtime.path(), false);
        ::chmod(closed.constData(), 0700);
    });
    QString deep = home() + "/deep";
    while (deep.size() < 120)
        deep += "/a-rather-long-folder-name";
    const struct {
        const char* name;
        QString data;
        QStringList run_env;
        const char* tmp_mount;
        bool start_keeps_runtime;
    } cases[] = {
        {"a start without the run's runtime folder", home() + "/a", {}, nullptr, false},
        {"a runtime folder the run cannot make its socket in",
         home() + "/b",
         {"XDG_RUNTIME_DIR=" + closed_runtime.path()},
         nullptr,
         true},
        {"another user's /tmp/quorvel-<uid>, a long data folder", deep, {}, "mode=0700,uid=65534", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tmp_mount && !can_unshare({"-m"})) {
            std::cout << "no mount namespace here: " << c.name << " is not tried\n";
            continue;
        }
        ASSERT_TRUE(QDir().mkpath(c.data));
        qputenv("QUORVEL_HOME", QFile::encodeName(c.data));
        rt::folders::reset();
        QProcess first;
        start_program(first, c.data, {}, c.tmp_mount, c.run_env);
        ASSERT_TRUE(first.waitForStarted(process_limit_ms));
        QByteArray out;
        ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
        const single_instance::keeper k = single_instance::folder_keeper();
        EXPECT_TRUE(k.ours());
        EXPECT_FALSE(k.socket.isEmpty()) << out.toStdString();

        QProcess second;
        start_program(second, c.data, {"quorvel://signin?code=elsewhere"}, c.tmp_mount,
                      c.start_keeps_runtime ? c.run_env : QStringList{}, c.start_keeps_runtime);
        EXPECT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
        const bool seen = wait_for_output(first, out, "Application_OpenUrl: quorvel://signin");
        first.terminate();
        EXPECT_TRUE(first.waitForFinished(process_limit_ms));
        EXPECT_TRUE(seen) << out.toStdString();
        EXPECT_EQ(first.exitCode(), 0);
        // Its socket, and a folder made for it, went with its quit.
        EXPECT_FALSE(QFileInfo::exists(k.socket)) << k.socket.toStdString();
        if (QFileInfo(k.socket).absolutePath().startsWith(QStringLiteral("/tmp/quorvel-%1-").arg(::getuid()))) {
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(k.socket).absolutePath()));
        }
    }
}

// A planted listener where the program looks for a run: the start refuses it (says so in its log)
// and runs itself with its address; a later start reaches it where it really listens.
TEST_F(single_instance_test, a_program_start_refuses_a_planted_listener_and_runs_itself)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    planted_listener planted(single_instance::socket_path());
    ASSERT_TRUE(planted.listening());
    QProcess first;
    start_program(first, home(), {"quorvel://signin?code=planted"});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
    EXPECT_TRUE(out.contains("not a Quorvel of this user's")) << out.toStdString();
    QProcess second;
    start_program(second, home(), {"quorvel://signin?code=second"});
    EXPECT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    const bool both = test::wait_until(
        [&] { return (out += first.readAll()).count("Application_OpenUrl: quorvel://signin") >= 2; }, process_limit_ms);
    first.terminate();
    first.waitForFinished(process_limit_ms);
    EXPECT_TRUE(both) << out.toStdString();
    EXPECT_GE(planted.connections(), 1);
    EXPECT_EQ(planted.bytes(), 0);
}

namespace {
// The environment of a program whose data folder's locks are refused ("refused") or granted and
// never seen ("unshared": the folder reached through a view that does not pass locks on).
QStringList locks(const char* mode)
{
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    asan += QStringLiteral("%1verify_asan_link_order=0").arg(asan.isEmpty() ? "" : ":");
    return {"LD_PRELOAD=" + test::binary_path("qv_test_lock_shim.so"), QStringLiteral("QUORVEL_TEST_LOCKS=") + mode,
            "ASAN_OPTIONS=" + asan};
}
}  // namespace

// Where the folder's lock does not reach, the note keeps the rule. Locks refused (a network folder
// without its lock service) or a lock that another run's does not see (the folder reached two
// ways): a start from another environment hands over to the living run, one during its quit waits
// for its end, and a run there says once over its first page that the folder cannot be locked.
TEST_F(single_instance_test, where_the_lock_does_not_reach_the_note_keeps_one_run_per_folder)
{
    const struct {
        const char* name;
        QStringList run_env;    // the first run's
        QStringList start_env;  // the later starts'
    } cases[] = {
        {"locks refused", locks("refused"), locks("refused")},
        {"a lock the run's does not see", {}, locks("unshared")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::prepare_started_folder(home());
        QProcess first;
        start_program(first, home(), {}, nullptr,
                      c.run_env + QStringList{"QUORVEL_TESTING=1", "QUORVEL_TEST_STOP=quit-asked"});
        ASSERT_TRUE(first.waitForStarted(process_limit_ms));
        QByteArray out;
        ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();

        // From another environment (no runtime folder): only the note leads to the run.
        QProcess second;
        start_program(second, home(), {"quorvel://signin?code=unlocked"}, nullptr, c.start_env, false);
        EXPECT_TRUE(second.waitForFinished(30000));
        QByteArray second_out = second.readAll();
        EXPECT_EQ(second.exitCode(), 0) << second_out.toStdString();
        EXPECT_FALSE(second_out.contains("Start-up: ")) << second_out.toStdString();
        EXPECT_TRUE(wait_for_output(first, out, "Application_OpenUrl: quorvel://signin")) << out.toStdString();
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(process_limit_ms);
        }

        ::kill(pid_t(first.processId()), SIGTERM);
        ASSERT_TRUE(test::wait_until([&] { return process_state(first.processId()) == 'T'; }, process_limit_ms));
        QProcess third;
        start_program(third, home(), {}, nullptr, c.start_env, false);
        ASSERT_TRUE(third.waitForStarted(process_limit_ms));
        // It meets the quitting run (however long its own start takes) and waits for its end.
        QByteArray third_out;
        EXPECT_TRUE(wait_for_output(third, third_out, "Another run keeps the data folder: waiting"))
            << third_out.toStdString();
        EXPECT_FALSE(third_out.contains("Start-up: ")) << third_out.toStdString();
        ::kill(pid_t(first.processId()), SIGCONT);
        EXPECT_TRUE(first.waitForFinished(process_limit_ms));
        out += first.readAll();
        const bool ran = wait_for_output(third, third_out, "Start-up: ");
        // Told once, over its first page, in words.
        const bool told = wait_for_output(third, third_out, "Told over the first page: Quorvel cannot lock");
        third.terminate();
        EXPECT_TRUE(third.waitForFinished(process_limit_ms));
        EXPECT_TRUE(ran) << third_out.toStdString();
        EXPECT_TRUE(told) << third_out.toStdString();
        EXPECT_EQ(third_out.count("cannot lock its data folder"), 1) << third_out.toStdString();
        // Only what is true: a lock the folder refuses is no other program's, and what is not kept is named.
        EXPECT_FALSE(third_out.contains("Another program is using")) << third_out.toStdString();
        if (QString(c.name) == "locks refused") {
            EXPECT_TRUE(out.contains("Told over the first page: Quorvel cannot lock")) << out.toStdString();
            EXPECT_FALSE(out.contains("Another program is using")) << out.toStdString();
            // The settings file and gamedb.db, each once.
            EXPECT_EQ(third_out.count("Without locks Quorvel cannot use "), 2) << third_out.toStdString();
        }
    }
}

// Two starts at the same instant on a folder that refuses locks: the later one finds the earlier
// listening before it has written its note (held there), and hands over to it once it answers
// instead of writing its own note over it and running beside it.
TEST_F(single_instance_test, a_start_that_finds_a_run_of_the_same_instant_listening_hands_over_to_it)
{
    test::prepare_started_folder(home());
    QProcess first;
    start_program(first, home(), {}, nullptr,
                  locks("refused") + QStringList{"QUORVEL_TESTING=1", "QUORVEL_TEST_STOP=listening"});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    ASSERT_TRUE(test::wait_until([&] { return process_state(first.processId()) == 'T'; }, process_limit_ms));
    ASSERT_FALSE(QFileInfo::exists(single_instance::note_path()));
    QProcess second;
    start_program(second, home(), {"quorvel://signin?code=beside"}, nullptr, locks("refused"));
    ASSERT_TRUE(second.waitForStarted(process_limit_ms));
    EXPECT_FALSE(second.waitForFinished(3000));  // it waits for the run that listens
    ::kill(pid_t(first.processId()), SIGCONT);
    EXPECT_TRUE(second.waitForFinished(30000));
    const QByteArray second_out = second.readAll();
    EXPECT_EQ(second.exitCode(), 0) << second_out.toStdString();
    EXPECT_FALSE(second_out.contains("Start-up: ")) << second_out.toStdString();
    QByteArray out;
    EXPECT_TRUE(wait_for_output(first, out, "Application_OpenUrl: quorvel://signin")) << out.toStdString();
    QFile note(single_instance::note_path());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_TRUE(note.readAll().contains("\npid " + QByteArray::number(first.processId()) + '\n'));
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(process_limit_ms);
    }
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(process_limit_ms));
}

// A note is believed only as far as it proves: one whose file is another user's, one that names
// a process that is not the one listening at its socket, or a living run's note copied into a folder
// no run holds (whatever its "folder" line says) sends nothing to that run.
TEST_F(single_instance_test, a_note_that_does_not_prove_its_run_is_not_believed)
{
    const QString elsewhere = home() + "/elsewhere";
    test::prepare_started_folder(elsewhere);
    QProcess other;  // a run on another folder, with no runtime folder of the test's
    start_program(other, elsewhere, {}, nullptr, {}, false);
    ASSERT_TRUE(other.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(other, out, "Start-up: ")) << out.toStdString();
    qputenv("QUORVEL_HOME", QFile::encodeName(elsewhere));
    qunsetenv("XDG_RUNTIME_DIR");
    rt::folders::reset();
    const single_instance::keeper its = single_instance::folder_keeper();
    qputenv("QUORVEL_HOME", QFile::encodeName(home()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
    rt::folders::reset();
    ASSERT_TRUE(its.ours());
    ASSERT_EQ(its.pid, other.processId());

    const QByteArray its_note = note_of(::geteuid(), QSysInfo::machineHostName(), its.socket);
    const struct {
        const char* name;
        QByteArray note;
        uid_t owner;
    } cases[] = {
        {"a note of another file owner", QByteArray(its_note).replace("pid 4242", "pid " + QByteArray::number(its.pid)),
         65534},
        {"a note whose pid is not the listener's", its_note, uid_t(-1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lock_holder keeping(single_instance::lock_path(), c.note, c.owner);
        ASSERT_TRUE(keeping.holds());
        single_instance start;
        EXPECT_NE(start.start({"quorvel://signin?code=planted"}, single_instance::unreachable_after_ms + 1500),
                  start_result::handed_over);
        keeping.end();
        QFile::remove(single_instance::note_path());
    }
    {
        // Its own note copied here with its "folder" line made this folder's: no run holds this folder.
        QFile theirs(elsewhere + "/quorvel.run");
        ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
        QByteArray copied = theirs.readAll();
        copied.replace("folder " + QFile::encodeName(elsewhere), "folder " + QFile::encodeName(home()));
        ASSERT_TRUE(copied.contains("folder " + QFile::encodeName(home()) + '\n'));
        QFile note(single_instance::note_path());
        ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write(copied) == copied.size());
        note.close();
        EXPECT_FALSE(single_instance::folder_keeper().alive);
        single_instance start;
        EXPECT_EQ(start.start({"quorvel://signin?code=planted"}, 5000), start_result::run_here);
    }
    // Hand-overs are taken in turn: once this one is in, every earlier one was dealt with.
    EXPECT_EQ(single_instance::hand_over({"quorvel://mark"}, process_limit_ms, {}, its.socket), handed::taken);
    EXPECT_TRUE(wait_for_output(other, out, "Application_OpenUrl: quorvel://mark")) << out.toStdString();
    EXPECT_FALSE(out.contains("code=planted")) << out.toStdString();
    other.terminate();
    other.waitForFinished(process_limit_ms);
}

// A note whose run has ended is seen as such by every checker, also by two at once: asking takes
// no lock (before, each checker took the note's lock for a moment, and the other saw a living run).
TEST_F(single_instance_test, a_dead_run_s_note_is_dead_to_two_checkers_at_once)
{
    {
        single_instance run;
        ASSERT_EQ(run.start({}, 5000), start_result::run_here);
    }
    ASSERT_TRUE(QFileInfo::exists(single_instance::note_path()));  // its run has ended
    std::atomic<int> seen_alive{0};
    std::atomic<int> ready{0};
    const auto check = [&] {
        ++ready;
        while (ready < 2) {
        }
        for (int i = 0; i < 20000; ++i)
            if (single_instance::folder_keeper().alive)
                ++seen_alive;
    };
    std::thread one(check);
    std::thread two(check);
    one.join();
    two.join();
    EXPECT_EQ(seen_alive.load(), 0);
}

// A computer renamed during a run: a start from another environment reaches the run at its noted
// socket (the run's own process answers there) instead of taking it for another computer's.
TEST_F(single_instance_test, a_run_whose_computer_was_renamed_is_reached_at_its_socket)
{
    if (!can_unshare({"-u"}))
        GTEST_SKIP() << "no UTS namespace here";
    test::prepare_started_folder(home());
    QProcessEnvironment env = program_environment(home());
    env.remove("XDG_RUNTIME_DIR");  // another environment than this start's
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("unshare",
              {"-u", "sh", "-c", "hostname renamed-since.example && exec \"$1\"", "sh", test::binary_path("quorvel")});
    ASSERT_TRUE(run.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(run, out, "Start-up: ")) << out.toStdString();
    const single_instance::keeper k = single_instance::folder_keeper();
    ASSERT_TRUE(k.alive);
    EXPECT_EQ(k.host, "renamed-since.example");
    EXPECT_NE(k.socket, single_instance::socket_path());
    single_instance start;
    EXPECT_EQ(start.start({"quorvel://signin?code=renamed"}, 5000), start_result::handed_over);
    const bool seen = wait_for_output(run, out, "Application_OpenUrl: quorvel://signin");
    run.terminate();
    run.waitForFinished(process_limit_ms);
    EXPECT_TRUE(seen) << out.toStdString();
}
