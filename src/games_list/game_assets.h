#pragma once
// File names of a game's assets, made from catalogue values: the game's picture and its
// instructions page. A name from the catalogue becomes part of a file name only when it is a
// plain name ([a-z0-9_]+ after lower-casing), so no catalogue value can point elsewhere.
#include <QImage>
#include <QSize>
#include <QString>

namespace qv {

class game_assets {
public:
    // True for a non-empty name of lower-case letters, digits and "_".
    static bool plain_name(const QString& name);
    // The picture's base name: the score key in lower case with every dotless i (U+0131) as
    // "i"; "" when that is not a plain name.
    static QString picture_name(const QString& topscore);
    // An icon file of the catalogue ("name.png") when its base name is plain, else "".
    static QString icon_file(const QString& img);
    // The picture file a page shows for a game's picture file ("name.png"): right to left, where
    // pages mirror game pictures, "name_rtl.png" when the folder has it (its level digit is drawn
    // mirrored, so that it reads right once mirrored); else the file itself.
    static QString shown_picture(const QString& dir, const QString& file, bool righttoleft);
    // "instructions/<langno>/<file in lower case>.html", or "" when the file is not plain.
    static QString instructions_file(int langno, const QString& instfile);
    // An icon file of the folder decoded at the size it shows (points x pixel ratio), keeping its
    // aspect ratio: decoding at size costs a fraction of decoding whole and scaling down. A null
    // image when the name is not plain or the file cannot be read. Safe on worker threads.
    static QImage load_icon(const QString& dir, const QString& img, QSize points, qreal pixel_ratio);
};

}  // namespace qv
