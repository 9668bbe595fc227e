#pragma once
// Bitmaps: loading pictures (at full size or fitted to a size), resizing, and the colour
// replacement of the bitmap effects.
#include <QImage>
#include <QRgb>
#include <QSizeF>
#include <QString>

namespace qv::rt::bitmap {

// A null image when the file cannot be read.
QImage load(const QString& dir, const QString& file);
// Drops the decoded pictures that nothing but the shared cache holds any more (the pictures of
// pages that closed); pictures still shown stay shared. Pages call it when they go. When the
// pictures dropped were many (2 MB or more), the allocator gives its free pages back to the system.
void release_unused();
// The bytes of decoded pictures the shared cache holds.
qint64 cached_bytes();
// Loaded and scaled to w x h; keep_aspect fits it inside that size instead. Up to 256 x 256
// shared like load, by path and size: a tile's picture asked for again is not scaled again.
QImage load_sized(const QString& dir, const QString& file, int w, int h, bool keep_aspect);
QImage resized(const QImage& img, int w, int h, bool keep_aspect);
// The picture in a format the raster painter copies directly (premultiplied alpha, or RGB32
// without alpha); other formats would be converted at every paint. Shared when already so.
QImage for_painting(const QImage& img);
// Every pixel whose red, green and blue equal old_color's takes new_color's red, green and
// blue. With keep_alpha the pixel keeps its own alpha, which is then not compared; without it
// the alpha must match too and the new alpha is taken.
QImage replace_color(const QImage& img, QRgb old_color, QRgb new_color, bool keep_alpha);
// A transparent picture to paint on, `points` large at the screen's pixel ratio (at least one
// pixel each way).
QImage canvas(QSizeF points);

}  // namespace qv::rt::bitmap
