#pragma once
// A web view over Qt WebEngine, created on first use. Loads an address (a local file or the
// web) or an HTML text with a base folder; local content cannot reach remote addresses.
// Events: "PageFinished" (success, url) after every load, "JSComplete" (success, tag,
// result text) after run_script, and "OverrideUrl" (url) before the page follows a link, a
// form, a redirect or a script's navigation: a handler that returns true cancels it (loads
// asked for in code are not offered). open_in_browser hands http and https addresses to the
// desktop's browser, so a handler can send external links there and cancel them.
// Web storage lives in memory and ends with the run, unless the view is made persistent
// before its first load: then it shares the profile kept in the documents folder.
// Escape never reaches the page: it goes up to the window like a key no widget takes.
// The engine's library is loaded at the first load (web_engine.h); without it the view stays
// empty and logs why.
#include <QUrl>
#include <functional>

#include "platform_ui/view.h"
#include "platform_ui/web_engine.h"

class QWebEngineView;
class QWebEngineProfile;

namespace qv::rt {

class web_view : public view {
    Q_OBJECT
public:
    explicit web_view(QWidget* parent = nullptr);
    ~web_view() override;
    QString kind() const override { return QStringLiteral("web_view"); }

    // False when the address went to the browser instead (is_local).
    bool load_url(const QString& url);
    void load_file(const QString& dir, const QString& file);
    void load_html(const QString& html, const QString& base_folder = {});
    // Runs the script; the result comes with "JSComplete" (and script_done) under the tag.
    void run_script(const QVariant& tag, const QString& script);
    QString url() const;

    // No background of its own, so the page's colour shows through.
    void set_transparent(bool on);
    bool transparent() const { return transparent_; }
    void set_scroll_enabled(bool on);
    void set_scroll_bars(bool on);
    bool can_go_back() const;
    void go_back();
    // The document's title ("" for none, or before the first load).
    QString title() const;
    void set_zoom(double factor);

    // A C++ handler for "OverrideUrl", asked before the owner's sub: true cancels.
    void set_navigation_filter(std::function<bool(const QString& url)> filter) { filter_ = std::move(filter); }
    // Whether a navigation to url goes ahead (the filter, then "<event>_OverrideUrl").
    bool navigation_allowed(const QString& url);
    // Opens an http or https address in the desktop's browser; false for any other address.
    static bool open_in_browser(const QString& url);
    // The application's own pages: a file of the assets, documents or temporary folder, qrc,
    // data and about:blank. While the engine runs without its sandbox
    // (web_engine::local_pages_only) a view shows only these: an address asked of load_url or
    // load_file, or a link to the web that a person clicks, opens in the browser instead
    // (logged); a navigation the page starts itself (a script, a form, a redirect) to any other
    // address is refused (logged), and so is every other request of the page.
    static bool is_local(const QUrl& url);
    // Whether a view shows the address itself: any address, or only local ones while the engine
    // runs without its sandbox.
    static bool shows_here(const QUrl& url);

    // Web storage and cookies kept on disk (the documents folder) for pages that need them
    // across runs; set before the first load. Off: the shared in-memory profile.
    void set_persistent(bool on);
    bool persistent() const { return persistent_; }

    // Confined: the view fetches only the address last given to load_url or load_file; every
    // other request (remote addresses, other files, the page's own navigations) is refused and
    // the page cannot read file addresses. Set before the first load.
    void set_confined(bool on);
    bool confined() const { return confined_; }

    // Links to the browser: a person's click on a link (a real click, or Enter on it; never one a
    // script makes) opens an http or https address in the desktop's browser, and the view stays;
    // every navigation the page starts itself (scripts, window.open, forms) goes nowhere. Set
    // before the first load.
    void set_links_to_browser(bool on);
    bool links_to_browser() const { return links_to_browser_; }

    // The engine's view; nullptr until the first load.
    QWebEngineView* engine() const { return engine_ ? static_cast<QWebEngineView*>(engine_->native()) : nullptr; }
    // The profile the in-memory web views share (nullptr without the engine's library).
    static QWebEngineProfile* profile();
    // The persistent profile of the current documents folder (folder "webdata").
    static QWebEngineProfile* persistent_profile();
    // Empties the shared in-memory profile's HTTP cache (nothing when no engine was loaded).
    static void clear_http_cache();
    // The dialogs on screen changed: a transparent view that a dialog's cover lies over shows its
    // page on the colour behind it, below the cover (the engine composes a translucent page above
    // every widget of the window); the others show theirs translucent again.
    static void dialogs_changed();

signals:
    void page_finished(bool ok, const QString& url);
    void script_done(bool ok, const QVariant& tag, const QString& result);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // False when the engine's library cannot be loaded.
    bool ensure_engine();
    // Logs that the address opens in the browser instead of the view, and opens it there.
    void open_in_browser_instead(const QString& url) const;
    // Whether the C++ filter or the owner's "OverrideUrl" takes the navigation (true: cancelled).
    bool owner_cancels(const QString& url);
    // A person's click on a link to the web while the view shows only local pages.
    void web_link_clicked(const QString& url);
    void apply_settings();
    // The opaque colour the view's page shows on while a dialog covers it: the first opaque
    // colour of the panels behind it, else the window's.
    QColor backdrop() const;
    web_engine::engine_view* engine_ = nullptr;  // a child widget
    std::function<bool(const QString&)> filter_;
    bool persistent_ = false;
    bool confined_ = false;
    bool links_to_browser_ = false;
    QUrl allowed_;            // the one address a confined view fetches
    bool cancelled_ = false;  // a navigation was cancelled: its failed load is not reported
    bool transparent_ = false;
    bool scroll_enabled_ = true;
    bool scroll_bars_ = true;
};

}  // namespace qv::rt
