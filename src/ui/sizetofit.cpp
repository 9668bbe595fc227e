/*
 * Fits labels by trial: a search sets a font size or a width, lets size_to_fit resize the label's
 * frame and compares the resulting height with the wanted one. sizetofitwidth is the step the
 * searches repeat. Both first look for two bounds around the answer by growing or shrinking in
 * fixed ratios, then halve the interval between them, with a pass counter as a limit.
 * measureexpectedsize runs the same steps on a hidden copy, so the source label keeps its frame
 * and font.
 */
#include "ui/sizetofit.h"

#include <QFontMetricsF>
#include <cmath>

#include "platform/log.h"
#include "platform_ui/label.h"

namespace qv {

namespace {
constexpr int log_id = 4003;

// The label's own size-to-fit: its frame takes the size its text needs.
void size_to_fit(rt::label* l)
{
    const QFontMetricsF fm(l->text_font());
    double w, h;
    if (l->multiline()) {
        // Laid out as the label lays it out: words it keeps together (a Russian one-letter word
        // with the next, Japanese marks with their letters) take their room here too.
        const QRectF need = fm.boundingRect(QRectF(0, 0, l->width(), 1e9), Qt::TextWordWrap, l->laid_out_text());
        // The frame shrinks to the room the wrapped lines use, so a second measurement would start
        // from a narrower width; this is why the searches set the width anew for each trial.
        w = std::min(l->width(), need.width());
        h = l->text().isEmpty() ? fm.height() : need.height();
    } else {
        w = fm.horizontalAdvance(l->text());
        h = fm.height();
    }
    l->set_frame_exact(QRectF(l->left(), l->top(), w, h));
}
}  // namespace

sizetofit::sizetofit() : rt::code_module(QStringLiteral("sizetofit")) { globals(); }

sizetofit& sizetofit::get()
{
    static sizetofit instance;
    return instance;
}

double sizetofit::getfontsize(const rt::label* label) { return label->text_size(); }

void sizetofit::setfontsize(rt::label* label, double size) { label->set_text_size(size); }

bool sizetofit::valid(const rt::label* label) const
{
    if (!label)
        rt::log(log_id, QStringLiteral("*** ERROR: Label is not initialized"));
    if (!label || !label->parent_view()) {
        rt::log(log_id, QStringLiteral("*** ERROR: Label does not have a Parent (to be able to size it properly)"));
        return false;
    }
    return true;
}

void sizetofit::sizetofitwidth(rt::label* label, double width)
{
    if (!valid(label))
        return;
    if (width != 0)
        label->set_frame_exact(QRectF(label->left(), label->top(), std::abs(width), label->height()));
    size_to_fit(label);
}

void sizetofit::sizefonttofit(rt::label* label, const QString& text)
{
    if (!valid(label))
        return;
    const double boxw = label->width(), boxh = label->height();
    label->set_text(text);
    sizetofitwidth(label, boxw);
    if (label->height() == boxh)
        return;
    double low = 0, high = 0;
    if (label->height() > boxh) {
        low = getfontsize(label);
        // Shrinks by a third per step, such as 30 to 20 to 13.3, until the text is lower than the
        // box or the size reaches 1. high keeps the previous size, which was too tall.
        while (label->height() >= boxh && low > 1) {
            high = low;
            low = low / 3 * 2;
            setfontsize(label, low);
            sizetofitwidth(label, boxw);
        }
    } else {
        // A size of zero or less would never grow: the search starts at 1.
        high = std::max(getfontsize(label), 1.0);
        while (label->height() <= boxh && high < 500) {
            low = high;
            high = high * 3 / 2;
            setfontsize(label, high);
            sizetofitwidth(label, boxw);
        }
    }
    if (!(low > 1 && high < 500))
        return;
    int count = 0;
    double mid = 0;
    // Works to a tenth of a point. Between 24 and 36 the trial is 30: too tall makes high 29.9,
    // otherwise low becomes 30.1. Stepping 0.1 past the tried size keeps the interval shrinking,
    // and the counter ends the loop in any case.
    while (std::floor(low * 10) <= std::floor(high * 10) && count <= 20) {
        mid = low + (high - low) / 2;
        setfontsize(label, mid);
        sizetofitwidth(label, boxw);
        if (label->height() >= boxh)
            high = mid - 0.1;
        else
            low = mid + 0.1;
        ++count;
    }
    if (count > 20)
        rt::log(log_id, QStringLiteral("WARNING: Exceeded 20 iterations: %1 <= %2 <= %3)").arg(low).arg(mid).arg(high));
}

void sizetofit::sizetofitheight(rt::label* label, double height)
{
    if (!valid(label))
        return;
    if (height == 0)
        height = label->height();
    const double target = std::abs(height);
    // bigwidth gives the size of the unwrapped text. If that is already as high as the target, no
    // narrower width can make it lower.
    sizetofitwidth(label, float(bigwidth));
    if (label->height() >= target)
        return;
    double best = label->width();
    double minimum = std::ceil(label->width());
    double maximum = 0, mid = 0;
    // Halves the width, such as 400 to 200 to 100, until wrapping reaches the target height;
    // maximum keeps the last width that was still low enough.
    while (label->height() < target && minimum > 1) {
        maximum = std::ceil(minimum);
        minimum = minimum / 2;
        sizetofitwidth(label, minimum);
    }
    if (minimum > 1) {
        int count = 0;
        while (std::floor(minimum) <= std::floor(maximum) && count <= 20) {
            mid = minimum + (maximum - minimum) / 2;
            sizetofitwidth(label, mid);
            if (label->height() == target)
                break;
            if (label->height() < target) {
                best = mid;
                maximum = mid - 1;
            } else {
                minimum = mid + 1;
            }
            ++count;
        }
        if (count > 20)
            rt::log(log_id, QStringLiteral("WARNING: Exceeded 20 iterations: %1 <= %2 <= %3 == %4 (%5)")
                                .arg(minimum)
                                .arg(mid)
                                .arg(maximum)
                                .arg(label->height())
                                .arg(height));
    }
    // The last width tried may be one that was rejected, so the best one is applied again. Its
    // sign has no effect, because sizetofitwidth takes the absolute value.
    sizetofitwidth(label, height < 0 ? -best : best);
}

sizetofit_metrics sizetofit::measureexpectedsize(const rt::label* source, double width, double height)
{
    rt::label copy;
    copy.set_text(source->text());
    copy.set_font(source->font_family(), source->text_size(), source->bold(), source->italic());
    copy.set_lines(source->lines());
    // Sizing needs a parent: the copy stays hidden in the source's parent while it is measured.
    if (rt::view* parent = source->parent_view())
        parent->add_view(&copy, 0, 0, 0, 0);
    copy.setVisible(false);
    // A zero leaves that side free: (200, 0) wraps at 200 and reports the height, (0, 60) searches
    // a width for text lower than 60, and (0, 0) reports the unwrapped size. With both given, the
    // font size is what gets searched.
    if (width != 0 && height != 0) {
        copy.set_frame_exact(QRectF(0, 0, std::abs(width), std::abs(height)));
        sizefonttofit(&copy, copy.text());
    } else if (height != 0) {
        sizetofitheight(&copy, height);
    } else if (width != 0) {
        sizetofitwidth(&copy, width);
    } else {
        sizetofitwidth(&copy, bigwidth);
    }
    sizetofit_metrics m;
    m.Width = copy.width();
    m.Height = copy.height();
    m.Fontsize = getfontsize(&copy);
    copy.setParent(nullptr);
    return m;
}

}  // namespace qv
