/*
 * Ties a control to the base view that stands for it on a page. attach() makes the control a child
 * of the base, stores it in the base's tag and watches the base's events; of() finds it again
 * through that tag. Resize events then lead through report_size() to base_resize(), and
 * note_size() records a size without reporting it.
 */
#include "platform_ui/custom_view.h"

#include <QEvent>

#include "platform_ui/label.h"
#include "platform_ui/view.h"

namespace qv::rt {

custom_view::~custom_view()
{
    // The designer label belongs to the control until the control puts it into a panel.
    if (designer_label_ && !designer_label_->parent())
        delete designer_label_.data();
}

void custom_view::initialize(sub_host* owner, const QString& event_name)
{
    owner_ = owner;
    event_name_ = event_name;
}

void custom_view::base_resize(double, double) {}

double custom_view::text_size() const { return designer_label_ ? designer_label_->text_size() : 0.0; }

void custom_view::set_text_size(double size)
{
    if (designer_label_)
        designer_label_->set_text_size(size);
}

bool custom_view::raise(const QString& event, const QVariantList& args)
{
    return raise_event(owner_, event_name_, event, args);
}

QRgb custom_view::designer_color(const QVariant& value, QRgb fallback)
{
    // Going through 64 bits keeps the bit pattern of a negative number: -1 becomes 0xFFFFFFFF,
    // opaque white.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::UInt)
        return QRgb(quint32(value.toLongLong()));
    return hex_color(value.toString()).value_or(fallback);
}

std::optional<QRgb> custom_view::hex_color(const QString& text)
{
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    bool ok = false;
    const quint32 n = s.toUInt(&ok, 16);
    // The length is checked as well, since "FFF" parses as a number but is not an accepted form.
    if (!ok || (s.size() != 6 && s.size() != 8))
        return std::nullopt;
    // Six digits carry no alpha and are made opaque: "FF8000" gives 0xFFFF8000.
    return s.size() == 6 ? (0xFF000000u | n) : n;
}

custom_view* custom_view::of(const view* v)
{
    if (!v)
        return nullptr;
    return qobject_cast<custom_view*>(v->tag().value<QObject*>());
}

void custom_view::attach(view* base, label* designer_label, const QVariant& designer_tag)
{
    base_ = base;
    designer_label_ = designer_label;
    designer_tag_ = designer_tag;
    setParent(base);
    base->set_tag(QVariant::fromValue(static_cast<QObject*>(this)));
    base->installEventFilter(this);
}

void custom_view::report_size()
{
    if (!base_)
        return;
    const double w = base_->width(), h = base_->height();
    if (w == last_w_ && h == last_h_)
        return;
    // Stored before the call, so a resize event for the same size raised from within base_resize()
    // does not report it again.
    last_w_ = w;
    last_h_ = h;
    base_resize(w, h);
}

void custom_view::note_size()
{
    if (base_) {
        last_w_ = base_->width();
        last_h_ = base_->height();
    }
}

bool custom_view::eventFilter(QObject* o, QEvent* e)
{
    if (o == base_ && e->type() == QEvent::Resize)
        report_size();
    // The event is only observed; the base still handles it itself.
    return QObject::eventFilter(o, e);
}

}  // namespace qv::rt
