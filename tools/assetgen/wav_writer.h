#pragma once
// Writes mono 16-bit PCM WAV files from samples in -1..1.
#include <QString>
#include <vector>

namespace qv::tools {

class wav_writer {
public:
    static constexpr int sample_rate = 44100;
    // Scales the samples so that the loudest one reaches peak (of full scale) and writes the file.
    // Throws std::runtime_error when the file cannot be written.
    static void write(const QString& path, std::vector<double> samples, double peak = 0.8);
};

}  // namespace qv::tools
