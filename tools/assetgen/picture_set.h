#pragma once
// The pictures drawn at build time: splash pictures, application icons, main-menu tile icons,
// the answer feedback marks and the blank picture.
#include <QImage>
#include <QString>
#include <QStringList>

namespace qv::tools {

class picture_set {
public:
    static QStringList files();
    // Draws every picture and writes it into dir. Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
