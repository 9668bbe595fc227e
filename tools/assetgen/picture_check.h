#pragma once
// How alike two pictures look to a person: the outline of the picture's light and dark (a
// difference hash of the small greyscale picture, which a thinner or thicker stroke barely
// changes) and its colours (the shares of hues and greys of what is not background). A set of
// pictures that a player must tell apart holds no pair closer than its threshold.
#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace qv::tools {

struct picture_signature {
    static constexpr int colour_bins = 16;  // 12 hues, 4 greys
    // Brightness steps (a difference hash) at two scales: left-right steps of a 9 x 8 and a
    // 17 x 16 picture, then top-bottom steps of an 8 x 9 and a 16 x 17 picture.
    std::array<uint64_t, 2> coarse{};
    std::array<uint64_t, 8> fine{};
    std::array<float, colour_bins> colours{};

    // The picture over the background it is shown on (clear parts take it).
    static picture_signature of(const QImage& picture, QColor background);
    // The share of differing steps among those either picture has (a plain background has none),
    // averaged over the two scales: 0 same outline, 1 nothing in common.
    double shape_distance(const picture_signature& other) const;
    // Half the summed difference of the colour shares (0 same colours, 1 none shared).
    double colour_distance(const picture_signature& other) const;
    // Near only when alike both in outline and in colour: the larger of the two.
    double distance(const picture_signature& other) const;
};

struct picture_pair {
    int first;  // indexes into the set
    int second;
    double distance;
    double shape;
    double colour;
};

// The pairs of the set closest to each other, closest first (at most count; ties by index).
std::vector<picture_pair> closest_pairs(const std::vector<picture_signature>& set, int count);

// A picture set of the built assets: prefix + number + extension for first..last.
struct picture_set_rule {
    const char* name;
    const char* prefix;
    const char* extension;
    int first;
    int last;
    QColor background;  // what the games show behind clear parts
    double threshold;   // a pair closer than this is too alike
    bool refuse;        // such pairs fail the check (else they are only reported)
};

// The sets the games ask players to tell apart.
const std::vector<picture_set_rule>& recognition_sets();

struct picture_set_report {
    QString text;        // the set's closest pairs, one line each
    int below = 0;       // pairs closer than the threshold
    int refused = 0;     // those that fail the check
    double closest = 1;  // the closest pair's distance
};

// Reads the set's pictures from dir and compares every pair. Throws std::runtime_error when a
// picture cannot be read.
picture_set_report check_picture_set(const QString& dir, const picture_set_rule& rule, int shown);

}  // namespace qv::tools
