#pragma once
// The Debian fonts the pictures are drawn with, loaded into the application's font database.
#include <QFont>
#include <QString>

namespace qv::tools {

class fonts {
public:
    // Loads the fonts. Throws std::runtime_error when a font file is missing or unreadable.
    static void load();
    static QFont emoji(qreal pixel_size);
    static QFont awesome(qreal pixel_size);
    static QFont sans_bold(qreal pixel_size);
};

}  // namespace qv::tools
