/*
 * Wraps a QPlainTextEdit as a multi-line entry. Its textChanged signal carries no text and also
 * fires for changes made by code, so the handler compares the contents with last_text_ and
 * set_text() raises setting_ to silence it.
 */
#include "platform_ui/text_view.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace qv::rt {

text_view::text_view(QWidget* parent) : text_view(new QPlainTextEdit, parent) {}

text_view::text_view(QPlainTextEdit* editor, QWidget* parent) : text_entry(editor, parent), edit_(editor)
{
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    apply_style();
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        if (setting_)
            return;
        const QString now = edit_->toPlainText();
        // textChanged also comes for format changes, which leave the text as it was.
        if (now == last_text_)
            return;
        const QString old = last_text_;
        last_text_ = now;
        fire(QStringLiteral("TextChanged"), {old, now});
    });
}

QString text_view::text() const { return edit_->toPlainText(); }

void text_view::set_text(const QString& t)
{
    // The flag works because textChanged arrives within setPlainText(), before setting_ is
    // cleared.
    setting_ = true;
    last_text_ = t;
    edit_->setPlainText(t);
    setting_ = false;
}

void text_view::apply_style()
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, QColor::fromRgba(text_color_));
    edit_->setPalette(pal);
    // The viewport covers the view, so it must not fill itself if the view's own colour is to show
    // through.
    edit_->viewport()->setAutoFillBackground(false);
    edit_->setFont(entry_font());
}

bool text_view::editable() const { return !edit_->isReadOnly(); }
void text_view::set_editable(bool on) { edit_->setReadOnly(!on); }
void text_view::scroll_to_top() { edit_->verticalScrollBar()->setValue(0); }

void text_view::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    edit_->setGeometry(0, 0, QWidget::width(), QWidget::height());
}

}  // namespace qv::rt
