#pragma once
// What misc gives the data object (the scores of a play) and its own page opening through
// the page stack.
namespace qv {

void connect_misc_layer();
// Clears every link the layers above set on the data object, misc and the dialogs.
void clear_layer_links();

}  // namespace qv
