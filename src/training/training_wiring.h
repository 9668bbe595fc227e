#pragma once
// What the Training Center gives the data object: the games the lists hide.
namespace qv {

void connect_training_layer();

}  // namespace qv
