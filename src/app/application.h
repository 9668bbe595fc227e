#pragma once
#include "platform/ui/main_window.h"

namespace qv {

// Sets the application's names, folders and logging; call once after QApplication.
void init_application();
// The main window at the default size of 375 x 667 points, showing an empty page.
rt::main_window* create_main_window();

}  // namespace qv
