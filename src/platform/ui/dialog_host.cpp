#include "platform/ui/dialog_host.h"

#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace qv::rt {

namespace {
constexpr double pad = 12;
constexpr double title_height = 44;
constexpr double buttons_height = 48;
}  // namespace

dialog_host::dialog_host(view* parent_panel, QObject* parent) : sub_host(parent), parent_(parent_panel) {}

dialog_host::~dialog_host()
{
    if (overlay_)
        overlay_->remove_view();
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
    if (overlay_)
        close(cancel);  // one dialog at a time
    if (!parent_) {
        log(0, QStringLiteral("dialog host: no parent panel"));
        if (content)
            content->remove_view();
        return start([]() -> QCoro::Task<int> { co_return cancel; }());
    }
    overlay_ = new view;
    overlay_->set_name(QStringLiteral("dialogcover"));
    overlay_->set_color(0x66000000);
    overlay_->set_clickable(true);  // taps outside the dialog go nowhere
    parent_->add_view(overlay_, 0, 0, parent_->width(), parent_->height());

    dialog_ = new view;
    dialog_->set_name(QStringLiteral("dialog"));
    dialog_->set_clickable(true);
    dialog_->set_color_and_border(background_, 0, 0, 10);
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
    const std::pair<int, QString> captions[] = {{cancel, cancel_caption}, {negative, negative_caption}, {positive, positive_caption}};
    for (const auto& [code, caption] : captions) {
        if (caption.isEmpty())
            continue;
        auto* b = new button;
        b->set_name(code == positive ? QStringLiteral("btnpositive")
                    : code == negative ? QStringLiteral("btnnegative")
                                       : QStringLiteral("btncancel"));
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
    const double top = put_at_top_ ? std::min(20.0, std::max(0.0, ph - h)) : (ph - h) / 2;
    dialog_->set_frame((pw - w) / 2, top, w, h);
    if (title_label_)
        title_label_->set_frame(pad, 0, w - 2 * pad, title_h);
    if (content_)
        content_->set_frame((w - content_w) / 2, title_h + pad, content_w, content_h);
    if (!buttons_.isEmpty()) {
        const double bw = (w - pad * (buttons_.size() + 1)) / buttons_.size();
        for (int i = 0; i < buttons_.size(); ++i)
            if (buttons_[i])
                buttons_[i]->set_frame(pad + i * (bw + pad), h - buttons_h + 4, bw, buttons_h - 8);
    }
}

void dialog_host::resize(double, double) { place(); }

void dialog_host::close(int result)
{
    if (!overlay_)
        return;
    dialog_template* t = std::exchange(template_, nullptr);
    if (t)
        t->dialog_closed(result);
    overlay_->remove_view();
    overlay_ = nullptr;
    dialog_ = nullptr;
    content_ = nullptr;
    title_label_ = nullptr;
    buttons_.clear();
    if (t)
        put_at_top_ = false;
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
