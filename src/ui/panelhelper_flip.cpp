// panelhelper: mirroring for the right-to-left language, by geometry.
#include <QMetaObject>

#include "platform/log.h"
#include "platform_ui/button.h"
#include "platform_ui/canvas.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 4001;

// Arrow glyphs of the two icon fonts: the text before and after mirroring. No text of the
// second column is in the first, so at most one row applies.
constexpr char16_t arrow_rows[][2] = {
    {0xE037, 0xE314},  // Material Icons play arrow -> chevron left
    {0xF04B, 0xF0D9},  // FontAwesome play -> caret left
    {0xF104, 0xF105},  // FontAwesome angle left -> angle right
    {0xF060, 0xF061},  // FontAwesome arrow left -> arrow right
    {0xE5C4, 0xE5C8},  // Material Icons back arrow -> forward arrow
};

// The content panel of a scroll view: its place is the scroll offset, kept by the scroll view.
bool is_scroll_content(const rt::view* v, const rt::view* parent)
{
    const auto* sv = qobject_cast<const rt::scroll_view*>(parent);
    return sv && sv->panel() == v;
}

void mirror_position(rt::view* v)
{
    const rt::view* parent = v->parent_view();
    if (!parent)
        throw rt::error(QStringLiteral("the view has no parent"));
    if (is_scroll_content(v, parent))
        return;
    const QRectF f = v->frame();
    v->set_frame_exact(QRectF(parent->width() - f.x() - f.width(), f.y(), f.width(), f.height()));
}

void flip_text(rt::view* v, bool fliptextalignment)
{
    const bool is_label = qobject_cast<rt::label*>(v) != nullptr;
    const bool is_button = qobject_cast<rt::button*>(v) || qobject_cast<rt::depth_button*>(v);
    if (!is_label && !is_button)
        return;
    if (fliptextalignment && is_label) {
        auto* l = static_cast<rt::label*>(v);
        if (l->horizontal_alignment() == QLatin1String("LEFT"))
            l->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
    }
    const QString swapped = panelhelper::flipped_arrow(v->text());
    if (!swapped.isEmpty())
        v->set_text(swapped);
}

void flip_text_field(rt::view* v)
{
    QObject* o = panelhelper::tag_object(v->tag());
    if (!o)
        return;
    const QString cls = panelhelper::short_class_name(o);
    if (cls == QLatin1String("floattextfield2")) {
        QMetaObject::invokeMethod(o, "settorighttoleft");
        QMetaObject::invokeMethod(o, "update");
    } else if (cls == QLatin1String("borderfloattextfield")) {
        QMetaObject::invokeMethod(o, "settextalignment", Q_ARG(QString, QStringLiteral("CENTER")),
                                  Q_ARG(QString, QStringLiteral("RIGHT")));
        QMetaObject::invokeMethod(o, "update");
    }
}

}  // namespace

QString panelhelper::flipped_arrow(const QString& text)
{
    if (text.size() != 1)
        return {};
    for (const auto& row : arrow_rows)
        if (text.at(0).unicode() == row[0])
            return QString(QChar(row[1]));
    return {};
}

void panelhelper::fliplayout(rt::view* panel, bool fliptextalignment)
{
    if (!panel)
        return;
    for (rt::view* v : page_views(panel, true)) {
        try {
            mirror_position(v);
        } catch (const std::exception& e) {
            rt::log(log_id, QStringLiteral("fliplayout: ") + QString::fromUtf8(e.what()));
        }
        if (v->has_text())
            flip_text(v, fliptextalignment);
        flip_text_field(v);
        if (qobject_cast<rt::image_view*>(v))
            flipview(v, false, true);
    }
}

void panelhelper::flipview(rt::view* v, bool flipvertically, bool fliphorizontally)
{
    v->set_scale(fliphorizontally ? -1 : 1, flipvertically ? -1 : 1);
}

void panelhelper::rotateandflip(rt::view* v, int angle, bool mirror)
{
    // Premultiplied, the turned drawing is a plain raster blend (about four times faster).
    const QImage shot = v->snapshot().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    rt::canvas cvs(v);
    const QRectF r(0, 0, v->width(), v->height());
    cvs.clear_rect(r);
    cvs.draw_bitmap_rotated(shot, r, angle);
    if (mirror)
        flipview(v, false, true);
    cvs.refresh();
}

}  // namespace qv
