#pragma once
// A drop-down list. Choosing an item raises "SelectedIndexChanged" (index) and "ItemClick"
// (index, text); setting the index from code raises nothing. Its own tag is combo_tag();
// tag() holds the drop-down itself. The keyboard focus shows as a ring in the text colour; the
// open list is dark with light text or white with dark text, as the text colour asks, so it
// reads on any page. A wrapping list goes round with the arrows (Down on the last item gives
// the first, as a clock's hours do).
#include <QStringList>

#include "platform_ui/view.h"

class QComboBox;

namespace qv::rt {

class dropdown : public view {
    Q_OBJECT
public:
    explicit dropdown(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("dropdown"); }

    void set_items(const QStringList& items);
    QStringList items() const;
    int selected_index() const;
    void set_selected_index(int i);
    QString selected_item() const;
    QVariant combo_tag() const { return combo_tag_; }
    void set_combo_tag(const QVariant& t) { combo_tag_ = t; }

    bool has_text() const override { return true; }
    QString text() const override { return selected_item(); }
    QRgb text_color() const override { return text_color_; }
    void set_text_color(QRgb argb) override;
    double text_size() const override { return text_size_; }
    void set_text_size(double size) override;

    QComboBox* editor() const { return combo_; }
    bool wraps() const { return wraps_; }
    void set_wraps(bool on) { wraps_ = on; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void apply_style();
    QComboBox* combo_;
    QVariant combo_tag_;
    QRgb text_color_ = 0xFF000000;
    double text_size_ = 15.0;
    bool wraps_ = false;
};

}  // namespace qv::rt
