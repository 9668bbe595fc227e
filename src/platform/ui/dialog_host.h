#pragma once
// The modal dialog host: a cover over a parent panel that takes every tap, holding a dialog
// with an optional title bar, custom content and up to three buttons (one per non-empty
// caption). show() returns at once; its handle completes with the response code of the button
// that closed the dialog (or the code given to close()). No nested event loop.
//
// The dialog takes the keyboard while it shows: Enter presses the positive button (when it is
// there and enabled), Escape closes it as cancel, Tab stays inside it, and no key reaches the
// views below; the focus goes back where it was when the dialog closes. A dialog whose cover
// goes (its page closed or rebuilt) or whose host is destroyed completes as cancel.
#include <QPointer>
#include <QRgb>

#include "platform/coro.h"
#include "platform/modules.h"

namespace qv::rt {

class view;
class label;
class button;
class dialog_host;

// Content that the host drives: get_panel() when it prepares the dialog, show() right after
// (before the dialog is displayed), dialog_closed() after it has closed.
class dialog_template {
public:
    virtual ~dialog_template() = default;
    virtual view* get_panel(dialog_host& host) = 0;
    virtual void show(dialog_host&) {}
    virtual void dialog_closed(int) {}
};

class dialog_host : public sub_host {
    Q_OBJECT
public:
    static constexpr int positive = -1;
    static constexpr int negative = -2;
    static constexpr int cancel = -3;

    explicit dialog_host(view* parent_panel, QObject* parent = nullptr);
    ~dialog_host() override;

    view* parent_panel() const { return parent_; }
    QString title() const { return title_; }
    void set_title(const QString& t) { title_ = t; }
    bool put_at_top() const { return put_at_top_; }
    void set_put_at_top(bool on);
    QRgb background_color() const { return background_; }
    void set_background_color(QRgb c) { background_ = c; }
    QRgb buttons_color() const { return buttons_color_; }
    void set_buttons_color(QRgb c) { buttons_color_ = c; }
    QRgb buttons_text_color() const { return buttons_text_color_; }
    void set_buttons_text_color(QRgb c) { buttons_text_color_ = c; }
    QRgb title_color() const { return title_color_; }
    void set_title_color(QRgb c) { title_color_ = c; }
    // Whether Escape closes the dialog as cancel (default true; an action sheet has no way out).
    bool escape_cancels() const { return escape_cancels_; }
    void set_escape_cancels(bool on) { escape_cancels_ = on; }
    // The code of a dialog closed without a button: Escape, its cover gone, the host destroyed,
    // another dialog shown (default cancel).
    int unanswered_result() const { return unanswered_; }
    void set_unanswered_result(int code) { unanswered_ = code; }

    // The content is shown at its own size and goes away with the dialog.
    handle<int> show(view* content, const QString& positive_caption, const QString& cancel_caption,
                     const QString& negative_caption);
    handle<int> show_template(dialog_template* t, const QString& positive_caption, const QString& cancel_caption,
                              const QString& negative_caption);
    void close(int result);
    // The parent's new size: the cover follows it and the dialog is placed again.
    void resize(double width, double height);
    void set_button_state(int code, bool enabled);
    button* button_of(int code) const;
    bool showing() const { return open_; }
    view* overlay() const { return overlay_; }
    view* dialog_panel() const { return dialog_; }

    // A key for the dialog: Enter and Escape act, every key is taken.
    void handle_key(int key);

signals:
    void closed(int result);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QCoro::Task<int> wait_result();
    void place();
    void finish(int result);
    QPointer<QWidget> focus_before_;
    bool open_ = false;
    bool escape_cancels_ = true;
    int unanswered_ = cancel;
    QPointer<view> parent_;
    QPointer<view> overlay_;
    QPointer<view> dialog_;
    QPointer<view> content_;
    QPointer<label> title_label_;
    QList<QPointer<button>> buttons_;
    dialog_template* template_ = nullptr;
    QString title_;
    bool put_at_top_ = false;
    QRgb background_ = 0xFF3A3A3C;
    QRgb buttons_color_ = 0x00000000;
    QRgb buttons_text_color_ = 0xFF64B5F6;
    QRgb title_color_ = 0xFFFFFFFF;
};

}  // namespace qv::rt
