/*
 * Turns catalogue values into asset file names and decodes icons at the size they are shown. The
 * functions that build a name from a catalogue value pass it through plain_name and answer with an
 * empty string when it fails. shown_picture makes no such check and only chooses between two
 * files; load_icon checks the name it is given, so a name chosen by shown_picture is still tested
 * there.
 */
#include "games_list/game_assets.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include "platform/files.h"

namespace qv {

bool game_assets::plain_name(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

QString game_assets::picture_name(const QString& topscore)
{
    // Lower-casing in some languages turns "I" into a dotless i; the picture name must not.
    QString name = topscore.toLower();
    name.replace(QChar(0x0131), QLatin1Char('i'));
    return plain_name(name) ? name : QString();
}

QString game_assets::icon_file(const QString& img)
{
    const QString suffix = QStringLiteral(".png");
    if (!img.endsWith(suffix))
        return QString();
    return plain_name(img.chopped(suffix.size())) ? img : QString();
}

QString game_assets::shown_picture(const QString& dir, const QString& file, bool righttoleft)
{
    const QString suffix = QStringLiteral(".png");
    if (!righttoleft || !file.endsWith(suffix))
        return file;
    const QString mirrored = file.chopped(suffix.size()) + QStringLiteral("_rtl.png");
    // "abc.png" becomes "abc_rtl.png" only when that file exists in the folder.
    return QFileInfo::exists(rt::files::combine(dir, mirrored)) ? mirrored : file;
}

QString game_assets::instructions_file(int langno, const QString& instfile)
{
    const QString name = instfile.toLower();
    if (!plain_name(name))
        return QString();
    return QStringLiteral("instructions/") + QString::number(langno) + QLatin1Char('/') + name +
           QStringLiteral(".html");
}

QImage game_assets::load_icon(const QString& dir, const QString& img, QSize points, qreal pixel_ratio)
{
    const QString file = icon_file(img);
    if (file.isEmpty())
        return QImage();
    QImageReader reader(rt::files::combine(dir, file));
    const QSize box(int(points.width() * pixel_ratio), int(points.height() * pixel_ratio));
    // Without a valid size from the reader the picture is decoded whole. A 300 x 150 picture in a
    // 90 x 90 box is decoded at 90 x 45.
    if (reader.size().isValid() && !box.isEmpty())
        reader.setScaledSize(reader.size().scaled(box, Qt::KeepAspectRatio));
    QImage image = reader.read();
    image.setDevicePixelRatio(pixel_ratio);
    return image;
}

}  // namespace qv
