#pragma once
// What the account layer gives the layers below it: the score upload and the year-of-birth
// update for the data object, the sign-out and the privacy address for misc.
namespace qv {

void connect_accounts_layer();

}  // namespace qv
