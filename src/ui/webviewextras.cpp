/*
 * Wraps single operations on rt::web_view and supplies the placement code for two shared layouts.
 * The operations keep no state of their own and act on the view passed in, which must not be null
 * where it is used. The layout scripts are registered through a static method, so a static object
 * here can do it at program start without creating the module's instance.
 */
#include "ui/webviewextras.h"

#include <QUrl>
#include <algorithm>
#include <memory>

#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/layout.h"
#include "platform_ui/web_view.h"

namespace qv {

namespace {
constexpr int log_id = 4008;

void titlenav_script(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    // Half the page height less half the button's: a 40 high button on a 60 high page gets top 10.
    s["btnback"].set_top(0.5 * s.H() - s["btnback"].height() / 2);
    s["btninfo"].set_top(0.5 * s.H() - s["btninfo"].height() / 2);
}

void wkwebviewholder_script(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
}

// The scripts are in place wherever this file is linked.
const struct registrar {
    registrar() { webviewextras::register_layout_scripts(); }
} registered;
}  // namespace

webviewextras::webviewextras() : rt::code_module(QStringLiteral("webviewextras")) {}

webviewextras& webviewextras::get()
{
    static webviewextras instance;
    return instance;
}

void webviewextras::register_layout_scripts()
{
    // The static initialiser below and a direct caller may both arrive here; the flag keeps the
    // scripts from being added twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    rt::layout::add_script(QStringLiteral("titlenav"), QString(), titlenav_script);
    rt::layout::add_script(QStringLiteral("wkwebviewholder"), QString(), wkwebviewholder_script);
}

void webviewextras::setbackgroundtransparent(rt::web_view* wv) { wv->set_transparent(true); }

void webviewextras::disablescroll(rt::web_view* wv) { wv->set_scroll_enabled(false); }

void webviewextras::hidescrollbar(rt::web_view* wv) { wv->set_scroll_bars(false); }

void webviewextras::goback(rt::web_view* wv)
{
    if (wv->can_go_back())
        wv->go_back();
}

QString webviewextras::getpagetitle(rt::web_view* wv)
{
    // The engine names an untitled page by its address; the document's title is then empty.
    const QString title = wv->title();
    const QUrl url(wv->url());
    // Both spellings are compared because toDisplayString drops a password from the address and
    // toString keeps it.
    return title == url.toString() || title == url.toDisplayString() ? QString() : title;
}

void webviewextras::injectjavascript(rt::web_view* wv, const QString& script)
{
    static quint64 next = 0;
    // The view reports its finished scripts through one signal, so a tag of its own tells this
    // call's result from the others'.
    const QString tag = QStringLiteral("webviewextras.injectjavascript.%1").arg(++next);
    // The handler has to disconnect itself, but its connection exists only after connect returns;
    // the shared pointer lets the lambda see the value assigned later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(wv, &rt::web_view::script_done, wv,
                          [tag, connection](bool, const QVariant& done_tag, const QString& result) {
                              if (done_tag.toString() != tag)
                                  return;
                              rt::log(log_id, result);
                              QObject::disconnect(*connection);
                          });
    // Started after the handler is connected, so the result cannot come before someone listens.
    wv->run_script(tag, script);
}

void webviewextras::clearcache(rt::web_view*) { rt::web_view::clear_http_cache(); }

void webviewextras::zoomenabled(rt::web_view*) {}

double webviewextras::zoom_for_body_size(double text_size)
{
    // 34 gives 17 / 34 = 0.5, while 2 would give 8.5 and is held at 5. Zero and negative sizes
    // skip the division and give 1.
    return text_size > 0 ? std::clamp(body_text_size / text_size, 0.25, 5.0) : 1.0;
}

QString webviewextras::webviewassetfile(const QString& filename)
{
    return QStringLiteral("file://") + rt::folders::assets() + QLatin1Char('/') + filename;
}

}  // namespace qv
