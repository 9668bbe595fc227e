#pragma once
// The games' pictures: one per catalogue game (its icon on the games list and its picture on
// the how-to page, named after the game's score key), and the games list's title-bar picture.
// A game whose picture shows its level also has "<name>_rtl.png" for right to left, where pages
// mirror the picture: the same picture with its digit mirrored, so that it reads right there.
#include <QString>
#include <QStringList>

namespace qv::tools {

class game_badge_set {
public:
    static QStringList files();
    // Draws every picture and writes it into dir. Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
