#include "direction_picture_set.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <stdexcept>

namespace qv::tools {

namespace {

// Direction order of the game: left, up, right, down (quarter turns clockwise from left).
const char* const names[] = {"left.png", "up.png", "right.png", "down.png"};

// An arrow pointing left: a triangular head and a wide shaft, filling most of the square.
QPolygonF left_arrow(double s)
{
    const double m = s * 0.08;
    const double head = s * 0.46;   // length of the head
    const double shaft = s * 0.15;  // half the shaft's thickness
    const double c = s / 2;
    return QPolygonF({QPointF(m, c), QPointF(m + head, m + s * 0.06), QPointF(m + head, c - shaft),
                      QPointF(s - m, c - shaft), QPointF(s - m, c + shaft), QPointF(m + head, c + shaft),
                      QPointF(m + head, s - m - s * 0.06)});
}

}  // namespace

QStringList direction_picture_set::files()
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

QImage direction_picture_set::arrow(int quarter_turns)
{
    const int s = picture_size;
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(s / 2.0, s / 2.0);
    p.rotate(90.0 * quarter_turns);
    p.translate(-s / 2.0, -s / 2.0);
    QPainterPath path;
    path.addPolygon(left_arrow(s));
    path.closeSubpath();
    p.setPen(QPen(QColor(0x5A, 0x1A, 0x08), s * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(235, 77, 30));
    p.drawPath(path);
    p.end();
    return img;
}

void direction_picture_set::write(const QString& dir)
{
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        if (!arrow(i).save(QDir(dir).filePath(name), "PNG"))
            throw std::runtime_error("cannot write " + name.toStdString());
    }
}

}  // namespace qv::tools
