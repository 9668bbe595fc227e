#pragma once
// A multi-line text entry (or read-only text). Events as the text field: "TextChanged"
// (old, new) for the user's edits, "BeginEdit" and "EndEdit".
#include "platform_ui/text_entry.h"

class QPlainTextEdit;

namespace qv::rt {

class text_view : public text_entry {
    Q_OBJECT
public:
    explicit text_view(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("text_view"); }

    QString text() const override;
    void set_text(const QString& t) override;  // no event
    bool editable() const;
    void set_editable(bool on);
    void scroll_to_top();

    QPlainTextEdit* editor() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void apply_style() override;

private:
    text_view(QPlainTextEdit* editor, QWidget* parent);
    QPlainTextEdit* edit_;
    QString last_text_;
    bool setting_ = false;
};

}  // namespace qv::rt
