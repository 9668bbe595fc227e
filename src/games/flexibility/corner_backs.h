#pragma once
// The four small backs ("ssb1".."ssb4") at the corners of the stimulus back ("stimback"), each
// `side` square and touching the back's corner from outside, with their pictures ("ss1".."ss4") as
// wide as they are.
namespace qv {

namespace rt {
class layout_script;
}

void place_corner_backs(rt::layout_script& s, double side);

}  // namespace qv
