// libqv_webengine.so: the web views' engine over Qt WebEngine (see web_engine.h). Loaded on the
// first web view; it uses nothing of the application but Qt.
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform_ui/web_engine.h"

namespace qv::rt::web_engine {

namespace {

// Runs in a world of its own, which the page's scripts cannot reach: a click that the browser
// itself made (a person's, isTrusted) on a link is not followed but reported on the console with
// a token that only this script knows. %1 is the token; %2 is true where only links to http and
// https addresses are taken.
const char* link_click_script = R"((function () {
    var token = '%1', webOnly = %2;
    window.addEventListener('click', function (e) {
        if (!e.isTrusted || e.button !== 0 || !e.target || !e.target.closest)
            return;
        var a = e.target.closest('a[href]');
        if (!a || (webOnly && a.protocol !== 'http:' && a.protocol !== 'https:'))
            return;
        e.preventDefault();
        console.log(token + ' ' + a.href);
    }, true);
})();)";

// Offers the page's own navigations (links, forms, redirects, scripts) to the hooks.
class filtered_page : public QWebEnginePage {
public:
    filtered_page(QWebEngineProfile* profile, std::function<bool(const QUrl&)> allowed, QObject* parent)
        : QWebEnginePage(profile, parent), allowed_(std::move(allowed))
    {
    }

    // A person's clicks on links (on links to the web only, where web_only) go to clicked instead
    // of being followed.
    void report_link_clicks(std::function<void(const QUrl&)> clicked, bool web_only)
    {
        QRandomGenerator* random = QRandomGenerator::system();
        token_ = QStringLiteral("qv-link-%1%2")
                     .arg(random->generate64(), 16, 16, QLatin1Char('0'))
                     .arg(random->generate64(), 16, 16, QLatin1Char('0'));
        clicked_ = std::move(clicked);
        QWebEngineScript script;
        script.setName(QStringLiteral("qv-link-clicks"));
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(QString::fromLatin1(link_click_script)
                                 .arg(token_, web_only ? QStringLiteral("true") : QStringLiteral("false")));
        scripts().insert(script);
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

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        const QString prefix = token_ + QLatin1Char(' ');
        if (clicked_ && message.startsWith(prefix)) {
            clicked_(QUrl(message.mid(prefix.size())));
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    std::function<bool(const QUrl&)> allowed_;
    std::function<void(const QUrl&)> clicked_;
    QString token_;
};

// Refuses every request of a confined view but the one address it was asked to load, and every
// request to an address that is not local where only local ones are allowed.
class request_guard : public QWebEngineUrlRequestInterceptor {
public:
    request_guard(std::function<QUrl()> allowed, std::function<bool(const QUrl&)> is_local,
                  std::function<void(const QString&)> log, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent),
          allowed_(std::move(allowed)),
          is_local_(std::move(is_local)),
          log_(std::move(log))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const bool refused =
            (allowed_ && url.adjusted(QUrl::RemoveFragment) != allowed_().adjusted(QUrl::RemoveFragment)) ||
            (is_local_ && !is_local_(url));
        if (refused) {
            if (log_)
                log_(QStringLiteral("Web view refused a request: %1").arg(url.toString()));
            info.block(true);
        }
    }

private:
    std::function<QUrl()> allowed_;
    std::function<bool(const QUrl&)> is_local_;
    std::function<void(const QString&)> log_;
};

class qt_view : public QWebEngineView, public engine_view {
public:
    qt_view(QWidget* parent, QWebEngineProfile* profile, hooks h) : QWebEngineView(parent)
    {
        auto* p = new filtered_page(profile, h.navigation_allowed, this);
        setPage(p);
        if (h.allowed || h.is_local)
            p->setUrlRequestInterceptor(new request_guard(h.allowed, h.is_local, h.log, p));
        if (h.link_clicked)
            p->report_link_clicks(std::move(h.link_clicked), h.web_links_only);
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
        if (!s.face.isEmpty()) {
            ws->setFontFamily(QWebEngineSettings::StandardFont, s.face);
            ws->setFontFamily(QWebEngineSettings::SansSerifFont, s.face);
        }
        translucent_ = s.transparent && !s.backdrop.isValid();
        page()->setBackgroundColor(translucent_    ? QColor(Qt::transparent)
                                   : s.transparent ? s.backdrop
                                                   : QColor(Qt::white));
        stack_render_widget();
    }
    bool can_go_back() const override { return history()->canGoBack(); }
    void go_back() override { back(); }
    void set_zoom(double factor) override { setZoomFactor(factor); }

protected:
    // The engine draws into a child widget, the focus proxy, made at the first load (and again
    // after a crash of the page's process).
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ChildPolished) {
            QWidget* w = focusProxy();
            if (w && w != render_widget_) {
                render_widget_ = w;
                w->installEventFilter(this);
                stack_render_widget();
            }
        }
        return QWebEngineView::event(e);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != render_widget_)
            return QWebEngineView::eventFilter(o, e);
        if (e->type() == QEvent::Paint)
            stack_render_widget();
        // Escape belongs to the window (a page's Back, a dialog's cancel): the page never gets it
        // (the engine keeps the press even when the page does nothing with it). It goes to the
        // web view and up through its parents like a key no widget takes.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
                if (QWidget* up = parentWidget()) {
                    QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
                    QCoreApplication::sendEvent(up, &copy);
                }
                return true;
            }
        }
        return QWebEngineView::eventFilter(o, e);
    }

private:
    // The window composes the render widget's picture with the widgets' own. A translucent view
    // must stay above them, else the page panels behind it paint over the page and it shows
    // nothing. Qt stacks it so when the view turns translucent, but unstacks it again whenever the
    // document reports a background of its own (a body with a colour): it is stacked again before
    // each of its paints.
    // An opaque view is composed below the widgets (a dialog's cover over it dims it).
    void stack_render_widget()
    {
        if (render_widget_ && render_widget_->testAttribute(Qt::WA_AlwaysStackOnTop) != translucent_) {
            render_widget_->setAttribute(Qt::WA_AlwaysStackOnTop, translucent_);
            render_widget_->update();
        }
    }

    QPointer<QWidget> render_widget_;
    bool translucent_ = false;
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
