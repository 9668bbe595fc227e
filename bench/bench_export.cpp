// The score export (qv_bench_export, offscreen, the built assets): 10,000 stored scores of three
// players of different ages over the catalogue's games, each scored against its player's norms,
// written as CSV and saved as a copy (target: at most 200 ms, the 10 ms wait for the progress
// display included).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "accounts/dbuiclass.h"
#include "app/wiring.h"
#include "bench_home.h"
#include "data/appstate.h"
#include "platform_ui/button.h"
#include "platform_ui/main_window.h"
#include "platform_ui/view.h"

using namespace qv;

namespace {

// It finishes without suspending, so the chooser's answer is there at once. The path is taken by
// value, which keeps it alive in the coroutine.
QCoro::Task<QString> ready(QString path) { co_return path; }

void BM_ExportScores(benchmark::State& state)
{
    // Declared first and so destroyed last: the stores close only after the window is gone.
    bench::bench_home home;
    connect_layers();
    dbclass& d = appstate::get().db;
    d.loadgames();
    d.playername = QStringLiteral("Ann");
    d.uniqueid = QStringLiteral("ID-1");
    d.age = QStringLiteral("25-30");
    d.age2 = QStringLiteral("21-30");
    QStringList games;
    for (const rowmap& row : d.fullgameslist)
        games << rt::to_text(row.value(QStringLiteral("topscore")));
    // One transaction holds all 10,003 inserts, so the setup does not commit row by row.
    rt::sql& db = d.sql1;
    db.begin_transaction();
    const QStringList ages{QStringLiteral("25-30"), QStringLiteral("71+"), QStringLiteral("9-10")};
    for (int p = 0; p < 3; ++p)
        db.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, langno, "
                               "YOB) VALUES (?, ?, '', ?, 0, 0, 0, 1, 1990)"),
                {QStringLiteral("Player %1").arg(p), QStringLiteral("ID-%1").arg(p + 1), ages[p]});
    // Row 61 gets score 71, accuracy 61, ID-2 with "Player 1", day 06 and minute 01. The catalogue
    // must hold at least one game, as its size is the divisor.
    for (int i = 0; i < 10000; ++i)
        db.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, ACCURACY, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                               "VALUES (?, '', ?, ?, ?, ?, ?, 'YES')"),
                {games[i % games.size()], QString::number(10 + i % 90), QString::number(50 + i % 50),
                 QStringLiteral("ID-%1").arg(i % 3 + 1), QStringLiteral("Player %1").arg(i % 3),
                 QStringLiteral("2026-01-%1 10:%2:00")
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))});
    db.commit();

    auto window = std::make_unique<rt::main_window>();
    window->resize(375, 667);
    window->show();
    auto* panel = new rt::view(window.get());
    panel->setGeometry(0, 0, 375, 667);
    panel->show();
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("scores.csv"));
    // The lambda refers to the local target, so it has to be taken out again before this function
    // returns.
    dbuiclass::set_save_path_chooser([&](const QString&, QWidget*) { return rt::start(ready(target)); });
    for (auto _ : state) {
        auto* ui = new dbuiclass(panel);
        ui->initialize(panel, nullptr);
        // Three players: the question comes first; it is answered "All Players" outside the timing.
        state.PauseTiming();
        // The call returns with the export still pending on the question; the events run next let
        // its buttons appear.
        rt::handle<void> h = ui->sendscoredata(nullptr);
        QCoreApplication::processEvents();
        rt::button* all = nullptr;
        for (rt::button* b : window->findChildren<rt::button*>())
            if (b->name() == QLatin1String("btncancel") && b->isVisible())
                all = b;
        // Without the click the wait below might never end, so the run stops with an error.
        if (!all) {
            state.SkipWithError("no question");
            break;
        }
        state.ResumeTiming();
        all->click();
        // The export goes on through the event loop; short turns notice its end soon after it
        // comes.
        while (!h.done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.PauseTiming();
        // A floor of 200,000 bytes, or 20 for each score; a missing file has size 0 and fails too.
        if (QFile(target).size() < 10000 * 20)
            state.SkipWithError("the file is not whole");
        delete ui;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Drops the lambda while target still exists; the layers are then disconnected with the home
    // still open.
    dbuiclass::set_save_path_chooser(nullptr);
    disconnect_layers();
}
BENCHMARK(BM_ExportScores)->Unit(benchmark::kMillisecond);

}  // namespace
