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
// The places a run keeps to its process's end, which nothing else removes: its lock ("quorvel.lock")
// and the note beside it ("quorvel.run": which run keeps the folder and where its socket is, written
// whole through "quorvel.run.new"), in the data folder.
QString lock_file();
QString run_note();
// A name of the data folder that a run keeps: its lock, its note and its socket when it lies there.
bool is_run_file(const QString& name);
// "quorvel-<uid>", the name of this user's private folders in /tmp (the effective user's, who owns
// what the process makes).
QString user_folder_name();
// The folders a run may listen in, best first: $XDG_RUNTIME_DIR (as runtime()), a private
// "/tmp/quorvel-<uid>", the data folder. A run that can listen in none makes a private folder.
QStringList socket_folders();
// Where the application's own loadable libraries are looked for: next to the binary, its
// "../lib/quorvel", then the build tree.
QStringList library_dirs();
// Forgets the cached folders so that changed environment variables take effect (tests).
void reset();

}  // namespace qv::rt::folders
