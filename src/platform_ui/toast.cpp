#include "platform_ui/toast.h"

#include <QFontMetricsF>
#include <QPointer>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/word_breaks.h"

namespace qv::rt {

namespace {
struct toast_state {
    QPointer<label> lbl;
    QString text;  // as given (the label's may hold breaks in a long word)
    quint64 generation = 0;
};
toast_state& st()
{
    static toast_state s;
    return s;
}
}  // namespace

void toast::show(const QString& text, bool long_duration)
{
    main_window* w = main_window::instance();
    if (!w) {
        log(0, QStringLiteral("toast without a window: %1").arg(text));
        return;
    }
    hide();
    QWidget* layer = w->overlay_layer();
    auto* l = new label(layer);
    l->set_name(QStringLiteral("toast"));
    l->set_text_size(15);
    const double max_w = std::max(100.0, layer->width() - 40.0);
    // A word longer than a line breaks where the line fills, whole within the toast.
    const QString shown = breakable_long_words(text, l->text_font(), max_w - 24);
    l->set_text(shown);
    l->set_text_color(0xFFFFFFFF);
    l->set_multiline(true);
    l->set_alignment(Qt::AlignCenter);
    l->set_color_and_border(0xDD323232, 0, 0, 12);
    l->set_user_interaction(false);
    const QRectF need =
        QFontMetricsF(l->text_font()).boundingRect(QRectF(0, 0, max_w - 24, 1e6), Qt::TextWordWrap, l->laid_out_text());
    const double bw = std::min(max_w, std::ceil(need.width()) + 24);
    const double bh = std::ceil(need.height()) + 16;
    l->set_frame((layer->width() - bw) / 2, layer->height() - bh - 60, bw, bh);
    l->show();
    l->QWidget::raise();
    st().lbl = l;
    st().text = text;
    // Not cancelled on hide: a newer toast simply outlives the older one's task.
    const quint64 gen = ++st().generation;
    scheduler::get().schedule(long_duration ? long_ms : short_ms, [gen] {
        if (st().generation == gen)
            hide();
    });
}

void toast::hide()
{
    auto& s = st();
    ++s.generation;
    if (s.lbl)
        s.lbl->remove_view();
    s.lbl = nullptr;
}

bool toast::showing() { return !st().lbl.isNull(); }
QString toast::text() { return st().lbl ? st().text : QString(); }
label* toast::current() { return st().lbl; }

}  // namespace qv::rt
