#pragma once
// The reasoning games' picture sets: the rotation shapes ("mentalrotationstim0.png" ..
// "mentalrotationstim19.png" and the dark appearance's "mentalrotationstimdark0.png" ..), five
// groups of four block shapes: a shape, its mirror image, the shape with one block moved and that
// one's mirror image. No shape of a group is a turned copy of another of the group (checked when
// drawing). (The category game's cards, dice and people are the divided-attention game's
// pictures, its cars the memory games'.) The colour and state pictures "colorstate1.jpg" .. "colorstate208.jpg":
// picture 4 x object + 2 x colour + state + 1 of 52 objects (13 forms, 4 markings), each in two
// colours, whole or broken in two. Drawn deterministically.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace qv::tools {

class reasoning_picture_set {
public:
    static constexpr int rotation_groups = 5;
    static constexpr int picture_size = 256;
    static constexpr int colorstate_objects = 52;

    // The blocks of rotation shape n (0..19), on a grid of at most 5 x 5.
    static QList<QPoint> rotation_shape(int n);
    // True when b is a copy of a turned by 0, 90, 180 or 270 degrees.
    static bool same_when_turned(const QList<QPoint>& a, const QList<QPoint>& b);

    static QStringList files();
    // Draws every picture into dir. Throws std::runtime_error on failure (also when a group
    // holds two shapes that are turned copies of each other).
    static void write(const QString& dir);
};

}  // namespace qv::tools
