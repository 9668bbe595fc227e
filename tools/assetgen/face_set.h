#pragma once
// Cartoon faces told apart by their features: face shape, skin, hair style and colour, eyes,
// brows, nose, mouth, ears, glasses, facial hair, age lines, cheeks, earrings, shirt and collar.
// Any two faces differ in at least three of the features seen first (shape, skin, hair style,
// hair colour, glasses, beard, shirt, collar) and in at least five features in all, and their
// pictures are at least min_distance apart (picture_signature::distance).
#include <QImage>
#include <array>
#include <vector>

namespace qv::tools {

class face_set {
public:
    // The features of count faces, chosen with a fixed seed.
    explicit face_set(int count, double min_distance = 0);
    int size() const { return int(faces_.size()); }
    QImage draw(int index, int size) const;

    enum feature {
        shape,
        skin,
        hair_style,
        hair_colour,
        glasses,
        facial_hair,
        shirt,
        collar,  // seen first
        eyes,
        eye_colour,
        brows,
        nose,
        mouth,
        cheeks,
        earrings,
        ears,
        age_lines,
        feature_count
    };
    using features = std::array<int, feature_count>;
    const features& at(int index) const { return faces_[size_t(index)]; }

private:
    std::vector<features> faces_;
};

}  // namespace qv::tools
