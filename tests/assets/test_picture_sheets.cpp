// The face and object pictures the recognition games draw from: every pair far enough apart to
// tell apart, the faces differing in several features, and a contact sheet of each set written
// for a person to look over (test-pngs/faces-sheet.png, objects-sheet.png), with the closest
// pairs at full size beside it (faces-closest.png, objects-closest.png).
#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPainter>

#include "face_set.h"
#include "picture_check.h"
#include "platform/folders.h"
#include "support/build_paths.h"

using namespace qv::tools;

namespace {

// Looks a set up by name. An unknown name throws, which fails the test with that name instead of
// leaving a reference to nothing.
const picture_set_rule& rule_of(const char* name)
{
    for (const picture_set_rule& r : recognition_sets())
        if (QLatin1String(r.name) == QLatin1String(name))
            return r;
    throw std::runtime_error(name);
}

// The set's pictures side by side, small, numbered.
QImage contact_sheet(const picture_set_rule& rule)
{
    constexpr int side = 72, columns = 24, label = 12;
    // Both ends belong to the set, hence the + 1.
    const int count = rule.last - rule.first + 1;
    // Rounds up so that a partly filled last row gets its space: 535 pictures need (535 + 23) / 24
    // = 23 rows, the last with 7.
    const int rows = (count + columns - 1) / columns;
    QImage sheet(columns * side, rows * (side + label), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    const QDir dir(qv::rt::folders::assets());
    for (int n = rule.first; n <= rule.last; ++n) {
        const int at = n - rule.first;
        // Cells fill row by row, each with a strip of 12 pixels below for its number. The picture
        // at position 25 goes to column 1 of row 1, at x = 72 and y = 84.
        const QRect cell((at % columns) * side, (at / columns) * (side + label), side, side);
        // A picture that can't be loaded would leave its cell white with only the number. The test
        // calls check_picture_set on the same rule before drawing any sheet.
        const QImage picture(
            dir.filePath(QString::fromLatin1(rule.prefix) + QString::number(n) + QString::fromLatin1(rule.extension)));
        p.drawImage(cell.adjusted(2, 2, -2, -2), picture);
        p.setPen(Qt::darkGray);
        p.drawText(QRect(cell.left(), cell.bottom(), side, label), Qt::AlignCenter, QString::number(n));
    }
    return sheet;
}

// The set's closest pairs at full size, one pair a row.
QImage closest_sheet(const picture_set_rule& rule, int count)
{
    const QDir dir(qv::rt::folders::assets());
    std::vector<QImage> pictures;
    std::vector<picture_signature> signatures;
    for (int n = rule.first; n <= rule.last; ++n) {
        // Pictures and signatures are filled in step, so position i means the same picture in
        // both. The pairs below hold such positions, not picture numbers: position 0 is number
        // rule.first.
        pictures.emplace_back(
            dir.filePath(QString::fromLatin1(rule.prefix) + QString::number(n) + QString::fromLatin1(rule.extension)));
        signatures.push_back(picture_signature::of(pictures.back(), rule.background));
    }
    const std::vector<picture_pair> pairs = closest_pairs(signatures, count);
    constexpr int side = 256;
    // Gaps of 8 pixels part the two pictures and the rows, so three pairs make a sheet of 520 by
    // 792. The height follows the pairs returned, not the count asked for.
    QImage sheet(2 * side + 8, int(pairs.size()) * (side + 8), QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    QPainter p(&sheet);
    for (size_t i = 0; i < pairs.size(); ++i) {
        p.drawImage(QRect(0, int(i) * (side + 8), side, side), pictures[size_t(pairs[i].first)]);
        p.drawImage(QRect(side + 8, int(i) * (side + 8), side, side), pictures[size_t(pairs[i].second)]);
    }
    return sheet;
}

class picture_sheet : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(picture_sheet, no_two_pictures_are_near_twins_and_the_sheet_is_written)
{
    const picture_set_rule& rule = rule_of(GetParam());
    // A set that is only reported counts no refusals, so the rule itself must be set to refuse.
    EXPECT_TRUE(rule.refuse);
    const picture_set_report r = check_picture_set(qv::rt::folders::assets(), rule, 5);
    // These checks are not fatal, so the sheets are still written when a pair is too close, which
    // is when a person needs to see them.
    EXPECT_EQ(r.below, 0) << r.text.toStdString();
    EXPECT_GE(r.closest, rule.threshold);
    const QString dir = qv::test::binary_path(QStringLiteral("test-pngs"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = QDir(dir).filePath(QString::fromLatin1(GetParam()) + QStringLiteral("-sheet.png"));
    ASSERT_TRUE(contact_sheet(rule).save(file)) << file.toStdString();
    const QString closest = QDir(dir).filePath(QString::fromLatin1(GetParam()) + QStringLiteral("-closest.png"));
    ASSERT_TRUE(closest_sheet(rule, 3).save(closest)) << closest.toStdString();
    std::printf("%s", qPrintable(r.text));
}

// Each value must be the name of a set in recognition_sets, and it also begins the names of the
// sheets written.
INSTANTIATE_TEST_SUITE_P(recognition, picture_sheet, ::testing::Values("faces", "objects"));

TEST(face_features, any_two_faces_differ_in_three_features_seen_first_and_five_in_all)
{
    const face_set faces(535);
    ASSERT_EQ(faces.size(), 535);
    // Both start at the highest possible count and only go down, so they end as the smallest
    // difference found over all pairs.
    int fewest_first = face_set::feature_count, fewest_all = face_set::feature_count;
    // b starts after a, so each pair is compared once: 535 * 534 / 2 = 142845 pairs.
    for (int a = 0; a < faces.size(); ++a)
        for (int b = a + 1; b < faces.size(); ++b) {
            int first = 0, all = 0;
            for (int i = 0; i < face_set::feature_count; ++i)
                if (faces.at(a)[size_t(i)] != faces.at(b)[size_t(i)]) {
                    ++all;
                    // Features before face_set::eyes count in both numbers and the others only in
                    // all. The order of the features in face_set therefore decides what this test
                    // demands.
                    first += i < face_set::eyes ? 1 : 0;
                }
            fewest_first = std::min(fewest_first, first);
            fewest_all = std::min(fewest_all, all);
        }
    // Two faces that differ in three early features still need two more differences anywhere to
    // reach five.
    EXPECT_GE(fewest_first, 3);
    EXPECT_GE(fewest_all, 5);
}
