/*
 * Stands in for a real page in tests of the page stack: the contract calls add a line to a list
 * the test owns, so pages that share one list show the order of calls across them. Public switches
 * let a test run code during creation, make a pause throw, or leave out the base class's pause.
 */
#pragma once
// A page module for tests: records every contract call it receives as "<name>.<call>".
#include <QStringList>

#include "pages/activityclass.h"
#include "pages/page_module.h"
#include "platform_ui/label.h"

namespace qv::test {

class probe_page : public page_module {
public:
    probe_page(const QString& name, QStringList& calls) : page_module(name), calls_(calls) {}

    void globals() override
    {
        page_module::globals();
        calls_ << module_name() + QStringLiteral(".Globals");
    }
    void set_activity(activityclass* a) override
    {
        page_module::set_activity(a);
        calls_ << module_name() + QStringLiteral(".Set_Activity");
    }
    void activity_create(bool first_time) override
    {
        calls_ << module_name() + QStringLiteral(".Activity_Create(%1)").arg(first_time ? "true" : "false");
        auto* l = new rt::label;
        l->set_name(QStringLiteral("lbl") + module_name());
        l->set_text(module_name());
        activitypanel->add_view(l, 10, 10, 200, 40);
        // Runs last, so the hook finds the call recorded and the label already in the panel.
        if (on_create)
            on_create();
    }
    void activity_resume() override { calls_ << module_name() + QStringLiteral(".Activity_Resume"); }
    void activity_pause(bool user_closed) override
    {
        if (!own_pause)
            page_module::activity_pause(user_closed);
        // Recorded before the throw, so a pause that fails still leaves its line.
        calls_ << module_name() + QStringLiteral(".Activity_Pause(%1)").arg(user_closed ? "true" : "false");
        if (fail_pause)
            throw rt::error(QStringLiteral("cannot store"));
    }

    std::function<void()> on_create;
    bool fail_pause = false;
    bool own_pause = false;  // a pause that does not call the module's own (as some pages' do)

private:
    // A reference: the list must outlive the page.
    QStringList& calls_;
};

}  // namespace qv::test
