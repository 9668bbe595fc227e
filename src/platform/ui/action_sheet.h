#pragma once
// A list of choices shown over a page; the handle completes with the text of the tapped
// choice. There is no way out without a choice (Escape does nothing): callers add a "Cancel"
// entry when they need one. A sheet whose page closes or is rebuilt completes with "".
#include <QStringList>

#include "platform/coro.h"

namespace qv::rt {

class view;

class action_sheet {
public:
    // over: the panel to cover; nullptr: the current page's root panel.
    static handle<QString> show(const QString& title, const QStringList& choices, view* over = nullptr);
};

}  // namespace qv::rt
