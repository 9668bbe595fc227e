#pragma once
// Picture tiles that come back grid after grid: each picture is decoded and scaled to the tile's
// side once, then shown again from memory (a grid of 16 scaled its pictures anew every trial).
#include <QHash>
#include <QImage>
#include <QRgb>
#include <QString>

namespace qv {

class gridresponse;
class griditem;

class picture_tiles {
public:
    // Adds a picture tile to the grid as addimgitem does (colour layer, tag, the asset's name).
    griditem* add(gridresponse& gr, const QString& file, QRgb color, const QString& tag);
    // Reads and scales the picture for the grid's tiles now, as add would, without a tile.
    void preload(const gridresponse& gr, const QString& file);
    void clear() { scaled_.clear(); }
    qsizetype held() const { return scaled_.size(); }

private:
    const QImage& scaled(const gridresponse& gr, const QString& file);
    QHash<QString, QImage> scaled_;  // by side and file name
};

}  // namespace qv
