#pragma once
// A temporary home for a benchmark: the settings stores and the data object open on the built
// catalogue, English; the stores close again at the end.
#include <QTemporaryDir>

#include "data/appstate.h"
#include "platform/folders.h"
#include "platform/languages.h"

namespace qv::bench {

struct bench_home {
    QTemporaryDir dir;

    bench_home()
    {
        qputenv("QUORVEL_HOME", dir.path().toUtf8());
        rt::folders::reset();
        rt::languages::set_preferred({QStringLiteral("en-US")});
        appstate& a = appstate::get();
        a.globalkvs.open(rt::folders::documents(), QStringLiteral("qvsettings.txt"));
        a.globalkvstemp.open(rt::folders::documents(), QStringLiteral("qvsettingstemp.txt"));
        a.db.initialize();
        a.db.local_db_init();
    }
    ~bench_home()
    {
        appstate::get().globalkvs.close();
        appstate::get().globalkvstemp.close();
    }
    bench_home(const bench_home&) = delete;
    bench_home& operator=(const bench_home&) = delete;
};

}  // namespace qv::bench
