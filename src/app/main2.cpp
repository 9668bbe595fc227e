#include "app/main2.h"

#include "app/activityclass.h"
#include "app/globalvars.h"
#include "app/pagestack.h"
#include "platform/ui/label.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
const page_registrar<main2> registered(QStringLiteral("Main2"));
}

main2::main2() : page_module(QStringLiteral("main2"))
{
    def(QStringLiteral("LoginDone"), [] {});
    globals();
}

main2& main2::get()
{
    static main2 instance;
    return instance;
}

void main2::globals()
{
    page_module::globals();
    lbltitle = nullptr;
}

void main2::activity_create(bool)
{
    ++globalvars::get().runcount;
    if (!activity || !activitypanel)
        return;
    const int w = activity->getwidth(), h = activity->getheight();
    activitypanel->set_color(panelhelper::getcolorbackground());
    lbltitle = new rt::label;
    lbltitle->set_name(QStringLiteral("lbltitle"));
    lbltitle->set_text(QStringLiteral("Quorvel"));
    lbltitle->set_font(QString(), 34, true);
    lbltitle->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    lbltitle->set_shrink_to_fit(true);
    lbltitle->set_text_color(panelhelper::getcolortext());
    activitypanel->add_view(lbltitle, 16, 0.08 * h, w - 32, 60);
}

}  // namespace qv
