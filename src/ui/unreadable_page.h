#pragma once
// What a page shows when its module could not build it (its data could not be read): the text
// saying so, and one button that goes on. On the main menu it opens Settings, where a backup
// can be restored or the data cleared; elsewhere it closes the page.
namespace qv {

class activityclass;

void show_unreadable_page(activityclass* page);

}  // namespace qv
