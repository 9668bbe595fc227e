#pragma once
// The memory games' picture sets: the category pictures of the row game ("categoryshapes1.png" ..
// "categoryshapes4.png", "category_cars1.jpg" .. "category_cars15.jpg", "categoryart1.jpg" ..
// "categoryart12.jpg") and the shape cut-outs ("shape1.png" .. "shape7.png" white around a clear
// shape, "shapesblack1.png" .. "shapesblack7.png" black around it) through which a colour layer
// behind the picture gives the shape its colour; the one-back game's dice ("categorydie1-4.jpg"),
// animals ("categoryanimals1-12.jpg") and pictures ("vurirevovud1-13.png"). Drawn deterministically.
// (The games' own pictures are game_badge_set's.)
#include <QString>
#include <QStringList>

namespace qv::tools {

class game_picture_set {
public:
    static constexpr int shape_count = 7;
    static constexpr int category_shape_count = 4;
    static constexpr int car_count = 15;
    static constexpr int art_count = 12;
    static constexpr int die_count = 4;
    static constexpr int animal_count = 12;
    static constexpr int oneback_count = 13;
    static constexpr int picture_size = 256;

    static QStringList files();
    // Draws every picture into dir. Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
