#include "platform_ui/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>

namespace qv::rt::fonts {

// Point sizes of QFont follow the screen's logical DPI; the system's points are pixels.
static double dpi()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

QString cjk_family() { return QStringLiteral("WenQuanYi Micro Hei"); }

// The installed family that the system gives for a name. A name that is no installed family (the
// default "Sans Serif", an alias, or "Courier" where only a look-alike is installed) is passed over
// in a list of families, so the whole text fell to the CJK face (whose Latin punctuation is full
// width: a gap after every typographic apostrophe).
static QString installed_family(const QString& family)
{
    static QMutex lock;
    static QHash<QString, QString> known;
    const QMutexLocker hold(&lock);
    const auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    QString found = QFontInfo(family.isEmpty() ? QFont() : QFont(family)).family();
    // The foundry that fontconfig adds ("Nimbus Sans [urw]") is no part of the family's name.
    if (const qsizetype foundry = found.indexOf(QLatin1String(" [")); foundry > 0)
        found.truncate(foundry);
    if (found.isEmpty())
        found = family;
    known.insert(family, found);
    return found;
}

QFont make(const QString& family, double size, bool bold, bool italic)
{
    QFont f;
    f.setFamilies({installed_family(family), cjk_family()});
    f.setPointSizeF(std::max(0.5, size) * 72.0 / dpi());
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

double size_of(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * dpi() / 72.0;
}

double floor_size(const QString& family, bool bold)
{
    static QMutex lock;
    static QHash<QPair<QString, bool>, double> known;
    const QMutexLocker hold(&lock);
    const auto key = qMakePair(family, bold);
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    double size = text_floor;
    while (size < 4 * text_floor && QFontMetricsF(make(family, size, bold)).capHeight() < text_floor - 0.01)
        size += 0.5;
    known.insert(key, size);
    return size;
}

QSizeF measure(const QString& text, const QFont& font)
{
    const QFontMetricsF fm(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

wrapped wrap(QString text, const QFont& font, double width)
{
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    wrapped out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out.widest = std::max(out.widest, line.naturalTextWidth());
        ++out.lines;
    }
    layout.endLayout();
    return out;
}

int narrowest_width(const QString& text, const QFont& font, int lines, int widest)
{
    int lo = 1, hi = widest;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const wrapped w = wrap(text, font, mid);
        if (w.lines <= lines && w.widest <= mid + 0.01)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void ensure_icon_fonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const struct {
        const char* family;
        const char* path;
    } icon_fonts[] = {
        {"FontAwesome", "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"},
        {"FontAwesome", "/usr/share/fonts/opentype/font-awesome/FontAwesome.otf"},
        {"Material Icons", "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"},
        {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
    };
    for (const auto& f : icon_fonts) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(f.family)))
            continue;
        if (QFile::exists(QString::fromLatin1(f.path)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(f.path));
    }
}

}  // namespace qv::rt::fonts
