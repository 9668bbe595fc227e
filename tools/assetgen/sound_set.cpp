#include "sound_set.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "wav_writer.h"

namespace qv::tools {

namespace {

constexpr double two_pi = 2 * std::numbers::pi;
constexpr double rate = wav_writer::sample_rate;

using samples = std::vector<double>;

samples silence(double seconds) { return samples(size_t(seconds * rate), 0.0); }

// A struck bell-like note: a few partials with an exponential decay, a 4 ms attack and a 10 ms
// release so that the note never ends with a click.
void add_note(samples& out, double start, double freq, double length, double decay, double level = 1.0)
{
    const size_t first = size_t(start * rate);
    const size_t count = size_t(length * rate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double env = std::min({1.0, t / 0.004, (length - t) / 0.01}) * std::exp(-t / decay);
        const double v = std::sin(two_pi * freq * t) + 0.35 * std::sin(two_pi * 2 * freq * t) +
                         0.12 * std::sin(two_pi * 3 * freq * t);
        out[first + i] += level * env * v;
    }
}

double note(int semitones_from_c5) { return 523.251 * std::pow(2.0, semitones_from_c5 / 12.0); }

samples ding()
{
    samples s = silence(0.5);
    add_note(s, 0.0, note(16), 0.5, 0.12);  // E6
    return s;
}

// Level-up chimes climb with the level: three rising notes, each level two semitones higher.
samples levelup(int level)
{
    samples s = silence(0.6);
    const int base = 4 + 2 * (level - 1);
    add_note(s, 0.00, note(base), 0.25, 0.07, 0.8);
    add_note(s, 0.08, note(base + 4), 0.25, 0.07, 0.8);
    add_note(s, 0.16, note(base + 7), 0.44, 0.12);
    if (level >= 4)
        add_note(s, 0.24, note(base + 12), 0.36, 0.10, 0.6);
    return s;
}

samples start()
{
    samples s = silence(0.8);
    const int steps[] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i)
        add_note(s, 0.11 * i, note(steps[i]), 0.8 - 0.11 * i, 0.16, 0.8);
    return s;
}

// A low, rough tone for a wrong answer.
samples buzz()
{
    samples s = silence(0.35);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        const double env = std::min(1.0, t / 0.01) * std::min(1.0, (0.35 - t) / 0.05);
        double v = 0;
        for (int h = 1; h <= 8; ++h)
            v += (std::sin(two_pi * 150 * h * t) + std::sin(two_pi * 156 * h * t)) / h;
        s[i] = env * v;
    }
    return s;
}

// Two heartbeat thumps: the warning near the end of a timed game.
samples countdown()
{
    samples s = silence(0.55);
    for (double beat : {0.0, 0.24}) {
        const size_t first = size_t(beat * rate);
        for (size_t i = 0; first + i < s.size() && i < size_t(0.2 * rate); ++i) {
            const double t = double(i) / rate;
            const double phase = two_pi * (70 * t - 30 * t * t);  // pitch falls from 70 Hz
            const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.05);
            // Overtones keep the thump audible on small speakers.
            s[first + i] += env * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase));
        }
    }
    return s;
}

// A completed path: a quick rising run of five notes and a bright closing chord.
samples powerup()
{
    samples s = silence(0.9);
    const int steps[] = {0, 4, 7, 12, 16};
    for (int i = 0; i < 5; ++i)
        add_note(s, 0.06 * i, note(steps[i]), 0.3, 0.08, 0.7);
    add_note(s, 0.32, note(12), 0.58, 0.16, 0.6);
    add_note(s, 0.32, note(16), 0.58, 0.16, 0.5);
    add_note(s, 0.32, note(19), 0.58, 0.16, 0.5);
    return s;
}

struct sound {
    QString file;
    std::function<samples()> make;
};

std::vector<sound> all_sounds()
{
    std::vector<sound> list = {
        {"ding.wav", ding}, {"start.wav", start}, {"buzz.wav", buzz}, {"countdown.wav", countdown}};
    list.push_back({"powerup.wav", powerup});
    for (int level = 1; level <= 6; ++level)
        list.push_back({QStringLiteral("levelup%1.wav").arg(level), [level] { return levelup(level); }});
    return list;
}

}  // namespace

QStringList sound_set::files()
{
    QStringList names;
    for (const sound& s : all_sounds())
        names.append(s.file);
    return names;
}

void sound_set::write(const QString& dir)
{
    for (const sound& s : all_sounds())
        wav_writer::write(QDir(dir).filePath(s.file), s.make());
}

}  // namespace qv::tools
