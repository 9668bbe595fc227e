/*
 * Loads pictures, scales them and swaps one colour for another; the results are new images, and
 * the inputs stay as they were.
 */
#include "platform/ui/bitmap.h"

#include "platform/files.h"

namespace qv::rt::bitmap {

QImage load(const QString& dir, const QString& file) { return QImage(files::combine(dir, file)); }

QImage load_sized(const QString& dir, const QString& file, int w, int h, bool keep_aspect)
{
    return resized(load(dir, file), w, h, keep_aspect);
}

QImage resized(const QImage& img, int w, int h, bool keep_aspect)
{
    // A picture that failed to load, or a size that is not positive, gives the input back
    // unscaled.
    if (img.isNull() || w <= 0 || h <= 0)
        return img;
    return img.scaled(w, h, keep_aspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage replace_color(const QImage& img, QRgb old_color, QRgb new_color, bool keep_alpha)
{
    // In this format a pixel is one QRgb and its colour is not multiplied by its alpha, so it can
    // be compared directly.
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb rgb_mask = 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            if (keep_alpha) {
                // Alpha is left out of the comparison and kept: replacing 0xFFFF0000 by 0xFF00FF00
                // turns 0x80FF0000 into 0x8000FF00.
                if ((p & rgb_mask) == (old_color & rgb_mask))
                    line[x] = (p & ~rgb_mask) | (new_color & rgb_mask);
            } else if (p == old_color) {
                line[x] = new_color;
            }
        }
    }
    return out;
}

}  // namespace qv::rt::bitmap
