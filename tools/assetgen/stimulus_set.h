#pragma once
// The stimulus pictures of the games: faces ("faces1.jpg" ..), objects ("objects1.jpg" ..) and
// symbols ("symbols0.png" ..) in the counts the games draw from, and the corner masks of round
// grid tiles ("edgewhite.png", "edgeblack.png"). Drawn deterministically: the same fonts give
// the same files.
#include <QString>
#include <QStringList>

namespace qv::tools {

class stimulus_set {
public:
    static constexpr int face_count = 535;    // faces1.jpg .. faces535.jpg
    static constexpr int object_count = 574;  // objects1.jpg .. objects574.jpg
    static constexpr int symbol_count = 798;  // symbols0.png .. symbols797.png
    static constexpr int picture_size = 256;

    static QStringList files();
    // Draws every picture into dir. Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
