#include "platform_ui/msgbox.h"

#include <QFontMetricsF>

#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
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
handle<int> open_box(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                     const QString& negative, const QImage& icon, sub_host* owner, view* over, int unanswered,
                     int default_button)
{
    if (!over)
        over = msgbox::default_panel();
    auto* host = new dialog_host(over, over);  // goes with the page if never answered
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
    QPointer<sub_host> target(owner);
    result.on_complete([host, target](const int& code) {
        host->deleteLater();
        if (target)
            raise_event(target, QStringLiteral("msgbox"), QStringLiteral("result"), {code});
    });
    return result;
}
}  // namespace

double msgbox::content_width(double panel_width) { return std::clamp(panel_width - 80, 160.0, 420.0); }

handle<int> msgbox::show(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                         const QString& negative, const QImage& icon, sub_host* owner, view* over, int default_button)
{
    return open_box(message, title, positive, cancel, negative, icon, owner, over, dialog_host::cancel, default_button);
}

handle<int> msgbox::ask(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                        const QString& negative, const QImage& icon, view* over)
{
    return open_box(message, title, positive, cancel, negative, icon, nullptr, over, unanswered, dialog_host::positive);
}

}  // namespace qv::rt
