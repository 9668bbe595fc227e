#pragma once
#include <QWidget>

namespace qv::rt {

// The object as a widget, else nullptr, without a virtual call: an application-wide event filter
// also sees objects of other kinds (Qt Quick's items inside a web view) and objects being destroyed.
inline QWidget* widget_of(QObject* o) { return o && o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr; }

}  // namespace qv::rt
