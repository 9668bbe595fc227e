#pragma once
// A multi-line text entry (or read-only text). Events as the text field: "TextChanged"
// (old, new) for the user's edits, "BeginEdit" and "EndEdit".
#include "platform/ui/view.h"

class QPlainTextEdit;

namespace qv::rt {

class text_view : public view {
    Q_OBJECT
public:
    explicit text_view(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("text_view"); }

    bool has_text() const override { return true; }
    QString text() const override;
    void set_text(const QString& t) override;  // no event
    QRgb text_color() const override { return text_color_; }
    void set_text_color(QRgb argb) override;
    double text_size() const override { return text_size_; }
    void set_text_size(double size) override;
    void set_font(const QString& family, double size, bool bold = false);
    bool editable() const;
    void set_editable(bool on);
    void scroll_to_top();

    QPlainTextEdit* editor() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void apply_style();
    QPlainTextEdit* edit_;
    QString last_text_;
    bool setting_ = false;
    QRgb text_color_ = 0xFF000000;
    QString family_;
    bool bold_ = false;
    double text_size_ = 17.0;
};

}  // namespace qv::rt
