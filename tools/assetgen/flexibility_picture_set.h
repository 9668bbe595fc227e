#pragma once
// The flexibility games' pictures: sixteen silhouettes ("changingfocus_2_0.png" ..
// "changingfocus_2_15.png"), each figure pure black on a clear ground, so that a game recolours the
// figure by replacing black and nothing else. Drawn deterministically.
#include <QImage>
#include <QString>
#include <QStringList>

namespace qv::tools {

class flexibility_picture_set {
public:
    static constexpr int silhouette_count = 16;
    static constexpr int picture_size = 256;

    static QStringList files();
    // Silhouette n (0..15).
    static QImage silhouette(int n);
    // Draws every picture into dir. Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
