#pragma once
// A list of choices shown over a page; the handle completes with the position of the tapped
// choice, never its text, so choices of one text stay apart and no text stands for a cancel. The
// keyboard moves between the choices (arrows, Tab), Enter or Space picks one and Escape closes the
// sheet without a choice: the handle then completes with -1, as it does when the sheet's page
// closes. A page that rebuilds keeps the sheet.
#include <QStringList>

#include "platform/coro.h"

namespace qv::rt {

class view;

class action_sheet {
public:
    // over: the panel to cover; nullptr: the current page's root panel. Completes with the position
    // in `choices` of the choice tapped, -1 without one.
    static handle<int> show_index(const QString& title, const QStringList& choices, view* over = nullptr);
};

}  // namespace qv::rt
