#include "platform_ui/dialog_host.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/application.h"
#include "platform_ui/button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/msgbox_turns.h"
#include "platform_ui/page.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/text_field.h"
#include "platform_ui/view.h"
#include "platform_ui/web_view.h"
#include "platform_ui/widget_of.h"

namespace qv::rt {

namespace {
constexpr double pad = 12;
// A message box's distance to the panel's sides on a phone (its content is the panel's width less
// 80, msgbox::content_width): the buttons widen a dialog no closer to the sides than that.
constexpr double side_margin = 28;
constexpr double title_height = 44;
constexpr double buttons_height = 48;
constexpr double caption_size = 17;         // the buttons' text size
constexpr double caption_room = 16;         // 8 points each side of a caption, clear of the focus ring
constexpr QRgb dark_outline = 0x59FFFFFF;   // sets the dialog off a dark page
constexpr QRgb light_outline = 0x8C000000;  // and a grey body off a dimmed light page

// The narrowest whole width at which a caption takes at most two lines broken between words or at
// a marked joint, none running over (as rt::button wraps it).
double two_line_width(const QString& text, const QFont& font)
{
    const QString laid = caption_laid_out(text);
    return fonts::narrowest_width(laid, font, 2, int(std::ceil(QFontMetricsF(font).horizontalAdvance(laid))) + 1);
}

// What the captions need at a text size: each caption's width with its room, and their sum. On two
// lines a caption needs the narrower of its one line and its two lines.
double captions_need(const QList<QPointer<button>>& buttons, double size, QList<double>* each, bool two_lines = false)
{
    double sum = 0;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (const button* b = buttons[i]) {
            const QFont font = fonts::make(b->font_family(), size, b->bold());
            double one = QFontMetricsF(font).horizontalAdvance(b->text());
            if (two_lines)
                one = std::min(one, two_line_width(b->text(), font));
            one += caption_room;
            if (each)
                (*each)[i] = one;
            sum += one;
        }
    return sum;
}

// How a dialog's row of buttons shows its captions.
struct caption_row {
    double size = caption_size;  // the captions' text size
    QList<double> widths;        // each button's width in the row
    bool two_lines = false;      // a caption takes a second line
    bool stacked = false;        // the buttons stand one above another, each the dialog's width
    double height = 0;           // the buttons' band
};

// The captions of a dialog `w` wide fitted to its row. Equal widths, unless a caption would be
// cut while the row can give each caption its room: then each button is as wide as its caption and
// the rest of the row is shared equally. can_stack: the panel has the height for the buttons one
// above another.
caption_row fit_captions(const QList<QPointer<button>>& buttons, double w, bool can_stack)
{
    const auto n = buttons.size();
    caption_row row;
    QList<double> natural(n, 0.0);
    const double need = captions_need(buttons, caption_size, &natural);
    const double room = w - pad * double(n + 1);
    row.widths = QList<double>(n, n > 0 ? room / double(n) : 0.0);
    bool cut = false;
    for (qsizetype i = 0; i < n; ++i)
        cut = cut || natural[i] > row.widths[i];
    // A row too long for one line takes a second line for a caption that has two words or a marked
    // joint, at the size, before it takes a smaller size, in half points; not below the floor.
    double size = caption_size, fitted = need;
    QList<double> fitted_widths = natural;
    const double smallest = fonts::floor_size(QString());
    for (; n > 0 && fitted > room; size -= 0.5) {
        fitted = captions_need(buttons, size, &fitted_widths);
        if (fitted <= room)
            break;
        QList<double> two(n, 0.0);
        const double fitted_two = captions_need(buttons, size, &two, true);
        if (fitted_two <= room) {
            fitted = fitted_two;
            fitted_widths = two;
            row.two_lines = true;
            break;
        }
        if (size - 0.5 < smallest)
            break;
        // Where the row would take small print (a capital under 10 pixels) and the panel has the
        // height, the buttons stand one above another at the size instead.
        if (n > 1 && QFontMetricsF(fonts::make(QString(), size - 0.5)).capHeight() < 10 && can_stack) {
            row.stacked = true;
            size = caption_size;
            break;
        }
    }
    // Still too long at the floor: each button keeps its longest word's room and the rest of the
    // row goes to the captions that take a second line, by what they lack.
    if (fitted > room && !row.stacked) {
        row.two_lines = true;
        QList<double> least(n, 0.0);
        double least_sum = 0;
        for (qsizetype i = 0; i < n; ++i)
            if (const button* b = buttons[i]) {
                const QFontMetricsF fm(fonts::make(b->font_family(), size, b->bold()));
                for (const QString& word : b->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    least[i] = std::max(least[i], fm.horizontalAdvance(word) + caption_room);
                least_sum += least[i];
            }
        const double spare = std::max(0.0, room - least_sum), lacking = fitted - least_sum;
        for (qsizetype i = 0; i < n; ++i)
            fitted_widths[i] = least[i] + (lacking > 0 ? spare * (fitted_widths[i] - least[i]) / lacking : 0.0);
        fitted = room;
    }
    if (cut)
        for (qsizetype i = 0; i < n; ++i)
            row.widths[i] = fitted_widths[i] + (room - fitted) / double(n);
    row.size = size;
    // A caption on two lines: the buttons are as high as two lines need, clear of the outline.
    row.height = n == 0 ? 0 : row.stacked ? double(n) * buttons_height : buttons_height;
    if (row.two_lines && !row.stacked && n > 0) {
        const QFontMetricsF fm(fonts::make(QString(), size, true));
        row.height = std::max(row.height, std::ceil(std::ceil(fm.height() + fm.leading()) + fm.height() + 2 * 3 + 8));
    }
    return row;
}

std::function<dialog_host::look()>& look_source()
{
    static std::function<dialog_host::look()> source;
    return source;
}

// The dialogs showing, oldest first.
QList<QPointer<dialog_host>>& showing_hosts()
{
    static QList<QPointer<dialog_host>> hosts;
    return hosts;
}

// The keyboard belongs to the newest dialog whose cover is on screen (a dialog of a page that
// another page covers has none); nullptr when no dialog has it.
const dialog_host* top_dialog()
{
    auto& hosts = showing_hosts();
    hosts.removeAll(nullptr);
    for (auto i = hosts.size() - 1; i >= 0; --i) {
        const view* cover = hosts[i]->overlay();
        if (cover && cover->isVisible())
            return hosts[i];
    }
    return nullptr;
}

bool is_top_dialog(const dialog_host* h) { return h && top_dialog() == h; }

bool is_newest_dialog(const dialog_host* h)
{
    auto& hosts = showing_hosts();
    hosts.removeAll(nullptr);
    return !hosts.isEmpty() && hosts.last() == h;
}

QRect rect_in(const QWidget* w, const QWidget* ancestor) { return {w->mapTo(ancestor, QPoint()), w->size()}; }

// Text aligned to the left goes to the right (as pages mirror it); other alignments stay.
Qt::Alignment mirrored(Qt::Alignment a) { return a & Qt::AlignLeft ? (a & ~Qt::AlignLeft) | Qt::AlignRight : a; }

// The cover takes the keyboard focus and every key that reaches it; Tab goes round inside the
// dialog.
class dialog_cover : public view {
public:
    explicit dialog_cover(dialog_host* host) : host_(host)
    {
        // Not by a click: a tap outside the dialog leaves the keyboard where it was.
        setFocusPolicy(Qt::TabFocus);
        set_overlay(true);
    }
    // Told first when the cover is destroyed, while it and the dialog inside it are still whole.
    ~dialog_cover() override
    {
        if (auto fn = std::move(going))
            fn();
    }
    std::function<void()> going;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // A cover of a dialog that closed (on its way out) answers nothing. The cover of a dialog
        // whose page another page covers lets the key go up to the window.
        if (!host_ || host_->overlay() != this) {
            e->accept();
            return;
        }
        if (!is_top_dialog(host_)) {
            e->ignore();
            return;
        }
        host_->handle_key(e->key());
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override { e->accept(); }
    // Covered by another page (or going): a message waiting for the screen may have it.
    void hideEvent(QHideEvent* e) override
    {
        view::hideEvent(e);
        msgbox_turns::next_turn();
    }
    bool focusNextPrevChild(bool next) override
    {
        if (host_ && host_->overlay() == this)
            host_->move_focus(next ? 1 : -1);
        return true;
    }

private:
    QPointer<dialog_host> host_;
};
}  // namespace

void dialog_host::set_look_source(std::function<look()> source) { look_source() = std::move(source); }

dialog_host::look dialog_host::current_look() { return look_source() ? look_source()() : look{}; }

bool dialog_host::keyboard_taken() { return top_dialog() != nullptr; }

namespace {
const QWidget* page_of(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const page*>(w))
            return w;
    return nullptr;
}
}  // namespace

bool dialog_host::covers(const QWidget* w)
{
    auto& hosts = showing_hosts();
    hosts.removeAll(nullptr);
    // A dialog lies over the ones shown before it, and over nothing of the ones after.
    qsizetype from = 0;
    for (qsizetype i = 0; i < hosts.size(); ++i)
        if (const view* cover = hosts[i]->overlay(); cover && cover->isAncestorOf(w))
            from = i + 1;
    const QWidget* top = w->window();
    const QWidget* w_page = page_of(w);
    for (qsizetype i = from; i < hosts.size(); ++i) {
        const view* cover = hosts[i]->overlay();
        if (!cover || cover->window() != top || cover->isHidden())
            continue;
        // A cover on a page that another page hides lies over nothing of that other page.
        const QWidget* cover_page = page_of(cover);
        if (cover_page ? cover_page != w_page : !cover->isVisibleTo(top))
            continue;
        if (rect_in(cover, top).intersects(rect_in(w, top)))
            return true;
    }
    return false;
}

bool msgbox_turns::dialog_on_screen(bool messages_only)
{
    auto& hosts = showing_hosts();
    hosts.removeAll(nullptr);
    for (const auto& h : hosts)
        if (const view* cover = h->overlay();
            cover && cover->isVisibleTo(cover->window()) && (!messages_only || h->property(message_property).toBool()))
            return true;
    return false;
}

dialog_host::dialog_host(view* parent_panel, QObject* parent)
    : sub_host(parent), parent_(parent_panel), parent_object_(parent_panel)
{
}

QRgb dialog_host::body_color(QRgb background)
{
    const int a = qAlpha(background);
    const auto over = [a](int top, int base) { return (top * a + base * (255 - a) + 127) / 255; };
    return qRgb(over(qRed(background), qRed(default_background)), over(qGreen(background), qGreen(default_background)),
                over(qBlue(background), qBlue(default_background)));
}

dialog_host::~dialog_host()
{
    // No caller waits forever: a dialog still open completes as cancel.
    if (open_)
        close(unanswered_);
}

void dialog_host::handle_key(int key)
{
    if (!open_ || !dialog_)
        return;
    // The key that was on its way when this dialog was shown was meant for the one before.
    if (shown_in_key_ != 0 && shown_in_key_ == application::key_in_delivery())
        return;
    QWidget* f = QApplication::focusWidget();
    button* focused = f && dialog_->isAncestorOf(f) ? qobject_cast<button*>(f) : nullptr;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focused) {
                if (focused->isEnabled())
                    focused->click();
            } else if (button* b = button_of(default_button_); b && b->isEnabled()) {
                close(default_button_);
            }
            break;
        case Qt::Key_Space:
            if (focused && focused->isEnabled())
                focused->click();
            break;
        case Qt::Key_Escape:
            if (escape_cancels_)
                close(unanswered_);
            break;
        case Qt::Key_Up:
            move_focus(-1);
            break;
        case Qt::Key_Down:
            move_focus(1);
            break;
        case Qt::Key_Left:
            move_focus(rtl_ ? 1 : -1);
            break;
        case Qt::Key_Right:
            move_focus(rtl_ ? -1 : 1);
            break;
        default:
            break;
    }
}

QList<QWidget*> dialog_host::focus_chain() const
{
    QList<QWidget*> chain;
    if (!dialog_ || !overlay_)
        return chain;
    for (QWidget* w : dialog_->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(overlay_))
            chain << w;
    // Reading order: rows from the top, a row in the reading direction. A widget comes before
    // another when it lies wholly above it (another row) or, when their heights overlap (one
    // row), when it is nearer the row's start.
    const QWidget* cover = overlay_;
    const bool rtl = rtl_;
    auto before = [cover, rtl](const QWidget* a, const QWidget* b) {
        const QRect ra = rect_in(a, cover), rb = rect_in(b, cover);
        if (ra.bottom() < rb.top())
            return true;
        if (rb.bottom() < ra.top())
            return false;
        return rtl ? ra.center().x() > rb.center().x() : ra.center().x() < rb.center().x();
    };
    for (qsizetype i = 1; i < chain.size(); ++i)
        for (qsizetype j = i; j > 0 && before(chain[j], chain[j - 1]); --j)
            chain.swapItemsAt(j, j - 1);
    return chain;
}

void dialog_host::move_focus(int step)
{
    if (!open_ || !overlay_)
        return;
    const QList<QWidget*> chain = focus_chain();
    if (chain.isEmpty()) {
        overlay_->setFocus(Qt::TabFocusReason);
        return;
    }
    const auto n = chain.size();
    const auto at = chain.indexOf(QApplication::focusWidget());
    const auto i = at < 0 ? (step > 0 ? 0 : n - 1) : (at + (step > 0 ? 1 : n - 1)) % n;
    chain[i]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool dialog_host::holds_focus() const
{
    QWidget* f = QApplication::focusWidget();
    return overlay_ && f && (f == overlay_ || overlay_->isAncestorOf(f));
}

// The enabled default button, else the first field (no other button: Enter then does
// nothing until one is chosen), else the cover.
void dialog_host::focus_first()
{
    if (!overlay_)
        return;
    if (button* b = button_of(default_button_); b && b->isEnabled()) {
        b->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w : focus_chain())
        if (!qobject_cast<button*>(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    overlay_->setFocus(Qt::OtherFocusReason);
}

// While the dialog shows, keys meant for any widget of its window outside the dialog are
// taken by the dialog; it follows the covered panel's size, and its removal.
bool dialog_host::eventFilter(QObject* o, QEvent* e)
{
    // Only these events are looked at: the others (a child removed, the end of an object) also
    // reach views that are being destroyed, which are then not touched.
    const QEvent::Type t = e->type();
    if (t != QEvent::Resize && t != QEvent::Hide && t != QEvent::FocusIn && t != QEvent::KeyPress &&
        t != QEvent::KeyRelease && t != QEvent::InputMethod)
        return false;
    if (!open_ || !overlay_)
        return false;
    if (o == parent_object_) {
        if (t == QEvent::Resize)
            place();
        else if (t == QEvent::Hide)
            rehome();
        return false;
    }
    auto* w = widget_of(o);
    if (t == QEvent::FocusIn) {
        // Not the focus Qt passes on while the covered panel is being removed.
        if (w && dialog_ && dialog_->isAncestorOf(w) && !panel_removed())
            last_focus_ = w;
        return false;
    }
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::InputMethod)
        return false;
    if (!w || !is_top_dialog(this))
        return false;
    if (w == overlay_ || overlay_->isAncestorOf(w) || w->window() != overlay_->window())
        return false;
    if (t == QEvent::KeyPress)
        handle_key(static_cast<QKeyEvent*>(e)->key());
    return true;
}

void dialog_host::set_put_at_top(bool on)
{
    put_at_top_ = on;
    place();
}

QCoro::Task<int> dialog_host::wait_result()
{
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
        return start([](int code) -> QCoro::Task<int> { co_return code; }(unanswered_));
    }
    const look lk = current_look();
    rtl_ = lk.right_to_left;
    add_cover(lk);
    add_body(lk, content);
    add_buttons(positive_caption, cancel_caption, negative_caption);
    place();
    take_keyboard();

    auto h = start(wait_result());
    if (template_)
        template_->show(*this);
    // Content that did not take the focus itself gives it to the default button (or the first
    // field or button).
    if (open_ && (!holds_focus() || QApplication::focusWidget() == overlay_))
        focus_first();
    return h;
}

void dialog_host::add_cover(const look& lk)
{
    overlay_ = new dialog_cover(this);
    overlay_->set_name(QStringLiteral("dialogcover"));
    overlay_->set_color(lk.dark ? 0x99000000 : 0x66000000);
    overlay_->set_clickable(true);  // taps outside the dialog go nowhere
    parent_->add_view(overlay_, 0, 0, parent_->width(), parent_->height());
}

void dialog_host::add_body(const look& lk, view* content)
{
    dialog_ = new view;
    dialog_->set_name(QStringLiteral("dialog"));
    dialog_->set_clickable(true);
    dialog_->set_color_and_border(body_color(background_), 1, lk.dark ? dark_outline : light_outline, 10);
    overlay_->add_view(dialog_, 0, 0, 1, 1);

    if (!title_.isEmpty()) {
        title_label_ = new label;
        title_label_->set_name(QStringLiteral("dialogtitle"));
        title_label_->set_text(title_);
        title_label_->set_font(QString(), 18, true);
        title_label_->set_text_color(title_color_);
        title_label_->set_alignment(Qt::AlignCenter);
        // A title too long for one line at its size takes a second line before it draws smaller.
        title_label_->set_lines(0);
        title_label_->set_whole_words(true);
        title_label_->set_shrink_to_fit(true);
        dialog_->add_view(title_label_, 0, 0, 1, title_height);
    }
    content_ = content;
    if (content) {
        dialog_->add_view(content, pad, 0, content->width(), content->height());
        if (rtl_)
            mirror_content();
    }
}

void dialog_host::add_buttons(const QString& positive_caption, const QString& cancel_caption,
                              const QString& negative_caption)
{
    buttons_.clear();
    const std::pair<int, QString> captions[] = {
        {cancel, cancel_caption}, {negative, negative_caption}, {positive, positive_caption}};
    for (const auto& [code, caption] : captions) {
        if (caption.isEmpty())
            continue;
        auto* b = new button;
        b->set_name(code == positive   ? QStringLiteral("btnpositive")
                    : code == negative ? QStringLiteral("btnnegative")
                                       : QStringLiteral("btncancel"));
        b->set_tag(code);
        b->set_text(caption);
        b->set_font(QString(), caption_size, code == default_button_);
        b->set_text_color(buttons_text_color_);
        b->set_color_and_border(buttons_color_, 0, 0, 6);
        b->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(b, &view::clicked, this, [this, code] { close(code); });
        dialog_->add_view(b, 0, 0, 1, buttons_height - 8);
        buttons_ << b;
    }
}

void dialog_host::take_keyboard()
{
    open_ = true;
    shown_in_key_ = application::key_in_delivery();
    // The page was closed under the dialog: it completes as unanswered before anything of the
    // cover goes, and nothing of the cover is touched again.
    static_cast<dialog_cover*>(overlay_.data())->going = [self = QPointer<dialog_host>(this), cover = overlay_.data()] {
        if (self && self->open_ && self->overlay_ == cover) {
            self->overlay_ = nullptr;
            self->finish(self->unanswered_);
        }
    };
    showing_hosts() << this;
    qApp->installEventFilter(this);
    focus_before_ = QApplication::focusWidget();
    overlay_->setFocus(Qt::OtherFocusReason);
    web_view::dialogs_changed();
}

handle<int> dialog_host::show_template(dialog_template* t, const QString& positive_caption,
                                       const QString& cancel_caption, const QString& negative_caption)
{
    template_ = nullptr;
    view* panel = t ? t->get_panel(*this) : nullptr;
    template_ = t;
    return show(panel, positive_caption, cancel_caption, negative_caption);
}

// Right to left: every view of the content takes the mirrored place in its parent and texts
// aligned to the left go to the right (pictures are not turned).
void dialog_host::mirror_content()
{
    if (!content_)
        return;
    for (view* v : content_->views_below()) {
        view* parent = v->parent_view();
        const auto* sv = qobject_cast<const scroll_view*>(parent);
        if (!parent || (sv && sv->panel() == v))
            continue;  // a scroll view places its content itself
        const QRectF f = v->frame();
        v->set_frame_exact(QRectF(parent->width() - f.x() - f.width(), f.y(), f.width(), f.height()));
        if (auto* l = qobject_cast<label*>(v))
            l->set_alignment(mirrored(l->alignment()));
        else if (auto* tf = qobject_cast<text_field*>(v))
            tf->set_alignment(mirrored(tf->alignment()));
    }
}

double dialog_host::title_room(double width) const
{
    // One line's room, or more where the title needs them at its size (three at most).
    const double need = title_label_->reading_need(title_label_->text_size(), width).height();
    return std::clamp(std::ceil(need) + title_height - std::ceil(title_label_->text_size() * 1.4), title_height,
                      2 * title_height - 10);
}

void dialog_host::place()
{
    if (!overlay_ || !dialog_ || !parent_)
        return;
    const double pw = parent_->width(), ph = parent_->height();
    overlay_->set_frame(0, 0, pw, ph);
    const double content_w = content_ ? content_->width() : 0;
    const double content_h = content_ ? content_->height() : 0;
    // The dialog widens (up to the panel less the message boxes' margins) to give every caption
    // its room.
    const auto n = buttons_.size();
    const double need = captions_need(buttons_, caption_size, nullptr);
    const double min_w = std::max(double(n) * 90.0 + 2 * pad, need + pad * double(n + 1));
    const double widest = std::max(content_w + 2 * pad, pw - 2 * side_margin);
    // Whole points, so that the truncated frame stays centred.
    const double w = std::floor(std::min({pw, widest, std::max({content_w + 2 * pad, min_w, 200.0})}));
    const double title_h = title_label_ ? title_room(w - 2 * pad) : 0;
    const caption_row row = fit_captions(buttons_, w, title_h + content_h + 2 * pad + double(n) * buttons_height <= ph);
    const double h = std::min(ph, title_h + content_h + 2 * pad + row.height);
    const double top = put_at_top_ ? std::min(20.0, std::max(0.0, ph - h)) : (ph - h) / 2;
    dialog_->set_frame((pw - w) / 2, top, w, h);
    if (title_label_)
        title_label_->set_frame(pad, 0, w - 2 * pad, title_h);
    if (content_)
        content_->set_frame((w - content_w) / 2, title_h + pad, content_w, content_h);
    if (buttons_.isEmpty())
        return;
    if (row.stacked) {
        // One above another, in the order of the row, each the dialog's width.
        for (qsizetype i = 0; i < n; ++i)
            if (buttons_[i]) {
                buttons_[i]->set_text_size(row.size);
                buttons_[i]->set_frame(pad, h - row.height + double(i) * buttons_height + 4, w - 2 * pad,
                                       buttons_height - 8);
            }
        return;
    }
    // Right to left the row reads from the right: the positive button comes last, at the left.
    double x = pad;
    for (qsizetype slot = 0; slot < n; ++slot) {
        const qsizetype i = rtl_ ? n - 1 - slot : slot;
        if (buttons_[i]) {
            buttons_[i]->set_text_size(row.size);
            buttons_[i]->set_frame(x, h - row.height + 4, row.widths[i], row.height - 8);
        }
        x += row.widths[i] + pad;
    }
}

void dialog_host::resize(double, double) { place(); }

bool dialog_host::panel_removed() const
{
    for (const view* v = parent_; v; v = v->parent_view())
        if (v->removed())
            return true;
    return false;
}

void dialog_host::rehome()
{
    if (!panel_removed())
        return;
    // The nearest panel above every removed one.
    view* home = nullptr;
    for (view* v = parent_; v; v = v->parent_view())
        if (v->removed())
            home = nullptr;
        else if (!home)
            home = v;
    if (home)
        move_to(home);
}

void dialog_host::set_parent_panel(view* panel)
{
    if (!panel || panel == parent_)
        return;
    move_to(panel);
}

void dialog_host::move_to(view* panel)
{
    view* old = parent_;
    parent_ = panel;
    parent_object_ = panel;
    if (old && parent() == old)
        setParent(panel);  // a host that went with the covered panel goes with the new one
    if (!open_ || !overlay_)
        return;
    const bool had_keyboard = is_newest_dialog(this);
    // Qt passes the focus on inside the dialog while it moves; the player's field gets it back.
    const QPointer<QWidget> had_focus = last_focus_;
    panel->add_view(overlay_, 0, 0, panel->width(), panel->height());
    overlay_->set_visible(true);  // Qt hid it when it left its old parent
    place();
    post(web_view::dialogs_changed);
    if (had_keyboard) {
        if (had_focus && had_focus->isVisible() && overlay_->isAncestorOf(had_focus))
            had_focus->setFocus(Qt::OtherFocusReason);
        else
            focus_first();
    }
}

void dialog_host::close(int result)
{
    if (!open_)
        return;
    finish(result);
}

void dialog_host::finish(int result)
{
    open_ = false;
    qApp->removeEventFilter(this);
    showing_hosts().removeAll(this);
    dialog_template* t = std::exchange(template_, nullptr);
    if (t)
        t->dialog_closed(result);
    if (overlay_) {
        static_cast<dialog_cover*>(overlay_.data())->going = nullptr;
        const bool had_focus = holds_focus();
        overlay_->remove_view();
        if (had_focus) {
            if (focus_before_ && focus_before_->isVisible())
                focus_before_->setFocus(Qt::OtherFocusReason);
            else if (QWidget* moved = QApplication::focusWidget())  // Qt passed it on to a view below
                moved->clearFocus();
        }
    }
    focus_before_ = nullptr;
    last_focus_ = nullptr;
    overlay_ = nullptr;
    dialog_ = nullptr;
    content_ = nullptr;
    title_label_ = nullptr;
    buttons_.clear();
    if (t)
        put_at_top_ = false;
    // Posted: a dialog may close while its page is destroyed, whose views are then not touched.
    post(web_view::dialogs_changed);
    msgbox_turns::next_turn();  // the next message waiting for the screen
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

button* dialog_host::button_of(int code) const
{
    for (const auto& b : buttons_)
        if (b && b->tag().toInt() == code)
            return b;
    return nullptr;
}

}  // namespace qv::rt
