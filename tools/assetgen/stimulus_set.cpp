#include "stimulus_set.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

#include "face_set.h"
#include "glyph_set.h"
#include "picture_check.h"

namespace qv::tools {

namespace {

// The corners of a round tile in the page's colour, clear inside the circle.
QImage corner_mask(const QColor& page)
{
    const int size = stimulus_set::picture_size;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    corners.addRect(QRectF(0, 0, size, size));
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    p.fillPath(corners.subtracted(circle), page);
    return img;
}

void save(const QImage& img, const QString& dir, const QString& file)
{
    const bool jpeg = file.endsWith(QStringLiteral(".jpg"));
    const QString path = QDir(dir).filePath(file);
    if (!img.save(path, jpeg ? "JPG" : "PNG", jpeg ? 90 : -1))
        throw std::runtime_error(path.toStdString() + ": cannot write");
}

// The least distance between two pictures of a set while it is chosen: its check's threshold,
// with a margin for the smaller size they are compared at then and for the JPEG.
double chosen_apart(const char* set)
{
    for (const picture_set_rule& r : recognition_sets())
        if (QLatin1String(r.name) == QLatin1String(set))
            return r.threshold + 0.05;
    throw std::runtime_error(std::string("no picture check for ") + set);
}

}  // namespace

QStringList stimulus_set::files()
{
    QStringList names;
    for (int i = 1; i <= face_count; ++i)
        names << QStringLiteral("faces%1.jpg").arg(i);
    for (int i = 1; i <= object_count; ++i)
        names << QStringLiteral("objects%1.jpg").arg(i);
    for (int i = 0; i < symbol_count; ++i)
        names << QStringLiteral("symbols%1.png").arg(i);
    names << QStringLiteral("edgewhite.png") << QStringLiteral("edgeblack.png");
    return names;
}

void stimulus_set::write(const QString& dir)
{
    const face_set faces(face_count, chosen_apart("faces"));
    for (int i = 0; i < face_count; ++i)
        save(faces.draw(i, picture_size), dir, QStringLiteral("faces%1.jpg").arg(i + 1));
    const glyph_set glyphs(object_count, symbol_count, chosen_apart("objects"));
    for (int i = 0; i < object_count; ++i)
        save(glyphs.object(i, picture_size), dir, QStringLiteral("objects%1.jpg").arg(i + 1));
    for (int i = 0; i < symbol_count; ++i)
        save(glyphs.symbol(i, picture_size), dir, QStringLiteral("symbols%1.png").arg(i));
    save(corner_mask(Qt::white), dir, QStringLiteral("edgewhite.png"));
    save(corner_mask(Qt::black), dir, QStringLiteral("edgeblack.png"));
}

}  // namespace qv::tools
