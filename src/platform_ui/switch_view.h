#pragma once
// An on/off switch. Setting the value from code raises nothing; a tap toggles it and raises
// "ValueChanged" (the new value). Its own tag is switch_tag(); tag() holds the switch itself.
#include "platform_ui/view.h"

namespace qv::rt {

class switch_view : public view {
    Q_OBJECT
public:
    explicit switch_view(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("switch"); }

    bool value() const { return value_; }
    void set_value(bool on);
    QVariant switch_tag() const { return switch_tag_; }
    void set_switch_tag(const QVariant& t) { switch_tag_ = t; }
    void set_on_color(QRgb argb);
    QRgb on_color() const { return on_color_; }

signals:
    void value_changed(bool value);

protected:
    void paint_content(QPainter& p, const QRectF& r) override;
    void on_tap() override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool value_ = false;
    QVariant switch_tag_;
    QRgb on_color_ = 0xFF4CD964;
    QRgb off_color_ = 0xFFE3E3E3;
};

}  // namespace qv::rt
