#pragma once
// The user's preferred interface languages, as language tags ("fr-CA", "en"), most preferred first.
#include <QStringList>

namespace qv::rt::languages {

QStringList preferred();
// Replaces the system's list (tests); an empty list restores it.
void set_preferred(const QStringList& tags);

}  // namespace qv::rt::languages
