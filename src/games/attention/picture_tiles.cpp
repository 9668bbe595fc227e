#include "games/attention/picture_tiles.h"

#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "platform/folders.h"
#include "platform_ui/bitmap.h"

namespace qv {

const QImage& picture_tiles::scaled(const gridresponse& gr, const QString& file)
{
    // The picture layer's size inside the tile's padding, so the grid has nothing left to scale.
    const int w = std::max(1, gr.itemsidehoriz - 2 * gr.itempadding);
    const int h = std::max(1, gr.itemsidevert - 2 * gr.itempadding);
    const QString key = QStringLiteral("%1x%2/").arg(w).arg(h) + file;
    auto it = scaled_.constFind(key);
    if (it == scaled_.constEnd())
        it = scaled_.insert(key, rt::bitmap::load_sized(rt::folders::assets(), file, w, h, true));
    return *it;
}

griditem* picture_tiles::add(gridresponse& gr, const QString& file, QRgb color, const QString& tag)
{
    griditem* item = gr.addimgitem3(scaled(gr, file), color, tag);
    item->imagefile = file;
    return item;
}

void picture_tiles::preload(const gridresponse& gr, const QString& file) { scaled(gr, file); }

}  // namespace qv
