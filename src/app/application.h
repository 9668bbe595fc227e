#pragma once
#include <QMainWindow>

namespace qv {

// Sets the application's names, folders and logging; call once after QApplication.
void init_application();
// The main window at the default size of 375 x 667 points.
QMainWindow* create_main_window();

}  // namespace qv
