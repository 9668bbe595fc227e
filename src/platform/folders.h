#pragma once
// The application's folders: documents (app-private; QUORVEL_HOME overrides), temporary
// (a 0700 folder inside documents) and assets (QUORVEL_ASSETS overrides; otherwise found
// next to the binary or in the build tree).
#include <QString>

namespace qv::rt::folders {

QString documents();
QString temporary();
QString assets();
// Forgets the cached folders so that changed environment variables take effect (tests).
void reset();

}  // namespace qv::rt::folders
