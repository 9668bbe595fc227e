#pragma once
#include <QWidget>

namespace qv::rt {

// The object as a widget, else nullptr, without a virtual call: an application-wide event filter
// also sees objects of other kinds (Qt Quick's items inside a web view) and objects being destroyed.
// Qt Quick's inner items keep their type information to their library, so the undefined-behaviour
// sanitizer cannot tell them for QObjects: it does not check the call here.
__attribute__((no_sanitize("vptr"))) inline QWidget* widget_of(QObject* o)
{
    return o && o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
}

}  // namespace qv::rt
