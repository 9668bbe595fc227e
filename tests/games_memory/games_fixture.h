#pragma once
// The memory games' tests: the shared games' fixture with the memory games' random sequence.
#include "support/game_fixture.h"

namespace qv::test {

class games_test : public game_test {
protected:
    games_test() : game_test(11) {}
};

}  // namespace qv::test
