#pragma once
// The go/no-go game's pictures: nine go signs ("gng_go0.png" .. "gng_go8.png": arrows, play marks,
// a walking figure, "GO") and nine stop signs ("gng_stop0.png" .. "gng_stop8.png": octagons, a raised
// hand, a no-entry disc, "STOP"), black on transparent (the game recolours the black at run time,
// keeping each pixel's alpha). Drawn deterministically.
#include <QString>
#include <QStringList>

namespace qv::tools {

class stopandgo_picture_set {
public:
    static constexpr int count = 9;
    static constexpr int picture_size = 256;

    static QStringList files();
    // Draws every picture into dir. Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
