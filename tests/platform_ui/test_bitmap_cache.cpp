// Pictures loaded again share the decoded pixels until the file changes.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/ui/bitmap.h"
#include "platform/ui/image_view.h"

namespace qv::test {

namespace {
QImage filled(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}
}  // namespace

TEST(bitmap_cache, a_picture_loaded_again_shares_its_pixels_until_the_file_changes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(filled(40, 30, 0xFFFF0000).save(dir.filePath("pic.png")));
    const QImage first = rt::bitmap::load(dir.path(), "pic.png");
    const QImage second = rt::bitmap::load(dir.path(), "pic.png");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    rt::image_view v;
    ASSERT_TRUE(v.load(dir.path(), "pic.png"));
    EXPECT_EQ(v.bitmap().cacheKey(), first.cacheKey());

    ASSERT_TRUE(filled(50, 30, 0xFF0000FF).save(dir.filePath("pic.png")));  // another size of file
    const QImage changed = rt::bitmap::load(dir.path(), "pic.png");
    EXPECT_EQ(changed.width(), 50);
    EXPECT_EQ(changed.pixel(0, 0), 0xFF0000FFu);

    QFile::remove(dir.filePath("pic.png"));
    EXPECT_TRUE(rt::bitmap::load(dir.path(), "pic.png").isNull());
}

}  // namespace qv::test
