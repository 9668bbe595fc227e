#pragma once
// Fonts sized in points (1 point = 1 logical pixel), text measurement and the icon fonts. Every
// font made here falls back to the CJK face for Japanese and Chinese text its family lacks.
#include <QFont>
#include <QSizeF>
#include <QString>

namespace qv::rt::fonts {

// A font of the family (empty: the default face) at a size in points, fractions kept.
QFont make(const QString& family, double size, bool bold = false, bool italic = false);
// The size in points of a font made by make().
double size_of(const QFont& font);
// The floor of a text a person reads: its capital height in pixels.
inline constexpr double text_floor = 8;
// The smallest size, in half points, at which the face's capital height reaches the floor.
double floor_size(const QString& family, bool bold = false);
// Width and height of a text on one line.
QSizeF measure(const QString& text, const QFont& font);
// How a text wraps at a width as the painter wraps it (between words, a long word at a marked
// joint; a newline breaks the line): its count of lines and its widest line.
struct wrapped {
    int lines = 0;
    double widest = 0;
};
wrapped wrap(QString text, const QFont& font, double width);
// The narrowest whole width, at most `widest`, at which the text takes at most `lines` lines, none
// running over.
int narrowest_width(const QString& text, const QFont& font, int lines, int widest);
// Registers the icon fonts ("FontAwesome", "Material Icons") and the CJK face when the system
// lacks them.
void ensure_icon_fonts();
// The face of Japanese and Chinese text (package fonts-wqy-microhei).
QString cjk_family();

}  // namespace qv::rt::fonts
