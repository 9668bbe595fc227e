/*
 * Answers small questions about single values and swaps in substitutes for them. The methods keep
 * no state between calls, so the single object from get() serves all callers; range texts are
 * handed to a rangeobject and null tests to the platform's own rule.
 */
#include "helpers/comparisonhelper.h"

#include "helpers/rangeobject.h"
#include "platform/values.h"

namespace qv {

comparisonhelper::comparisonhelper() : rt::code_module(QStringLiteral("comparisonhelper")) {}

comparisonhelper& comparisonhelper::get()
{
    static comparisonhelper instance;
    return instance;
}

// The upper end is left out, so adjoining ranges do not overlap: 5 is outside 1 to 5 but inside 5
// to 9.
bool comparisonhelper::betweenlowerinclusive(int x, int low, int high) const { return x >= low && x < high; }

bool comparisonhelper::betweenlowerinclusivefloat(float x, float low, float high) const
{
    return x >= low && x < high;  // every comparison with NaN is false
}

qint64 comparisonhelper::ifgreaterthan_makeequal(qint64 value, qint64 limit) const
{
    return value > limit ? limit : value;
}

qint64 comparisonhelper::iflessthan_makeequal(qint64 value, qint64 limit) const
{
    return value < limit ? limit : value;
}

bool comparisonhelper::inrange(const QVariant& value, const QString& range_text) const
{
    // A new rangeobject for each call means the range text is set again every time, which counts
    // in a long loop.
    rangeobject r;
    r.initialize(0.00000001);
    return r.set(range_text).contains(value);
}

bool comparisonhelper::isnull(const QVariant& value) const { return rt::is_null(value); }

bool comparisonhelper::isnullobject(const QVariant& value) const { return rt::is_null(value); }

QString comparisonhelper::isnull2(const QVariant& text, const QString& def) const
{
    if (rt::is_null(text))
        return def;
    // Null is handled before the conversion; the second test then catches text that is empty or
    // spells "null" in lower case.
    const QString t = rt::to_text(text);
    if (t.isEmpty() || t == QLatin1String("null"))
        return def;
    return t;
}

QString comparisonhelper::isval(const QString& text, const QString& match, const QString& replacement) const
{
    return text == match ? replacement : text;
}

QString comparisonhelper::isval2(const QString& text, const QString& match, const QString& if_equal,
                                 const QString& if_not) const
{
    return text == match ? if_equal : if_not;
}

}  // namespace qv
