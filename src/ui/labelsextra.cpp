/*
 * Sets label text sizes in three ways: by letting the label shrink from a large starting size, by
 * estimating a size from the box and the text length, or by evening out the sizes of a group of
 * views. The whole-panel methods collect the labels below a parent and use the shrinking way on
 * each. The group methods finish by raising sizes to mintextsize, which globals sets when the
 * single instance is built.
 */
#include "ui/labelsextra.h"

#include <algorithm>
#include <cmath>

#include "helpers/listhelper.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/colorsextra.h"

namespace qv {

namespace {
constexpr int log_id = 4002;

// Composite views (depth buttons, switches, drop-downs, ...) hold themselves in their tag.
bool is_composite(const rt::view* v)
{
    // The type flag is tested first, so that only a tag holding a QObject pointer is compared with
    // the view.
    const QVariant& t = v->tag();
    return t.metaType().flags().testFlag(QMetaType::PointerToQObject) && t.value<QObject*>() == v;
}

void labels_below(rt::view* parent, QList<rt::label*>& out)
{
    for (rt::view* v : parent->child_views()) {
        if (auto* l = qobject_cast<rt::label*>(v))
            out.append(l);
        // Does not go into composite views, so the labels they are built from keep their own
        // sizes. A composite that is itself a label has already been added.
        if (!is_composite(v))
            labels_below(v, out);
    }
}

void set_shrink(rt::view* v, bool on)
{
    if (auto* l = qobject_cast<rt::label*>(v))
        l->set_shrink_to_fit(on);
}
}  // namespace

labelsextra::labelsextra() : rt::code_module(QStringLiteral("labelsextra")) { globals(); }

labelsextra& labelsextra::get()
{
    static labelsextra instance;
    return instance;
}

void labelsextra::globals()
{
    mintextsize = 8;
    singlewordcheck = true;
}

void labelsextra::autosizetext(rt::label* label, const QString& text)
{
    // The size is a ceiling to shrink from, not the size expected on screen.
    label->set_text_size(30);
    label->set_shrink_to_fit(true);
    label->set_text(text);
}

void labelsextra::autosizetextlarger(rt::label* label, const QString& text)
{
    label->set_text_size(100);
    label->set_shrink_to_fit(true);
    label->set_text(text);
}

void labelsextra::autosizetextsingleline(rt::label* label, const QString& text)
{
    label->set_lines(1);
    autosizetext(label, text);
    label->set_shrink_to_fit(true);
}

void labelsextra::autosizetextwithmax(rt::label* label, const QString& text, int maxsize)
{
    label->set_text(text);
    label->set_text_size(maxsize);
    label->set_shrink_to_fit(true);
}

void labelsextra::autosizetextwithmax2(rt::label* label, const QString& text, int maxsize)
{
    autosizetextwithmax(label, text, maxsize);
}

void labelsextra::autosizetextdontautofit(rt::label* label, const QString& text, int extrachars)
{
    label->set_text(text);
    label->set_text_size(calcfit(label, text, extrachars));
}

void labelsextra::autosizetextwithmaxdontautofit(rt::label* label, const QString& text, int maxsize, int extrachars)
{
    label->set_text(text);
    const int fit = calcfit(label, text, extrachars);
    label->set_text_size(fit > maxsize ? maxsize : fit);
}

// Takes the smaller of the line height and the width per character. "Picture", a line feed and
// "Left" on a label of 140 x 80 gives 80 / 2 = 40 and 140 / 7 = 20, so 20. An extrachars of 2
// counts 5 characters instead and gives 28.
int labelsextra::calcfit(const rt::label* label, const QString& text, int extrachars)
{
    // A box without height or width gives 0, never a negative size. A text of several lines (line
    // feeds) is estimated by its longest line, each line taking its share of the height: counted
    // as one line it came out at a fraction of the size that fits ("Picture", a line feed, "Left"
    // at 12 points on a button 80 high).
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    const int height = std::max(0, int(label->height() / double(lines.size())));
    // At least one character is counted, so an empty text or a large extrachars does not lead to a
    // division by zero.
    const int counted = std::max(1, int(longest) - extrachars);
    const int charwidth = std::max(0, int(label->width() / double(counted)));
    const int result = std::min(height, charwidth);
    rt::log(log_id,
            QStringLiteral("CalcFit LabelHeight=%1, CharWidth=%2, RetVal=%3").arg(height).arg(charwidth).arg(result),
            colorsextra::get().green);
    return result;
}

void labelsextra::checkmintextsize(rt::view* v)
{
    // Only raises a size, and accepts null, so callers may pass list entries unchecked.
    if (v && float(v->text_size()) < float(mintextsize))
        v->set_text_size(mintextsize);
}

void labelsextra::enablelabelcompatible(rt::label* label, bool enabled) { label->set_user_interaction(enabled); }

void labelsextra::fit_labels(rt::view* parent, std::optional<int> maxsize)
{
    if (!parent)
        return;
    QList<rt::label*> labels;
    labels_below(parent, labels);
    for (rt::label* l : labels) {
        // Caught for each label, so one that fails does not keep the rest from being fitted.
        try {
            l->set_shrink_to_fit(true);
            // Without a maximum, the label's present size, cut to a whole number, is its own
            // ceiling, so its text can shrink but not grow.
            autosizetextwithmax(l, l->text(), maxsize.value_or(int(l->text_size())));
        } catch (const std::exception& e) {
            rt::log(log_id, QStringLiteral("fitalltext: ") + QString::fromUtf8(e.what()));
        }
    }
}

void labelsextra::fitalltext(rt::view* parent) { fit_labels(parent, std::nullopt); }

void labelsextra::fitalltextwithmax(rt::view* parent, int maxsize) { fit_labels(parent, maxsize); }

// Gives all views the smallest size among them, then applies the minimum: 12, 9 and 7 become 7,
// and with a mintextsize of 8 end at 8. Null entries are skipped.
void labelsextra::normalizetext(const QList<rt::view*>& views)
{
    std::optional<int> common;
    for (rt::view* v : views)
        if (v)
            common = std::min(common.value_or(INT_MAX), int(v->text_size()));
    if (!common)
        return;
    for (rt::view* v : views)
        if (v)
            v->set_text_size(*common);
    for (rt::view* v : views)
        checkmintextsize(v);
}

// Finds the smallest size and the first size, going upwards, that is not an outlier on the small
// side. Returns false, with the outputs untouched, when the list has no views.
bool labelsextra::threshold_text_sizes(const QList<rt::view*>& views, float threshold, int& smallest, int& chosen,
                                       rt::list& z)
{
    QList<float> sizes;
    for (rt::view* v : views)
        if (v)
            sizes.append(float(v->text_size()));
    if (sizes.isEmpty())
        return false;
    // The sizes are sorted so that the scores run from the smallest size up and one index serves
    // both lists.
    std::sort(sizes.begin(), sizes.end());
    rt::list sorted = rt::list::make();
    for (float s : sizes)
        sorted.add(s);
    z = listhelper::get().calc_z_scores(sorted);
    float current = rt::read_float(z.get(0));
    int index = 1;
    // index is one past the score last read, hence the index - 1 below. With threshold 1 and
    // scores starting -1.8, -0.4, the loop reads the second score, stops with index 2, and chosen
    // is the second smallest size.
    while (current < -threshold && index < z.size())
        current = rt::read_float(z.get(index++));
    smallest = int(sizes.first());
    chosen = int(sizes.at(index - 1));
    return true;
}

void labelsextra::normalizetext2(const QList<rt::view*>& views, float threshold, bool autofit)
{
    int smallest = 0, chosen = 0;
    rt::list z;
    if (!threshold_text_sizes(views, threshold, smallest, chosen, z))
        return;
    QStringList ztext;
    for (const QVariant& s : z.items())
        ztext << QString::number(rt::read_double(s));
    rt::log(log_id, QStringLiteral("ZScores: ") + ztext.join(QLatin1Char(',')));

    for (rt::view* v : views) {
        if (!v)
            continue;
        // Leaves two sizes before the minimum is applied: with smallest 10 and chosen 20, sizes of
        // 10, 11, 20 and 24 become 10, 10, 20 and 20. smallest is never above chosen, so the next
        // test does not undo this one.
        if (v->text_size() < chosen)
            v->set_text_size(smallest);
        if (v->text_size() > chosen)
            v->set_text_size(chosen);
        checkmintextsize(v);
    }
    // Shrinking is turned on only for the entries that are labels; other views are passed over.
    if (autofit)
        for (rt::view* v : views)
            if (v)
                set_shrink(v, true);
}

void labelsextra::settextsizesingleline(rt::label* label, int size, bool centerhorizontal, bool centervertical)
{
    label->set_text_alignment(centervertical ? QStringLiteral("CENTER") : QStringLiteral("TOP"),
                              centerhorizontal ? QStringLiteral("CENTER") : QStringLiteral("LEFT"));
    label->set_font(QString(), size, true);
    label->set_lines(1);
    // With a single line there is no wrapping, so a text too wide for the label has to shrink
    // below size to fit.
    label->set_shrink_to_fit(true);
}

}  // namespace qv
