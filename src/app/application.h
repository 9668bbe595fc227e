#pragma once
// The application delegate: names, folders and logging, the main window, and the start.
#include <QStringList>

#include "platform_ui/main_window.h"

namespace qv {

// Sets the application's names, folders and logging and connects the layers; call once after
// QApplication.
void init_application();
// The main window at the default size of 375 x 667 points, with no page yet.
rt::main_window* create_main_window();
// Routes the window's application events to main and starts the application (splash page,
// then the main menu or the account page).
void start_application(rt::main_window* window);
// The arguments that are addresses (a scheme, not a local file), in order.
QStringList address_arguments(const QStringList& arguments);

}  // namespace qv
