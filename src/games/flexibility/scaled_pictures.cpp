/*
 * Keeps a picture set and caches each scaled copy under its index, size and aspect flag.
 */
#include "games/flexibility/scaled_pictures.h"

#include "platform_ui/bitmap.h"

namespace qv {

void scaled_pictures::set(QVector<QImage> pictures)
{
    pictures_ = std::move(pictures);
    scaled_.clear();
}

const QImage& scaled_pictures::original(int index) const
{
    static const QImage none;
    return pictures_.isEmpty() ? none : pictures_[qBound(0, index, int(pictures_.size()) - 1)];
}

QImage scaled_pictures::get(int index, int w, int h, bool keep_aspect)
{
    if (pictures_.isEmpty())
        return {};
    index = qBound(0, index, int(pictures_.size()) - 1);
    // The index sits from bit 40, the width in bits 24 to 39, the height in bits 8 to 23 and the
    // flag in bit 0. The fields cannot overlap because both sizes are cut to 16 bits.
    const quint64 key =
        (quint64(index) << 40) | (quint64(quint16(w)) << 24) | (quint64(quint16(h)) << 8) | (keep_aspect ? 1u : 0u);
    auto it = scaled_.constFind(key);
    if (it != scaled_.constEnd())
        return *it;
    // A few sizes at most per page (the layouts' sizes); a rebuilt page may bring new ones.
    if (scaled_.size() > 256)
        scaled_.clear();
    const QImage img = rt::bitmap::resized(pictures_[index], w, h, keep_aspect);
    scaled_.insert(key, img);
    return img;
}

}  // namespace qv
