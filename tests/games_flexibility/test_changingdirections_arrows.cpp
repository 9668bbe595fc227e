// The arrows of Changing Directions are drawn and tell their directions apart at a glance.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "picture_check.h"
#include "support/build_paths.h"

namespace qv::test {

TEST(changingdirections_arrows, the_four_arrows_are_far_apart_in_outline)
{
    const char* names[] = {"left.png", "up.png", "right.png", "down.png"};
    std::vector<tools::picture_signature> set;
    for (const char* n : names) {
        const QImage img(QDir(built_assets_dir()).filePath(QString::fromLatin1(n)));
        ASSERT_FALSE(img.isNull()) << n;
        EXPECT_EQ(img.size(), QSize(256, 256)) << n;
        set.push_back(tools::picture_signature::of(img, Qt::white));
    }
    for (size_t i = 0; i < set.size(); ++i)
        for (size_t j = i + 1; j < set.size(); ++j)
            EXPECT_GE(set[i].distance(set[j]), 0.20) << names[i] << " ~ " << names[j];
}

}  // namespace qv::test
