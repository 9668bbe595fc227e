#pragma once
// A button drawn with a raised side: a face in the primary colour over a side in the
// secondary colour; pressing sinks the face by the pressed depth. Its caption is the label
// xlbl() inside it. Like the other composite views it keeps its designer tag in button_tag()
// and its tag() holds the button itself, so walks over a page can tell it apart.
#include "platform_ui/label.h"
#include "platform_ui/view.h"

namespace qv::rt {

class depth_button : public view {
    Q_OBJECT
public:
    explicit depth_button(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("depth_button"); }

    label* xlbl() const { return xlbl_; }
    view* mbase() { return this; }
    QVariant button_tag() const { return button_tag_; }
    void set_button_tag(const QVariant& t) { button_tag_ = t; }

    // Face (primary) and side (secondary) colours.
    void set_colors(QRgb primary, QRgb secondary);
    QRgb primary_color() const { return primary_; }
    QRgb secondary_color() const { return secondary_; }
    double pressed_depth() const { return depth_; }
    void set_pressed_depth(double d);
    double radius() const { return radius_; }
    void set_radius(double r);

    // The caption, forwarded to xlbl.
    bool has_text() const override { return true; }
    QString text() const override { return xlbl_->text(); }
    void set_text(const QString& t) override { xlbl_->set_text(t); }
    QRgb text_color() const override { return xlbl_->text_color(); }
    void set_text_color(QRgb c) override { xlbl_->set_text_color(c); }
    double text_size() const override { return xlbl_->text_size(); }
    void set_text_size(double s) override { xlbl_->set_text_size(s); }

protected:
    void paint_content(QPainter& p, const QRectF& r) override;
    void resizeEvent(QResizeEvent* e) override;
    void on_pressed_changed(bool) override;

private:
    QRectF face_rect() const;
    void place_caption();

    label* xlbl_;
    QVariant button_tag_;
    QRgb primary_ = 0xFF3B82C4;
    QRgb secondary_ = 0xFF2A5F8F;
    double depth_ = 4.0;
    double radius_ = 6.0;
};

}  // namespace qv::rt
