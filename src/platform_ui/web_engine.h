#pragma once
// The engine behind rt::web_view. Qt WebEngine lives in its own library, "libqv_webengine.so",
// loaded when the first web view loads something: linked into the application, its libraries
// alone keep about 25 MB resident in every run, also in runs that never show a web page.
// Only Qt types cross this boundary; the library knows nothing of the runtime.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace qv::rt::web_engine {

struct view_settings {
    bool file_urls = true;  // local content may read file addresses
    bool scroll_bars = true;
    bool transparent = false;
    QString face;  // the face of text whose page names none, or names the generic sans-serif ("": the engine's)
    // Set on a transparent view that a dialog's cover lies over: the page shows on this opaque
    // colour (the one behind the view) and is composed below the widgets, so the cover dims it and
    // the dialog stands above it. A translucent page is composed above every widget of its window.
    QColor backdrop;
};

struct hooks {
    // Asked for the page's own navigations (links, forms, redirects, scripts): false cancels.
    std::function<bool(const QUrl& url)> navigation_allowed;
    // Set for a confined view: every request but this address is refused.
    std::function<QUrl()> allowed;
    std::function<void(bool ok)> load_finished;
    std::function<void(const QString& message)> log;
    // Set: a person's click on a link (a real click or Enter, never a script's) comes here with the
    // link's address instead of following it.
    std::function<void(const QUrl& url)> link_clicked;
    // With link_clicked: only links to http and https addresses come there; others are followed.
    bool web_links_only = false;
    // Every request to an address that is_local refuses is refused (the engine runs without its
    // sandbox: local_pages_only).
    std::function<bool(const QUrl& url)> is_local;
};

// One engine view, a child widget of its web view.
class engine_view {
public:
    virtual ~engine_view() = default;
    virtual QWidget* widget() = 0;
    // The QWebEngineView (for tests and callers that link Qt WebEngine themselves).
    virtual void* native() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void set_html(const QString& html, const QUrl& base) = 0;
    // done gets the script's value.
    virtual void run_script(const QString& script, std::function<void(const QVariant& result)> done) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void apply(const view_settings& s) = 0;
    virtual bool can_go_back() const = 0;
    virtual void go_back() = 0;
    virtual void set_zoom(double factor) = 0;
};

// The library's functions. Profiles are QWebEngineProfile pointers.
struct api {
    int version;
    engine_view* (*create)(QWidget* parent, void* profile, hooks h);
    void* (*memory_profile)();
    void* (*disk_profile)(const QString& dir);
    void (*clear_http_cache)(void* profile);
};
constexpr int api_version = 6;
// The symbol the library exports: `const api* qv_web_engine_api()`.
constexpr const char* entry_point = "qv_web_engine_api";
constexpr const char* library_name = "qv_webengine";

// The engine's switches, called by main() before the application object exists (so before any
// thread reads the environment). Qt WebEngine takes its switches from the application's arguments
// after "--webEngineArgs"; they are given there, and never in the environment, so no program the
// application starts (the browser, xdg-open, systemctl) inherits them. The switches are those of
// QTWEBENGINE_CHROMIUM_FLAGS where it is set, else `default_flags`; started as root, or with
// QTWEBENGINE_DISABLE_SANDBOX set, the engine runs without its sandbox ("--no-sandbox": Chromium
// refuses its sandbox as root and ends the whole process at the first web page), and then shows
// only the application's own pages (local_pages_only) and reaches no network: WebRTC sends no
// datagram and no host name resolves. Both variables are taken out of the
// environment. argc and argv are replaced by the arguments with the switches (kept to the end of
// the process). Returns a line for the log for each setting.
QStringList prepare(int& argc, char**& argv);
constexpr const char* default_flags = "--disable-gpu --disable-background-networking --disable-component-update";

// The arguments with the engine's switches (see prepare): `arguments` up to "--webEngineArgs" (or
// all of them), then "--webEngineArgs" and the switches; `sandbox_off` says whether "--no-sandbox"
// is among them. Nothing is read from the process.
struct engine_arguments {
    QStringList arguments;
    QStringList notes;
    bool sandbox_off = false;
};
engine_arguments arguments_for(const QStringList& arguments, bool root, bool disable_sandbox_set,
                               const QByteArray& flags_variable);

// Whether the engine runs without its sandbox, so it shows only the application's own pages: a
// web view then hands any other address to the browser (web_view::is_local). Set by prepare;
// tests set it to show such a start.
bool local_pages_only();
void set_local_pages_only(bool on);

// Loads the library on first use; nullptr (logged once) when it cannot be loaded.
const api* get();
// Whether the library has been loaded in this run.
bool loaded();

}  // namespace qv::rt::web_engine
