#include "reasoning_picture_set.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <stdexcept>

namespace qv::tools {

namespace {

// Each group: a chiral shape and the same shape with one block moved.
const QList<QPoint> bases[reasoning_picture_set::rotation_groups][2] = {
    {{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
    {{{1, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 2}}, {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}},
    {{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}},
     {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {2, 4}}},
    {{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {1, 2}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {2, 2}}},
    {{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}},
     {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}}},
};

// Moved so that the smallest x and y are 0, sorted.
QList<QPoint> normalised(QList<QPoint> s)
{
    int minx = 1000, miny = 1000;
    for (const QPoint& p : s) {
        minx = std::min(minx, p.x());
        miny = std::min(miny, p.y());
    }
    for (QPoint& p : s)
        p -= QPoint(minx, miny);
    std::sort(s.begin(), s.end(),
              [](const QPoint& a, const QPoint& b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return s;
}

QList<QPoint> mirrored(const QList<QPoint>& s)
{
    QList<QPoint> out;
    for (const QPoint& p : s)
        out << QPoint(-p.x(), p.y());
    return normalised(out);
}

void save(const QImage& img, const QString& dir, const QString& name)
{
    if (!img.save(QDir(dir).filePath(name), "PNG"))
        throw std::runtime_error("cannot write " + name.toStdString());
}

// The blocks on a clear ground, centred: light blocks with a dark edge (the dark appearance's a
// little dimmer), so that the shape reads on every square colour.
QImage rotation_picture(const QList<QPoint>& shape, bool dark)
{
    const int size = reasoning_picture_set::picture_size;
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    int w = 0, h = 0;
    for (const QPoint& p : shape) {
        w = std::max(w, p.x() + 1);
        h = std::max(h, p.y() + 1);
    }
    const double cell = size * 0.94 / 5;
    const double left = (size - w * cell) / 2, top = (size - h * cell) / 2;
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    for (const QPoint& p : shape)
        outline.addRect(left + p.x() * cell, top + p.y() * cell, cell, cell);
    outline = outline.simplified();
    const QColor fill = dark ? QColor(0xD8, 0xD8, 0xD8) : QColor(0xFF, 0xFF, 0xFF);
    const QColor edge = dark ? QColor(0x10, 0x10, 0x10) : QColor(0x26, 0x26, 0x26);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(dark ? QColor(0x70, 0x70, 0x70) : QColor(0x9A, 0x9A, 0x9A), 2));
    for (const QPoint& p : shape)
        painter.drawRect(QRectF(left + p.x() * cell + 5, top + p.y() * cell + 5, cell - 10, cell - 10));
    painter.setPen(QPen(edge, 7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(outline);
    return img;
}

}  // namespace

QList<QPoint> reasoning_picture_set::rotation_shape(int n)
{
    const QList<QPoint>& base = bases[(n / 4) % rotation_groups][(n % 4) / 2];
    return n % 2 == 0 ? normalised(base) : mirrored(base);
}

bool reasoning_picture_set::same_when_turned(const QList<QPoint>& a, const QList<QPoint>& b)
{
    QList<QPoint> t = a;
    const QList<QPoint> target = normalised(b);
    for (int turn = 0; turn < 4; ++turn) {
        if (normalised(t) == target)
            return true;
        for (QPoint& p : t)
            p = QPoint(-p.y(), p.x());
    }
    return false;
}

QStringList reasoning_picture_set::files()
{
    QStringList out;
    for (int n = 0; n < rotation_groups * 4; ++n)
        out << QStringLiteral("mentalrotationstim%1.png").arg(n)
            << QStringLiteral("mentalrotationstimdark%1.png").arg(n);
    return out;
}

void reasoning_picture_set::write(const QString& dir)
{
    for (int g = 0; g < rotation_groups; ++g)
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                if (same_when_turned(rotation_shape(4 * g + i), rotation_shape(4 * g + j)))
                    throw std::runtime_error("rotation shapes " + std::to_string(4 * g + i) + " and " +
                                             std::to_string(4 * g + j) + " are turned copies");
    for (int n = 0; n < rotation_groups * 4; ++n) {
        save(rotation_picture(rotation_shape(n), false), dir, QStringLiteral("mentalrotationstim%1.png").arg(n));
        save(rotation_picture(rotation_shape(n), true), dir, QStringLiteral("mentalrotationstimdark%1.png").arg(n));
    }
}

}  // namespace qv::tools
