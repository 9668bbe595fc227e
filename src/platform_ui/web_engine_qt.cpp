// libqv_webengine.so: the web views' engine over Qt WebEngine (see web_engine.h). Loaded on the
// first web view; it uses nothing of the application but Qt.
#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform_ui/web_engine.h"

namespace qv::rt::web_engine {

namespace {

// Offers the page's own navigations (links, forms, redirects, scripts) to the hooks.
class filtered_page : public QWebEnginePage {
public:
    filtered_page(QWebEngineProfile* profile, std::function<bool(const QUrl&)> allowed, QObject* parent)
        : QWebEnginePage(profile, parent), allowed_(std::move(allowed))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override
    {
        // Loads asked for in code (an HTML text comes as a data address) go ahead unasked.
        if (!main_frame || type == NavigationTypeTyped || type == NavigationTypeReload ||
            type == NavigationTypeBackForward || url.scheme() == QLatin1String("data"))
            return true;
        return !allowed_ || allowed_(url);
    }

private:
    std::function<bool(const QUrl&)> allowed_;
};

// Refuses every request of a confined view but the one address it was asked to load.
class confining_interceptor : public QWebEngineUrlRequestInterceptor {
public:
    confining_interceptor(std::function<QUrl()> allowed, std::function<void(const QString&)> log, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), allowed_(std::move(allowed)), log_(std::move(log))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl want = allowed_().adjusted(QUrl::RemoveFragment);
        if (info.requestUrl().adjusted(QUrl::RemoveFragment) != want) {
            if (log_)
                log_(QStringLiteral("Web view refused a request: %1").arg(info.requestUrl().toString()));
            info.block(true);
        }
    }

private:
    std::function<QUrl()> allowed_;
    std::function<void(const QString&)> log_;
};

class qt_view : public QWebEngineView, public engine_view {
public:
    qt_view(QWidget* parent, QWebEngineProfile* profile, hooks h) : QWebEngineView(parent)
    {
        auto* p = new filtered_page(profile, h.navigation_allowed, this);
        setPage(p);
        if (h.allowed)
            p->setUrlRequestInterceptor(new confining_interceptor(h.allowed, h.log, p));
        setContextMenuPolicy(Qt::NoContextMenu);
        if (h.load_finished)
            connect(p, &QWebEnginePage::loadFinished, this, h.load_finished);
    }

    QWidget* widget() override { return this; }
    void* native() override { return static_cast<QWebEngineView*>(this); }
    void load(const QUrl& url) override { QWebEngineView::load(url); }
    void set_html(const QString& html, const QUrl& base) override { setHtml(html, base); }
    void run_script(const QString& script, std::function<void(const QVariant&)> done) override
    {
        if (done)
            page()->runJavaScript(script, std::move(done));
        else
            page()->runJavaScript(script);
    }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }
    void apply(const view_settings& s) override
    {
        QWebEngineSettings* ws = page()->settings();
        ws->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        ws->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, s.file_urls);
        ws->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        ws->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        ws->setAttribute(QWebEngineSettings::ShowScrollBars, s.scroll_bars);
        page()->setBackgroundColor(s.transparent ? QColor(Qt::transparent) : QColor(Qt::white));
    }
    bool can_go_back() const override { return history()->canGoBack(); }
    void go_back() override { back(); }
    void set_zoom(double factor) override { setZoomFactor(factor); }
};

engine_view* create(QWidget* parent, void* profile, hooks h)
{
    return new qt_view(parent, static_cast<QWebEngineProfile*>(profile), std::move(h));
}

void* memory_profile()
{
    static QPointer<QWebEngineProfile> p;
    if (!p) {
        p = new QWebEngineProfile(QCoreApplication::instance());  // off the record: nothing on disk
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    return p.data();
}

void* disk_profile(const QString& dir)
{
    auto* p = new QWebEngineProfile(QStringLiteral("quorvel"), QCoreApplication::instance());
    p->setPersistentStoragePath(dir);
    p->setCachePath(dir + QStringLiteral("/cache"));
    p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    p->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return p;
}

void clear_http_cache(void* profile) { static_cast<QWebEngineProfile*>(profile)->clearHttpCache(); }

const api table{api_version, create, memory_profile, disk_profile, clear_http_cache};

}  // namespace

}  // namespace qv::rt::web_engine

extern "C" Q_DECL_EXPORT const qv::rt::web_engine::api* qv_web_engine_api() { return &qv::rt::web_engine::table; }
