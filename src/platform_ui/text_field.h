#pragma once
// A one-line text entry. Events: "TextChanged" (old text, new text) for the user's edits,
// "EnterPressed" for the return key, "BeginEdit" and "EndEdit" when it gains and loses the focus.
#include "platform_ui/text_entry.h"

class QLineEdit;

namespace qv::rt {

class text_field : public text_entry {
    Q_OBJECT
public:
    explicit text_field(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("text_field"); }

    QString text() const override;
    // Setting the text from code raises no event.
    void set_text(const QString& t) override;
    QString hint() const;
    void set_hint(const QString& hint);
    void set_hint_color(QRgb argb);
    bool password() const;
    void set_password(bool on);
    void set_alignment(Qt::Alignment a);
    Qt::Alignment alignment() const;
    void set_read_only(bool on);

    // The kind of keyboard asked for; kept for the callers, the desktop keyboard is one.
    enum class keyboard { text, number_pad, decimal_pad, numbers_and_punctuation, email, url };
    keyboard keyboard_type() const { return keyboard_; }
    void set_keyboard_type(keyboard k) { keyboard_ = k; }

    int selection_start() const;
    int selection_length() const;
    void set_selection(int start, int length);
    void select_all();
    void request_focus();
    void resign_focus();
    bool has_focus() const;

    QLineEdit* editor() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void apply_style() override;

private:
    text_field(QLineEdit* editor, QWidget* parent);
    QLineEdit* edit_;
    QString last_text_;
    QRgb hint_color_ = 0xFF9E9E9E;
    keyboard keyboard_ = keyboard::text;
};

}  // namespace qv::rt
