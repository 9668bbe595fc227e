#pragma once
// Connects what the lower layers call upward (the data object's and misc's links) to the
// modules above them. Start-up calls it once; test fixtures call it for a fresh set.
namespace qv {

void connect_layers();
// Clears every link, so the lower layers run on their own.
void disconnect_layers();

}  // namespace qv
