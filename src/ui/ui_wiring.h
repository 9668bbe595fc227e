#pragma once
// What the ui layer gives the layers below it: the view kinds layout files name, the dialogs'
// look (right to left, dark) taken from the global settings, and the words of a person's
// action that failed (the last resort's box over the page).
namespace qv {

void connect_ui_layer();

}  // namespace qv
