/*
 * Shows web pages in a widget through an engine view that the first load or script creates; until
 * then the setters only record their values. The profile, confinement and link handling are fixed
 * when ensure_engine builds the hooks, while the looks are sent again by apply_settings. A load by
 * address clears cancelled_, passes shows_here, stores allowed_ and then reaches the engine.
 * Navigations that the page starts come back through navigation_allowed, and the end of a load
 * through the load_finished hook, which emits the signal first and fires the event after it.
 */
#include "platform_ui/web_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/desktop.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"

namespace qv::rt {

// The style lives in the document, so every new document needs it again: load_finished runs this
// after each load while scrolling is off. A document without a head gets it on its root element.
static const char* disable_scroll_script =
    "(function(){var s=document.createElement('style');"
    "s.textContent='html,body{overflow:hidden !important;}';"
    "(document.head||document.documentElement).appendChild(s);})()";

namespace {
// The web views alive: dialogs_changed reaches them without walking widget trees, which may be
// half destroyed when a dialog shows or closes as a page goes.
QList<web_view*>& live_views()
{
    static QList<web_view*> views;
    return views;
}
}  // namespace

web_view::web_view(QWidget* parent) : view(parent) { live_views() << this; }

// dialogs_changed dereferences what is in the list, so a view must leave it before it is gone.
web_view::~web_view() { live_views().removeAll(this); }

QWebEngineProfile* web_view::profile()
{
    const web_engine::api* api = web_engine::get();
    return api ? static_cast<QWebEngineProfile*>(api->memory_profile()) : nullptr;
}

QWebEngineProfile* web_view::persistent_profile()
{
    // One per documents folder (tests change it); profiles stay until the application ends.
    static QHash<QString, void*> profiles;
    // Asked before the map is touched, so a library that fails to load leaves no empty entry
    // behind.
    const web_engine::api* api = web_engine::get();
    if (!api)
        return nullptr;
    const QString dir = files::combine(folders::documents(), QStringLiteral("webdata"));
    // A reference into the map: a folder seen for the first time gets a null entry, which is
    // filled below and found by later calls.
    void*& p = profiles[dir];
    if (!p) {
        QDir().mkpath(dir);
        // The profile keeps cookies on disk, so only the owner may open the folder.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        p = api->disk_profile(dir);
    }
    return static_cast<QWebEngineProfile*>(p);
}

void web_view::clear_http_cache()
{
    // Without this test, get() would load the whole engine just to empty a cache that does not
    // exist yet. Persistent profiles keep theirs.
    if (web_engine::loaded())
        web_engine::get()->clear_http_cache(web_engine::get()->memory_profile());
}

void web_view::set_persistent(bool on)
{
    // Setting the same value again is accepted at any time; only a change after the engine view
    // exists is logged and dropped, as a page cannot move to another profile here.
    if (engine_ && on != persistent_)
        log(0, QStringLiteral("web view %1: the profile is chosen before the first load").arg(name()));
    else
        persistent_ = on;
}

void web_view::set_confined(bool on)
{
    if (engine_ && on != confined_)
        log(0, QStringLiteral("web view %1: confinement is chosen before the first load").arg(name()));
    else
        confined_ = on;
}

void web_view::set_links_to_browser(bool on)
{
    if (engine_ && on != links_to_browser_)
        log(0, QStringLiteral("web view %1: links to the browser are chosen before the first load").arg(name()));
    else
        links_to_browser_ = on;
}

bool web_view::open_in_browser(const QString& url)
{
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    // Anything but a web address with a host returns false, so a page cannot have a file or a
    // program's own scheme opened through here.
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || u.host().isEmpty())
        return false;
    return desktop::open_url(u.toString());
}

bool web_view::is_local(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data") ||
        url.toString() == QLatin1String("about:blank"))
        return true;
    // A file address with a host names another machine's file, so it is not local.
    if (scheme != QLatin1String("file") || !url.host().isEmpty())
        return false;
    // Compared as the files are, so ".." or a link cannot lead out of the folders.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, so a missing file counts as not
    // local.
    if (path.isEmpty())
        return false;
    for (const QString& dir : {folders::assets(), folders::documents(), folders::temporary()}) {
        const QString own = QFileInfo(dir).canonicalFilePath();
        // The slash keeps out neighbours whose names begin alike: with the folder "/data/app",
        // "/data/app/p.html" passes and "/data/apple/p.html" does not. An own folder that does not
        // exist gives an empty path, which without the first test would let every absolute path
        // match "/".
        if (!own.isEmpty() && (path == own || path.startsWith(own + QLatin1Char('/'))))
            return true;
    }
    return false;
}

bool web_view::shows_here(const QUrl& url) { return !web_engine::local_pages_only() || is_local(url); }

// The address as logged: no user, query or fragment.
static QString loggable(const QString& url)
{
    return QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

void web_view::open_in_browser_instead(const QString& url) const
{
    log(0, QStringLiteral("web view %1: the web engine runs without its sandbox, so %2 opens in the browser")
               .arg(name(), loggable(url)));
    open_in_browser(url);
}

bool web_view::owner_cancels(const QString& url)
{
    QPointer<web_view> self(this);
    // The filter's yes settles it; otherwise the owner is asked, and an owner without a handler
    // for the event cancels nothing.
    if (filter_ && filter_(url))
        return true;
    const QString sub = event_name() + QStringLiteral("_OverrideUrl");
    return self && owner() && !event_name().isEmpty() && owner()->has_sub(sub, 1) &&
           owner()->invoke(sub, {url}).toBool();
}

// Called for the page's own navigations, not for loads asked for in code. Each refusal sets
// cancelled_, so that load_finished can tell the failed load it causes from a real failure.
bool web_view::navigation_allowed(const QString& url)
{
    QPointer<web_view> self(this);
    if (confined_ || links_to_browser_) {
        cancelled_ = true;
        return false;
    }
    // Only a person's click takes the view's pages to the browser (web_link_clicked).
    if (!shows_here(QUrl(url))) {
        log(0, QStringLiteral("web view %1: the web engine runs without its sandbox; a navigation the page "
                              "started to %2 is refused")
                   .arg(name(), loggable(url)));
        cancelled_ = true;
        return false;
    }
    if (owner_cancels(url)) {
        // The filter or the owner's handler may have destroyed this view, so the flag is written
        // only if it still lives.
        if (self)
            cancelled_ = true;
        return false;
    }
    return true;
}

// The click script stops the link from being followed, so navigation_allowed never sees this click
// and the owner is asked here instead.
void web_view::web_link_clicked(const QString& url)
{
    if (!owner_cancels(url))
        open_in_browser_instead(url);
}

bool web_view::ensure_engine()
{
    if (engine_)
        return true;
    const web_engine::api* api = web_engine::get();
    if (!api)
        return false;
    // The hooks hold a guarded pointer rather than this, so a call that comes after the view is
    // gone finds null.
    QPointer<web_view> self(this);
    web_engine::hooks h;
    h.navigation_allowed = [self](const QUrl& url) { return !self || self->navigation_allowed(url.toString()); };
    // Read again at each request, so allowed_ must be set before the engine starts a load. A view
    // that is gone gives an empty address, which matches no request.
    if (confined_)
        h.allowed = [self] { return self ? self->allowed_ : QUrl(); };
    h.log = [](const QString& message) { log(0, message); };
    if (links_to_browser_) {
        // Every link is taken here, and open_in_browser drops those that are not web addresses.
        h.link_clicked = [](const QUrl& url) { open_in_browser(url.toString()); };
    } else if (web_engine::local_pages_only() && !confined_) {
        h.link_clicked = [self](const QUrl& url) {
            if (self)
                self->web_link_clicked(url.toString());
        };
        // Links to the application's own pages are still followed in the view, through
        // navigation_allowed.
        h.web_links_only = true;
    }
    if (web_engine::local_pages_only())
        h.is_local = [](const QUrl& url) { return is_local(url); };
    h.load_finished = [self](bool ok) {
        if (!self)
            return;
        // The engine reports a cancelled navigation as a failed load: not a page event.
        const bool cancelled = self->cancelled_;
        // The flag counts for one finished load only; left set, it would hide the next real
        // failure.
        self->cancelled_ = false;
        if (!ok && cancelled)
            return;
        if (!self->scroll_enabled_)
            self->engine_->run_script(QString::fromLatin1(disable_scroll_script), {});
        // Copied before the signal, as a slot may destroy the view.
        const QString u = self->url();
        emit self->page_finished(ok, u);
        if (self)
            self->fire(QStringLiteral("PageFinished"), {ok, u});
    };
    engine_ =
        api->create(this, persistent_ ? static_cast<void*>(persistent_profile()) : api->memory_profile(), std::move(h));
    // resizeEvent reports only later changes, so the size the view already has is given here.
    engine_->widget()->setGeometry(0, 0, QWidget::width(), QWidget::height());
    apply_settings();
    // A child made after its parent was shown stays hidden until it is shown itself.
    engine_->widget()->show();
    return true;
}

void web_view::apply_settings()
{
    // Pages show their text in the application's face, as the other pages do.
    if (engine_)
        engine_->apply({!confined_, scroll_bars_, transparent_, QFontInfo(fonts::make(QString(), 17)).family(),
                        transparent_ && dialog_host::covers(this) ? backdrop() : QColor()});
}

QColor web_view::backdrop() const
{
    // The nearest fully opaque ancestor wins and nothing is blended: with a parent of alpha 128
    // and a grandparent of 255, the grandparent's colour is used.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (const auto* v = qobject_cast<const view*>(w); v && qAlpha(v->color()) == 255)
            return QColor::fromRgb(v->color());
    return palette().color(QPalette::Window);
}

void web_view::dialogs_changed()
{
    // Walks a copy, so a change to the list does not upset the loop. Opaque views are passed over,
    // as their settings do not depend on dialogs.
    for (web_view* v : QList<web_view*>(live_views()))
        if (v->engine_ && v->transparent_)
            v->apply_settings();
}

// The result tells only whether the address stays with this view, not whether a page loaded.
bool web_view::load_url(const QString& url)
{
    // A refusal left over from the page before must not swallow a failure of this load.
    cancelled_ = false;
    if (!shows_here(QUrl(url))) {
        open_in_browser_instead(url);
        return false;
    }
    allowed_ = QUrl(url);
    if (ensure_engine())
        engine_->load(allowed_);
    return true;
}

void web_view::load_file(const QString& dir, const QString& file)
{
    cancelled_ = false;
    const QUrl u = QUrl::fromLocalFile(files::combine(dir, file));
    if (!shows_here(u)) {
        open_in_browser_instead(u.toString());
        return;
    }
    allowed_ = u;
    if (ensure_engine())
        engine_->load(allowed_);
}

void web_view::load_html(const QString& html, const QString& base_folder)
{
    cancelled_ = false;
    if (!ensure_engine())
        return;
    QUrl base;
    if (!base_folder.isEmpty())
        base =
            QUrl::fromLocalFile(base_folder.endsWith(QLatin1Char('/')) ? base_folder : base_folder + QLatin1Char('/'));
    engine_->set_html(html, base);
}

// The script's value as text: texts as they are, numbers in the runtime's form, other
// values as JSON; undefined and null give "null".
static QString result_text(const QVariant& v)
{
    if (is_null(v))
        return QStringLiteral("null");
    switch (v.typeId()) {
        case QMetaType::QVariantList:
            return QString::fromUtf8(
                QJsonDocument(QJsonArray::fromVariantList(v.toList())).toJson(QJsonDocument::Compact));
        case QMetaType::QVariantMap:
            return QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(v.toMap())).toJson(QJsonDocument::Compact));
        default:
            return to_text(v);
    }
}

void web_view::run_script(const QVariant& tag, const QString& script)
{
    if (!ensure_engine()) {
        QPointer<web_view> self(this);
        // The caller still gets its answer, with its tag, but before run_script returns.
        emit script_done(false, tag, QStringLiteral("no web engine"));
        if (self)
            fire(QStringLiteral("JSComplete"), {false, tag, QStringLiteral("no web engine")});
        return;
    }
    // Wrapped so that a script that throws reports failure with the error's text; the indirect
    // eval runs it in the page's global scope, as a script run on its own would be.
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact));
    const QString wrapped = QStringLiteral(
                                "(function(){try{var r=(0,eval)(%1[0]);return [true,(r===undefined)?null:r];}"
                                "catch(e){return [false,String(e)];}})()")
                                .arg(quoted);
    QPointer<web_view> self(this);
    engine_->run_script(wrapped, [self, tag](const QVariant& v) {
        if (!self)
            return;
        // The script 'a'+'b' comes back as [true, "ab"] and reports success with ab; a thrown
        // error comes as [false, its text]. Anything but a pair counts as a failure with "null".
        const QVariantList pair = v.toList();
        const bool ok = pair.size() == 2 && pair[0].toBool();
        const QString text = pair.size() == 2 ? result_text(pair[1]) : QStringLiteral("null");
        emit self->script_done(ok, tag, text);
        if (self)
            self->fire(QStringLiteral("JSComplete"), {ok, tag, text});
    });
}

QString web_view::url() const { return engine_ ? engine_->url().toString() : QString(); }

QString web_view::title() const { return engine_ ? engine_->title() : QString(); }

void web_view::set_zoom(double factor)
{
    if (engine_)
        engine_->set_zoom(factor);
}

void web_view::set_transparent(bool on)
{
    transparent_ = on;
    apply_settings();
}

void web_view::set_scroll_enabled(bool on)
{
    scroll_enabled_ = on;
    // Acts at once on the page now shown; later documents get the style from load_finished.
    if (engine_ && !on)
        engine_->run_script(QString::fromLatin1(disable_scroll_script), {});
}

void web_view::set_scroll_bars(bool on)
{
    scroll_bars_ = on;
    apply_settings();
}

bool web_view::can_go_back() const { return engine_ && engine_->can_go_back(); }

void web_view::go_back()
{
    if (can_go_back())
        engine_->go_back();
}

void web_view::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    // No layout places the engine's widget, so it follows the view's size by hand.
    if (engine_)
        engine_->widget()->setGeometry(0, 0, QWidget::width(), QWidget::height());
}

}  // namespace qv::rt
