#pragma once
// Libraries the application loads when it first needs them (Qt WebEngine, Qt Multimedia), so a
// run that never shows a web page or plays a sound neither maps nor starts them.
namespace qv::rt {

// Loads the library `name` from the application's library folders and returns the table its
// `entry_point` gives, when the table's first member, its version, is `version`; nullptr
// (logged) otherwise.
const void* load_module(const char* name, const char* entry_point, int version);

}  // namespace qv::rt
