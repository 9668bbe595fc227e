#pragma once
// The places a run of the application keeps to its process's end: the files it holds in the
// data folder, which nothing else removes, and the folders its socket may lie in.
#include <QString>
#include <QStringList>

namespace qv::rt::folders {

// The run's lock ("quorvel.lock") and the note beside it ("quorvel.run": which run keeps the folder
// and where its socket is, written whole through "quorvel.run.new"), in the data folder.
QString lock_file();
QString run_note();
// A name of the data folder that a run keeps: its lock, its note and its socket when it lies there.
bool is_run_file(const QString& name);
// The folders a run may listen in, best first: $XDG_RUNTIME_DIR (as runtime()), a private
// "/tmp/quorvel-<uid>", the data folder. A run that can listen in none makes a private folder.
QStringList socket_folders();

}  // namespace qv::rt::folders
