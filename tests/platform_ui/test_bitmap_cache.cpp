// Pictures loaded again share the decoded pixels until the file changes; a closed page's pictures
// leave the cache. A single pixel scales to a plain picture without filtering.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/page.h"
#include "support/sanitizers.h"

namespace qv::test {

namespace {
QImage filled(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// The process's resident anonymous memory in KB.
qint64 resident_anon_kb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "RssAnon:    1234 kB": mid(8) drops the label, trimmed() the blanks, and
    // the first part of the split is the number.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    // Without the line both readings are -1, their difference is 0, and the test's check that
    // memory grew fails rather than passing unseen.
    return -1;
}
}  // namespace

TEST(bitmap_cache, a_picture_loaded_again_shares_its_pixels_until_the_file_changes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(filled(40, 30, 0xFFFF0000).save(dir.filePath("pic.png")));
    const QImage first = rt::bitmap::load(dir.path(), "pic.png");
    const QImage second = rt::bitmap::load(dir.path(), "pic.png");
    ASSERT_FALSE(first.isNull());
    // cacheKey() is the same for images that share one pixel buffer, so this compares sharing;
    // equal pixels in a separate copy would not pass.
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
    // Fitting takes the smaller of 20/40 and 20/30, so the factor is 0.5 and 40 x 30 becomes 20 x
    // 15.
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
    rt::bitmap::release_unused();  // nothing left over from other tests
    const qint64 before = rt::bitmap::cached_bytes();
    auto* closing = new rt::page;
    auto* staying = new rt::page;
    auto* closed_view = new rt::image_view;
    auto* shown_view = new rt::image_view;
    closing->root()->add_view(closed_view, 0, 0, 40, 30);
    staying->root()->add_view(shown_view, 0, 0, 40, 30);
    ASSERT_TRUE(closed_view->load(dir.path(), "closed.png"));
    ASSERT_TRUE(shown_view->load(dir.path(), "shown.png"));
    // Pictures count at their decoded size, not the 40 x 30 of the views: 1200 + 200 pixels of 4
    // bytes are 5600 bytes, of which 800 stay after the first page goes.
    EXPECT_EQ(rt::bitmap::cached_bytes() - before, (40 * 30 + 20 * 10) * 4);

    delete closing;
    // Events are processed before the count is read, so a release that was put off to the event
    // loop has happened by then.
    QCoreApplication::processEvents();
    EXPECT_EQ(rt::bitmap::cached_bytes() - before, 20 * 10 * 4);
    // The picture still shown is still shared.
    EXPECT_EQ(rt::bitmap::load(dir.path(), "shown.png").cacheKey(), shown_view->bitmap().cacheKey());
    delete staying;
}

TEST(bitmap_cache, the_memory_of_a_closed_pages_pictures_goes_back_to_the_system)
{
    QV_SKIP_UNDER_SANITIZERS("the allocator keeps freed memory in quarantine");
    // A picture game's page: 80 pictures of 256 x 256 decoded and scaled to its tiles, while
    // the page's small objects come and stay among them.
    QTemporaryDir dir;
    constexpr int pictures = 80;
    for (int i = 0; i < pictures; ++i)
        ASSERT_TRUE(filled(256, 256, qRgba(i, 255 - i, 128, 200)).save(dir.filePath(QStringLiteral("p%1.png").arg(i))));
    rt::bitmap::release_unused();
    // These 512-byte blocks are allocated between the pictures and stay alive past the release, so
    // the pictures' memory has to go back even with live blocks scattered among it.
    std::vector<QByteArray> page_objects;
    page_objects.reserve(pictures);
    const qint64 before = resident_anon_kb();
    for (int i = 0; i < pictures; ++i) {
        // The tile goes at the end of each pass, so the test itself holds no picture when the
        // memory is released.
        const QImage tile = rt::bitmap::load_sized(dir.path(), QStringLiteral("p%1.png").arg(i), 140, 140, false);
        ASSERT_FALSE(tile.isNull());
        page_objects.emplace_back(512, char(i));
    }
    // One 256 x 256 picture of 4 bytes a pixel takes 256 KB, so 80 take 20480 KB and the bound is
    // 10240 KB. Without this growth the later check would prove nothing.
    ASSERT_GT(resident_anon_kb() - before, pictures * 256 / 2);  // at least half of them held at once

    rt::bitmap::release_unused();
    // The bound of 4096 KB leaves room for the 40 KB of page objects and allocator overhead,
    // against 26605 KB of decoded and scaled pictures.
    EXPECT_LT(resident_anon_kb() - before, 4 * 1024)
        << "KB still resident of " << pictures * (256 * 256 + 140 * 140) * 4 / 1024 << " KB of pictures";
}

TEST(bitmap_resize, a_single_pixel_scales_to_a_plain_picture_of_its_colour)
{
    const QImage pixel = filled(1, 1, qRgba(10, 200, 30, 255));
    const QImage wide = rt::bitmap::resized(pixel, 120, 80, false);
    ASSERT_EQ(wide.size(), QSize(120, 80));
    const QImage square = rt::bitmap::resized(pixel, 120, 80, true);
    ASSERT_EQ(square.size(), QSize(80, 80));
    // Corners are sampled as well as the inside, since a filter reaching past the single source
    // pixel would change the colour at the edges first.
    for (const QPoint at : {QPoint(0, 0), QPoint(79, 79), QPoint(40, 17)})
        EXPECT_EQ(square.pixel(at), qRgba(10, 200, 30, 255));
    EXPECT_EQ(wide.pixel(119, 0), qRgba(10, 200, 30, 255));
}

TEST(bitmap_cache, pictures_are_kept_in_a_format_the_painter_copies_directly)
{
    QImage argb = filled(8, 8, qRgba(200, 100, 50, 255));
    argb.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const QImage ready = rt::bitmap::for_painting(argb);
    EXPECT_EQ(ready.format(), QImage::Format_ARGB32_Premultiplied);
    // Pixel (3, 3) is opaque, and multiplying by full alpha leaves the colour as it was, so both
    // formats read the same.
    EXPECT_EQ(ready.pixel(3, 3), argb.pixel(3, 3));
    QImage rgb888(8, 8, QImage::Format_RGB888);
    rgb888.fill(Qt::blue);
    EXPECT_EQ(rt::bitmap::for_painting(rgb888).format(), QImage::Format_RGB32);
    QImage rgb32(8, 8, QImage::Format_RGB32);
    rgb32.fill(Qt::green);
    // An equal key shows that an image already in a suitable format comes back as it is, without a
    // copy.
    EXPECT_EQ(rt::bitmap::for_painting(rgb32).cacheKey(), rgb32.cacheKey());
    rt::image_view v;
    v.set_bitmap(argb);
    EXPECT_EQ(v.bitmap(), argb);  // a view gives back the picture it was given
}

// A rounded picture view cuts its corners into the picture; the result matches drawing the
// picture through a rounded clip path, for a picture filling the view and one fitted inside it.
TEST(bitmap_cache, rounded_picture_corners_match_a_rounded_clip)
{
    struct shape {
        QSize view;
        QSize picture;
        double radius;
    };
    // The second picture keeps its scale of 1 and leaves 30 pixels of the view's width empty; in
    // the third, a radius of half the side turns the view into a circle.
    for (const shape& c :
         {shape{{40, 40}, {40, 40}, 10}, shape{{60, 40}, {30, 40}, 12}, shape{{30, 30}, {30, 30}, 15}}) {
        rt::image_view v;
        v.resize(c.view);
        v.set_content_mode(rt::image_view::mode::fit);
        v.set_color_and_border(0, 0, 0, c.radius);
        v.set_bitmap(filled(c.picture.width(), c.picture.height(), 0xFFCC2020));
        QImage shown(c.view, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::white);
        // Without DrawWindowBackground the view's background is not painted over the white, which
        // must show where a corner is cut.
        v.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);

        QImage expected(c.view, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(c.view)), c.radius, c.radius);
            p.setClipPath(clip);
            // Using the view's own picture_rect() keeps the placement the same, so what differs
            // can only come from the corners.
            p.drawImage(v.picture_rect(), filled(c.picture.width(), c.picture.height(), 0xFFCC2020));
        }
        int worst = 0;
        for (int y = 0; y < c.view.height(); ++y)
            for (int x = 0; x < c.view.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        // The two ways may smooth the edge differently, so a channel may be up to 48 apart; a
        // corner left square would differ by up to 223 (0xFF against 0x20).
        EXPECT_LE(worst, 48) << c.view.width() << "x" << c.view.height() << " r " << c.radius;
        EXPECT_EQ(shown.pixel(0, 0), 0xFFFFFFFFu);  // the corner is cut
        EXPECT_EQ(shown.pixel(c.view.width() / 2, c.view.height() / 2), 0xFFCC2020u);
    }
}

}  // namespace qv::test
