#include "picture_check.h"

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace qv::tools {

namespace {

// Steps smaller than this (noise, compression) count as flat.
constexpr int flat_step = 3;
// A pixel this far from the background (summed over red, green and blue) belongs to the picture.
constexpr int ink_step = 60;

QImage flattened(const QImage& picture, QColor background, int side)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    p.end();
    return out.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The brightness steps of a picture scaled to (w + dx) x (h + dy), one bit per step, into bits
// from bit `at` on.
template <size_t n>
void steps(const QImage& base, int w, int h, int dx, int dy, std::array<uint64_t, n>& bits, int at)
{
    const QImage small = base.scaled(w + dx, h + dy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++at)
            if (qGray(small.pixel(x + dx, y + dy)) - qGray(small.pixel(x, y)) > flat_step)
                bits[size_t(at / 64)] |= uint64_t(1) << (at % 64);
}

int colour_bin(QColor c)
{
    const QColor hsv = c.toHsv();
    const double s = hsv.hsvSaturationF(), v = hsv.valueF();
    if (s < 0.2 || v < 0.15 || hsv.hsvHue() < 0)
        return 12 + std::min(3, int(v * 4));
    return std::min(11, hsv.hsvHue() * 12 / 360);
}

template <size_t n>
double differing_share(const std::array<uint64_t, n>& a, const std::array<uint64_t, n>& b)
{
    int differ = 0, either = 0;
    for (size_t i = 0; i < n; ++i) {
        differ += std::popcount(a[i] ^ b[i]);
        either += std::popcount(a[i] | b[i]);
    }
    return either == 0 ? 0 : double(differ) / either;
}

}  // namespace

picture_signature picture_signature::of(const QImage& picture, QColor background)
{
    picture_signature s;
    // Every pixel of the picture counts in the small one (smooth scaling averages).
    const QImage base = flattened(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), background, 64);
    steps(base, 8, 8, 1, 0, s.coarse, 0);
    steps(base, 8, 8, 0, 1, s.coarse, 64);
    steps(base, 16, 16, 1, 0, s.fine, 0);
    steps(base, 16, 16, 0, 1, s.fine, 256);
    int ink = 0;
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) {
            const QColor c = base.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) <
                ink_step)
                continue;
            s.colours[size_t(colour_bin(c))] += 1;
            ++ink;
        }
    if (ink > 0)
        for (float& share : s.colours)
            share /= float(ink);
    return s;
}

double picture_signature::shape_distance(const picture_signature& other) const
{
    return (differing_share(coarse, other.coarse) + differing_share(fine, other.fine)) / 2;
}

double picture_signature::colour_distance(const picture_signature& other) const
{
    double sum = 0;
    for (size_t i = 0; i < colours.size(); ++i)
        sum += std::abs(double(colours[i]) - double(other.colours[i]));
    return sum / 2;
}

double picture_signature::distance(const picture_signature& other) const
{
    return std::max(shape_distance(other), colour_distance(other));
}

std::vector<picture_pair> closest_pairs(const std::vector<picture_signature>& set, int count)
{
    std::vector<picture_pair> pairs;
    const int n = int(set.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const picture_signature &a = set[size_t(i)], &b = set[size_t(j)];
            pairs.push_back({i, j, a.distance(b), a.shape_distance(b), a.colour_distance(b)});
        }
    const auto closer = [](const picture_pair& a, const picture_pair& b) {
        return std::tie(a.distance, a.first, a.second) < std::tie(b.distance, b.first, b.second);
    };
    const size_t keep = std::min(pairs.size(), size_t(std::max(0, count)));
    std::partial_sort(pairs.begin(), pairs.begin() + ptrdiff_t(keep), pairs.end(), closer);
    pairs.resize(keep);
    return pairs;
}

const std::vector<picture_set_rule>& recognition_sets()
{
    // Pictures of one thing on a plain ground (glyphs, shapes, dice) must differ in outline or
    // colour by 0.20; scenes, whose ground and layout they share, by 0.15 (a car in blue and one
    // in indigo are 0.12 apart, in blue and in slate grey 0.18). Faces share one layout: 0.15.
    // Objects keep 0.25 (a dromedary and a two-humped camel are 0.23 apart, a tiger and a
    // leopard 0.25: one of each such pair is left out when the set is chosen).
    static const std::vector<picture_set_rule> sets = {
        {"faces", "faces", ".jpg", 1, 535, Qt::white, 0.15, true},
        {"objects", "objects", ".jpg", 1, 574, Qt::white, 0.25, true},
        {"symbols", "symbols", ".png", 0, 797, Qt::white, 0.20, true},
        {"shapes", "categoryshapes", ".png", 1, 4, Qt::white, 0.20, true},
        {"cars", "category_cars", ".jpg", 1, 15, Qt::white, 0.15, true},
        {"art", "categoryart", ".jpg", 1, 12, Qt::white, 0.15, true},
        {"dice", "categorydie", ".jpg", 1, 4, Qt::white, 0.20, true},
        {"animals", "categoryanimals", ".jpg", 1, 12, Qt::white, 0.15, true},
        {"cards", "category_cards", ".jpg", 1, 12, Qt::white, 0.15, true},
        {"dice pictures", "category_dice", ".jpg", 1, 11, Qt::white, 0.15, true},
        {"people", "category_people", ".jpg", 1, 14, Qt::white, 0.15, true},
        {"tools", "categorytools", ".jpg", 1, 12, Qt::white, 0.15, true},
        {"one-back", "vurirevovud", ".png", 1, 13, Qt::white, 0.20, true},
        // The cut-outs are shown over a colour layer: grey stands for it.
        {"cut-outs", "shape", ".png", 1, 7, Qt::gray, 0.20, true},
        {"dark cut-outs", "shapesblack", ".png", 1, 7, Qt::gray, 0.20, true},
        {"silhouettes", "changingfocus_2_", ".png", 0, 15, Qt::white, 0.20, true},
    };
    return sets;
}

picture_set_report check_picture_set(const QString& dir, const picture_set_rule& rule, int shown)
{
    std::vector<picture_signature> set;
    QStringList names;
    for (int n = rule.first; n <= rule.last; ++n) {
        const QString name =
            QString::fromLatin1(rule.prefix) + QString::number(n) + QString::fromLatin1(rule.extension);
        const QImage picture(QDir(dir).filePath(name));
        if (picture.isNull())
            throw std::runtime_error("cannot read " + name.toStdString());
        set.push_back(picture_signature::of(picture, rule.background));
        names << name;
    }
    picture_set_report report;
    const std::vector<picture_pair> all = closest_pairs(set, int(set.size() * set.size()));
    for (const picture_pair& p : all)
        if (p.distance < rule.threshold)
            ++report.below;
    if (!all.empty())
        report.closest = all.front().distance;
    report.text = QStringLiteral("%1: %2 pictures, closest pair %3, %4 below %5: %6 pairs\n")
                      .arg(QString::fromLatin1(rule.name))
                      .arg(set.size())
                      .arg(report.closest, 0, 'f', 3)
                      .arg(rule.refuse ? QStringLiteral("refused") : QStringLiteral("reported"))
                      .arg(rule.threshold, 0, 'f', 3)
                      .arg(report.below);
    if (rule.refuse)
        report.refused = report.below;
    // The closest pairs, and every pair below the threshold (up to 20).
    const int lines = std::min(int(all.size()), std::max(shown, std::min(report.below, 20)));
    for (int i = 0; i < lines; ++i) {
        const picture_pair& p = all[size_t(i)];
        report.text += QStringLiteral("  %1 %2 ~ %3 (shape %4, colour %5)\n")
                           .arg(p.distance, 0, 'f', 3)
                           .arg(names[p.first], names[p.second])
                           .arg(p.shape, 0, 'f', 3)
                           .arg(p.colour, 0, 'f', 3);
    }
    return report;
}

}  // namespace qv::tools
