#pragma once
// The one main window: it holds the navigation controller and, above the pages, the layer
// for toasts and the progress display. Its client area is the screen: 375 x 667 points by
// default; Ctrl+R swaps width and height (the desktop's rotation). It reports the
// application events: background (minimised or hidden), foreground (shown again), active
// (the window was activated) and open_url (an address handed to the application). Escape that
// no widget took (dialogs, drop-downs and fields keep theirs) is the top page's Back, once per
// press, never while a dialog or a drop-down is open.
#include <QMainWindow>
#include <QPointer>

namespace qv::rt {

class nav_controller;
class page;

class main_window : public QMainWindow {
    Q_OBJECT
public:
    explicit main_window(QWidget* parent = nullptr);
    ~main_window() override;

    static main_window* instance();
    // The screen's size in points: the window's client area (empty without a window).
    static QSize screen_size();

    nav_controller* nav() const { return nav_; }
    page* current_page() const;
    // The widget that toasts, the progress display and other window-wide overlays go into.
    QWidget* overlay_layer() const { return central_; }

    // Swaps width and height.
    void rotate();
    // Hands an address to the application (emits open_url).
    void deliver_open_url(const QString& url);
    // Forwards every argument that is an address with a scheme (after the event loop starts).
    void forward_urls(const QStringList& arguments);
    bool in_background() const { return background_; }

    static constexpr int default_width = 375;
    static constexpr int default_height = 667;

signals:
    void background();
    void foreground();
    void active();
    void open_url(const QString& url);

protected:
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void set_background(bool on);
    QWidget* central_;
    nav_controller* nav_;
    bool background_ = false;
    bool shown_once_ = false;
};

}  // namespace qv::rt
