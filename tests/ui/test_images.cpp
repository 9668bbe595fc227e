// Loading pictures into image views, with the view's frame following the picture's ratio.
#include <QImage>
#include <QTemporaryDir>

#include "platform_ui/image_view.h"
#include "theme_fixture.h"
#include "ui/imageextras.h"

using namespace qv;
using qv::test::theme_test;

namespace {

// Writes its own pictures, named by their size, so that each expected frame can be worked out from
// the file name. They lie in a temporary directory that is deleted with the fixture, and each test
// gets new ones.
class image_test : public theme_test {
protected:
    void SetUp() override
    {
        theme_test::SetUp();
        for (QSize s : {QSize(200, 100), QSize(100, 200), QSize(300, 200)}) {
            QImage img(s, QImage::Format_ARGB32);
            img.fill(Qt::red);
            img.save(dir.filePath(QStringLiteral("p%1x%2.png").arg(s.width()).arg(s.height())));
        }
        root = push_page()->root();
        parent = new rt::view;
        // The width of 320 is the one that centring is measured against.
        root->add_view(parent, 0, 0, 320, 400);
    }
    rt::image_view* view(double l, double t, double w, double h)
    {
        auto* v = new rt::image_view;
        parent->add_view(v, l, t, w, h);
        return v;
    }
    QTemporaryDir dir;
    rt::view* root = nullptr;
    rt::view* parent = nullptr;
};

// Both adjusting loads first make the view a square of its shorter side, 50 for 80 by 50, and fit
// the picture into it. Then one side is kept and the other follows the ratio: p100x200 is loaded
// at 25 by 50, and adjusting the height gives 50 by 100. The plain load stretches the picture to
// the view and leaves the frame alone.
TEST_F(image_test, frames_follow_the_picture)
{
    enum op { adjust_height, adjust_width, stretch };
    struct image_case {
        op which;
        const char* file;
        QSizeF view, loaded, end;
    } cases[] = {
        {adjust_height, "p200x100.png", {80, 50}, {50, 25}, {50, 25}},
        {adjust_height, "p100x200.png", {80, 50}, {25, 50}, {50, 100}},
        {adjust_width, "p200x100.png", {80, 50}, {50, 25}, {100, 50}},
        {adjust_width, "p100x200.png", {80, 50}, {25, 50}, {25, 50}},
        {stretch, "p300x200.png", {80, 50}, {80, 50}, {80, 50}},
    };
    for (const auto& c : cases) {
        rt::image_view* v = view(10, 10, c.view.width(), c.view.height());
        const QString f = QString::fromLatin1(c.file);
        if (c.which == adjust_height)
            imageextras::get().loadimageadjustheight(dir.path(), f, v);
        else if (c.which == adjust_width)
            imageextras::get().loadimageadjustwidth(dir.path(), f, v);
        else
            imageextras::get().loadimage(dir.path(), f, v);
        EXPECT_EQ(QSizeF(v->bitmap().size()), c.loaded) << c.file << " " << c.which;
        EXPECT_EQ(v->frame().size(), c.end) << c.file << " " << c.which;
        EXPECT_EQ(imageextras::get().lasterror, QString());
    }
}

// The height of 60 is kept and the width becomes 60 * 300 / 200 = 90. Centred, the left edge is
// (320 - 90) / 2 = 115; without centring it stays at 3.
TEST_F(image_test, width_from_height_centred_in_the_parent)
{
    rt::image_view* v = view(3, 10, 40, 60);
    imageextras::get().loadimageadjustwidth2(dir.path(), QStringLiteral("p300x200.png"), v, true);
    EXPECT_EQ(v->width(), 90);
    EXPECT_EQ(v->left(), 115);
    EXPECT_EQ(v->bitmap().size(), QSize(90, 60));
    rt::image_view* w = view(3, 10, 40, 60);
    imageextras::get().loadimageadjustwidth2(dir.path(), QStringLiteral("p300x200.png"), w, false);
    EXPECT_EQ(w->left(), 3);
}

// Two kinds of failure, a file that is not there and one that does not decode, must end alike: no
// exception, no picture, and a text in lasterror.
TEST_F(image_test, missing_or_broken_files_stop_quietly)
{
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    broken.open(QIODevice::WriteOnly);
    broken.write("not a picture");
    // Closing writes the buffered bytes out before the loader opens the file.
    broken.close();
    for (const char* file : {"missing.png", "broken.png"}) {
        const QString f = QString::fromLatin1(file);
        rt::image_view* a = view(0, 0, 80, 50);
        imageextras::get().loadimage(dir.path(), f, a);
        EXPECT_EQ(a->frame().size(), QSizeF(80, 50));
        EXPECT_TRUE(a->bitmap().isNull());
        EXPECT_FALSE(imageextras::get().lasterror.isEmpty());
        rt::image_view* b = view(0, 0, 80, 50);
        imageextras::get().loadimageadjustheight(dir.path(), f, b);
        // The square is made before the file is read, so it remains when the load fails.
        EXPECT_EQ(b->frame().size(), QSizeF(50, 50));  // left square
        rt::image_view* c = view(7, 0, 80, 50);
        imageextras::get().loadimageadjustwidth2(dir.path(), f, c, true);
        // This variant changes the frame only after a successful load, so not even the centring
        // happens.
        EXPECT_EQ(c->frame(), QRectF(7, 0, 80, 50));
    }
}

}  // namespace
