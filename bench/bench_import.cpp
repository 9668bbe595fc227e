// Import of the older edition's 1,200 scores through the hidden web view, from the start of the
// import to the main menu's hook, with the shipped catalogue (qv_bench_import). The counters
// say how much of it is the web view's start (page loaded and the stored ids read).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "accounts/dbuseraccount.h"
#include "bench_home.h"
#include "data/appstate.h"
#include "dataimport/dataimport.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform_ui/application.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"

using namespace qv;

namespace {

// The older edition's page: its own script stores 2 players and 1,200 scores on the first load.
QString old_edition_page()
{
    // Taken in turn by i % 3, so each name gets 400 of the 1,200 scores.
    const QStringList games = {QStringLiteral("Mental Rotation"), QStringLiteral("Word Memory"),
                               QStringLiteral("Reaction Time")};
    QJsonArray scores;
    for (int i = 0; i < 1200; ++i) {
        // Score 61 is for "Word Memory", by Ann as 61 is odd, in month 2 on day 6 at 13:1; the
        // numbers are not padded with zeros.
        const QJsonObject s{
            {"gameName", games[i % 3]},
            {"totalScore", i},
            {"accuracy", 80},
            {"nickname", i % 2 ? "Ann" : "Bob"},
            {"playdate", QStringLiteral("%1/%2/2019 %3:%4").arg(1 + i % 12).arg(1 + i % 28).arg(i % 24).arg(i % 60)},
            {"age", 1980},
            {"Id", i}};
        // Each entry is a pair of id and text. The object is turned into text here because
        // localStorage holds only strings.
        scores.append(QJsonArray{QStringLiteral("S%1").arg(i),
                                 QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact))});
    }
    QJsonArray players{
        QJsonArray{"U1", R"({"email":"ann@example.org","currentuser":true,"id":7,"nickname":"Ann","age":1980})"},
        QJsonArray{"U2", R"({"email":"bob@example.org","currentuser":false,"nickname":"Bob","age":1990})"}};
    // JSON is also a valid JavaScript expression, so the text can stand as the script's argument:
    // d[0] is the players, d[1] the scores.
    const QString data = QString::fromUtf8(QJsonDocument(QJsonArray{players, scores}).toJson(QJsonDocument::Compact));
    // Every item is stored under prefix and id, such as "userData-U1", and the prefix alone holds
    // the list "U1,U2". The "fixture" key makes a later load return early while the storage is
    // kept.
    return QStringLiteral(
               "<html><body><script>(function (d) {"
               "if (localStorage.getItem('fixture') !== null) return;"
               "function put(p, items) { var ids = []; items.forEach(function (it) {"
               "localStorage.setItem(p + '-' + it[0], it[1]); ids.push(it[0]); });"
               "localStorage.setItem(p, ids.join(',')); }"
               "put('userData', d[0]); put('scoreData', d[1]); localStorage.setItem('fixture', '1');"
               "})(%1);</script></body></html>")
        .arg(data);
}

// Members are destroyed in reverse order, so the window goes before the home closes its stores.
// The page is a plain pointer that is not deleted here.
struct import_env {
    bench::bench_home home;
    std::unique_ptr<rt::main_window> window;
    rt::page* page = nullptr;

    import_env()
    {
        appstate& a = appstate::get();
        a.db.loadgames();
        dbuseraccount::instance().initialize(QStringLiteral("gamedb.db"), nullptr, QString(), true);
        // Written once for all imports, so it has to be in place before the first one starts.
        rt::files::write_string(rt::folders::temporary(), QStringLiteral("index.html"), old_edition_page());
        window = std::make_unique<rt::main_window>();
        window->show();
        page = new rt::page;
        window->nav()->push(page);
        QCoreApplication::processEvents();
    }
};

// One import; returns the milliseconds to the read stored ids and to the end.
std::pair<double, double> import_once(import_env& env)
{
    appstate& a = appstate::get();
    // Each import starts with empty tables; rows left from the one before would break the exact
    // count checked at the end.
    a.db.sql1.exec(QStringLiteral("DELETE FROM SCORES"));
    a.db.sql1.exec(QStringLiteral("DELETE FROM GAMERS"));
    a.globalkvs.remove(QStringLiteral("ImportComplete"));
    dataimport& d = dataimport::get();
    d.globals();
    QElapsedTimer t;
    double ids_ms = 0;
    // The time of the read ids comes from a log line that starts with "Result: ". If that wording
    // changes, ids_ms stays 0 and no error is raised. With several such lines the last one counts.
    rt::set_log_sink([&](int, const QString& text, QRgb) {
        if (text.startsWith(QLatin1String("Result: ")))
            ids_ms = double(t.nsecsElapsed()) / 1e6;
    });
    t.start();
    rt::handle<bool> h = d.checktry_dataimportfromoldapp(env.page->root());
    while (!h.done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // Taken before the checks, so the count query is not part of the time.
    const double total = double(t.nsecsElapsed()) / 1e6;
    // The sink refers to locals of this function and must be gone before it returns.
    rt::set_log_sink(nullptr);
    // A failed import ends the whole process, so no figures are reported for partial work.
    if (!h.result() ||
        a.db.sql1.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt() != 1200)
        qFatal("the import did not bring 1200 scores");
    return {ids_ms, total};
}

// A benchmark function receives only its state, so main hands over the environment here; it is set
// only while that environment lives.
import_env* env_ = nullptr;

void BM_import_1200_scores(benchmark::State& state)
{
    // Static, so that only the first import of the process counts as cold, even if this function
    // is called again.
    static bool first = true;
    double ids = 0, n = 0, cold = 0;
    for (auto _ : state) {
        const auto [ids_ms, total] = import_once(*env_);
        if (first) {
            cold = total;  // the web engine's first start in the process
            first = false;
        }
        ids += ids_ms;
        n += 1;
        // The time is given in seconds: 1,500 ms becomes 1.5. With manual time, the clearing and
        // checking in import_once stay out of the result.
        state.SetIterationTime(total / 1000.0);
    }
    // A mean over all iterations, the cold one included.
    state.counters["ids_read_ms"] = ids / n;
    if (cold > 0)
        state.counters["first_import_ms"] = cold;
}
BENCHMARK(BM_import_1200_scores)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char** argv)
{
    // Set before the application object is built, as Qt picks its platform there; a value from the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine's Chromium does not start as root with its sandbox on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared contexts, and the attribute has to be set before the application
    // object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    rt::application app(argc, argv);
    rt::set_log_quiet(true);
    benchmark::Initialize(&argc, argv);
    {
        // The block destroys the window and the page stack while the application object still
        // exists, as widgets require.
        import_env env;
        env_ = &env;
        benchmark::RunSpecifiedBenchmarks();
        env_ = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
