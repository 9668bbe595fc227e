/*
 * Wraps a QWebEngineView that ensure_engine builds on the first load or script, so options set
 * earlier are only stored until then. A page's own navigations pass through navigation_allowed,
 * where confinement, a filter or the owner's sub can cancel them. A cancelled one leaves a flag
 * that the load-finished handler uses to swallow the engine's failure report. Handlers can run
 * code that destroys the view, so a QPointer is checked before the view is touched again.
 */
#include "platform/ui/web_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/ui/desktop.h"
#include "platform/values.h"

namespace qv::rt {

// The style lives in the document, so it is lost with each new page and has to be added again
// after every load. The root element stands in when a page has no head.
static const char* disable_scroll_script =
    "(function(){var s=document.createElement('style');"
    "s.textContent='html,body{overflow:hidden !important;}';"
    "(document.head||document.documentElement).appendChild(s);})()";

namespace {
// Offers the page's own navigations (links, forms, redirects, scripts) to the web view.
class filtered_page : public QWebEnginePage {
public:
    filtered_page(QWebEngineProfile* profile, web_view* owner, QObject* parent)
        : QWebEnginePage(profile, parent), owner_(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override
    {
        // Loads asked for in code (an HTML text comes as a data address) go ahead unasked.
        if (!main_frame || type == NavigationTypeTyped || type == NavigationTypeReload ||
            type == NavigationTypeBackForward || url.scheme() == QLatin1String("data"))
            return true;
        // Frames inside the page never get here; for the main frame, the view's answer decides.
        return !owner_ || owner_->navigation_allowed(url.toString());
    }

private:
    QPointer<web_view> owner_;
};

// Refuses every request of a confined view but the one address it was asked to load.
class confining_interceptor : public QWebEngineUrlRequestInterceptor {
public:
    // The address comes from a callable, not a copy, so each request is compared with the latest
    // load and the interceptor need not be replaced.
    confining_interceptor(std::function<QUrl()> allowed, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), allowed_(std::move(allowed))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        // Fragments are dropped on both sides because they only name a place within a document:
        // page.html#top and page.html count as the same address.
        const QUrl want = allowed_().adjusted(QUrl::RemoveFragment);
        if (info.requestUrl().adjusted(QUrl::RemoveFragment) != want) {
            log(0, QStringLiteral("Web view refused a request: %1").arg(info.requestUrl().toString()));
            info.block(true);
        }
    }

private:
    std::function<QUrl()> allowed_;
};
}  // namespace

web_view::web_view(QWidget* parent) : view(parent) {}

web_view::~web_view() = default;

QWebEngineProfile* web_view::profile()
{
    // The application owns the profile and deletes it at its end; the QPointer then turns null
    // instead of dangling.
    static QPointer<QWebEngineProfile> p;
    if (!p) {
        p = new QWebEngineProfile(QCoreApplication::instance());  // off the record: nothing on disk
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    return p;
}

QWebEngineProfile* web_view::persistent_profile()
{
    // One per documents folder (tests change it); profiles stay until the application ends.
    static QHash<QString, QPointer<QWebEngineProfile>> profiles;
    const QString dir = files::combine(folders::documents(), QStringLiteral("webdata"));
    // A reference into the hash, so the assignment below stores the new profile under this folder.
    QPointer<QWebEngineProfile>& p = profiles[dir];
    if (!p) {
        QDir().mkpath(dir);
        // Cookies and page data are kept here, so only the owning account gets access to the
        // folder.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A profile with a name can store to disk, unlike the nameless one in profile().
        p = new QWebEngineProfile(QStringLiteral("quorvel"), QCoreApplication::instance());
        p->setPersistentStoragePath(dir);
        p->setCachePath(files::combine(dir, QStringLiteral("cache")));
        p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    }
    return p;
}

void web_view::set_persistent(bool on)
{
    // The page is tied to its profile when it is made, so a late change is logged and ignored.
    // Setting the value it already has passes silently.
    if (engine_ && on != persistent_)
        log(0, QStringLiteral("web view %1: the profile is chosen before the first load").arg(name()));
    else
        persistent_ = on;
}

void web_view::set_confined(bool on)
{
    // The interceptor is installed only in ensure_engine, so switching this later would have no
    // effect on requests.
    if (engine_ && on != confined_)
        log(0, QStringLiteral("web view %1: confinement is chosen before the first load").arg(name()));
    else
        confined_ = on;
}

bool web_view::open_in_browser(const QString& url)
{
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || u.host().isEmpty())
        return false;
    return desktop::open_url(u.toString());
}

// Returns true to let the navigation go ahead. Confinement is checked first, then the filter, then
// the owner's sub; the first to refuse ends the check and sets cancelled_, so the failed load that
// follows is not reported.
bool web_view::navigation_allowed(const QString& url)
{
    QPointer<web_view> self(this);
    if (confined_) {
        cancelled_ = true;
        return false;
    }
    if (filter_ && filter_(url)) {
        // The filter may have destroyed the view, so the member is written only if the view is
        // still there.
        if (self)
            cancelled_ = true;
        return false;
    }
    if (!self || !owner() || event_name().isEmpty())
        return true;
    const QString sub = event_name() + QStringLiteral("_OverrideUrl");
    if (!owner()->has_sub(sub, 1))
        return true;
    // A true result from the sub means the address is handled and the navigation is cancelled.
    // With the event name "web" the sub is "web_OverrideUrl".
    const bool cancel = owner()->invoke(sub, {url}).toBool();
    if (cancel && self)
        self->cancelled_ = true;
    return !cancel;
}

void web_view::ensure_engine()
{
    if (engine_)
        return;
    engine_ = new QWebEngineView(this);
    // Profile and confinement are read once, here. The page is a child of the engine view and is
    // deleted with it.
    auto* page = new filtered_page(persistent_ ? persistent_profile() : profile(), this, engine_);
    engine_->setPage(page);
    // Installed before the first load, so that load is checked too. Once the view is gone the
    // callable gives an empty address, which matches no real request.
    if (confined_)
        page->setUrlRequestInterceptor(new confining_interceptor(
            [self = QPointer<web_view>(this)] { return self ? self->allowed_ : QUrl(); }, page));
    // resizeEvent skips the engine while there is none, so it takes over the current size here.
    engine_->setGeometry(0, 0, QWidget::width(), QWidget::height());
    engine_->setContextMenuPolicy(Qt::NoContextMenu);
    apply_settings();
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // The engine reports a cancelled navigation as a failed load: not a page event.
        const bool cancelled = cancelled_;
        // Cleared at every finish, so that one cancelled navigation cannot hide a later real
        // failure.
        cancelled_ = false;
        if (!ok && cancelled)
            return;
        if (!scroll_enabled_)
            engine_->page()->runJavaScript(QString::fromLatin1(disable_scroll_script));
        // Read before the signal goes out, since a slot may destroy the view.
        const QString u = url();
        QPointer<web_view> self(this);
        emit page_finished(ok, u);
        if (self)
            fire(QStringLiteral("PageFinished"), {ok, u});
    });
    engine_->show();
}

void web_view::apply_settings()
{
    // Setters may run before the engine exists; their values wait in the members until
    // ensure_engine calls this.
    if (!engine_)
        return;
    QWebEngineSettings* s = engine_->page()->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // A confined page loaded from disk may not reach other local files.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, !confined_);
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, scroll_bars_);
    engine_->page()->setBackgroundColor(transparent_ ? QColor(Qt::transparent) : QColor(Qt::white));
}

void web_view::load_url(const QString& url)
{
    // A flag left from an earlier cancelled navigation would hide a failure of this load.
    cancelled_ = false;
    // Set before the load starts, because the interceptor of a confined view compares requests
    // with it.
    allowed_ = QUrl(url);
    ensure_engine();
    engine_->load(allowed_);
}

void web_view::load_file(const QString& dir, const QString& file)
{
    cancelled_ = false;
    allowed_ = QUrl::fromLocalFile(files::combine(dir, file));
    ensure_engine();
    engine_->load(allowed_);
}

void web_view::load_html(const QString& html, const QString& base_folder)
{
    cancelled_ = false;
    ensure_engine();
    // Relative addresses resolve against the last slash: with base "/a/b", "x.png" would become
    // "/a/x.png", with "/a/b/" it becomes "/a/b/x.png". So a missing slash is added.
    QUrl base;
    if (!base_folder.isEmpty())
        base =
            QUrl::fromLocalFile(base_folder.endsWith(QLatin1Char('/')) ? base_folder : base_folder + QLatin1Char('/'));
    engine_->setHtml(html, base);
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
            // Script numbers lose a needless fraction here: 3.0 gives "3".
            return to_text(v);
    }
}

void web_view::run_script(const QVariant& tag, const QString& script)
{
    ensure_engine();
    // Wrapped so that a script that throws reports failure with the error's text; the indirect
    // eval runs it in the page's global scope, as a script run on its own would be.
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact));
    // The script goes in as a one-element JSON array, which escapes its quotes and line breaks.
    // For 1+1 the page runs (0,eval)(["1+1"][0]) and returns [true,2], so the text is "2"; a
    // script that throws returns [false, error text].
    const QString wrapped = QStringLiteral(
                                "(function(){try{var r=(0,eval)(%1[0]);return [true,(r===undefined)?null:r];}"
                                "catch(e){return [false,String(e)];}})()")
                                .arg(quoted);
    QPointer<web_view> self(this);
    // The result arrives later, when the view may already be gone.
    engine_->page()->runJavaScript(wrapped, [self, tag](const QVariant& v) {
        if (!self)
            return;
        const QVariantList pair = v.toList();
        // Anything but the wrapper's pair counts as a failure with the text "null".
        const bool ok = pair.size() == 2 && pair[0].toBool();
        const QString text = pair.size() == 2 ? result_text(pair[1]) : QStringLiteral("null");
        emit self->script_done(ok, tag, text);
        if (self)
            self->fire(QStringLiteral("JSComplete"), {ok, tag, text});
    });
}

QString web_view::url() const { return engine_ ? engine_->url().toString() : QString(); }

void web_view::set_transparent(bool on)
{
    transparent_ = on;
    apply_settings();
}

void web_view::set_scroll_enabled(bool on)
{
    scroll_enabled_ = on;
    // Off acts on the current page at once; on counts from the next page, which loads without the
    // style.
    if (engine_ && !on)
        engine_->page()->runJavaScript(QString::fromLatin1(disable_scroll_script));
}

void web_view::set_scroll_bars(bool on)
{
    scroll_bars_ = on;
    apply_settings();
}

bool web_view::can_go_back() const { return engine_ && engine_->history()->canGoBack(); }

void web_view::go_back()
{
    // Also covers a view without an engine, for which can_go_back is false.
    if (can_go_back())
        engine_->back();
}

void web_view::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    if (engine_)
        engine_->setGeometry(0, 0, QWidget::width(), QWidget::height());
}

}  // namespace qv::rt
