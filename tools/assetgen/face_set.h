#pragma once
// Cartoon faces told apart by their features: face shape, skin, hair style and colour, eyes,
// brows, nose, mouth, glasses, facial hair, cheeks, earrings and shirt. Any two faces differ in
// at least two of the features seen first (shape, skin, hair, glasses, beard, shirt) and in at
// least four features in all.
#include <QImage>
#include <array>
#include <vector>

namespace qv::tools {

class face_set {
public:
    // The features of count faces, chosen with a fixed seed.
    explicit face_set(int count);
    int size() const { return int(faces_.size()); }
    QImage draw(int index, int size) const;

    enum feature {
        shape,
        skin,
        hair_style,
        hair_colour,
        glasses,
        facial_hair,
        shirt,  // seen first
        eyes,
        eye_colour,
        brows,
        nose,
        mouth,
        cheeks,
        earrings,
        feature_count
    };
    using features = std::array<int, feature_count>;
    const features& at(int index) const { return faces_[size_t(index)]; }

private:
    std::vector<features> faces_;
};

}  // namespace qv::tools
