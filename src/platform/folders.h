#pragma once
// The application's folders: documents (QUORVEL_HOME overrides), temporary (inside
// documents) and assets (QUORVEL_ASSETS overrides; otherwise found next to the binary or in
// the build tree). A folder made here is private (0700); one that exists keeps its permissions.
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
