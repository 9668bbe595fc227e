#pragma once
// The application's folders: documents (app-private; QUORVEL_HOME overrides), temporary
// (a 0700 folder inside documents) and assets (QUORVEL_ASSETS overrides; otherwise found
// next to the binary or in the build tree).
#include <QString>
#include <QStringList>

namespace qv::rt::folders {

QString documents();
QString temporary();
QString assets();
// Where the application's own loadable libraries are looked for: next to the binary, its
// "../lib/quorvel", then the build tree.
QStringList library_dirs();
// Forgets the cached folders so that changed environment variables take effect (tests).
void reset();

}  // namespace qv::rt::folders
