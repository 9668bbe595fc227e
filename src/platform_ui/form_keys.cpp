/*
 * Turns Enter, Return and Space into a click on the focused view, by a filter on the form that
 * sees a key press only after the focused child has let it pass up to its parents.
 */
#include "platform_ui/form_keys.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform_ui/button.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/view.h"

namespace qv::rt {

namespace {

class form_key_filter : public QObject {
public:
    explicit form_key_filter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
            return false;
        auto* v = qobject_cast<view*>(QApplication::focusWidget());
        // Buttons and switches qualify by their type alone; another view must be visible and take
        // touches, otherwise the key goes on as usual.
        if (!v ||
            !(qobject_cast<button*>(v) || qobject_cast<switch_view*>(v) || (v->isVisible() && v->takes_touches())))
            return false;
        v->click();
        return true;
    }
};

}  // namespace

void form_keys(QWidget* form)
{
    static const char* const installed = "qv_form_keys";
    if (!form || form->property(installed).toBool())
        return;
    form->installEventFilter(new form_key_filter(form));
    form->setProperty(installed, true);
}

}  // namespace qv::rt
