// Pictures loaded again share the decoded pixels until the file changes; a closed page's pictures
// leave the cache. A single pixel scales to a plain picture without filtering.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/page.h"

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

TEST(bitmap_cache, a_scaled_picture_asked_for_again_is_shared_by_size_until_the_file_changes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(filled(40, 30, 0xFFFF0000).save(dir.filePath("pic.png")));
    const QImage first = rt::bitmap::load_sized(dir.path(), "pic.png", 20, 20, false);
    ASSERT_EQ(first.size(), QSize(20, 20));
    EXPECT_EQ(rt::bitmap::load_sized(dir.path(), "pic.png", 20, 20, false).cacheKey(), first.cacheKey());
    // Another size or fitting is another picture.
    const QImage fitted = rt::bitmap::load_sized(dir.path(), "pic.png", 20, 20, true);
    EXPECT_EQ(fitted.size(), QSize(20, 15));
    EXPECT_NE(fitted.cacheKey(), first.cacheKey());
    EXPECT_EQ(rt::bitmap::load_sized(dir.path(), "pic.png", 10, 10, false).size(), QSize(10, 10));

    ASSERT_TRUE(filled(50, 30, 0xFF0000FF).save(dir.filePath("pic.png")));
    const QImage changed = rt::bitmap::load_sized(dir.path(), "pic.png", 20, 20, false);
    EXPECT_EQ(changed.pixel(10, 10), 0xFF0000FFu);

    QFile::remove(dir.filePath("pic.png"));
    EXPECT_TRUE(rt::bitmap::load_sized(dir.path(), "pic.png", 20, 20, false).isNull());
    rt::bitmap::release_unused();
}

TEST(bitmap_cache, a_closed_pages_pictures_leave_the_cache_and_the_pictures_still_shown_stay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(filled(40, 30, 0xFFFF0000).save(dir.filePath("closed.png")));
    ASSERT_TRUE(filled(20, 10, 0xFF00FF00).save(dir.filePath("shown.png")));
    const qint64 before = rt::bitmap::cached_bytes();
    auto* closing = new rt::page;
    auto* staying = new rt::page;
    auto* closed_view = new rt::image_view;
    auto* shown_view = new rt::image_view;
    closing->root()->add_view(closed_view, 0, 0, 40, 30);
    staying->root()->add_view(shown_view, 0, 0, 40, 30);
    ASSERT_TRUE(closed_view->load(dir.path(), "closed.png"));
    ASSERT_TRUE(shown_view->load(dir.path(), "shown.png"));
    EXPECT_EQ(rt::bitmap::cached_bytes() - before, (40 * 30 + 20 * 10) * 4);

    delete closing;
    QCoreApplication::processEvents();
    EXPECT_EQ(rt::bitmap::cached_bytes() - before, 20 * 10 * 4);
    // The picture still shown is still shared.
    EXPECT_EQ(rt::bitmap::load(dir.path(), "shown.png").cacheKey(), shown_view->bitmap().cacheKey());
    delete staying;
}

TEST(bitmap_resize, a_single_pixel_scales_to_a_plain_picture_of_its_colour)
{
    const QImage pixel = filled(1, 1, qRgba(10, 200, 30, 255));
    const QImage wide = rt::bitmap::resized(pixel, 120, 80, false);
    ASSERT_EQ(wide.size(), QSize(120, 80));
    const QImage square = rt::bitmap::resized(pixel, 120, 80, true);
    ASSERT_EQ(square.size(), QSize(80, 80));
    for (const QPoint at : {QPoint(0, 0), QPoint(79, 79), QPoint(40, 17)})
        EXPECT_EQ(square.pixel(at), qRgba(10, 200, 30, 255));
    EXPECT_EQ(wide.pixel(119, 0), qRgba(10, 200, 30, 255));
}

}  // namespace qv::test
