#pragma once
// The modal dialog host: a cover over a parent panel that takes every tap, holding a dialog
// with an optional title bar, custom content and up to three buttons (one per non-empty
// caption). show() returns at once; its handle completes with the response code of the button
// that closed the dialog (or the code given to close()). No nested event loop.
//
// The dialog takes the keyboard while it shows (the newest dialog showing has it): Tab and the
// arrows move between its fields and buttons in reading order, Enter presses the focused button
// (else the default button, when it is there and enabled), Space the focused button, Escape
// closes it as cancel; no key reaches the views below, and the key press that was on its way
// when the dialog was shown (the Enter that closed the dialog before) does nothing in it. The
// focus goes back where it was when the dialog closes.
//
// The cover is an overlay of the covered panel: a page that rebuilds (removes its views, or the
// panel itself, and builds again) keeps the dialog, above the new views and centred again, with
// its content as it was. A dialog whose page closes or whose host is destroyed completes as
// cancel. Dialogs are laid out right to left (mirrored by geometry) and take their own colours,
// as the look source says; the pages' theme never reaches them. A dialog stands above everything
// on its page: a web view under its cover is composed below the widgets while it shows
// (web_view::dialogs_changed).
#include <QPointer>
#include <QRgb>
#include <functional>

#include "platform/coro.h"
#include "platform/modules.h"
#include "platform_ui/view.h"

namespace qv::rt {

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

    // What the dialogs shown from now on look like; the application tells it.
    struct look {
        bool right_to_left = false;
        bool dark = false;
    };
    static void set_look_source(std::function<look()> source);
    static look current_look();

    explicit dialog_host(view* parent_panel, QObject* parent = nullptr);
    ~dialog_host() override;

    view* parent_panel() const { return parent_; }
    QString title() const { return title_; }
    void set_title(const QString& t) { title_ = t; }
    bool put_at_top() const { return put_at_top_; }
    void set_put_at_top(bool on);
    // The dialog's body colour. The body is always opaque: a translucent colour is drawn over the
    // host's own body colour, so the page never shows through the dialog.
    QRgb background_color() const { return background_; }
    void set_background_color(QRgb c) { background_ = c; }
    static constexpr QRgb default_background = 0xFF3A3A3C;
    // The colour the body shows for a body colour.
    static QRgb body_color(QRgb background);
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
    // The button that has the focus first, answers Enter when no button has the focus and whose
    // caption is bold (default positive; cancel where the positive answer destroys something).
    int default_button() const { return default_button_; }
    void set_default_button(int code) { default_button_ = code; }

    // The content is shown at its own size and goes away with the dialog.
    handle<int> show(view* content, const QString& positive_caption, const QString& cancel_caption,
                     const QString& negative_caption);
    handle<int> show_template(dialog_template* t, const QString& positive_caption, const QString& cancel_caption,
                              const QString& negative_caption);
    void close(int result);
    // The parent's new size: the cover follows it and the dialog is placed again (it also
    // follows the panel's size by itself).
    void resize(double width, double height);
    // Covers another panel from now on; a dialog showing moves there as it is.
    void set_parent_panel(view* panel);
    void set_button_state(int code, bool enabled);
    button* button_of(int code) const;
    bool showing() const { return open_; }
    view* overlay() const { return overlay_; }
    view* dialog_panel() const { return dialog_; }
    bool right_to_left() const { return rtl_; }

    // Whether a dialog showing has the keyboard (its cover is on screen).
    static bool keyboard_taken();
    // Whether the cover of a dialog showing lies over w's place: a dialog of w's page (or of no
    // page) shown after the one w is in, if any.
    static bool covers(const QWidget* w);
    // A key for the dialog (every key is taken).
    void handle_key(int key);
    // Moves the keyboard focus to the next (step 1) or previous (-1) field or button.
    void move_focus(int step);

signals:
    void closed(int result);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QCoro::Task<int> wait_result();
    // The steps of show(): the cover over the parent panel, the dialog's body (title and
    // content), its buttons, and then the dialog open with the keyboard its own.
    void add_cover(const look& lk);
    void add_body(const look& lk, view* content);
    void add_buttons(const QString& positive_caption, const QString& cancel_caption, const QString& negative_caption);
    void take_keyboard();
    void place();
    // The height the title takes at that width.
    double title_room(double width) const;
    void finish(int result);
    void mirror_content();
    // The focusable widgets of the dialog in reading order.
    QList<QWidget*> focus_chain() const;
    bool holds_focus() const;
    void focus_first();
    // The covered panel (or a panel around it) was removed: the dialog moves to the nearest
    // panel that stays.
    void rehome();
    bool panel_removed() const;
    void move_to(view* panel);
    QPointer<QWidget> focus_before_;
    QPointer<QWidget> last_focus_;  // inside the dialog
    quint64 shown_in_key_ = 0;
    bool rtl_ = false;
    bool open_ = false;
    bool escape_cancels_ = true;
    int unanswered_ = cancel;
    int default_button_ = positive;
    QPointer<view> parent_;
    // The same panel, compared with the objects of events without a cast (one being destroyed is
    // no longer a view).
    QPointer<QObject> parent_object_;
    QPointer<view> overlay_;
    QPointer<view> dialog_;
    QPointer<view> content_;
    QPointer<label> title_label_;
    QList<QPointer<button>> buttons_;
    dialog_template* template_ = nullptr;
    QString title_;
    bool put_at_top_ = false;
    QRgb background_ = default_background;
    QRgb buttons_color_ = 0x00000000;
    QRgb buttons_text_color_ = 0xFF64B5F6;
    QRgb title_color_ = 0xFFFFFFFF;
};

}  // namespace qv::rt
