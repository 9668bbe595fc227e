#pragma once
// Whole or nothing on one connection: `fn` runs in a transaction of its own, or, inside a
// caller's open transaction, in a savepoint of it (the caller's transaction goes on, or ends, as
// the caller decides). Whatever fn throws takes back what it wrote there and is thrown on; so is a
// failed commit.
#include <functional>

#include "platform/sql.h"

namespace qv::rt {

void whole(sql& db, const std::function<void()>& fn);

}  // namespace qv::rt
