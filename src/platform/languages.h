#pragma once
// The user's preferred interface languages, as language tags ("fr-CA", "en"), most preferred first.
#include <QStringList>

namespace qv::rt::languages {

QStringList preferred();
// Replaces the system's list (tests); an empty list restores it.
void set_preferred(const QStringList& tags);

// Qt's own texts (its file dialog, a text field's menu) in the language of the tag ("es", "pt-BR"):
// Qt's catalogue for it is installed in place of the one before. English, or a language Qt ships no
// catalogue for, installs none and Qt speaks English. True when a catalogue is in use.
bool use_qt_catalogue(const QString& tag);

}  // namespace qv::rt::languages
