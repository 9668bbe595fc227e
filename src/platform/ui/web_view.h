#pragma once
// A web view over Qt WebEngine, created on first use. Loads an address (a local file or the
// web) or an HTML text with a base folder; local content cannot reach remote addresses.
// Events: "PageFinished" (success, url) after every load, "JSComplete" (success, tag,
// result text) after run_script.
#include "platform/ui/view.h"

class QWebEngineView;
class QWebEngineProfile;

namespace qv::rt {

class web_view : public view {
    Q_OBJECT
public:
    explicit web_view(QWidget* parent = nullptr);
    ~web_view() override;
    QString kind() const override { return QStringLiteral("web_view"); }

    void load_url(const QString& url);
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

    // The engine's view; nullptr until the first load.
    QWebEngineView* engine() const { return engine_; }
    // The profile every web view shares (in memory only).
    static QWebEngineProfile* profile();

signals:
    void page_finished(bool ok, const QString& url);
    void script_done(bool ok, const QVariant& tag, const QString& result);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ensure_engine();
    void apply_settings();
    QWebEngineView* engine_ = nullptr;
    bool transparent_ = false;
    bool scroll_enabled_ = true;
    bool scroll_bars_ = true;
};

}  // namespace qv::rt
