// A reply within and far past the cap (16 MB), streamed in chunks without a length from the loopback server
// while this thread is busy (a page being built): the peak resident memory above what the
// process held before the request (target: at most 64 MB), and how much the server could send.
//
// This thread does no event work from the first streamed byte until the server has sent
// everything, the client has cut the stream, or the stream has stood still for a second; then it
// runs events until the job ends. The peak is VmHWM, reset before each case (/proc/self/clear_refs).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <thread>

#include "accounts/http_job.h"
#include "bench_memory.h"
#include "platform/coro.h"
#include "support/loopback_server.h"

using namespace qv;

namespace {

constexpr qint64 mb = 1024 * 1024;

// Sets VmHWM back to the current resident size.
bool reset_peak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

void run_events_until(const std::function<bool()>& done, int timeout_ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeout_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

static void BM_ReplyPastTheCap(benchmark::State& state)
{
    const qint64 size = state.range(0) * mb;
    test::loopback_server server;
    server.set_stream_size(size);
    double growth_mb = 0, streamed_mb = 0, busy_ms = 0, end_ms = 0;
    bool ok = true, cut = false, reset = true;
    for (auto _ : state) {
        server.inject(test::loopback_server::fault::oversized);
        const qint64 before = server.streamed_bytes();
        reset = reset_peak() && reset;
        const qint64 baseline = bench::status_kb("VmRSS:");
        QElapsedTimer t;
        t.start();
        http_job job(QStringLiteral("Upload"));
        const rt::handle<bool> h =
            rt::start(job.post(server.base_url() + QStringLiteral("_upload.php"), QByteArray("(1,2)")));
        run_events_until([&] { return server.streamed_bytes() > before || h.done(); }, 30000);
        // Busy: no event of this thread runs.
        QElapsedTimer busy;
        busy.start();
        qint64 last = -1;
        QElapsedTimer still;
        still.start();
        while (!server.stream_cut() && server.streamed_bytes() - before < size && still.elapsed() < 1000 &&
               busy.elapsed() < 60000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (server.streamed_bytes() != last) {
                last = server.streamed_bytes();
                still.restart();
            }
        }
        busy_ms = double(busy.elapsed());
        run_events_until([&] { return h.done(); }, 120000);
        end_ms = double(t.elapsed());
        // Within the cap the reply is taken; past it the job fails as too large.
        ok = h.done() &&
             (size <= job.max_reply_bytes ? h.result()
                                          : !h.result() && job.result().error == QLatin1String("reply too large"));
        cut = server.stream_cut();
        streamed_mb = double(server.streamed_bytes() - before) / double(mb);
        growth_mb = double(bench::status_kb("VmHWM:") - baseline) / 1024.0;
    }
    state.counters["peak_rss_growth_MB"] = growth_mb;
    state.counters["streamed_MB"] = streamed_mb;
    state.counters["cut_by_client"] = cut ? 1 : 0;
    state.counters["busy_ms"] = busy_ms;
    state.counters["job_end_ms"] = end_ms;
    if (!ok)
        state.SkipWithError("the job did not end as the cap says");
    if (!reset)
        state.SkipWithError("/proc/self/clear_refs could not reset the peak");
}
BENCHMARK(BM_ReplyPastTheCap)->Arg(1)->Arg(200)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);
