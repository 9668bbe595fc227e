/*
 * Chooses font glyphs that look different from one another and draws them as square pictures. The
 * constructor does the choosing: it walks the candidate codes in a fixed order, draws each one
 * small, compares it with those already taken and keeps it only if it is far enough from them all.
 * What it keeps is just codes, plus a font file for symbols; object() and symbol() draw the
 * picture again at the size asked for. A glyph's position in those lists is its picture number, so
 * a change to a range, an exclusion or a threshold can renumber the pictures after it.
 */
#include "glyph_set.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <array>
#include <bitset>
#include <cmath>
#include <stdexcept>

#include "fonts.h"
#include "picture_check.h"

namespace qv::tools {

namespace {

// Opened only to ask which codes exist; emoji_picture draws through fonts::emoji instead.
const QString emoji_file = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
const QString material_file =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString dejavu_file = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Both ends are included, so a single code is written with first equal to last.
struct range {
    char32_t first, last;
};

// Emoji of things: plants, food, animals, clothes, tools, vehicles, buildings, instruments.
constexpr range object_ranges[] = {
    {0x1F302, 0x1F30D}, {0x1F31F, 0x1F321}, {0x1F32A, 0x1F32B}, {0x1F32D, 0x1F393}, {0x1F396, 0x1F3F0},
    {0x1F3F5, 0x1F3FA}, {0x1F400, 0x1F43F}, {0x1F451, 0x1F462}, {0x1F488, 0x1F4A3}, {0x1F4A7, 0x1F4A7},
    {0x1F4AE, 0x1F4AE}, {0x1F4B0, 0x1F4FF}, {0x1F50B, 0x1F50C}, {0x1F50D, 0x1F50D}, {0x1F511, 0x1F514},
    {0x1F516, 0x1F517}, {0x1F526, 0x1F52E}, {0x1F54A, 0x1F54A}, {0x1F56F, 0x1F570}, {0x1F576, 0x1F579},
    {0x1F587, 0x1F587}, {0x1F58A, 0x1F58D}, {0x1F5A5, 0x1F5A5}, {0x1F5A8, 0x1F5A8}, {0x1F5B1, 0x1F5B2},
    {0x1F5BC, 0x1F5BC}, {0x1F5C2, 0x1F5C4}, {0x1F5D1, 0x1F5D3}, {0x1F5DC, 0x1F5DE}, {0x1F5E1, 0x1F5E1},
    {0x1F5F3, 0x1F5F3}, {0x1F5FA, 0x1F5FD}, {0x1F5FF, 0x1F5FF}, {0x1F680, 0x1F6A2}, {0x1F6A4, 0x1F6AA},
    {0x1F6BD, 0x1F6BD}, {0x1F6BF, 0x1F6BF}, {0x1F6C1, 0x1F6C1}, {0x1F6CB, 0x1F6CF}, {0x1F6D1, 0x1F6D2},
    {0x1F6D6, 0x1F6D7}, {0x1F6DD, 0x1F6DF}, {0x1F6E0, 0x1F6EC}, {0x1F6F0, 0x1F6FC}, {0x1F93F, 0x1F945},
    {0x1F947, 0x1F94F}, {0x1F950, 0x1F9AF}, {0x1F9B4, 0x1F9B4}, {0x1F9BA, 0x1F9BA}, {0x1F9C0, 0x1F9CB},
    {0x1F9E2, 0x1F9FE}, {0x1FA70, 0x1FA74}, {0x1FA78, 0x1FA7C}, {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD},
    {0x1FABF, 0x1FABF}, {0x1FACE, 0x1FADB},
};
// Within those: people, body parts, signs and marks.
constexpr range object_exclusions[] = {
    {0x1F385, 0x1F385},
    {0x1F3C2, 0x1F3C4},
    {0x1F3C7, 0x1F3C7},
    {0x1F3CA, 0x1F3CC},
    {0x1F3F3, 0x1F3F4},
    {0x1F48B, 0x1F48B},
    {0x1F48F, 0x1F491},
    {0x1F493, 0x1F49F},
    {0x1F4A0, 0x1F4A2},
    {0x1F4B1, 0x1F4B2},
    {0x1F4DB, 0x1F4DB},
    {0x1F4F3, 0x1F4F6},
    {0x1F4F4, 0x1F4F4},
    {0x1F6B8, 0x1F6BC},
    {0x1F93C, 0x1F93E},
    {0x1F9B5, 0x1F9B9},
    {0x1F970, 0x1F97A},
    // near twins of another picture: scenes, chicks, notes, money, books, mail, trains, locks
    {0x1F303, 0x1F304},
    {0x1F306, 0x1F307},
    {0x1F423, 0x1F424},
    {0x1F3B6, 0x1F3B6},
    {0x1F4B4, 0x1F4B7},
    {0x1F4C0, 0x1F4C0},
    {0x1F4C4, 0x1F4C4},
    {0x1F4C6, 0x1F4C6},
    {0x1F4C9, 0x1F4C9},
    {0x1F4D2, 0x1F4D3},
    {0x1F4D7, 0x1F4D9},
    {0x1F4E8, 0x1F4E9},
    {0x1F4EA, 0x1F4EA},
    {0x1F4EC, 0x1F4ED},
    {0x1F4F2, 0x1F4F2},
    {0x1F4F8, 0x1F4F8},
    {0x1F513, 0x1F513},
    {0x1F686, 0x1F688},
    {0x1F68A, 0x1F68A},
    {0x1F68D, 0x1F68D},
    {0x1F694, 0x1F694},
    {0x1F696, 0x1F696},
    {0x1F698, 0x1F698},
    {0x1F69E, 0x1F6A0},
    {0x1F6A5, 0x1F6A5},
    {0x1F6EB, 0x1F6EC},
};

// Ranges may overlap or stand in any order, since the first one that holds the code settles it.
bool excluded(char32_t c)
{
    for (const range& r : object_exclusions)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

std::vector<char32_t> supported(const QRawFont& font, char32_t first, char32_t last)
{
    std::vector<char32_t> out;
    for (char32_t c = first; c <= last; ++c)
        if (font.supportsCharacter(uint(c)))
            out.push_back(c);
    return out;
}

QImage clear_image(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The part of a picture that is not clear.
QImage cropped(const QImage& img)
{
    // The box starts inside out, so the first visible pixel sets all four sides. If r is still -1
    // at the end nothing was drawn, and the null image returned tells the constructor to skip the
    // code. Columns 40 to 159 give a width of 159 - 40 + 1 = 120.
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // The cast above needs 32-bit pixels, which clear_image provides. An alpha of 8 or
            // less counts as clear, so a faint fringe does not widen the box.
            if (qAlpha(row[x]) > 8) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
        }
    }
    return r < 0 ? QImage() : img.copy(l, t, r - l + 1, b - t + 1);
}

QImage emoji_picture(char32_t code)
{
    const int size = 200;
    QImage img = clear_image(size);
    QPainter p(&img);
    p.setFont(fonts::emoji(136));
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&code, 1));
    p.end();
    return cropped(img);
}

// A small picture of a glyph for comparing pictures with each other.
QImage thumbnail(const QImage& picture, int side)
{
    QImage thumb = clear_image(side);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture arrives cropped, so its visible part fills the thumbnail whatever margin the
    // font left. A 100 x 50 picture at side 16 becomes 16 x 8, placed 4 rows down.
    const QImage s = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((side - s.width()) / 2, (side - s.height()) / 2, s);
    return thumb;
}

// Mean difference per channel from 0 (same) to 1; both images must have the same size. For 16 x 16
// thumbnails the divisor is 16 * 16 * 4 * 255 = 261120, so the constructor's limit of 0.05 is a
// summed difference of 13056.
double colour_distance(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                   std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (a.width() * a.height() * 4 * 255.0);
}

constexpr int mask_side = 32;
using mask = std::bitset<mask_side * mask_side>;

QPainterPath glyph_path(const QRawFont& font, char32_t code)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
    // Index 0 is the font's missing-glyph box, and a code that maps to several glyphs has no
    // single outline. Both give an empty path, which the constructor passes over.
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return {};
    return font.pathForGlyph(glyphs.first());
}

// The glyph's outline filled, holes and all, scaled to fill the mask: outline and filled twins
// of one shape give the same mask.
mask silhouette(const QPainterPath& path)
{
    QImage img(mask_side, mask_side, QImage::Format_Grayscale8);
    img.fill(0);
    const QRectF box = path.boundingRect();
    QPainter p(&img);
    // The longer side becomes 30 of the 32 pixels, leaving a one-pixel margin through which the
    // fill below can run round the shape. A 20 x 40 glyph is scaled by 0.75 to 15 x 30. The box
    // must not be empty; the constructor checks its size before calling.
    const double scale = (mask_side - 2) / std::max(box.width(), box.height());
    p.translate(mask_side / 2.0, mask_side / 2.0);
    p.scale(scale, scale);
    p.translate(-box.center());
    p.fillPath(path, Qt::white);
    p.end();
    // Everything the border cannot reach through dark pixels is inside.
    mask outside;
    std::vector<int> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= mask_side || y >= mask_side)
            return;
        const int i = y * mask_side + x;
        if (outside[size_t(i)] || img.constScanLine(y)[x] > 100)
            return;
        // Marked when pushed rather than when popped, so no pixel enters the list twice and the
        // fill ends after at most 1024 entries.
        outside[size_t(i)] = true;
        todo.push_back(i);
    };
    for (int k = 0; k < mask_side; ++k) {
        visit(k, 0);
        visit(k, mask_side - 1);
        visit(0, k);
        visit(mask_side - 1, k);
    }
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const int x = i % mask_side, y = i / mask_side;
        // Only the four direct neighbours are visited, so the fill cannot slip diagonally through
        // a thin slanted line into a closed shape.
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    return ~outside;
}

// The share of pixels set in either mask that are not set in both: 0 for equal masks, 1 for masks
// with nothing in common. Masks of 300 and 280 pixels sharing 250 cover 330 and differ in 80,
// giving 0.24, which the constructor's limit of 0.28 treats as the same shape.
double jaccard_distance(const mask& a, const mask& b)
{
    const size_t both = (a | b).count();
    return both == 0 ? 0 : double((a ^ b).count()) / double(both);
}

const QColor symbol_colours[] = {{0x1F, 0x4E, 0x9A}, {0xB3, 0x26, 0x1E}, {0x1B, 0x7F, 0x3B},
                                 {0x6A, 0x2C, 0x91}, {0xB4, 0x5F, 0x06}, {0x0F, 0x6E, 0x75}};

// Symbol number index: the glyph in its colour on a white card.
QImage symbol_picture(const QPainterPath& path, int index, int size)
{
    QImage img = clear_image(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(QColor(0xC8, 0xCE, 0xD6), s * 0.012));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.14, s * 0.14);
    const QRectF box = path.boundingRect();
    // The longer side of the glyph takes 62% of the card, about 79 pixels at size 128. The
    // transforms below act on the path in reverse order: its centre goes to the origin, is scaled
    // there, then moves to the middle of the card.
    const double scale = s * 0.62 / std::max(box.width(), box.height());
    p.translate(s / 2, s / 2);
    p.scale(scale, scale);
    p.translate(-box.center());
    // The six colours repeat, so symbol 7 gets colour 7 % 6 = 1.
    p.fillPath(path, symbol_colours[index % std::size(symbol_colours)]);
    return img;
}

// Two symbols whose outlines are closer than this are one symbol to a player (a thicker or
// thinner drawing, the same chevron from another font), whatever their colours. Above the
// threshold of the symbols' check, so that the drawn set passes it.
constexpr double symbol_shape_min = 0.25;

// An object's picture: the emoji on white, filling most of the square.
QImage object_picture(const QImage& pic, int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int box = int(size * 0.64);
    const QImage s = pic.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((size - s.width()) / 2, (size - s.height()) / 2, s);
    return img;
}

}  // namespace

// Both selections are greedy: of two lookalikes the earlier candidate stays, and a rejected code
// is not tried again. On return objects_ and symbols_ hold as many entries as were asked for, or
// the constructor has thrown.
glyph_set::glyph_set(int objects, int symbols, double object_apart)
{
    // Objects: every emoji of the ranges whose picture differs from those taken so far.
    const QRawFont emoji(emoji_file, 64);
    std::vector<QImage> taken;
    std::vector<picture_signature> looks;
    for (const range& r : object_ranges) {
        for (char32_t c : supported(emoji, r.first, r.last)) {
            // Once enough objects are taken, the remaining codes are passed over here without
            // being drawn.
            if (excluded(c) || int(objects_.size()) == objects)
                continue;
            const QImage pic = emoji_picture(c);
            if (pic.isNull())
                continue;
            const QImage thumb = thumbnail(pic, 16);
            bool distinct = true;
            // A first test on the thumbnails' pixels; the signature test after it is skipped when
            // this one has already found a twin.
            for (const QImage& t : taken)
                if (colour_distance(thumb, t) < 0.05) {
                    distinct = false;
                    break;
                }
            const picture_signature look = picture_signature::of(object_picture(pic, 128), Qt::white);
            // The distance is the larger of shape and colour difference, so either alone can keep
            // two objects apart. With the default object_apart of 0 this test rejects nothing.
            for (size_t i = 0; distinct && i < looks.size(); ++i)
                distinct = look.distance(looks[i]) >= object_apart;
            if (distinct) {
                objects_.push_back(c);
                taken.push_back(thumb);
                looks.push_back(look);
            }
        }
    }
    if (int(objects_.size()) < objects)
        throw std::runtime_error("the emoji font holds only " + std::to_string(objects_.size()) + " object pictures");

    // Symbols: the icon fonts and DejaVu's symbol blocks taken in turn, each shape once.
    struct source {
        QString file;
        std::vector<char32_t> codes;
        // Position of the next untried code; it carries over between rounds, so each round resumes
        // where this source stopped.
        size_t next = 0;
    };
    std::vector<source> sources;
    auto add_source = [&](const QString& file, std::initializer_list<range> ranges) {
        const QRawFont font(file, 64);
        if (!font.isValid())
            throw std::runtime_error("cannot read " + file.toStdString());
        source s{file, {}, 0};
        for (const range& r : ranges)
            for (char32_t c : supported(font, r.first, r.last))
                s.codes.push_back(c);
        sources.push_back(std::move(s));
    };
    add_source(material_file, {{0xE000, 0xF8FF}});
    add_source(dejavu_file, {{0x2600, 0x26FF}, {0x2700, 0x2775}, {0x2794, 0x27BF}, {0x25A0, 0x25FF}});
    // Parallel to sources: fonts[k] must be the font whose codes sources[k] lists.
    std::vector<QRawFont> fonts;
    for (const source& s : sources)
        fonts.emplace_back(s.file, 64);
    std::vector<mask> masks;
    std::vector<picture_signature> outlines;
    bool any_left = true;
    // Each round takes at most one new symbol from each source, so the two fonts alternate until
    // one runs dry and the other supplies the rest. A round in which no source adds a symbol or
    // has codes left ends the loop.
    while (int(symbols_.size()) < symbols && any_left) {
        any_left = false;
        for (size_t k = 0; k < sources.size() && int(symbols_.size()) < symbols; ++k) {
            source& s = sources[k];
            while (s.next < s.codes.size()) {
                const char32_t c = s.codes[s.next++];
                const QPainterPath path = glyph_path(fonts[k], c);
                const QRectF box = path.boundingRect();
                // Drops blank and tiny glyphs, and keeps the later scaling from dividing by zero.
                if (path.isEmpty() || box.width() < 4 || box.height() < 4)
                    continue;
                const mask m = silhouette(path);
                // 1024 / 9 is 113 in whole numbers, so a silhouette of 112 pixels or fewer is
                // dropped.
                if (m.count() < mask_side * mask_side / 9)
                    continue;  // too thin to see at a glance
                bool distinct = true;
                // Silhouettes have their holes filled, so this catches an outline and its filled
                // twin; the signature test below compares the drawn cards, where inner lines count
                // too.
                for (const mask& o : masks)
                    if (jaccard_distance(m, o) < 0.28) {
                        distinct = false;
                        break;
                    }
                // Drawn with the index the symbol would get if accepted, hence in the colour
                // symbol() will later give it.
                const picture_signature outline =
                    picture_signature::of(symbol_picture(path, int(symbols_.size()), 128), Qt::white);
                for (size_t i = 0; distinct && i < outlines.size(); ++i)
                    distinct = outline.shape_distance(outlines[i]) >= symbol_shape_min;
                if (distinct) {
                    // The three lists grow together, so each accepted symbol is compared with
                    // later ones by both its mask and its signature.
                    symbols_.push_back({s.file, c});
                    masks.push_back(m);
                    outlines.push_back(outline);
                    any_left = true;
                    break;
                }
            }
            any_left = any_left || s.next < s.codes.size();
        }
    }
    if (int(symbols_.size()) < symbols)
        throw std::runtime_error("the symbol fonts hold only " + std::to_string(symbols_.size()) + " distinct shapes");
}

// The index must lie below the number of objects asked for; it is not checked here. The emoji is
// drawn and cropped afresh on each call, then scaled to size.
QImage glyph_set::object(int index, int size) const
{
    return object_picture(emoji_picture(objects_[size_t(index)]), size);
}

QImage glyph_set::symbol(int index, int size) const
{
    const glyph& g = symbols_[size_t(index)];
    // The font is reopened at the size used for choosing, so the outline is the one that was
    // compared; symbol_picture then scales it to the card.
    const QRawFont font(g.font_file, 64);
    return symbol_picture(glyph_path(font, g.code), index, size);
}

}  // namespace qv::tools
