#pragma once
// A control that layouts place as a custom kind (registered with layout::register_custom_view).
// The loader builds a plain base view at the designed frame and then calls, in this order:
//   initialize(owner, event name)                    the entry's "event" and the layout's owner
//   designercreateview(base, designer label, props)  the base is already in its parent
//   base_resize(width, height)                       whenever the base's size changes later
// The base view's tag holds the control (so page walks find it); the designer's "tag" stays
// in designer_tag(). The designer label carries the entry's font, text size, text colour,
// alignment and text; a control that does not add it to a panel leaves it to be deleted with
// the control. Under scale_all the control gets set_text_size(designed size x F).
// The control is a child object of its base view and goes with it.
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "platform/modules.h"
#include "platform_ui/label.h"

namespace qv::rt {

class custom_view : public QObject {
    Q_OBJECT
public:
    custom_view() = default;
    ~custom_view() override;

    // Keeps the owner and the event name; controls that reset their state extend it.
    virtual void initialize(sub_host* owner, const QString& event_name);
    virtual void designercreateview(view* base, label* designer_label, const QVariantMap& props) = 0;
    virtual void base_resize(double width, double height);
    // The text size of the control (the designer label's unless the control overrides it).
    virtual double text_size() const;
    virtual void set_text_size(double size);

    sub_host* owner() const { return owner_; }
    QString event_name() const { return event_name_; }
    view* base() const { return base_; }
    label* designer_label() const { return designer_label_; }
    QVariant designer_tag() const { return designer_tag_; }
    // Raises "<event name>_<event>" on the owner.
    bool raise(const QString& event, const QVariantList& args = {});

    // A designer colour ("#RRGGBB", "#AARRGGBB" or a number) as ARGB; fallback when unreadable.
    static QRgb designer_color(const QVariant& value, QRgb fallback);
    // A colour's text, "RRGGBB" or "AARRGGBB" with or without "#", as ARGB; none when unreadable.
    static std::optional<QRgb> hex_color(const QString& text);
    // The control kept in a view's tag, or nullptr.
    static custom_view* of(const view* v);

private:
    friend class layout;
    // Called by the loader before designercreateview.
    void attach(view* base, label* designer_label, const QVariant& designer_tag);
    // Calls base_resize when the base's size differs from the last one reported.
    void report_size();
    // Takes the base's size as reported (after designercreateview laid the control out).
    void note_size();
    bool eventFilter(QObject* o, QEvent* e) override;

    QPointer<sub_host> owner_;
    QString event_name_;
    QPointer<view> base_;
    QPointer<label> designer_label_;
    QVariant designer_tag_;
    double last_w_ = -1, last_h_ = -1;
};

}  // namespace qv::rt
