#pragma once
// Checks a designed layout the way its pages use it: the file is read, then loaded with its
// scripts at each of its variant sizes (the screen set to that size); every name that a script
// uses or a page binds (layout_bindings) must exist in the file, bound views must be of the
// bound kind, and every script must belong to a variant the file declares.
#include <QSize>
#include <QString>
#include <QStringList>

namespace qv::rt::layout_check {

// The problems found, one line each; empty: the layout is sound.
QStringList check(const QString& layout_name);
// Layout names (lower case): the files of the layout folders, plus the layouts that code
// registers scripts or bindings for when with_registered is true.
QStringList layouts(bool with_registered = true);

}  // namespace qv::rt::layout_check
