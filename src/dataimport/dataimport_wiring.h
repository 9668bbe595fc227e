#pragma once
// What the import gives misc: clearing all data lets the stored items be read again.
namespace qv {

void connect_dataimport_layer();

}  // namespace qv
