#pragma once
// A list of custom rows: each row is a panel with a value, stacked top to bottom in a scroll
// view. A tap on a row raises "ItemClick" (index, value).
#include "platform_ui/scroll_view.h"

namespace qv::rt {

class label;

class list_view : public scroll_view {
    Q_OBJECT
public:
    explicit list_view(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("list_view"); }

    // Adds a row panel of the given height (its width follows the list's).
    void add(view* row, double height, const QVariant& value);
    void insert_at(int index, view* row, double height, const QVariant& value);
    // A row holding one label in the default text colour and size; returns the label.
    label* add_text(const QString& text, const QVariant& value, double height = 50);
    void remove_at(int index);
    void clear();
    int size() const { return int(rows_.size()); }
    view* panel_at(int index) const;
    QVariant value_at(int index) const;
    void scroll_to_row(int index);

    QRgb default_text_color() const { return default_text_color_; }
    void set_default_text_color(QRgb c) { default_text_color_ = c; }
    double default_text_size() const { return default_text_size_; }
    void set_default_text_size(double s) { default_text_size_ = s; }

signals:
    void item_clicked(int index, const QVariant& value);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct row {
        QPointer<view> panel;
        double height;
        QVariant value;
    };
    void relayout();
    void row_tapped(view* panel);
    std::vector<row> rows_;
    QRgb default_text_color_ = 0xFF000000;
    double default_text_size_ = 16;
};

}  // namespace qv::rt
