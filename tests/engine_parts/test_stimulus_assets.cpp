// The shipped stimulus pictures: every face, object and symbol the games draw by number exists,
// no two pictures of a set are the same, and the corner masks of round tiles are clear inside.
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QImage>

#include "support/build_paths.h"
#include "support/fixtures.h"

namespace {

// Checks the built picture files that are drawn by number. Each set is given as prefix, extension
// and number range, from which the test forms the file names, loads every picture and compares it
// with those before it. A separate test samples a few pixels of the two corner masks.
struct picture_set_case {
    const char* prefix;
    const char* extension;
    int first, last;
};

// Names the set in failure messages; GoogleTest looks for it in the type's own namespace.
void PrintTo(const picture_set_case& c, std::ostream* os) { *os << c.prefix; }

QString built(const QString& file) { return qv::test::built_assets_dir() + QLatin1Char('/') + file; }

}  // namespace

class stimulus_asset_test : public ::testing::TestWithParam<picture_set_case> {};

TEST_P(stimulus_asset_test, every_numbered_picture_exists_once_and_no_two_are_alike)
{
    const picture_set_case c = GetParam();
    QHash<QByteArray, int> seen;
    for (int n = c.first; n <= c.last; ++n) {
        const QString file =
            QStringLiteral("%1%2%3").arg(QLatin1String(c.prefix)).arg(n).arg(QLatin1String(c.extension));
        const QImage img(built(file));
        ASSERT_FALSE(img.isNull()) << file.toStdString();
        EXPECT_EQ(img.size(), QSize(256, 256)) << file.toStdString();
        // A reduced copy makes the key: 32 x 32 pixels of 4 bytes, 4096 bytes without row padding.
        // Only pictures that are equal after the reduction count as alike.
        const QImage small = img.convertToFormat(QImage::Format_ARGB32).scaled(32, 32);
        const QByteArray key =
            QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(small.constBits()), small.sizeInBytes()),
                                     QCryptographicHash::Sha1);
        EXPECT_FALSE(seen.contains(key)) << file.toStdString() << " looks like number " << seen.value(key);
        seen.insert(key, n);
    }
    // The range must end exactly where the set does: faces536.jpg, for example, may not exist. A
    // set that grows needs its last number raised here.
    EXPECT_FALSE(QFile::exists(
        built(QStringLiteral("%1%2%3").arg(QLatin1String(c.prefix)).arg(c.last + 1).arg(QLatin1String(c.extension)))));
}

INSTANTIATE_TEST_SUITE_P(assets, stimulus_asset_test,
                         ::testing::Values(picture_set_case{"faces", ".jpg", 1, 535},
                                           picture_set_case{"objects", ".jpg", 1, 574},
                                           picture_set_case{"symbols", ".png", 0, 797}),
                         [](const auto& info) { return std::string(info.param.prefix); });

TEST(stimulus_assets, the_corner_masks_cover_the_corners_in_the_page_colour_and_leave_the_circle_clear)
{
    for (const auto& [file, colour] :
         {std::pair{"edgewhite.png", QColor(Qt::white)}, std::pair{"edgeblack.png", QColor(Qt::black)}}) {
        const QImage img = QImage(built(QString::fromLatin1(file))).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull()) << file;
        EXPECT_EQ(img.pixelColor(2, 2), colour) << file;
        EXPECT_EQ(img.pixelColor(253, 253), colour) << file;
        EXPECT_EQ(img.pixelColor(128, 128).alpha(), 0) << file;
        // Near the top edge at half width, where a circle filling the picture is still clear. A
        // mask with too small a circle would fail here but not at the centre.
        EXPECT_EQ(img.pixelColor(128, 4).alpha(), 0) << file;
    }
}
