/*
 * The code has two halves that meet in the reports folder. One half runs inside a fatal signal: it
 * assembles a text report in the static buffers and writes it to disk. The other half runs in
 * normal program flow: it lists those files, compresses them into the outgoing folder and passes a
 * mailto: address to the desktop. install_handler() must fill the buffers before the signals are
 * hooked, since the handler takes its folder, breadcrumb path and version from there. Sending
 * leaves the reports in place, and the caller removes them through delete_reports().
 */
#include "crashreport/crash_reporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "crashreport/encryptdecrypt.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/desktop.h"

namespace qv {

namespace {

constexpr int log_id = 960;
constexpr QRgb log_red = 0xFFFF0000;
constexpr int fatal_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t path_room = 4096;

// Everything the handler touches, prepared at installation: it allocates nothing.
struct handler_memory {
    char dir[path_room] = {};
    char crumb_file[path_room] = {};
    char version[128] = {};
    // The 64 spare bytes cover what write_report() adds to the folder: "/crash-", two numbers of
    // at most 20 digits, a dash and ".part" come to 53 characters, plus the terminator.
    char part_path[path_room + 64] = {};
    char report_path[path_room + 64] = {};
    char head[3072] = {};
    char crumb[1024] = {};
    void* frames[64] = {};
};
handler_memory mem;
// Set once and not cleared again, so a different fatal signal raised while the report is being
// written skips straight to the default action instead of starting a second report.
volatile sig_atomic_t handling = 0;
alignas(16) char alternate_stack[64 * 1024];

// Appends to a fixed buffer, cutting what does not fit.
struct text {
    char* buf;
    size_t cap;
    size_t n = 0;
    void add(const char* s)
    {
        // One byte is kept for the terminator: with cap 4, "abcdef" is stored as "abc".
        while (*s && n + 1 < cap)
            buf[n++] = *s++;
        buf[n] = '\0';
    }
    void add_dec(unsigned long long v)
    {
        char d[24];
        int i = 0;
        // Digits come out lowest first (120 gives 0, 2, 1) and are copied back in reverse. The
        // do-while makes zero print as "0"; 24 places are enough for the 20 digits of the largest
        // 64-bit value.
        do {
            d[i++] = char('0' + v % 10);
            v /= 10;
        } while (v && i < 24);
        while (i > 0 && n + 1 < cap)
            buf[n++] = d[--i];
        buf[n] = '\0';
    }
    void add_hex(uintptr_t v)
    {
        add("0x");
        // Leading zeros are kept: a 64-bit value starts at shift 60 and gives 16 digits, so a null
        // address prints as 0x followed by 16 zeros.
        for (int shift = int(sizeof(v) * 8) - 4; shift >= 0; shift -= 4)
            if (n + 1 < cap)
                buf[n++] = "0123456789abcdef"[(v >> shift) & 0xF];
        buf[n] = '\0';
    }
};

const char* signal_name(int sig)
{
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        default:
            return "signal";
    }
}

// Only async-signal-safe calls from here on.
void write_report(int sig, const siginfo_t* info)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);  // the report's name and time; no scheduler in a handler
    const auto pid = static_cast<unsigned long long>(getpid());

    text name{mem.part_path, sizeof mem.part_path};
    name.add(mem.dir);
    name.add("/crash-");
    name.add_dec(static_cast<unsigned long long>(ts.tv_sec));
    name.add("-");
    name.add_dec(pid);
    text final_name{mem.report_path, sizeof mem.report_path};
    // Copies the stem, such as crash-1700000000-4242, so this must come before ".part" is added to
    // the same buffer below.
    final_name.add(mem.part_path);
    final_name.add(".txt");
    name.add(".part");

    // Emptied first, so a breadcrumb file that cannot be opened leaves an empty field in the
    // report rather than stopping it.
    mem.crumb[0] = '\0';
    const int cfd = ::open(mem.crumb_file, O_RDONLY | O_CLOEXEC);
    if (cfd >= 0) {
        const ssize_t r = ::read(cfd, mem.crumb, sizeof mem.crumb - 1);
        mem.crumb[r > 0 ? r : 0] = '\0';
        ::close(cfd);
    }

    text head{mem.head, sizeof mem.head};
    head.add("Quorvel crash report\nVersion: ");
    head.add(mem.version);
    head.add("\nSignal: ");
    head.add_dec(static_cast<unsigned long long>(sig));
    head.add(" (");
    head.add(signal_name(sig));
    head.add(")\nCode: ");
    // si_code can be negative, and add_dec() takes unsigned values, so only the low 16 bits are
    // shown: -6 prints as 65530.
    head.add_dec(info ? static_cast<unsigned long long>(info->si_code & 0xFFFF) : 0);
    head.add("\nAddress: ");
    head.add_hex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    head.add("\nProcess: ");
    head.add_dec(pid);
    head.add("\nTime: ");
    head.add_dec(static_cast<unsigned long long>(ts.tv_sec));
    head.add(" (seconds since 1970, UTC)\nLast code position: ");
    head.add(mem.crumb);
    head.add("\nBacktrace:\n");

    // The report grows under its .part name, which stored_reports() does not match, so an
    // unfinished one is not offered for sending.
    const int fd = rt::files::in_handler::open_temporary(mem.part_path);
    if (fd < 0)
        return;
    if (!rt::files::in_handler::write_all(fd, mem.head, head.n)) {
        ::close(fd);
        ::unlink(mem.part_path);
        return;
    }
    const int frames = backtrace(mem.frames, int(sizeof mem.frames / sizeof mem.frames[0]));
    // Writes straight to the descriptor; backtrace_symbols() would allocate its result, which a
    // handler must not do.
    backtrace_symbols_fd(mem.frames, frames, fd);
    rt::files::in_handler::finish(fd, mem.part_path, mem.report_path);
}

void on_fatal_signal(int sig, siginfo_t* info, void*)
{
    if (!handling) {
        handling = 1;
        write_report(sig, info);
    }
    // Back to the default action, so the signal ends the process as it would have.
    struct sigaction dfl {};
    // The default action has to be restored before raise(), or the signal would come back to this
    // handler.
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // The signal is blocked while its own handler runs, so this one stays pending and takes effect
    // when the handler returns.
    raise(sig);
}

bool copy_path(char* to, size_t room, const QString& from)
{
    const QByteArray b = QFile::encodeName(from);
    // A path that does not fit is refused, not cut, because a cut path would name another place.
    // With room for 4096, 4095 bytes pass and the copy below includes the terminator.
    if (b.isEmpty() || size_t(b.size()) >= room)
        return false;
    std::memcpy(to, b.constData(), size_t(b.size()) + 1);
    return true;
}

QByteArray gzip(const QByteArray& in)
{
    z_stream zs{};
    // 15 is the largest window, and adding 16 asks zlib for a gzip header and trailer instead of
    // its own format.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    // deflateBound() gives the worst-case size, so the single Z_FINISH call below can complete
    // without a loop.
    out.resize(qsizetype(deflateBound(&zs, uLong(in.size())) + 64));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int r = deflate(&zs, Z_FINISH);
    const uLong written = zs.total_out;
    deflateEnd(&zs);
    // Empty output means failure and nothing else: even empty input yields a gzip header and
    // trailer. send_all() relies on this.
    if (r != Z_STREAM_END)
        return {};
    out.resize(qsizetype(written));
    return out;
}

// 0, or the errno of the folder that could not be made.
int make_private_folder(const QString& dir)
{
    if (!QDir().mkpath(dir)) {
        // mkpath() reports only success or failure, so a plain mkdir() is tried to obtain the
        // errno. It may also succeed, which counts as made.
        const int e = ::mkdir(QFile::encodeName(dir).constData(), 0700) == 0 ? 0 : errno;
        if (e != 0 && e != EEXIST)
            return e;
        // EEXIST is accepted only for a real folder; an ordinary file of that name gives ENOTDIR.
        if (!QFileInfo(dir).isDir())
            return e == EEXIST ? ENOTDIR : EIO;
    }
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return 0;
}

bool plain_address(const QString& address)
{
    // Commas, "?" and "&" do not match, which matters because send_all() joins the addresses into
    // the mailto: text unescaped. The domain needs a dot, so a bare host such as localhost is
    // refused.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    return re.match(address).hasMatch();
}

// Escapes the characters that would end a mailto: field early: "&" becomes %26 and a newline %0A.
QString encode(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

crash_reporter& crash_reporter::shared()
{
    static crash_reporter reporter;
    return reporter;
}

QString crash_reporter::reports_folder()
{
    return rt::files::combine(rt::folders::documents(), QStringLiteral("crashreports"));
}

QString crash_reporter::outgoing_folder()
{
    return rt::files::combine(rt::folders::documents(), QStringLiteral("crashmail"));
}

bool crash_reporter::install(const QString& version)
{
    const QString dir = reports_folder();
    if (make_private_folder(dir) != 0) {
        rt::log(log_id, QStringLiteral("Crash reports folder not made: ") + dir, log_red);
        return false;
    }
    // A crash inside the handler can leave a half-written report behind.
    for (const QString& part : QDir(dir).entryList({QStringLiteral("*.part")}, QDir::Files))
        QFile::remove(rt::files::combine(dir, part));
    return install_handler(
        dir, rt::files::combine(rt::folders::documents(), QString::fromLatin1(encryptdecrypt::file_name)), version);
}

bool crash_reporter::install_handler(const QString& reports_dir, const QString& breadcrumb_file, const QString& version)
{
    // Built aside and copied to mem only after both paths fit, so a refused call leaves an earlier
    // installation as it was.
    handler_memory fresh;
    if (!copy_path(fresh.dir, sizeof fresh.dir, reports_dir) ||
        !copy_path(fresh.crumb_file, sizeof fresh.crumb_file, breadcrumb_file)) {
        rt::log(log_id, QStringLiteral("Crash handler not installed: path too long"), log_red);
        return false;
    }
    // Cut to 127 bytes; the zeroed buffer supplies the terminator.
    const QByteArray v = version.toUtf8().left(int(sizeof fresh.version) - 1);
    std::memcpy(fresh.version, v.constData(), size_t(v.size()));
    mem = fresh;

    // The first backtrace loads the unwinder; done here, the handler's call allocates nothing.
    void* warm[2];
    backtrace(warm, 2);

    stack_t ss{};
    ss.ss_sp = alternate_stack;
    ss.ss_size = sizeof alternate_stack;
    sigaltstack(&ss, nullptr);  // a stack overflow still gets its report

    struct sigaction sa {};
    sa.sa_sigaction = on_fatal_signal;
    // SA_SIGINFO selects the three-argument handler that receives the fault address; SA_ONSTACK
    // runs it on the alternate stack, without which a stack overflow would leave it no room.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : fatal_signals)
        sigaction(sig, &sa, nullptr);
    return true;
}

QStringList crash_reporter::stored_reports() const
{
    // Sorting by name is sorting by time, because the names begin with the seconds since 1970,
    // which keep the same number of digits.
    return QDir(reports_folder()).entryList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Name);
}

QCoro::Task<crash_reporter::send_result> crash_reporter::send_all(rt::owner_ref owner)
{
    send_result r;
    const QStringList reports = stored_reports();
    if (reports.isEmpty()) {
        r.completed = true;
        co_return r;
    }
    // Checked before any file is touched; one malformed address refuses the whole mail.
    if (recipients_.isEmpty() || !std::all_of(recipients_.cbegin(), recipients_.cend(), plain_address)) {
        r.error = QStringLiteral("no valid recipient address");
        r.told = no_address_text;
        co_return r;
    }
    const QString out = outgoing_folder();
    if (const int e = make_private_folder(out); e != 0) {
        r.error = QStringLiteral("folder not made: ") + out;
        // Kept as an exception so that the caller can rethrow it and choose its message by type.
        r.failure = std::make_exception_ptr(rt::files::io_error(r.error, out, e));
        co_return r;
    }
    // Attachments of an earlier mail go first, so the folder shown at the end holds only this
    // mail's files.
    for (const QString& old : QDir(out).entryList(QDir::Files))
        QFile::remove(rt::files::combine(out, old));
    try {
        for (qsizetype i = 0; i < reports.size(); ++i) {
            // Numbers follow the position in the list: the first report becomes
            // crash-report-1.txt.gz with the default pattern. Without "%d" all reports would share
            // one name.
            QString name = pattern_;
            name.replace(QStringLiteral("%d"), QString::number(i + 1));
            // A slash or a dot name would lead out of the outgoing folder, so such a pattern ends
            // the sending.
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
                name == QLatin1String("."))
                throw rt::error(QStringLiteral("not a file name: ") + name);
            const QByteArray packed = gzip(rt::files::read_bytes(reports_folder(), reports.at(i)));
            if (packed.isEmpty())
                throw rt::error(QStringLiteral("not compressed: ") + reports.at(i));
            try {
                rt::files::write_bytes(out, name, packed);
            } catch (const rt::files::write_error& e) {
                // Only the folder's sync failed: the attachment is in place for the mail.
                if (!e.new_bytes_stand())
                    throw;
                rt::log(log_id, e.message(), log_red);
            }
        }
    } catch (const rt::error& e) {
        r.error = e.message();
        r.failure = std::current_exception();
        co_return r;
    }
    const QString mail = QStringLiteral("mailto:") + recipients_.join(QLatin1Char(',')) + QStringLiteral("?subject=") +
                         encode(subject_) + QStringLiteral("&body=") + encode(message_);
    if (!co_await rt::desktop::hand_to_mail(mail, owner).wait(owner)) {
        // No mail program took them: the attachments go, the reports stay where the person is told.
        for (const QString& made : QDir(out).entryList(QDir::Files))
            QFile::remove(rt::files::combine(out, made));
        r.error = QStringLiteral("no mail program took the reports");
        r.told = no_mail_program_text;
        r.kept_in = reports_folder();
        co_return r;
    }
    // The mail is already handed over, so a folder that is not shown is logged and does not turn
    // the result into a failure.
    if (!rt::desktop::reveal_folder(out))
        rt::log(log_id, QStringLiteral("The attachments' folder was not shown: ") + out, log_red);
    // The list taken at the start, so the caller does not delete a report that was stored in the
    // meantime.
    r.sent = reports;
    r.completed = true;
    co_return r;
}

void crash_reporter::delete_reports(const QStringList& names)
{
    const QString dir = reports_folder();
    // Names with a slash are skipped, which keeps deletion inside the reports folder. A failed
    // removal is logged only if the file is still there.
    for (const QString& n : names)
        if (!n.contains(QLatin1Char('/')) && !rt::files::remove(dir, n) && rt::files::exists(dir, n))
            rt::log(log_id, QStringLiteral("Crash report not deleted: ") + n, log_red);
}

void crash_reporter::delete_all() { delete_reports(stored_reports()); }

}  // namespace qv
