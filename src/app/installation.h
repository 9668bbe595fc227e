#pragma once
// The program's own files: the designed layouts its pages load and the game catalogue. An
// installation missing any of them, or holding one damaged (an empty assets folder, a package
// half removed, a file cut short or overwritten), cannot show its pages; the start checks them
// before anything else and says so in a window. The check reads each file as its reader will:
// every layout through the layout reader (kept for the pages, which then read no file again),
// the catalogue's size against its header, the percentiles' lines.
#include <QString>
#include <QStringList>

namespace qv {
class single_instance;
}

namespace qv::installation {

// The files of the assets folder that are missing, cannot be read or are damaged, relative to
// that folder.
QStringList missing_or_damaged_files();
// Whether the catalogue "norms.db" at the path is whole: a SQLite header whose page size and
// page count agree with the file's size.
bool whole_database(const QString& path);
// What the window says about them: the assets folder, the files, what to do.
QString damaged_text(const QStringList& files);
// Logs the files and shows the window until it is closed.
void tell(const QStringList& files);
// When the start checks: before it takes the data folder (the check's time is logged), or after it
// took the folder from a run that ended meanwhile.
enum class check_time { before_start, after_start };
// Checks the files; where some are missing or damaged, tells them. After the start, `started` first
// takes no more later starts (they wait while the window shows). True when the installation is whole.
bool check_and_tell(check_time when, single_instance* started = nullptr);

}  // namespace qv::installation
