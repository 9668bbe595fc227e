#pragma once
// A list of choices shown over a page; the handle completes with the text of the tapped
// choice. The keyboard moves between the choices (arrows, Tab), Enter or Space picks one and
// Escape closes the sheet without a choice: the handle then completes with "", as it does when
// the sheet's page closes. A page that rebuilds keeps the sheet.
#include <QStringList>

#include "platform/coro.h"

namespace qv::rt {

class view;

class action_sheet {
public:
    // over: the panel to cover; nullptr: the current page's root panel.
    static handle<QString> show(const QString& title, const QStringList& choices, view* over = nullptr);
    // The same, completing with the position in `choices` of the choice tapped (-1 without one):
    // choices of one text stay apart.
    static handle<int> show_index(const QString& title, const QStringList& choices, view* over = nullptr);
};

}  // namespace qv::rt
