#pragma once
// The program's own files: the designed layouts its pages load and the game catalogue. An
// installation missing any of them (an empty assets folder, a package half removed) cannot show
// its pages; the start checks them before anything else and says so in a window.
#include <QString>
#include <QStringList>

namespace qv::installation {

// The files of the assets folder that are missing or cannot be read, relative to that folder.
QStringList missing_files();
// What the window says about them: the assets folder, the files, what to do.
QString damaged_text(const QStringList& missing);
// Checks the files; where some are missing, logs them and shows the window until it is closed.
// True when the installation is whole.
bool check_and_tell();

}  // namespace qv::installation
