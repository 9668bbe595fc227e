/*
 * Measures the ordered map and the key-value store in isolation, with no window or application
 * started. The map is timed while being filled, read and rewritten at its front; the store while
 * writing, reading and opening a file in a temporary folder. Each benchmark builds its own data,
 * so they share no state and can run in any order. Keys are mostly formatted inside the timed
 * loops, so that cost is part of the figures.
 */
#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include "containers/orderedmap.h"
#include "platform/kvstore.h"

using namespace qv;

static void BM_OrderedMapPut(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        orderedmap m = orderedmap::make();
        for (int i = 0; i < n; ++i)
            m.put(QStringLiteral("key%1").arg(i), i);
        benchmark::DoNotOptimize(m.size());
    }
    // Counts single puts, so the rates for 100 and 1000 keys can be compared although each pass
    // builds a whole map.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OrderedMapPut)->Arg(100)->Arg(1000);

static void BM_OrderedMapGet(benchmark::State& state)
{
    orderedmap m = orderedmap::make();
    for (int i = 0; i < 1000; ++i)
        m.put(QStringLiteral("key%1").arg(i), i);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(m.get(QStringLiteral("key%1").arg(i++ % 1000)));
}
BENCHMARK(BM_OrderedMapGet);

static void BM_OrderedMapRePutOldest(benchmark::State& state)
{
    orderedmap m = orderedmap::make();
    for (int i = 0; i < 1000; ++i)
        m.put(i, i);
    // The front key is asked for again in every pass, so the lookup is timed along with the put.
    for (auto _ : state)
        m.put(m.getkeyat(0), 1);  // worst case: linear scan from the front
}
BENCHMARK(BM_OrderedMapRePutOldest);

static void BM_KvStorePut(benchmark::State& state)
{
    QTemporaryDir dir;
    rt::kvstore s;
    s.open(dir.path(), QStringLiteral("bench.txt"));
    int i = 0;
    for (auto _ : state) {
        // Only 200 keys are used: the first 200 passes add them and later ones overwrite, as when
        // i = 200 puts 200 under key0.
        s.put(QStringLiteral("key%1").arg(i % 200), i);
        ++i;
    }
}
BENCHMARK(BM_KvStorePut);

static void BM_KvStoreGet(benchmark::State& state)
{
    QTemporaryDir dir;
    rt::kvstore s;
    s.open(dir.path(), QStringLiteral("bench.txt"));
    for (int i = 0; i < 200; ++i)
        s.put(QStringLiteral("key%1").arg(i), i);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.getdefault(QStringLiteral("key%1").arg(i++ % 200), 0));
}
BENCHMARK(BM_KvStoreGet);

static void BM_KvStoreOpen200(benchmark::State& state)
{
    // The inner block destroys the writing store before the timed openings begin.
    QTemporaryDir dir;
    {
        rt::kvstore s;
        s.open(dir.path(), QStringLiteral("bench.txt"));
        for (int i = 0; i < 200; ++i)
            s.put(QStringLiteral("key%1").arg(i), QStringLiteral("value %1").arg(i));
    }
    for (auto _ : state) {
        rt::kvstore s;
        s.open(dir.path(), QStringLiteral("bench.txt"));
        benchmark::DoNotOptimize(s.listkeys());
    }
}
BENCHMARK(BM_KvStoreOpen200);
