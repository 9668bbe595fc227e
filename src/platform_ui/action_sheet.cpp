#include "platform_ui/action_sheet.h"

#include <memory>

#include "platform_ui/button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/view.h"

namespace qv::rt {

static QCoro::Task<QString> run_sheet(QPointer<dialog_host> host, handle<int> closed, std::shared_ptr<QString> chosen)
{
    co_await closed;
    if (host)
        host->deleteLater();
    co_return *chosen;
}

handle<QString> action_sheet::show(const QString& title, const QStringList& choices, view* over)
{
    if (!over)
        over = msgbox::default_panel();
    auto* host = new dialog_host(over, over);  // goes with the page if never answered
    host->set_title(title);
    const double row = 44;
    const double w = std::clamp((over ? over->width() : 320) - 60, 160.0, 400.0);
    auto* content = new view;
    content->set_name(QStringLiteral("sheetchoices"));
    content->set_frame(0, 0, w, row * choices.size());
    auto chosen = std::make_shared<QString>();
    QPointer<button> first;
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new button;
        if (i == 0)
            first = b;
        b->set_name(QStringLiteral("choice%1").arg(i));
        b->set_text(choices[i]);
        b->set_text_size(17);
        b->set_text_color(0xFF64B5F6);
        b->set_color_and_border(0xFF48484A, 0, 0, 8);
        b->setFocusPolicy(Qt::StrongFocus);  // arrows and Tab go from choice to choice
        const QString text = choices[i];
        QObject::connect(b, &view::clicked, host, [host, chosen, text] {
            *chosen = text;
            host->close(dialog_host::positive);
        });
        content->add_view(b, 0, i * row + 2, w, row - 4);
    }
    handle<int> closed = host->show(content, {}, {}, {});
    if (first && host->showing())
        first->setFocus(Qt::OtherFocusReason);  // the keyboard starts at the first choice
    return start(run_sheet(host, closed, chosen));
}

}  // namespace qv::rt
