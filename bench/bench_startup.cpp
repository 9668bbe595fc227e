// Start-up as a person feels it: from starting the quorvel process (offscreen) to its first
// page shown (the account page at a first start, the main menu after a skip). "Warm" starts
// reuse one data folder after an untimed first start, as every start but the first does.
// The application logs its start-up phases with their times; the last run's are reported as
// counters (ms since the process began), and the installation check's own time in ms.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "platform/kvstore.h"

namespace {

QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../quorvel"); }
QString bare_program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/qv_bare_window"); }

struct start_result {
    double ms = -1;
    QByteArray log;
};

// Starts the application in the home folder and stops it once its first page is shown (or the
// line `marker` is printed).
start_result start_once(const QString& home, const QString& exe = program(),
                        const QByteArray& marker = "first page shown")
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    start_result r;
    QElapsedTimer t;
    t.start();
    p.start(exe, {});
    if (!p.waitForStarted(5000))
        return r;
    while (t.elapsed() < 20000) {
        p.waitForReadyRead(20);
        r.log += p.readAll();
        if (r.log.contains(marker)) {
            r.ms = double(t.nsecsElapsed()) / 1e6;
            break;
        }
        if (p.state() == QProcess::NotRunning)
            break;
    }
    p.terminate();
    p.waitForFinished(5000);
    return r;
}

void report_phases(benchmark::State& state, const QByteArray& log)
{
    static const QRegularExpression line(QStringLiteral(R"(Start-up: (.+) after \d+ ms \((\d+) ms since)"));
    auto it = line.globalMatch(QString::fromUtf8(log));
    while (it.hasNext()) {
        const auto m = it.next();
        state.counters[m.captured(1).toStdString()] = m.captured(2).toDouble();
    }
    // The check of the installation's files, before anything else (its own time).
    static const QRegularExpression check(
        QStringLiteral(R"(installation's check took ([\d.]+) ms \(([\d.]+) ms of CPU\))"));
    if (const auto m = check.match(QString::fromUtf8(log)); m.hasMatch()) {
        state.counters["installation check"] = m.captured(1).toDouble();
        state.counters["installation check CPU"] = m.captured(2).toDouble();
    }
}

void run(benchmark::State& state, bool warm, bool skipped_account)
{
    QTemporaryDir home;
    if (skipped_account) {
        qv::rt::kvstore kvs;
        kvs.open(home.path(), QStringLiteral("qvsettings.txt"));
        kvs.put(QStringLiteral("AccountSkip"), 1);
        kvs.close();
    }
    if (warm)
        start_once(home.path());  // the databases and settings exist from here on
    start_result last;
    for (auto _ : state) {
        std::unique_ptr<QTemporaryDir> fresh;
        if (!warm)
            fresh = std::make_unique<QTemporaryDir>();
        last = start_once(warm ? home.path() : fresh->path());
        if (last.ms < 0) {
            state.SkipWithError("the application showed no page");
            return;
        }
        state.SetIterationTime(last.ms / 1000.0);
    }
    report_phases(state, last.log);
}

}  // namespace

// A warm start to the main menu drawn against a bare Qt Widgets window drawing one label, started
// in turn in one run: the medians and their ratio.
static void BM_WarmStartAgainstBareWindow(benchmark::State& state)
{
    QTemporaryDir home;
    {
        qv::rt::kvstore kvs;
        kvs.open(home.path(), QStringLiteral("qvsettings.txt"));
        kvs.put(QStringLiteral("AccountSkip"), 1);
        kvs.close();
    }
    start_once(home.path());
    std::vector<double> app, bare;
    start_result last;
    for (auto _ : state) {
        last = start_once(home.path(), program(), "first page drawn");
        const start_result b = start_once(home.path(), bare_program());
        if (last.ms < 0 || b.ms < 0) {
            state.SkipWithError("no first page");
            return;
        }
        app.push_back(last.ms);
        bare.push_back(b.ms);
        state.SetIterationTime((last.ms + b.ms) / 1000.0);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["quorvel_ms"] = median(app);
    state.counters["bare_window_ms"] = median(bare);
    state.counters["ratio"] = median(bare) > 0 ? median(app) / median(bare) : 0;
    report_phases(state, last.log);
}
BENCHMARK(BM_WarmStartAgainstBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

static void BM_WarmStartToAccountPage(benchmark::State& state) { run(state, true, false); }
BENCHMARK(BM_WarmStartToAccountPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_WarmStartToMainMenu(benchmark::State& state) { run(state, true, true); }
BENCHMARK(BM_WarmStartToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_FirstStartToAccountPage(benchmark::State& state) { run(state, false, false); }
BENCHMARK(BM_FirstStartToAccountPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
