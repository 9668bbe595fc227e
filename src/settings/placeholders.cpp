/*
 * Creates three page modules once, while the program's static objects are set up, and gives their
 * fields starting values. Each get() owns one function-local instance whose constructor ends in
 * globals(), so a module is never seen with unset fields, and a later globals() call puts the same
 * values back.
 */
#include "settings/placeholders.h"

#include <QColor>

#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/web_view.h"
#include "ui/page_frame.h"

namespace qv {

namespace {
const QRgb teal = qRgb(10, 171, 165);
// Made at start like every module; nothing else reaches them.
const bool made_at_start = (news::get(), newsbrowser::get(), agreement::get(), true);
}  // namespace

// Called from a constructor, globals() runs this class's own version even though it is virtual; an
// override in a derived class would not run here.
news::news() : rt::code_module(QStringLiteral("news")) { globals(); }

news& news::get()
{
    static news instance;
    return instance;
}

void news::globals()
{
    htmlcodevar.clear();
    basecolor = teal;
}

newsbrowser::newsbrowser() : page_module(QStringLiteral("newsbrowser"))
{
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

newsbrowser& newsbrowser::get()
{
    static newsbrowser instance;
    return instance;
}

void newsbrowser::globals()
{
    // The base resets its own state first, then the fields added here are cleared.
    page_module::globals();
    currenturl.clear();
    closed = false;
    pnlholder = nullptr;
    btnback = nullptr;
    imagebrowser = nullptr;
    imageshare = nullptr;
    webview1 = nullptr;
}

agreement::agreement() : rt::code_module(QStringLiteral("agreement")) { globals(); }

agreement& agreement::get()
{
    static agreement instance;
    return instance;
}

void agreement::globals()
{
    activitypanel = nullptr;
    webview1 = nullptr;
    cancelbutton = nullptr;
    agreebutton = nullptr;
    lblsettings = nullptr;
    btnback = nullptr;
    lblback = nullptr;
    panel2 = nullptr;
    basecolor = teal;
    backcolor = qRgb(255, 255, 255);
}

}  // namespace qv
