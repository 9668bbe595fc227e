/*
 * Loads a picture from a folder into an image view, either stretched to the view or with one side
 * of the view derived from the picture's proportions. Each public method clears lasterror, works
 * inside a try block and leaves the message there if an rt::error is thrown, so callers check
 * lasterror instead of catching.
 */
#include "ui/imageextras.h"

#include "platform/errors.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"

namespace qv {

namespace {
// Without sized, the width, height and keep_aspect arguments are ignored and the picture comes in
// its own size. An empty result becomes an exception, which also keeps zero out of the callers'
// ratio divisions.
QImage load_or_throw(const QString& dir, const QString& file, int w, int h, bool keep_aspect, bool sized)
{
    const QImage img = sized ? rt::bitmap::load_sized(dir, file, w, h, keep_aspect) : rt::bitmap::load(dir, file);
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        throw rt::error(QStringLiteral("picture not readable: %1").arg(file));
    return img;
}
}  // namespace

imageextras::imageextras() : rt::code_module(QStringLiteral("imageextras")) {}

imageextras& imageextras::get()
{
    static imageextras instance;
    return instance;
}

void imageextras::make_square(rt::image_view* view)
{
    if (view->height() > view->width())
        view->set_height(view->width());
    else
        view->set_width(view->height());
}

void imageextras::loadimage(const QString& dir, const QString& filename, rt::image_view* view)
{
    lasterror.clear();
    try {
        view->set_bitmap(load_or_throw(dir, filename, int(view->width()), int(view->height()), false, true));
    } catch (const rt::error& e) {
        lasterror = e.message();
    }
}

void imageextras::loadimageadjustheight(const QString& dir, const QString& filename, rt::image_view* view)
{
    lasterror.clear();
    try {
        // Comes before the load because the square is the box the picture is fitted into. If the
        // load then fails, the view stays square.
        make_square(view);
        const QImage img = load_or_throw(dir, filename, int(view->width()), int(view->height()), true, true);
        const double ratio = double(img.width()) / img.height();
        // A view of 200 x 300 is first made 200 x 200; a picture twice as wide as high has ratio
        // 2, so the height becomes 100.
        view->set_height(view->height() / ratio);
        view->set_bitmap(img);
    } catch (const rt::error& e) {
        lasterror = e.message();
    }
}

void imageextras::loadimageadjustwidth(const QString& dir, const QString& filename, rt::image_view* view)
{
    lasterror.clear();
    try {
        make_square(view);
        const QImage img = load_or_throw(dir, filename, int(view->width()), int(view->height()), true, true);
        // Height over width here, the inverse of the method above: a picture twice as high as wide
        // gives 2 and halves the view's width.
        const double ratio = double(img.height()) / img.width();
        view->set_width(view->width() / ratio);
        view->set_bitmap(img);
    } catch (const rt::error& e) {
        lasterror = e.message();
    }
}

void imageextras::loadimageadjustwidth2(const QString& dir, const QString& filename, rt::image_view* view, bool center)
{
    lasterror.clear();
    try {
        const QImage img = load_or_throw(dir, filename, 0, 0, false, false);
        const double ratio = double(img.height()) / img.width();
        // Needs the picture's own proportions, hence the unsized load. At a view height of 100, a
        // 400 x 200 picture has ratio 0.5 and the width becomes 200.
        view->set_width(view->height() / ratio);
        // Uses the new width, so it has to follow set_width: 200 wide in a parent of 500 gives a
        // left of 150.
        if (center && view->parent_view())
            view->set_left(view->parent_view()->width() / 2 - view->width() / 2);
        view->set_bitmap(rt::bitmap::resized(img, int(view->width()), int(view->height()), false));
    } catch (const rt::error& e) {
        lasterror = e.message();
    }
}

}  // namespace qv
