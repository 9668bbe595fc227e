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
// The user's runtime folder, for sockets: $XDG_RUNTIME_DIR when it is private and its path short,
// else a private "/tmp/quorvel-<uid>" made here; empty when neither can be used.
QString runtime();
// The socket of the run that keeps the data folder: "quorvel-<hash of the data folder's canonical
// path>.socket" in the runtime folder (in the data folder when there is none), short whatever the
// data folder's path.
QString data_socket();
// Where the application's own loadable libraries are looked for: next to the binary, its
// "../lib/quorvel", then the build tree.
QStringList library_dirs();
// Forgets the cached folders so that changed environment variables take effect (tests).
void reset();

}  // namespace qv::rt::folders
