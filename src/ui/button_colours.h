#pragma once
// A coloured button's face and caption from its catalogue colour.
#include <QRgb>

namespace qv {

namespace rt {
class depth_button;
}

struct button_look {
    QRgb face;
    QRgb caption;
};

// White or dark grey by the face's darkness, reading 4.5:1 on it: a white caption darkens the
// face within its hue, a grey one darkens itself.
button_look readable_button(QRgb face);

// The depth button in readable_button's colours for the face: its side a darker shade of the face.
void show_readable(rt::depth_button& button, QRgb face);

}  // namespace qv
