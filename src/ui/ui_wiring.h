#pragma once
// What the ui layer gives the layers below it: the view kinds layout files name, and the
// dialogs' look (right to left, dark) taken from the global settings.
namespace qv {

void connect_ui_layer();

}  // namespace qv
