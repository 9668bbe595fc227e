#pragma once
// Bulk operations on a key-value store.
#include "platform/kvstore.h"
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class kvs_helper : public rt::code_module {
    Q_OBJECT
public:
    static kvs_helper& get();

    // True when every key (as text) is present; an empty list gives true.
    bool containsallkeys(const rt::kvstore& store, const rt::list& keys) const;
    // Removes each key of the list (as text) that is present.
    void deleteallkeys(rt::kvstore& store, const rt::list& keys) const;
    // Removes every key that contains the part, ignoring case; an empty part empties the store.
    void deletekeyslike(rt::kvstore& store, const QString& part) const;

private:
    kvs_helper();
};

}  // namespace qv
