/*
 * Fits a text to its box by trial: each candidate size is set on the inner label and measured
 * there. settext, refreshview and a resize all lead to fit, a coroutine that halves the size range
 * with checksize, which measures single-line text itself and leaves text with line feeds to
 * gettextheight. Runs may overlap, so fit_run_ numbers them and a superseded run stops after its
 * next wait. Taps take a separate path, from the covering panel through raise to the owner's sub.
 */
#include "ui/autotextsizelabel.h"

#include <QJsonObject>
#include <QResizeEvent>
#include <limits>

#include "platform/scheduler.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/layout_file.h"

namespace qv {

autotextsizelabel::autotextsizelabel(QWidget* parent) : rt::view(parent)
{
    set_tag(QVariant::fromValue(static_cast<QObject*>(this)));
    mlbl = new rt::label;
    add_view(mlbl, 0, 0, 0, 0);
    // Added after the label so that it lies over it and receives the taps. Both start at zero size
    // and get their real frames from base_resize.
    mautopnl = new rt::view;
    mautopnl->set_name(QStringLiteral("mautopnl"));
    mautopnl->set_clickable(true);
    add_view(mautopnl, 0, 0, 0, 0);
    connect(mautopnl, &rt::view::clicked, this, [this] { raise(QStringLiteral("_Click")); });
    connect(mautopnl, &rt::view::long_clicked, this, [this] { raise(QStringLiteral("_LongClick")); });
}

void autotextsizelabel::register_kind()
{
    rt::layout::register_kind(
        QStringLiteral("autotextsizelabel"), [](const rt::layout_file_entry& spec, rt::sub_host* owner) -> rt::view* {
            auto* v = new autotextsizelabel;
            v->initialize(owner, spec.event);
            const QJsonObject& o = spec.props;
            // The font goes to the inner label because checksize measures with that label's font;
            // the size given here lasts only until the first fitting run ends.
            v->mlbl->set_font(o.value(QStringLiteral("font")).toString(),
                              o.value(QStringLiteral("text_size")).toDouble(17),
                              o.value(QStringLiteral("bold")).toBool(), o.value(QStringLiteral("italic")).toBool());
            v->mlbl->set_text_alignment(o.value(QStringLiteral("valign")).toString(QStringLiteral("CENTER")),
                                        o.value(QStringLiteral("align")).toString(QStringLiteral("CENTER")));
            return v;
        });
}

void autotextsizelabel::initialize(rt::sub_host* callback, const QString& eventname)
{
    mcallback = callback;
    meventname = eventname;
}

void autotextsizelabel::raise(const QString& event)
{
    const QString sub = meventname + event;
    // mcallback is a QPointer, null once the owner is destroyed, so a late tap is dropped.
    if (mcallback && rt::sub_exists(mcallback, sub, 0))
        rt::call_sub(mcallback, sub);
}

void autotextsizelabel::settext(const QVariant& value)
{
    wanted_ = value.toString();
    rt::start(fit(wanted_));
}

// Reads the label, so just after settext it can still return the previous text while wanted_ holds
// the new one.
QString autotextsizelabel::gettext() const { return mlbl->text(); }

void autotextsizelabel::refreshview() { settext(wanted_); }

QRgb autotextsizelabel::text_color() const { return mlbl->text_color(); }
void autotextsizelabel::set_text_color(QRgb c) { mlbl->set_text_color(c); }
double autotextsizelabel::text_size() const { return mlbl->text_size(); }
void autotextsizelabel::set_text_size(double s) { mlbl->set_text_size(s); }

QCoro::Task<void> autotextsizelabel::fit(QString text)
{
    // Only the newest run applies: an older one (say, from a resize) must not set its size after a
    // newer text.
    const quint64 run = ++fit_run_;
    QPointer<autotextsizelabel> self(this);
    co_await rt::sleep(this, 0);
    // self is tested first: fit_run_ is a member and must not be read once the view is gone.
    if (!self || run != fit_run_)
        co_return;
    mlbl->set_text(text);
    const bool multiple = text.contains(QLatin1Char('\n'));
    // The first whole size from 2 to 200 that overflows (201: none), by halving: a text grows
    // with its size.
    int lo = 2, hi = 201;
    // Sizes below lo fit, and hi overflows or is 201. If 24 fits and 25 overflows, the loop ends
    // with lo at 25.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (checksize(mid, multiple))
            hi = mid;
        else
            lo = mid + 1;
    }
    double size = lo;
    // Tries the half step below the overflowing size: with lo at 25 that is 24.5, and if it
    // overflows too, 24, which is known to fit. With lo at 2 the result can drop to 1, which is
    // not measured.
    size -= 0.5;
    if (checksize(size, multiple))
        size -= 0.5;
    co_await rt::sleep(this, 0);
    // The label still has the last size probed, perhaps 24.5 when 24 was chosen, so the result
    // must be set again.
    if (self && run == fit_run_)
        mlbl->set_text_size(size);
}

bool autotextsizelabel::checksize(double size, bool multiplelines)
{
    mlbl->set_text_size(size);
    const QFont font = mlbl->text_font();
    if (multiplelines) {
        mlbl->set_lines(0);
        return gettextheight(mlbl->text(), font, mlbl->width()) > mlbl->height();
    }
    // Unrounded: a text a fraction of a point wider than the label would be drawn cut short.
    const QSizeF need = rt::fonts::measure(mlbl->text(), font);
    return need.width() > mlbl->width() || need.height() > mlbl->height();
}

int autotextsizelabel::measuretextwidth(const QString& text, const QFont& font)
{
    return int(rt::fonts::measure(text, font).width());
}

int autotextsizelabel::measuretextheight(const QString& text, const QFont& font)
{
    return int(rt::fonts::measure(text, font).height());
}

double autotextsizelabel::gettextheight(const QString& text, const QFont& font, double width)
{
    // Written as a negation so that NaN is caught too. The infinite height makes every size
    // overflow, so the search ends at its smallest size.
    if (!(width > 0))
        return std::numeric_limits<double>::infinity();
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1)
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    const double line_height = rt::fonts::measure(QStringLiteral("大"), font).height();
    double total = 0;
    for (const QString& line : lines)
        total += int(rt::fonts::measure(line, font).width() / width + 1) * line_height;
    return total + line_height;
}

void autotextsizelabel::base_resize(double width, double height)
{
    mlbl->set_frame_exact(QRectF(mlbl->left(), mlbl->top(), width, height));
    mautopnl->set_frame_exact(QRectF(mautopnl->left(), mautopnl->top(), width, height));
    settext(wanted_);
}

void autotextsizelabel::resizeEvent(QResizeEvent* e)
{
    rt::view::resizeEvent(e);
    // Skips the work when base_resize has already given the label this size, which would only
    // start a second run.
    if (mlbl->width() != width() || mlbl->height() != height())
        base_resize(width(), height());
}

}  // namespace qv
