#include "platform_ui/msgbox.h"

#include <QFontMetricsF>
#include <memory>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"
#include "platform_ui/hud.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/msgbox_turns.h"
#include "platform_ui/page.h"
#include "platform_ui/word_breaks.h"

namespace qv::rt {

static_assert(msgbox::positive_code == dialog_host::positive);

view* msgbox::default_panel()
{
    main_window* w = main_window::instance();
    page* p = w ? w->current_page() : nullptr;
    return p ? p->root() : nullptr;
}

namespace {
// A box waiting for its turn. It is a child of the page it is for, so a page closed meanwhile
// takes it along (its wait ends cancelled).
class waiting_box : public sub_host {
public:
    waiting_box(QObject* page, bool unasked) : sub_host(page), unasked(unasked) {}
    const bool unasked;
};

QList<QPointer<waiting_box>>& waiting_boxes()
{
    static QList<QPointer<waiting_box>> boxes;
    return boxes;
}

bool turn_posted = false;

bool asked_box_waiting()
{
    for (const auto& b : waiting_boxes())
        if (b && !b->unasked)
            return true;
    return false;
}

// Whether a box that comes now waits: a message on screen, a box before it; a box nobody asked
// for also waits for any dialog and the progress display.
bool busy_now(bool unasked)
{
    waiting_boxes().removeAll(nullptr);
    if (!unasked)
        return msgbox_turns::dialog_on_screen(true) || asked_box_waiting();
    return msgbox_turns::dialog_on_screen() || hud::showing() || !waiting_boxes().isEmpty();
}

// The page a panel belongs to (the panel itself when it is in none): waiting boxes go with it.
QObject* page_of(view* panel)
{
    for (QWidget* w = panel; w; w = w->parentWidget())
        if (qobject_cast<page*>(w))
            return w;
    return panel;
}

// Gives the waiting boxes their turns, the asked-for ones first, while nothing is on screen.
void give_turns()
{
    turn_posted = false;
    auto& boxes = waiting_boxes();
    for (;;) {
        boxes.removeAll(nullptr);
        if (boxes.isEmpty() || msgbox_turns::dialog_on_screen(true))
            return;
        QPointer<waiting_box> next;
        for (const auto& b : boxes)
            if (!b->unasked) {
                next = b;
                break;
            }
        if (!next && !hud::showing() && !msgbox_turns::dialog_on_screen())
            next = boxes.first();
        if (!next)
            return;
        boxes.removeAll(next);
        next->deliver_to_waiters(QStringLiteral("msgbox_turn"), {});  // shows it at once
        if (next)
            next->deleteLater();
    }
}

// Waits until a box over that panel may show; false when its page went first.
// The wait ends cancelled when `owner` goes first.
QCoro::Task<bool> turn_for(QPointer<view> over, bool unasked, QPointer<QObject> owner = {})
{
    if (!over || !busy_now(unasked))
        co_return true;
    QPointer<waiting_box> box = new waiting_box(page_of(over), unasked);
    waiting_boxes() << box;
    const bool bound = !owner.isNull();
    try {
        if (bound)
            co_await wait_for(box.data(), QStringLiteral("msgbox_turn"), owner.data());
        else
            co_await wait_for(box.data(), QStringLiteral("msgbox_turn"));
    } catch (const cancelled&) {
        if (bound && !owner) {
            delete box.data();
            throw;  // the waiting code is gone
        }
        co_return false;  // its page is gone: the box is dropped
    }
    co_return true;
}

// The panel to cover when a box's turn comes: the one asked for, else (rebuilt away) the root
// of its page.
view* panel_now(const QPointer<view>& over, const QPointer<page>& owner)
{
    if (over && !over->removed())
        return over;
    return owner ? owner->root() : over.data();
}

handle<int> open_box(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                     const QString& negative, const QImage& icon, view* over, int unanswered, int default_button)
{
    if (!over)
        over = msgbox::default_panel();
    auto* host = new dialog_host(over, over);  // goes with the page (queued_box moves a told box on)
    host->setProperty(msgbox_turns::message_property, true);
    host->set_title(title);
    host->set_unanswered_result(unanswered);
    host->set_default_button(default_button);

    const double w = msgbox::content_width(over ? over->width() : 320);
    const double icon_side = icon.isNull() ? 0 : 48;
    const double text_w = w - (icon_side > 0 ? icon_side + 10 : 0);
    auto* msg = new label;
    msg->set_name(QStringLiteral("msgboxtext"));
    msg->set_text_size(16);
    // A word longer than a line (a file's name) breaks where the line fills, whole within the box.
    const QString text = breakable_long_words(message, msg->text_font(), text_w);
    msg->set_text(text);
    msg->set_text_color(0xFFFFFFFF);
    msg->set_multiline(true);
    msg->set_alignment(icon.isNull() ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    // As high as its lines need broken where they read best (words whole, Japanese between
    // phrases): a box as high as letters broken anywhere need breaks a phrase. A word longer than
    // a line still breaks where the line fills, and its lines count too.
    const double need = std::max(msg->reading_need(msg->text_size(), text_w).height(),
                                 QFontMetricsF(msg->text_font())
                                     .boundingRect(QRectF(0, 0, text_w, 1e6), Qt::TextWordWrap, msg->laid_out_text())
                                     .height());
    const double max_h = over ? std::max(60.0, over->height() - 200) : 300;
    const double h = std::min(max_h, std::max(icon_side, std::ceil(need) + 4));
    msg->set_shrink_to_fit(need > max_h);

    auto* content = new view;
    content->set_name(QStringLiteral("msgboxcontent"));
    content->set_frame(0, 0, w, h);
    if (!icon.isNull()) {
        auto* iv = new image_view;
        iv->set_name(QStringLiteral("msgboxicon"));
        iv->set_bitmap(icon);
        iv->set_content_mode(image_view::mode::fit);
        content->add_view(iv, 0, (h - icon_side) / 2, icon_side, icon_side);
    }
    content->add_view(msg, w - text_w, 0, text_w, h);

    handle<int> result = host->show(content, positive, cancel, negative);
    result.on_complete([host](const int&) { host->deleteLater(); });
    return result;
}

// The box's answer, also raised as "msgbox_result" on its owner.
int answered(const QPointer<sub_host>& owner, int code)
{
    if (owner)
        raise_event(owner, QStringLiteral("msgbox"), QStringLiteral("result"), {code});
    return code;
}

// Whether `window` is still the application's window. It is held as a plain object: while it is
// destroyed it is no longer a main_window, so it is compared, never cast.
bool still_the_window(const QPointer<QObject>& window)
{
    return window && window.get() == static_cast<QObject*>(main_window::instance());
}

// The root of the page that shows in that window once the current event is over (the page
// before it has left the window's pages by then); nullptr when the window went or shows none.
QCoro::Task<view*> next_page_panel(QPointer<QObject> window)
{
    if (!still_the_window(window))
        co_return nullptr;  // the window itself is going
    sub_host relay;
    post([relay = QPointer<sub_host>(&relay)] {
        if (relay)
            relay->deliver_to_waiters(QStringLiteral("msgbox_nextpage"), {});
    });
    co_await wait_for(&relay, QStringLiteral("msgbox_nextpage"));
    if (!still_the_window(window))
        co_return nullptr;
    co_return msgbox::default_panel();
}

// Shows the box when its turn comes. A box whose page goes before it is answered (while it waits
// or while it shows) completes as unanswered, unless it moves: then it comes over the page that
// shows next, and so on until it is answered or no page is left.
QCoro::Task<int> queued_box(QString message, QString title, QString positive, QString cancel, QString negative,
                            QImage icon, QPointer<sub_host> owner, QPointer<view> over, int unanswered,
                            int default_button, bool unasked, bool moves)
{
    if (!over)  // no window: the host says so and completes at once
        co_return answered(owner, co_await open_box(message, title, positive, cancel, negative, icon, nullptr,
                                                    unanswered, default_button));
    for (;;) {
        QPointer<page> owner_page = qobject_cast<page*>(page_of(over));
        const QPointer<QObject> window = main_window::instance();
        if (co_await turn_for(over, unasked) && panel_now(over, owner_page)) {
            auto page_went = std::make_shared<bool>(false);
            QMetaObject::Connection going;
            if (owner_page)
                going = QObject::connect(owner_page, &page::going, [page_went] { *page_went = true; });
            const int code = co_await open_box(message, title, positive, cancel, negative, icon,
                                               panel_now(over, owner_page), unanswered, default_button);
            QObject::disconnect(going);
            if (!moves || !*page_went)
                co_return answered(owner, code);
        } else if (!moves) {
            log(0, QStringLiteral("message not shown (its page closed while it waited): ") + message);
            co_return answered(owner, unanswered);
        }
        over = co_await next_page_panel(window);
        if (!over) {
            log(0, QStringLiteral("message not shown (its page closed and no page followed): ") + message);
            co_return answered(owner, unanswered);
        }
        log(0, QStringLiteral("message moved to the next page (its page closed before it was answered): ") + message);
    }
}

// Whether a box tells only (one button): such a box is never lost with its page.
bool tells_only(const QString& cancel, const QString& negative) { return cancel.isEmpty() && negative.isEmpty(); }
}  // namespace

double msgbox::content_width(double panel_width) { return std::clamp(panel_width - 80, 160.0, 420.0); }

handle<int> msgbox::show(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                         const QString& negative, const QImage& icon, sub_host* owner, view* over, int default_button)
{
    if (!over)
        over = default_panel();
    return start(queued_box(message, title, positive, cancel, negative, icon, owner, over, dialog_host::cancel,
                            default_button, false, tells_only(cancel, negative)));
}

handle<int> msgbox::ask(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                        const QString& negative, const QImage& icon, view* over)
{
    if (!over)
        over = default_panel();
    return start(queued_box(message, title, positive, cancel, negative, icon, nullptr, over, unanswered,
                            dialog_host::positive, false, false));
}

handle<int> msgbox_turns::show_unasked(const QString& message, const QString& title, const QString& positive)
{
    return start(queued_box(message, title, positive, QString(), QString(), {}, nullptr, msgbox::default_panel(),
                            dialog_host::cancel, dialog_host::positive, true, true));
}

QCoro::Task<bool> msgbox_turns::wait_turn(view* over, QObject* owner) { return turn_for(over, false, owner); }

bool msgbox_turns::busy(bool unasked) { return busy_now(unasked); }

void msgbox_turns::next_turn()
{
    if (turn_posted || waiting_boxes().isEmpty())
        return;
    turn_posted = true;
    post(give_turns);
}

int msgbox_turns::waiting()
{
    waiting_boxes().removeAll(nullptr);
    return int(waiting_boxes().size());
}

}  // namespace qv::rt
