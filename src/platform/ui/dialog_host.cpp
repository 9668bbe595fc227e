/*
 * Shows a dialog as ordinary child views of the parent panel and reports its end through a
 * coroutine instead of a nested event loop. show() builds the cover, the dialog and its buttons,
 * place() computes their frames, and a button, a key, close() or the loss of the cover leads to
 * finish(), which takes everything down and raises the event that wait_result() awaits. While
 * open, the host filters the application's events and stands in a shared list of showing hosts,
 * whose last member owns the keyboard.
 */
#include "platform/ui/dialog_host.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace qv::rt {

namespace {
constexpr double pad = 12;
constexpr double title_height = 44;
constexpr double buttons_height = 48;

// The dialogs showing, oldest first: the keyboard belongs to the last one.
QList<QPointer<dialog_host>>& showing_hosts()
{
    static QList<QPointer<dialog_host>> hosts;
    return hosts;
}

bool is_top_dialog(const dialog_host* h)
{
    auto& hosts = showing_hosts();
    // A destroyed host leaves a null pointer in the list; it is dropped first, so that the last
    // entry is a living dialog.
    hosts.removeAll(nullptr);
    return !hosts.isEmpty() && hosts.last() == h;
}

// The cover takes the keyboard focus and every key; Tab goes round inside the dialog.
class dialog_cover : public view {
public:
    explicit dialog_cover(dialog_host* host) : host_(host) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (host_)
            host_->handle_key(e->key());
        // Accepted even when the dialog has no use for the key: Qt would pass an ignored key event
        // on to the parent widgets, the page below.
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override { e->accept(); }
    bool focusNextPrevChild(bool next) override
    {
        QList<QWidget*> chain;
        for (QWidget* w : findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
                chain << w;
        // With nothing to focus inside, the cover takes the focus itself. Returning true tells Qt
        // that the move is done; otherwise it would look for the next widget outside the dialog.
        if (chain.isEmpty()) {
            setFocus(Qt::TabFocusReason);
            return true;
        }
        const auto at = chain.indexOf(QApplication::focusWidget());
        const auto n = chain.size();
        // Adding n - 1 modulo n steps back without going negative: of three widgets, back from
        // index 0 gives (0 + 2) % 3 = 2. When the focus is on none of them, Tab begins at the
        // first and Shift+Tab at the last.
        const auto i = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
        chain[i]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    QPointer<dialog_host> host_;
};
}  // namespace

dialog_host::dialog_host(view* parent_panel, QObject* parent) : sub_host(parent), parent_(parent_panel) {}

dialog_host::~dialog_host()
{
    // No caller waits forever: a dialog still open completes as cancel.
    if (open_)
        close(unanswered_);
}

void dialog_host::handle_key(int key)
{
    // Keys that arrive when no dialog is open are ignored, so the cover and the event filter can
    // pass them on without asking.
    if (!open_)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (button* b = button_of(positive); b && b->isEnabled())
            close(positive);
    } else if (key == Qt::Key_Escape && escape_cancels_) {
        close(unanswered_);
    }
}

// While the dialog shows, keys meant for any widget of its window outside the dialog are
// taken by the dialog.
bool dialog_host::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::InputMethod)
        return false;
    auto* w = qobject_cast<QWidget*>(o);
    // With several dialogs open, each host has a filter on the application; only the topmost acts,
    // so that one key does not close two dialogs.
    if (!open_ || !overlay_ || !w || !is_top_dialog(this))
        return false;
    // Keys for the cover or a widget inside it go their normal way (a text field must get its
    // typing), and other windows keep theirs.
    if (w == overlay_ || overlay_->isAncestorOf(w) || w->window() != overlay_->window())
        return false;
    if (t == QEvent::KeyPress)
        handle_key(static_cast<QKeyEvent*>(e)->key());
    // True ends the delivery, so the widget below sees neither the key's press nor its release,
    // nor text from an input method.
    return true;
}

void dialog_host::set_put_at_top(bool on)
{
    put_at_top_ = on;
    place();
}

QCoro::Task<int> dialog_host::wait_result()
{
    // Resumes when finish() raises the result event, whose first argument is the response code.
    const QVariantList args = co_await wait_for(this, QStringLiteral("dialog_result"));
    co_return args.value(0).toInt();
}

handle<int> dialog_host::show(view* content, const QString& positive_caption, const QString& cancel_caption,
                              const QString& negative_caption)
{
    if (open_)
        close(unanswered_);  // one dialog at a time
    if (!parent_) {
        log(0, QStringLiteral("dialog host: no parent panel"));
        if (content)
            content->remove_view();
        // Completes with the unanswered code, so that the caller's await ends although nothing was
        // shown. The code goes in as a parameter because a coroutine keeps its parameters in its
        // own frame, while a lambda's captures would die with the temporary lambda.
        return start([](int code) -> QCoro::Task<int> { co_return code; }(unanswered_));
    }
    overlay_ = new dialog_cover(this);
    overlay_->set_name(QStringLiteral("dialogcover"));
    overlay_->set_color(0x66000000);
    overlay_->set_clickable(true);  // taps outside the dialog go nowhere
    parent_->add_view(overlay_, 0, 0, parent_->width(), parent_->height());

    dialog_ = new view;
    dialog_->set_name(QStringLiteral("dialog"));
    dialog_->set_clickable(true);
    dialog_->set_color_and_border(background_, 0, 0, 10);
    // The sizes of 1 here and below are placeholders; place() sets the real frames once all parts
    // exist.
    overlay_->add_view(dialog_, 0, 0, 1, 1);

    if (!title_.isEmpty()) {
        title_label_ = new label;
        title_label_->set_name(QStringLiteral("dialogtitle"));
        title_label_->set_text(title_);
        title_label_->set_font(QString(), 18, true);
        title_label_->set_text_color(title_color_);
        title_label_->set_alignment(Qt::AlignCenter);
        title_label_->set_shrink_to_fit(true);
        dialog_->add_view(title_label_, 0, 0, 1, title_height);
    }
    content_ = content;
    if (content)
        dialog_->add_view(content, pad, 0, content->width(), content->height());

    buttons_.clear();
    // This is also the order from left to right: cancel, negative, positive. An empty caption
    // makes no button, and the others share the width.
    const std::pair<int, QString> captions[] = {
        {cancel, cancel_caption}, {negative, negative_caption}, {positive, positive_caption}};
    for (const auto& [code, caption] : captions) {
        if (caption.isEmpty())
            continue;
        auto* b = new button;
        b->set_name(code == positive   ? QStringLiteral("btnpositive")
                    : code == negative ? QStringLiteral("btnnegative")
                                       : QStringLiteral("btncancel"));
        // The tag is what button_of() looks for, so it has to stay the response code.
        b->set_tag(code);
        b->set_text(caption);
        b->set_font(QString(), 17, code == positive);
        b->set_text_color(buttons_text_color_);
        b->set_color_and_border(buttons_color_, 0, 0, 6);
        QObject::connect(b, &view::clicked, this, [this, code] { close(code); });
        dialog_->add_view(b, 0, 0, 1, buttons_height - 8);
        buttons_ << b;
    }
    place();

    open_ = true;
    // Set up once open_ is true; finish() cuts this connection before it removes the cover itself,
    // so only a removal from outside ends the dialog here.
    connect(overlay_, &QObject::destroyed, this, [this] {
        if (open_)
            finish(unanswered_);  // the page was closed or rebuilt under the dialog
    });
    showing_hosts() << this;
    qApp->installEventFilter(this);
    // Noted before the cover takes the focus, so that finish() can give it back.
    focus_before_ = QApplication::focusWidget();
    overlay_->setFocus(Qt::OtherFocusReason);

    // The wait starts before the template's show(), which may close the dialog at once: a QCoro
    // task runs eagerly up to its first wait, so it is already listening when the result is
    // raised.
    auto h = start(wait_result());
    if (template_)
        template_->show(*this);
    return h;
}

handle<int> dialog_host::show_template(dialog_template* t, const QString& positive_caption,
                                       const QString& cancel_caption, const QString& negative_caption)
{
    template_ = nullptr;
    view* panel = t ? t->get_panel(*this) : nullptr;
    template_ = t;
    return show(panel, positive_caption, cancel_caption, negative_caption);
}

// Computes all frames from the parent's current size, so it can be called again after any change;
// before a dialog is built it does nothing. For a parent of 320 x 480, content of 200 x 100, a
// title and two buttons, the width is max(224, 204, 200) = 224, the height 44 + 100 + 24 + 48 =
// 216 and the top (480 - 216) / 2 = 132.
void dialog_host::place()
{
    if (!overlay_ || !dialog_ || !parent_)
        return;
    const double pw = parent_->width(), ph = parent_->height();
    overlay_->set_frame(0, 0, pw, ph);
    const double title_h = title_label_ ? title_height : 0;
    const double content_w = content_ ? content_->width() : 0;
    const double content_h = content_ ? content_->height() : 0;
    const double buttons_h = buttons_.isEmpty() ? 0 : buttons_height;
    const double min_w = buttons_.size() * 90.0 + 2 * pad;
    const double w = std::min(pw, std::max({content_w + 2 * pad, min_w, 200.0}));
    const double h = std::min(ph, title_h + content_h + 2 * pad + buttons_h);
    // At the top the gap is 20, or less when the parent leaves less room: a dialog of 470 in a
    // parent of 480 starts at 10.
    const double top = put_at_top_ ? std::min(20.0, std::max(0.0, ph - h)) : (ph - h) / 2;
    dialog_->set_frame((pw - w) / 2, top, w, h);
    if (title_label_)
        title_label_->set_frame(pad, 0, w - 2 * pad, title_h);
    if (content_)
        content_->set_frame((w - content_w) / 2, title_h + pad, content_w, content_h);
    if (!buttons_.isEmpty()) {
        // One pad stands before, between and after the buttons: two of them in a width of 224 get
        // (224 - 36) / 2 = 94 each.
        const double bw = (w - pad * (buttons_.size() + 1)) / buttons_.size();
        for (int i = 0; i < buttons_.size(); ++i)
            if (buttons_[i])
                buttons_[i]->set_frame(pad + i * (bw + pad), h - buttons_h + 4, bw, buttons_h - 8);
    }
}

void dialog_host::resize(double, double) { place(); }

// Does nothing when no dialog is open, so a second close of the same dialog reports no second
// result.
void dialog_host::close(int result)
{
    if (!open_)
        return;
    finish(result);
}

void dialog_host::finish(int result)
{
    // Cleared first, so that a close() from a callback below, or from the destructor, does not end
    // the same dialog twice.
    open_ = false;
    qApp->removeEventFilter(this);
    showing_hosts().removeAll(this);
    dialog_template* t = std::exchange(template_, nullptr);
    if (t)
        t->dialog_closed(result);
    // Null when the cover's own destruction led here; there is then nothing left to remove.
    if (overlay_) {
        disconnect(overlay_, nullptr, this, nullptr);
        // Asked before the cover goes, because its removal moves the focus. Focus that was
        // elsewhere by now is left alone.
        const bool had_focus =
            overlay_->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == overlay_;
        overlay_->remove_view();
        if (had_focus) {
            if (focus_before_ && focus_before_->isVisible())
                focus_before_->setFocus(Qt::OtherFocusReason);
            else if (QWidget* moved = QApplication::focusWidget())  // Qt passed it on to a view below
                moved->clearFocus();
        }
    }
    focus_before_ = nullptr;
    overlay_ = nullptr;
    dialog_ = nullptr;
    content_ = nullptr;
    title_label_ = nullptr;
    buttons_.clear();
    if (t)
        put_at_top_ = false;
    // A receiver of closed() may delete this host; the guard keeps the event from being raised on
    // a dead object. The fields are already cleared, so a receiver may also show the next dialog.
    QPointer<dialog_host> self(this);
    emit closed(result);
    if (self)
        raise_event(this, QStringLiteral("dialog"), QStringLiteral("result"), {result});
}

void dialog_host::set_button_state(int code, bool enabled)
{
    if (button* b = button_of(code))
        b->set_enabled(enabled);
}

// Gives nullptr for a code whose caption was empty and when no dialog is showing; the callers
// check for it.
button* dialog_host::button_of(int code) const
{
    for (const auto& b : buttons_)
        if (b && b->tag().toInt() == code)
            return b;
    return nullptr;
}

}  // namespace qv::rt
