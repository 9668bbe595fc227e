#pragma once
// Short forms for building the lists that the list tests feed to listhelper.
#include <QVariant>

#include "helpers/listhelper.h"
#include "platform/values.h"

namespace qv::test {

inline listhelper& lh() { return listhelper::get(); }
inline rt::list L(std::initializer_list<QVariant> items) { return rt::list::of(items); }
// One row of a list of lists.
inline QVariant row(std::initializer_list<QVariant> items) { return QVariant::fromValue(rt::list::of(items)); }

}  // namespace qv::test
