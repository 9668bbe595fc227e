/*
 * Normalises the samples to a chosen peak, builds the whole WAV image in memory and writes it in
 * one call. The byte helpers emit the low byte first, as RIFF requires, whatever the host's byte
 * order.
 */
#include "wav_writer.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace qv::tools {

namespace {

void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

void put32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

}  // namespace

void wav_writer::write(const QString& path, std::vector<double> samples, double peak)
{
    double loudest = 0;
    for (double s : samples)
        loudest = std::max(loudest, std::abs(s));
    // Silence or an empty vector gets gain 0, which avoids a division by zero. A loudest value of
    // 1.6 with peak 0.8 gives gain 0.5.
    const double gain = loudest > 0 ? peak / loudest : 0;

    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    QByteArray b;
    b.reserve(int(44 + data_bytes));
    b.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 22050 samples make 44100 data bytes, a size
    // field of 44136 and a file of 44144 bytes.
    put32(b, 36 + data_bytes);
    b.append("WAVE");
    b.append("fmt ");
    put32(b, 16);  // chunk size
    put16(b, 1);   // PCM
    put16(b, 1);   // mono
    put32(b, sample_rate);
    put32(b, sample_rate * 2);  // bytes per second
    put16(b, 2);                // block align
    put16(b, 16);               // bits per sample
    b.append("data");
    put32(b, data_bytes);
    for (double s : samples) {
        // Scaling by 32767 keeps both ends inside int16_t; a sample at 0.8 becomes 26214.
        const long v = std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767.0);
        put16(b, uint16_t(int16_t(v)));
    }

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
        throw std::runtime_error(QStringLiteral("%1: cannot write (%2)").arg(path, f.errorString()).toStdString());
}

}  // namespace qv::tools
