#pragma once
// Fixtures of the start-up tests. pagestack_test: the page stack on the test window with
// probe page modules. startup_test: the whole start in a temporary home with the built
// assets, the main window offscreen and virtual time.
#include <QFile>
#include <QStringList>
#include <memory>

#include "accounts/dbuseraccount.h"
#include "accounts/server_config.h"
#include "app/main.h"
#include "app/starter.h"
#include "app/wiring.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform_ui/appearance.h"
#include "platform_ui/nav_controller.h"
#include "probe_page.h"
#include "support/log_capture.h"
#include "support/start_fixture.h"
#include "support/ui_fixture.h"

namespace qv::test {

class pagestack_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        stack().globals();
        stack().restart = nullptr;
        stack().navcontrol = window().nav();
        for (const char* n : {"pagea", "pageb", "pagec"})
            probes.push_back(std::make_unique<probe_page>(QString::fromLatin1(n), calls));
    }
    void TearDown() override
    {
        window().nav()->set_pages({});
        settle();
        stack().globals();
        stack().navcontrol = nullptr;
        probes.clear();
        ui_test::TearDown();
    }
    static pagestack& stack() { return pagestack::get(); }
    probe_page& a() { return *probes[0]; }
    probe_page& b() { return *probes[1]; }
    probe_page& c() { return *probes[2]; }
    // Opens the module under the key and lets its page lay out.
    activityclass* open(probe_page& m, const QString& key)
    {
        stack().startactivity(&m, key);
        settle();
        return stack().page(key);
    }
    int nav_count() const { return window().nav()->count(); }
    QStringList take_calls()
    {
        QStringList out = calls;
        calls.clear();
        return out;
    }

    QStringList calls;
    std::vector<std::unique_ptr<probe_page>> probes;
};

class startup_test : public whole_start_test {
protected:
    void SetUp() override
    {
        whole_start_test::SetUp();
        rt::appearance::get().force_style(rt::appearance::light);
        saved_weburl_ = server_config::get().weburl;
    }
    void TearDown() override
    {
        whole_start_test::TearDown();
        server_config::get().weburl = saved_weburl_;
    }
    void start() { launch(); }
    static starter& st() { return starter::get(); }

private:
    QString saved_weburl_;
};

}  // namespace qv::test
