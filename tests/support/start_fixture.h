#pragma once
// The whole application start in a temporary home with the built assets: the main window
// offscreen, virtual time, English, no account signed in, the layers wired. Tear-down runs every
// module's globals, so the next test starts fresh.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "accounts/dbuseraccount.h"
#include "app/main.h"
#include "app/wiring.h"
#include "pages/pagestack.h"
#include "platform/kvstore.h"
#include "platform/languages.h"
#include "platform/modules.h"
#include "platform_ui/appearance.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "support/ui_fixture.h"

namespace qv::test {

class whole_start_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        rt::languages::set_preferred({QStringLiteral("en-US")});
        dbuseraccount::instance().auth.reset();
        disconnect_layers();
        connect_layers();
        main::get().import = {};
    }
    void TearDown() override
    {
        pagestack& s = pagestack::get();
        s.restart = nullptr;
        window().nav()->set_pages({});
        settle();
        rt::run_all_globals();  // stores closed, pages forgotten
        s.navcontrol = nullptr;
        main::get().import = {};
        dbuseraccount::instance().auth.reset();
        disconnect_layers();
        rt::languages::set_preferred({});
        rt::appearance::get().force_style(std::nullopt);
        ui_test::TearDown();
    }

    // The run ends as the program's end ends it (every page goes, every module starts afresh); the
    // next launch() is a new run on what the stores and tables hold then.
    void end_run()
    {
        pagestack::get().restart = nullptr;
        window().nav()->set_pages({});
        settle();
        rt::run_all_globals();
        settle();
    }
    // Settings stored before the start, as an earlier run would have left them.
    void store(const QString& key, const QVariant& value)
    {
        rt::kvstore kvs;
        ASSERT_TRUE(kvs.open(home(), QStringLiteral("qvsettings.txt")));
        kvs.put(key, value);
        kvs.close();
    }
    // The whole start, up to the first page (the account events arrive after it returns).
    void launch()
    {
        main::get().connect_window(&window());
        main::get().application_start(window().nav());
        settle();
    }
    // The pages go as the program's end deletes its window: each where it stands, not through the
    // page stack, while whatever it shows (a dialog, a message) is still open.
    void delete_pages_as_the_quit_does()
    {
        for (rt::page* p : window().nav()->pages())
            delete p;
        settle();
    }
    static QStringList stack_keys() { return pagestack::get().keys(); }
    QString top_key() const { return pagestack::get().current_key(); }
    // Runs events and posted work in real time until the condition holds (a loopback server
    // answers in real time); false after 30 s.
    bool wait_for(const std::function<bool()>& condition)
    {
        return wait_until(
            [&] {
                clock_->run_pending();
                return condition();
            },
            30000);
    }
};

}  // namespace qv::test
