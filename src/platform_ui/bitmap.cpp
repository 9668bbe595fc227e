#include "platform_ui/bitmap.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QCache>
#include <QGuiApplication>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/files.h"

namespace qv::rt::bitmap {

namespace {
// A file's modification time and size: a cached picture stands while both are unchanged. Read
// without the local time zone (no conversion per look-up).
struct file_stamp {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    bool operator==(const file_stamp&) const = default;
};

std::optional<file_stamp> stamp_of(const QString& path)
{
    std::error_code ec;
    const std::filesystem::path p(path.toStdU16String());
    if (!std::filesystem::is_regular_file(p, ec))
        return std::nullopt;
    file_stamp s;
    s.modified = std::filesystem::last_write_time(p, ec);
    if (ec)
        return std::nullopt;
    s.size = std::filesystem::file_size(p, ec);
    if (ec)
        return std::nullopt;
    return s;
}

// Decoded pictures by path (and scaled ones by path and size), up to 32 MB: layouts that are
// loaded again for every trial show the same pictures without decoding them again. QImage shares
// its pixels, so a hit copies nothing.
struct cached_picture {
    file_stamp stamp;
    QImage image;
};
constexpr qint64 max_cached_scaled_pixels = 256 * 256;
constexpr qint64 trim_after_bytes = 2 * 1024 * 1024;
QMutex cache_mutex;
QCache<QString, cached_picture>& cache()
{
    static QCache<QString, cached_picture> c(32 * 1024);  // cost in KB
    return c;
}

std::optional<QImage> cached(const QString& key, const file_stamp& stamp)
{
    QMutexLocker lock(&cache_mutex);
    if (const cached_picture* hit = cache().object(key))
        if (hit->stamp == stamp)
            return hit->image;
    return std::nullopt;
}

void keep(const QString& key, const file_stamp& stamp, const QImage& img)
{
    if (img.isNull())
        return;
    QMutexLocker lock(&cache_mutex);
    const qsizetype kb = std::max<qsizetype>(1, img.sizeInBytes() / 1024);
    cache().insert(key, new cached_picture{stamp, img}, kb);
}

// The decoded picture of a file whose stamp was just read.
QImage decoded(const QString& path, const file_stamp& stamp)
{
    if (std::optional<QImage> hit = cached(path, stamp))
        return *hit;
    const QImage img = for_painting(QImage(path));
    keep(path, stamp, img);
    return img;
}
}  // namespace

QImage load(const QString& dir, const QString& file)
{
    const QString path = files::combine(dir, file);
    const std::optional<file_stamp> stamp = stamp_of(path);
    return stamp ? decoded(path, *stamp) : QImage();
}

void release_unused()
{
    qint64 dropped = 0;
    {
        QMutexLocker lock(&cache_mutex);
        for (const QString& path : cache().keys()) {
            const QImage& image = cache().object(path)->image;
            if (image.isDetached()) {
                dropped += image.sizeInBytes();
                cache().remove(path);
            }
        }
    }
#ifdef __GLIBC__
    // The allocator keeps freed heap memory for reuse, so a picture game's pictures, freed among
    // live objects, stayed resident after its page. Their pages go back to the system; the walk
    // over the heap takes milliseconds, so only when a page's pictures were many.
    if (dropped >= trim_after_bytes)
        malloc_trim(0);
#endif
}

qint64 cached_bytes()
{
    QMutexLocker lock(&cache_mutex);
    qint64 bytes = 0;
    for (const QString& path : cache().keys())
        bytes += cache().object(path)->image.sizeInBytes();
    return bytes;
}

QImage load_sized(const QString& dir, const QString& file, int w, int h, bool keep_aspect)
{
    // Large pictures (a page's single picture) are scaled each time: keeping them in the cache
    // made showing them slower (measured), and they are rarely asked for again.
    if (w <= 0 || h <= 0 || qint64(w) * h > max_cached_scaled_pixels)
        return resized(load(dir, file), w, h, keep_aspect);
    const QString path = files::combine(dir, file);
    const std::optional<file_stamp> stamp = stamp_of(path);
    if (!stamp)
        return {};
    // Scaled pictures share the cache under the path and the size: grid tiles and pictures
    // shown again (or read ahead) are not scaled again.
    const QString key = path + QChar(0) + QString::number(w) + QLatin1Char('x') + QString::number(h) +
                        (keep_aspect ? QStringLiteral("k") : QString());
    if (std::optional<QImage> hit = cached(key, *stamp))
        return *hit;
    const QImage img = resized(decoded(path, *stamp), w, h, keep_aspect);
    keep(key, *stamp, img);
    return img;
}

QImage for_painting(const QImage& img)
{
    if (img.isNull() || img.format() == QImage::Format_ARGB32_Premultiplied || img.format() == QImage::Format_RGB32)
        return img;
    return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QImage resized(const QImage& img, int w, int h, bool keep_aspect)
{
    if (img.isNull() || w <= 0 || h <= 0)
        return img;
    if (img.width() == 1 && img.height() == 1) {
        // A single pixel (a blank tile's picture) is its colour at any size: no filtering.
        QImage plain(keep_aspect ? QSize(std::min(w, h), std::min(w, h)) : QSize(w, h),
                     QImage::Format_ARGB32_Premultiplied);
        plain.fill(img.pixelColor(0, 0));
        return plain;
    }
    return for_painting(
        img.scaled(w, h, keep_aspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QImage replace_color(const QImage& img, QRgb old_color, QRgb new_color, bool keep_alpha)
{
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb rgb_mask = 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            if (keep_alpha) {
                if ((p & rgb_mask) == (old_color & rgb_mask))
                    line[x] = (p & ~rgb_mask) | (new_color & rgb_mask);
            } else if (p == old_color) {
                line[x] = new_color;
            }
        }
    }
    return out;
}

QImage canvas(QSizeF points)
{
    const qreal dpr = qApp ? std::max<qreal>(1.0, qApp->devicePixelRatio()) : 1.0;
    QImage img(
        QSize(std::max(1, int(std::ceil(points.width() * dpr))), std::max(1, int(std::ceil(points.height() * dpr)))),
        QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace qv::rt::bitmap
