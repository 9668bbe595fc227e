/*
 * Loads three font files and hands out QFont objects sized in pixels. load() keeps the family
 * names Qt reports in file-level strings that the three font functions read, so it has to run
 * before them.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <stdexcept>

namespace qv::tools {

namespace {

QString emoji_family, awesome_family, sans_family;

QString load_font(const char* path)
{
    // A failed load gives id -1 and no families; either sign throws, so an empty family name is
    // never stored.
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        throw std::runtime_error(std::string("cannot load font ") + path);
    return families.constFirst();
}

QFont make(const QString& family, qreal pixel_size, int weight = QFont::Normal)
{
    QFont f(family);
    // setPixelSize needs a value above zero: 0.3 rounds to 0 and becomes 1.
    f.setPixelSize(qMax(1, qRound(pixel_size)));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without merging, a character the font lacks is not borrowed from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

}  // namespace

void fonts::load()
{
    emoji_family = load_font("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    awesome_family = load_font("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf");
    sans_family = load_font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

QFont fonts::emoji(qreal pixel_size) { return make(emoji_family, pixel_size); }

QFont fonts::awesome(qreal pixel_size) { return make(awesome_family, pixel_size); }

QFont fonts::sans_bold(qreal pixel_size) { return make(sans_family, pixel_size, QFont::Bold); }

}  // namespace qv::tools
