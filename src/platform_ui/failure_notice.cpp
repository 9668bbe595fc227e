#include "platform_ui/failure_notice.h"

#include <QPointer>
#include <utility>

#include "platform/last_resort.h"
#include "platform/scheduler.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/view.h"

namespace qv::rt {

namespace {
struct shown_box {
    handle<int> answer;
    QPointer<view> over;
    bool coming = false;  // posted, not yet shown
};
shown_box& box()
{
    static shown_box b;
    return b;
}

void tell(const failure_notice::wording& wording, const last_resort::report_info& report)
{
    if (failure_notice::showing() || !msgbox::default_panel())
        return;  // one box at a time: the log keeps this one
    // Shown after the failed work has unwound (it may have failed inside a paint or a destructor).
    box().coming = true;
    post([wording, what = report.what] {
        box().coming = false;
        view* over = msgbox::default_panel();
        if (!over)
            return;
        const failure_notice::words w = wording(what);
        box() = shown_box{msgbox::show(w.message, w.title, w.ok, QString(), QString(), {}, nullptr, over), over};
    });
}
}  // namespace

void failure_notice::install(wording w)
{
    box().coming = false;
    if (!w) {
        last_resort::set_teller(nullptr);
        return;
    }
    last_resort::set_teller([w = std::move(w)](const last_resort::report_info& r) { tell(w, r); });
}

bool failure_notice::showing()
{
    const shown_box& b = box();
    return b.coming || (b.answer.valid() && !b.answer.done() && b.over);
}

}  // namespace qv::rt
