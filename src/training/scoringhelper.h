#pragma once
// scoringhelper: the score-history composite's module. It keeps the player-change flag the
// settings page sets (as the Qt property "playerchanged", beside the Scores by Area page's own);
// nothing reads its values.
#include "containers/orderedmap.h"
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class scoringhelper : public rt::code_module {
    Q_OBJECT
    Q_PROPERTY(bool playerchanged MEMBER playerchanged)
public:
    static scoringhelper& get();
    void globals() override;

    orderedmap areascoresmap, areahistorymap;
    rt::list areascores;
    bool playerchanged = false;

private:
    scoringhelper();
};

}  // namespace qv
