#pragma once
// The engine's sound effects, synthesised: start, countdown, buzz, ding and six level-up chimes.
// The design names them "x.mp3"; this platform plays WAV, so each is written as "x.wav".
#include <QString>
#include <QStringList>

namespace qv::tools {

class sound_set {
public:
    static QStringList files();
    // Writes every file into dir. Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
