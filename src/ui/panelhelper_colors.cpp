// panelhelper: colour parsing and arithmetic, dark tests and the page colours.
#include <cmath>
#include <optional>

#include "globals/globalvars.h"
#include "helpers/listhelper.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/button_colours.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 4005;

// The cast drops the fraction before the clamp, so 254.9 becomes 254, 300 becomes 255 and -3
// becomes 0.
int channel(double v) { return std::clamp(int(v), 0, 255); }

// The leading hexadecimal digits of a pair; 0 when it has none.
int read_pair(const QString& pair)
{
    int value = 0;
    for (QChar c : pair) {
        const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        // Reading stops at the first character that is no hexadecimal digit and keeps what came
        // before: "ff" gives 15 * 16 + 15 = 255, "1g" gives 1 and "g1" gives 0.
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value;
}
}  // namespace

QList<int> panelhelper::getargb(QRgb color)
{
    // The order is alpha, red, green, blue. The callers here rely on it and take the colour
    // channels from indexes 1 to 3.
    return {int((color & 0xFF000000u) >> 24), int((color & 0x00FF0000u) >> 16), int((color & 0x0000FF00u) >> 8),
            int(color & 0xFFu)};
}

double panelhelper::getcolor(const QString& hex)
{
    // Seven characters are one leading sign and three pairs. The sign itself is not checked and
    // anything after the seventh character is ignored.
    if (hex.size() < 7) {
        rt::log(log_id, QStringLiteral("Colour text \"%1\" is too short for #rrggbb; black is used").arg(hex));
        return double(qint32(xcolors::Black));
    }
    const QRgb c = qRgb(read_pair(hex.mid(1, 2)), read_pair(hex.mid(3, 2)), read_pair(hex.mid(5, 2)));
    // The colour goes out as a signed 32-bit number. An opaque colour has its top bit set and is
    // therefore negative: "#ffffff" gives -1.
    return double(qint32(c));
}

// Each channel loses the given percentage of itself, so 200 darkened by 30 becomes 140. The result
// is opaque whatever the alpha of the input.
QRgb panelhelper::color_darken(QRgb color, int percent)
{
    const QList<int> argb = getargb(color);
    auto dark = [&](int c) { return channel(std::trunc(c - (percent / 100.0) * c)); };
    return qRgb(dark(argb[1]), dark(argb[2]), dark(argb[3]));
}

// Channels grow in proportion to their own value, so black stays black at any percentage. The
// result is opaque.
QRgb panelhelper::color_lighten(QRgb color, int percent)
{
    const QList<int> argb = getargb(color);
    const int in[3] = {argb[1], argb[2], argb[3]};
    int out[3];
    rt::list lightened = rt::list::make();
    for (int i = 0; i < 3; ++i) {
        out[i] = int(std::trunc(in[i] + (percent / 100.0) * in[i]));
        lightened.add(out[i]);
    }
    const int largest = listhelper::get().getmaxnum(lightened);
    // When a channel overflows, all three are scaled down by one factor, which keeps the hue
    // better than clamping one channel would. (200, 100, 50) lightened by 50 gives (300, 150, 75);
    // k is 45 / 200 = 0.225 and the result is (232, 116, 58).
    if (largest > 255) {
        const int i = int(std::find(std::begin(out), std::end(out), largest) - std::begin(out));
        // The divisor is the input value of the channel that overflowed. It is not zero, since a
        // zero channel stays zero at any percentage.
        const float k = float(double(largest - 255) / double(in[i]));
        for (int& c : out)
            c = int(std::trunc(float(float(c) - k * float(c))));
    }
    return qRgb(channel(out[0]), channel(out[1]), channel(out[2]));
}

bool panelhelper::iscolordark(QRgb color)
{
    const QList<int> argb = getargb(color);
    // The weights add up to 1, so for a grey the test depends on its value alone: 127 counts as
    // dark and 128 does not. Alpha plays no part.
    const double darkness = 1 - (0.299 * argb[1] + 0.587 * argb[2] + 0.114 * argb[3]) / 255;
    return darkness > 0.5;
}

QRgb panelhelper::autotextcolorfrombackground(QRgb backgroundcolor)
{
    return iscolordark(backgroundcolor) ? xcolors::White : xcolors::DarkGray;
}

QRgb panelhelper::getautotextcolor(QRgb backgroundcolor, QRgb forlight, QRgb fordark)
{
    // forlight and fordark name the background, not the text: fordark is the text colour used on a
    // dark background.
    return iscolordark(backgroundcolor) ? fordark : forlight;
}

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The channels are made
// linear before they are weighted, so this is a different scale from the one in iscolordark. Alpha
// is ignored.
double relative_luminance(QRgb c)
{
    auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

QRgb mixed(QRgb c, QRgb toward, double t)
{
    // t = 0 gives a and t = 1 gives exactly b, which least_toward needs for its last step.
    auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return qRgb(mix(qRed(c), qRed(toward)), mix(qGreen(c), qGreen(toward)), mix(qBlue(c), qBlue(toward)));
}

}  // namespace

double panelhelper::contrast_ratio(QRgb a, QRgb b)
{
    // Sorting the two luminances makes the order of the arguments irrelevant. The ratio runs from
    // 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// The least mix of `color` toward `end` (to a 1/256) that reads `ratio` against `ground`; none
// when the end itself does not (past the ground's lightness the ratio falls before it grows
// again, so the end reads best).
std::optional<QRgb> least_toward(QRgb color, QRgb end, QRgb ground, double ratio)
{
    if (panelhelper::contrast_ratio(color, ground) >= ratio)
        return color;
    if (panelhelper::contrast_ratio(end, ground) < ratio)
        return std::nullopt;
    // At share 256 the mix is the end itself, which has just passed the check above, so the search
    // succeeds by then at the latest. Walking up from 1 is what makes the first hit the smallest
    // change.
    for (int share = 1; share <= 256; ++share) {
        const QRgb c = mixed(color, end, share / 256.0);
        if (panelhelper::contrast_ratio(c, ground) >= ratio)
            return c;
    }
    return std::nullopt;
}

}  // namespace

bool panelhelper::large_text(double size, bool bold)
{
    // A size a font gives back from points may fall short of the size set by a rounding.
    constexpr double slack = 1e-9;
    return size >= 24 - slack || (bold && size >= 18.7 - slack);
}

double panelhelper::least_text_ratio(double size, bool bold)
{
    return large_text(size, bold) ? large_text_ratio : text_ratio;
}

double panelhelper::least_text_ratio(const rt::view* v)
{
    // A depth button is judged by its caption label: v is replaced here so that the label branch
    // below handles it. Views that are neither label nor button get text_ratio.
    if (const auto* d = qobject_cast<const rt::depth_button*>(v))
        v = d->xlbl();
    if (const auto* l = qobject_cast<const rt::label*>(v))
        return least_text_ratio(rt::fonts::size_of(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold())),
                                l->bold());
    if (const auto* b = qobject_cast<const rt::button*>(v))
        return least_text_ratio(b->drawn_text_size(), b->bold());
    return text_ratio;
}

QRgb panelhelper::readable_on(QRgb color, QRgb ground, double ratio)
{
    // Alpha is forced to opaque because contrast_ratio ignores it; the ratio only holds for a
    // colour that covers its ground.
    color |= 0xFF000000u;
    if (contrast_ratio(color, ground) >= ratio)
        return color;
    // The first try moves the colour away from the ground, where contrast grows from the first
    // step. Only if that end fails does it cross to the other side of the ground's lightness.
    const bool darker_first = relative_luminance(color) <= relative_luminance(ground);
    for (const QRgb toward : {darker_first ? 0xFF000000u : 0xFFFFFFFFu, darker_first ? 0xFFFFFFFFu : 0xFF000000u})
        if (const auto c = least_toward(color, toward, ground, ratio))
            return *c;
    // Reached when neither black nor white attains the ratio. Their contrasts are equal where (L +
    // 0.05)² = 1.05 * 0.05, at a luminance of about 0.18, so above it black reads better and below
    // it white. There both give about 4.6, so a ratio above that can end up here.
    return relative_luminance(ground) > 0.18 ? 0xFF000000u : 0xFFFFFFFFu;
}

button_look readable_look(QRgb face, QRgb caption, double ratio)
{
    face |= 0xFF000000u;
    caption |= 0xFF000000u;
    if (panelhelper::contrast_ratio(caption, face) >= ratio)
        return {face, caption};
    // The caption goes toward its own end (a light one lighter, a dark one darker); where that end
    // does not read, the face goes toward the other.
    const bool light = relative_luminance(caption) >= relative_luminance(face);
    const QRgb own_end = light ? 0xFFFFFFFFu : 0xFF000000u, other_end = light ? 0xFF000000u : 0xFFFFFFFFu;
    if (const auto c = least_toward(caption, own_end, face, ratio))
        return {face, *c};
    if (const auto f = least_toward(face, other_end, caption, ratio))
        return {*f, caption};
    // Neither colour could be saved alone, so both go to opposite ends: black and white, with the
    // greatest possible ratio of 21.
    return {other_end, own_end};
}

button_look readable_button(QRgb face, double ratio)
{
    return readable_look(face, panelhelper::autotextcolorfrombackground(face | 0xFF000000u), ratio);
}

void show_readable(rt::depth_button& button, QRgb face)
{
    // The needed ratio depends on the caption's size and weight at this moment, so set the font
    // before calling this. The face may come back changed, which is why the 30 percent darker
    // second colour is taken from look.face and not from the argument.
    const button_look look = readable_button(face, panelhelper::least_text_ratio(&button));
    button.xlbl()->set_text_color(look.caption);
    button.set_colors(look.face, panelhelper::color_darken(look.face, 30));
}

QRgb panelhelper::ground_of(const rt::view* v)
{
    // The search starts at v itself and takes the nearest fully opaque colour. Translucent views
    // on the way are skipped, not blended; with no opaque view up to the root, the page background
    // is used.
    for (const rt::view* p = v; p; p = p->parent_view())
        if (qAlpha(p->color()) == 255)
            return p->color();
    return getcolorbackground();
}

QString panelhelper::getautoclickcolor(const rt::view* v)
{
    QRgb back = v->color();
    // A colour of 0 counts as unset, and then the direct parent is asked, one level only.
    if (back == 0 && v->parent_view())
        back = v->parent_view()->color();
    // As signed numbers, opaque colours are all negative and are ordered by red, then green, then
    // blue. Opaque black lies below the limit and gets the translucent light grey; opaque white
    // lies above it and gets the dark one.
    const QRgb result = qint32(back) < qint32(0xFF7A7A7Au) ? qRgba(200, 200, 200, 200) : qRgba(30, 30, 30, 200);
    return QString::number(qint32(result));
}

QImage panelhelper::replacecolor(const QImage& bmp, QRgb oldcolor, QRgb newcolor, bool keepalpha)
{
    return rt::bitmap::replace_color(bmp, oldcolor, newcolor, keepalpha);
}

// These getters read the dark mode flag on each call, so a colour kept by a caller does not follow
// a later switch of mode. The variants ending in 2 take the mode as an argument and do not depend
// on the global flag.
QRgb panelhelper::getcolorbackground() { return getcolorbackground2(globalvars::get().darkmode); }
QRgb panelhelper::getcolorbackgrounddarker() { return getcolorbackgrounddarker2(globalvars::get().darkmode); }
QRgb panelhelper::getcolorbackgroundwithblack() { return getcolorbackgroundwithblack2(globalvars::get().darkmode); }
QRgb panelhelper::getcolortext() { return getcolortext2(globalvars::get().darkmode); }
QRgb panelhelper::getcolorshadow() { return globalvars::get().darkmode ? xcolors::LightGray : xcolors::DarkGray; }

QRgb panelhelper::getcolorbackground2(bool isdark) { return isdark ? qRgb(55, 55, 55) : xcolors::White; }
QRgb panelhelper::getcolorbackgrounddarker2(bool isdark) { return isdark ? qRgb(40, 40, 40) : xcolors::White; }
QRgb panelhelper::getcolorbackgroundwithblack2(bool isdark) { return isdark ? xcolors::Black : xcolors::White; }
QRgb panelhelper::getcolortext2(bool isdark) { return isdark ? xcolors::White : qRgb(69, 69, 69); }

}  // namespace qv
