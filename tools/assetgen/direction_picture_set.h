#pragma once
// The arrows of Changing Directions: "left.png", "up.png", "right.png" and "down.png" (256 x 256,
// one bold arrow in the game's colour with a dark outline on a clear ground, readable on light and
// dark pages). The four are the same arrow turned by quarter turns. Drawn deterministically.
#include <QImage>
#include <QString>
#include <QStringList>

namespace qv::tools {

class direction_picture_set {
public:
    static constexpr int picture_size = 256;

    static QStringList files();
    // The arrow turned by `quarter_turns` clockwise from pointing left.
    static QImage arrow(int quarter_turns);
    // Draws every picture into dir. Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
