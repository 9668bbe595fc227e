#pragma once
// A coloured button's face and caption from its catalogue colour.
#include <QRgb>

namespace qv {

struct button_look {
    QRgb face;
    QRgb caption;
};

// White or dark grey by the face's darkness, reading 4.5:1 on it: a white caption darkens the
// face within its hue, a grey one darkens itself.
button_look readable_button(QRgb face);

}  // namespace qv
