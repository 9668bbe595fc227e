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

// The face and the caption a page is given, kept where the caption reads `ratio` on the face;
// else the caption moves toward its own end (a light one lighter, a dark one darker) and, where
// that end does not read, the face moves away from it (a white caption darkens the face within its
// hue, black lightens it): each only as far as the ratio needs. The ratio is the caption's as it
// is drawn (panelhelper::least_text_ratio: 3:1 for large text, else 4.5:1).
button_look readable_look(QRgb face, QRgb caption, double ratio = 4.5);

// readable_look with the caption white on a dark face and dark grey on a light one
// (panelhelper::autotextcolorfrombackground).
button_look readable_button(QRgb face, double ratio = 4.5);

// The depth button in readable_button's colours for the face, at the ratio its caption needs as
// drawn: its side a darker shade of the face.
void show_readable(rt::depth_button& button, QRgb face);

}  // namespace qv
