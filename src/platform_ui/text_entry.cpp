/*
 * Joins an editor widget to a view: it adopts the editor, keeps the style values and turns the
 * editor's focus changes into events. The style setters end in apply_style(), which a subclass
 * supplies.
 */
#include "platform_ui/text_entry.h"

#include <QEvent>

#include "platform_ui/fonts.h"

namespace qv::rt {

// apply_style() is not called here, since a pure virtual cannot be dispatched from the base
// constructor; the subclass calls it from its own.
text_entry::text_entry(QWidget* editor, QWidget* parent) : view(parent), editor_(editor)
{
    editor_->setParent(this);
    editor_->installEventFilter(this);
}

void text_entry::set_text_color(QRgb argb)
{
    text_color_ = argb;
    apply_style();
}

void text_entry::set_text_size(double size)
{
    text_size_ = std::max(1.0, size);
    apply_style();
}

void text_entry::set_font(const QString& family, double size, bool bold)
{
    family_ = family;
    bold_ = bold;
    set_text_size(size);
}

QFont text_entry::entry_font() const { return fonts::make(family_, text_size_, bold_); }

bool text_entry::eventFilter(QObject* o, QEvent* e)
{
    if (o == editor_) {
        if (e->type() == QEvent::FocusIn)
            fire(QStringLiteral("BeginEdit"));
        else if (e->type() == QEvent::FocusOut)
            fire(QStringLiteral("EndEdit"));
    }
    return view::eventFilter(o, e);
}

}  // namespace qv::rt
