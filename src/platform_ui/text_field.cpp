/*
 * Wraps a QLineEdit as a one-line entry, forwarding text, selection and focus calls to it. Edits
 * by the user arrive through textEdited, which Qt does not emit for setText(), and last_text_
 * supplies the old text for the event. Colour and font setters here and in the base store a value
 * and call apply_style(), which pushes the colours and the font to the editor together.
 */
#include "platform_ui/text_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace qv::rt {

// Creates the editor first, because text_entry needs it in its constructor; the base then becomes
// its parent and owner.
text_field::text_field(QWidget* parent) : text_field(new QLineEdit, parent) {}

text_field::text_field(QLineEdit* editor, QWidget* parent) : text_entry(editor, parent), edit_(editor)
{
    edit_->setFrame(false);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    apply_style();
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& now) {
        // Saved and replaced before the event is raised, so a handler that calls set_text() does
        // not have its value overwritten afterwards.
        const QString old = last_text_;
        last_text_ = now;
        fire(QStringLiteral("TextChanged"), {old, now});
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] { fire(QStringLiteral("EnterPressed")); });
}

QString text_field::text() const { return edit_->text(); }

void text_field::set_text(const QString& t)
{
    last_text_ = t;
    edit_->setText(t);
}

void text_field::apply_style()
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, QColor::fromRgba(text_color_));
    pal.setColor(QPalette::PlaceholderText, QColor::fromRgba(hint_color_));
    edit_->setPalette(pal);
    edit_->setFont(entry_font());
}

QString text_field::hint() const { return edit_->placeholderText(); }
void text_field::set_hint(const QString& hint) { edit_->setPlaceholderText(hint); }

void text_field::set_hint_color(QRgb argb)
{
    hint_color_ = argb;
    apply_style();
}

bool text_field::password() const { return edit_->echoMode() == QLineEdit::Password; }
void text_field::set_password(bool on) { edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
void text_field::set_alignment(Qt::Alignment a) { edit_->setAlignment(a); }
Qt::Alignment text_field::alignment() const { return edit_->alignment(); }
void text_field::set_read_only(bool on) { edit_->setReadOnly(on); }

// Without a selection the cursor position stands for the start, since selectionStart() would give
// -1.
int text_field::selection_start() const
{
    return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

int text_field::selection_length() const { return edit_->selectionLength(); }

void text_field::set_selection(int start, int length)
{
    // Both ends are held within the text: in a text of 5, start 3 and length 9 become 3 and 2.
    start = std::clamp(start, 0, int(edit_->text().size()));
    length = std::clamp(length, 0, int(edit_->text().size()) - start);
    if (length == 0)
        edit_->setCursorPosition(start);
    else
        edit_->setSelection(start, length);
}

void text_field::select_all() { edit_->selectAll(); }
void text_field::request_focus() { edit_->setFocus(Qt::OtherFocusReason); }
void text_field::resign_focus() { edit_->clearFocus(); }
bool text_field::has_focus() const { return edit_->hasFocus(); }

void text_field::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    const int pad = 4;
    edit_->setGeometry(pad, 0, std::max(0, QWidget::width() - 2 * pad), QWidget::height());
}

}  // namespace qv::rt
