#pragma once
// What a page shows when its module could not build it (its data could not be read): the text
// saying so and why, and one button that goes on. On the main menu it opens Settings, where a backup
// can be restored or the data cleared; elsewhere it closes the page. A page stopped by a
// damaged file of the installation says that instead, naming the file.
#include <QString>

namespace qv {

class activityclass;

void show_unreadable_page(activityclass* page);
// What the page says when its data could not be read for that reason (the failure's text): the
// reason in the words the failure boxes use, and what to do.
QString unreadable_page_text(const QString& why);
// The installation's file could not be read: told in a message box over the current page.
void tell_damaged_installation(const QString& file);
// What the page and the box say about that file.
QString damaged_installation_text(const QString& file);

}  // namespace qv
