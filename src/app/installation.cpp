#include "app/installation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/single_instance.h"
#include "data/percentiles_file.h"
#include "misc/misc.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/stop_point.h"
#include "platform_ui/layout.h"
#include "platform_ui/layout_file.h"

namespace qv::installation {

namespace {
constexpr int log_id = 1;
constexpr qsizetype listed_at_most = 8;

qint64 thread_cpu_ns()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool readable_file(const QString& path) { return QFileInfo(path).isFile() && QFileInfo(path).isReadable(); }

quint32 big_endian(const QByteArray& b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// A layout file read as the pages read it (the reader's parse), or what failed.
struct layout_read {
    QString name;  // as the file is named
    QString path;
    std::shared_ptr<const rt::layout_file> file;
    QString fault;
};

// Reads the layout files on a few threads: most of the check's time, and each file on its own.
void read_layouts(std::vector<layout_read>& reads)
{
    const size_t threads = size_t(std::clamp(QThread::idealThreadCount(), 1, 4));
    const auto work = [&reads, threads](size_t first) {
        for (size_t i = first; i < reads.size(); i += threads) {
            try {
                reads[i].file = rt::layout_file::read(reads[i].path, reads[i].name);
            } catch (const std::exception& e) {
                reads[i].fault = QString::fromUtf8(e.what());
            }
        }
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads && t < reads.size(); ++t)
        helpers.emplace_back(work, t);
    work(0);
    for (std::thread& h : helpers)
        h.join();
}

// Every view the pages bind from the layout is in the file.
bool binds_found(const rt::layout_file& file)
{
    QSet<QString> names;
    for (const rt::layout_file_entry& e : file.views)
        names.insert(e.name.toLower());
    for (const rt::bound_name& b : rt::layout::bound_names(file.name))
        if (!names.contains(b.name.toLower())) {
            rt::log(log_id, QStringLiteral("layout %1: no view %2, which its page binds").arg(file.name, b.name));
            return false;
        }
    return true;
}

bool percentiles_whole(const QString& path)
{
    QFile f(path);
    if (!readable_file(path) || !rt::files::open_regular(f, path))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
    QStringDecoder utf8(QStringConverter::Utf8, flags);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return false;
    QStringList faults;
    const bool whole = !percentiles_file::parse(text, &faults).isEmpty() && faults.isEmpty();
    if (!faults.isEmpty())
        rt::log(log_id, QStringLiteral("percentiles.csv: ") + faults.first());
    return whole;
}
}  // namespace

bool whole_database(const QString& path)
{
    QFile f(path);
    if (!readable_file(path) || !rt::files::open_regular(f, path))
        return false;
    // The header: its format's name, the page size (offset 16, 1 for 65536), the change counter
    // (24), the size in pages (28) and the counter it is valid for (92).
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3", 16)))
        return false;
    const quint32 page_size = big_endian(h, 16, 2) == 1 ? 65536 : big_endian(h, 16, 2);
    if (page_size < 512 || (page_size & (page_size - 1)) != 0)
        return false;
    const qint64 size = f.size();
    const quint32 pages = big_endian(h, 28, 4);
    if (pages != 0 && big_endian(h, 24, 4) == big_endian(h, 92, 4))
        return size == qint64(pages) * page_size;
    // A header whose count is not kept (an older writer): whole pages.
    return size >= page_size && size % page_size == 0;
}

QStringList missing_or_damaged_files()
{
    const QString assets = rt::folders::assets();
    QStringList faulty;
    // Read afresh: the pages then take the layouts read here.
    rt::layout_file::clear_cache();
    // Every layout a page of this program loads (the pages register them by name) and every other
    // file of the layout folders, found as the layouts are: NAME.json, the name's case aside.
    QHash<QString, QString> layout_files;  // lower-case name -> its file
    std::vector<layout_read> reads;
    for (const QString& dir : rt::layout_file::folders())
        for (const QString& file : QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files))
            if (!layout_files.contains(file.toLower())) {
                layout_files.insert(file.toLower(), QDir(dir).filePath(file));
                reads.push_back({file.chopped(5), QDir(dir).filePath(file), nullptr, QString()});
            }
    for (const QString& name : rt::layout::registered_layouts()) {
        const QString path = layout_files.value(name.toLower() + QStringLiteral(".json"));
        if (path.isEmpty() || !readable_file(path))
            faulty << QStringLiteral("layouts/") + name + QStringLiteral(".json");
    }
    read_layouts(reads);
    for (const layout_read& r : reads) {
        if (r.file && binds_found(*r.file)) {
            rt::layout_file::keep(r.file);
            continue;
        }
        if (!r.fault.isEmpty())
            rt::log(log_id, r.fault);
        const QString entry = QStringLiteral("layouts/") + r.name + QStringLiteral(".json");
        if (!faulty.contains(entry, Qt::CaseInsensitive))
            faulty << entry;
    }
    // The catalogue: games, norms, languages and texts; percentiles beside it.
    if (!whole_database(rt::files::combine(assets, QStringLiteral("norms.db"))))
        faulty << QStringLiteral("norms.db");
    if (!percentiles_whole(rt::files::combine(assets, QStringLiteral("percentiles.csv"))))
        faulty << QStringLiteral("percentiles.csv");
    return faulty;
}

QString damaged_text(const QStringList& files)
{
    QStringList listed = files.mid(0, listed_at_most);
    if (files.size() > listed_at_most)
        listed << QStringLiteral("and %1 more").arg(files.size() - listed_at_most);
    QString text = QStringLiteral(
                       "Quorvel cannot start: its installation is damaged. Its folder\n%1\nlacks files it needs "
                       "(or holds them damaged):\n%2\n\n")
                       .arg(misc::shown_path(rt::folders::assets()), listed.join(QLatin1Char('\n')));
    if (!qEnvironmentVariableIsEmpty("QUORVEL_ASSETS"))
        return text + QStringLiteral(
                          "QUORVEL_ASSETS names that folder: make it name a complete assets folder (or unset it), "
                          "then start Quorvel again.");
    return text + QStringLiteral("Install Quorvel again, then start it.");
}

void tell(const QStringList& files)
{
    rt::log(log_id,
            QStringLiteral("The installation is damaged: %1 files missing, unreadable or damaged in %2: %3")
                .arg(files.size())
                .arg(rt::folders::assets(), files.join(QStringLiteral(", "))),
            0xFFFF0000);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvel"), damaged_text(files), QMessageBox::Ok);
    if (rt::test_triggers_allowed() && qgetenv("QUORVEL_TEST_CLOSE_WINDOW") == "1")
        QTimer::singleShot(0, &box, &QMessageBox::accept);
    box.exec();
}

bool check_and_tell(check_time when, single_instance* started)
{
    // Its own time, and its thread's CPU time (the same on a machine not busy with others).
    QElapsedTimer took;
    took.start();
    const qint64 cpu_before = thread_cpu_ns();
    const QStringList faulty = missing_or_damaged_files();
    if (when == check_time::before_start)
        rt::log(log_id, QStringLiteral("The installation's check took %1 ms (%2 ms of CPU)")
                            .arg(double(took.nsecsElapsed()) / 1e6, 0, 'f', 2)
                            .arg(double(thread_cpu_ns() - cpu_before) / 1e6, 0, 'f', 2));
    if (faulty.isEmpty())
        return true;
    if (started)
        started->stop_listening();
    tell(faulty);
    return false;
}

}  // namespace qv::installation
