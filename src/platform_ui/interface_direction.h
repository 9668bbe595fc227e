#pragma once
// The direction of the interface, for laying out plain texts (`rt::text_direction`): in a
// right-to-left interface a text holding any right-to-left letter runs right to left
// ("Zizivededuru المستوى 1" reads the name first, from the right).
#include <functional>

namespace qv::rt {

// Whether the interface reads right to left; the application tells it (none: left to right).
void set_interface_direction_source(std::function<bool()> right_to_left);

}  // namespace qv::rt
