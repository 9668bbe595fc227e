// List statistics. The single- and double-precision steps are part of each routine.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "helpers/listhelper.h"
#include "platform/log.h"

namespace qv {

namespace {
// Tags the log lines written from these routines.
constexpr int log_id = 3020;

// A running sum truncated back to a 32-bit Int, saturating outside its range.
std::int32_t trunc_int(double d)
{
    // NaN has to be caught first: the clamp lets it through, and converting it to an integer is
    // undefined.
    if (std::isnan(d))
        return 0;
    // Both bounds are exact as doubles, so the cast after the clamp stays in range: 2.7 gives 2,
    // -2.7 gives -2 and 3e9 gives 2147483647.
    constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::trunc(std::clamp(d, lo, hi)));
}

// 32-bit integer arithmetic wraps around, as the runtime's Int does.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Count and running sums of x, y, x*y, x*x and y*y for a least-squares line. The two regression
// routines fill it in their own way and regression() turns it into the result.
struct sums {
    std::int32_t n = 0, sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
};

// For the points (0,1), (1,3), (2,5) the sums are n=3, sx=3, sy=9, sxy=13, sxx=5, syy=35. Then
// num=12, den_x=6 and den_y=24, so the slope is 2, the intercept 1 and r2 1.
orderedmap regression(const sums& s)
{
    // Widened to 64 bits so that the products below are exact before wrap() cuts them to 32;
    // overflow in a signed 32-bit product would be undefined.
    const std::int64_t n = s.n, sx = s.sx, sy = s.sy;
    const std::int32_t num = wrap(n * s.sxy - sx * sy);
    const std::int32_t den_x = wrap(n * s.sxx - sx * sx);
    const std::int32_t den_y = wrap(n * s.syy - sy * sy);
    // The division is done on doubles, so a zero den_x, as for an empty list, gives NaN or
    // infinity and does not stop the program.
    const double slope = double(num) / double(den_x);
    const double intercept = (double(sy) - slope * double(sx)) / double(n);
    const double r = double(num) / std::sqrt(double(wrap(std::int64_t(den_x) * den_y)));
    orderedmap out = orderedmap::make();
    out.put(QStringLiteral("slope"), slope);
    out.put(QStringLiteral("intercept"), intercept);
    out.put(QStringLiteral("r2"), r * r);
    return out;
}
}  // namespace

// Both ends are included, and a last below first gives 0; callers that pass size - 1 rely on this
// for empty lists. The sum is rounded to float after each addition, so the order of the items can
// affect the last digits.
float listhelper::calc_sum(const rt::list& list, int first, int last) const
{
    float sum = 0;
    for (int i = first; i <= last; ++i)
        sum = float(double(sum) + rt::read_double(list.get(i)));
    return sum;
}

// Items are narrowed to float before they are added, while calc_sum adds them as doubles, so the
// two can differ slightly. An empty list gives NaN (0/0).
float listhelper::calc_mean(const rt::list& list) const
{
    float sum = 0;
    for (const QVariant& x : list.items())
        sum += rt::read_float(x);
    return float(double(sum) / double(list.size()));
}

// Walks the list twice, first for the mean and then for the squared distances: 2, 4, 6 has mean 4
// and squares 4+0+4, so the result is 8/3.
float listhelper::calc_variance(const rt::list& list) const
{
    const float m = calc_mean(list);
    float sum = 0;
    for (const QVariant& x : list.items()) {
        const float d = m - rt::read_float(x);
        sum += d * d;
    }
    return float(double(sum) / double(list.size()));
}

float listhelper::calc_sd(const rt::list& list) const { return float(std::sqrt(double(calc_variance(list)))); }

// For 2, 4, 6 the scores are about -1.22, 0 and 1.22. When the deviation is 0 the division gives
// NaN or infinity, not an exception.
rt::list listhelper::calc_z_scores(const rt::list& list) const
{
    const float sd = calc_sd(list);
    const float m = calc_mean(list);
    rt::list out = rt::list::make();
    for (const QVariant& x : list.items()) {
        const float d = rt::read_float(x) - m;
        out.add(float(double(d) / double(sd)));
    }
    return out;
}

// The length of a decides: a shorter b throws, and further items of b are ignored.
rt::list listhelper::calc_multiply(const rt::list& a, const rt::list& b) const
{
    rt::list out = rt::list::make();
    for (int i = 0; i < a.size(); ++i)
        out.add(rt::read_double(a.get(i)) * rt::read_double(b.get(i)));
    return out;
}

rt::list listhelper::calc_subtract(const rt::list& a, const rt::list& b) const
{
    rt::list out = rt::list::make();
    for (int i = 0; i < a.size(); ++i)
        out.add(rt::read_double(a.get(i)) - rt::read_double(b.get(i)));
    return out;
}

// The differences keep their sign and can cancel out: 3, 5 against 5, 3 gives 0.
float listhelper::calc_error(const rt::list& a, const rt::list& b) const
{
    return calc_sum(calc_subtract(a, b), 0, a.size() - 1);
}

float listhelper::calc_mse(const rt::list& a, const rt::list& b) const
{
    const float s = calc_sum(calc_subtract(a, b), 0, b.size() - 1);
    return float(double(s) * double(s) / double(b.size()));
}

float listhelper::calc_accuracy_float(const rt::list& a, const rt::list& b) const
{
    const int n = b.size();
    const float sa = calc_sum(a, 0, n - 1);
    // Only logged; the division below still runs and gives infinity, or NaN when both sums are 0.
    if (sa == 0)
        rt::log(log_id, QStringLiteral("calc accuracy - infinity"));
    return float(double(calc_sum(b, 0, n - 1)) / double(sa));
}

rt::list listhelper::calc_performmathoperationsinglevalue(const rt::list& list, const QString& op, float value) const
{
    rt::list out = rt::list::make();
    for (const QVariant& item : list.items()) {
        // Even an item that no operator changes passes through float, so digits beyond single
        // precision are lost.
        const float x = rt::read_float(item);
        float r = x;
        if (op == QLatin1String("*"))
            r = x * value;
        else if (op == QLatin1String("/"))
            r = float(double(x) / double(value));
        else if (op == QLatin1String("+"))
            r = x + value;
        else if (op == QLatin1String("-"))
            r = x - value;
        out.add(r);
    }
    return out;
}

rt::list listhelper::calc_multiply_listoflists(const rt::list& a, const rt::list& b) const
{
    rt::list out = rt::list::make();
    for (int i = 0; i < a.size(); ++i)
        out.add(item_of(calc_multiply(row_of(a.get(i)), row_of(b.get(i)))));
    return out;
}

// Takes one factor for each row, not for each column: rows (1,2), (3,4) with factors 10, 100 give
// (10,20), (300,400). The first row sets the width, so an empty list of rows throws.
rt::list listhelper::calc_multiply_listoflists_bysingledimensionallist(const rt::list& rows,
                                                                       const rt::list& factors) const
{
    const int c = row_of(rows.get(0)).size();
    rt::list out = rt::list::make();
    for (int i = 0; i < rows.size(); ++i) {
        const float f = rt::read_float(factors.get(i));
        const rt::list row = row_of(rows.get(i));
        rt::list r = rt::list::make();
        for (int j = 0; j < c; ++j)
            r.add(rt::read_double(row.get(j)) * double(f));
        out.add(item_of(r));
    }
    return out;
}

rt::list listhelper::calc_sumlistoflistcolumns(const rt::list& rows) const
{
    const rt::list first = row_of(rows.get(0));
    const int c = first.size();
    rt::list out = rt::list::make();
    // The first row seeds the totals unconverted, so a single row comes back with its items as
    // they were.
    for (int j = 0; j < c; ++j)
        out.add(first.get(j));
    for (int i = 1; i < rows.size(); ++i) {
        const rt::list row = row_of(rows.get(i));
        for (int j = 0; j < c; ++j)
            out.set(j, double(rt::read_float(out.get(j))) + rt::read_double(row.get(j)));
    }
    return out;
}

rt::list listhelper::calc_meanlistoflistcolumns(const rt::list& rows) const
{
    const int c = row_of(rows.get(0)).size();
    return calc_performmathoperationsinglevalue(calc_sumlistoflistcolumns(rows), QStringLiteral("/"), float(c));
}

rt::list listhelper::calc_sumofcrossproducts(const rt::list& rows, bool skipequal) const
{
    rt::list out = rt::list::make();
    const int n = rows.size();
    for (int i = 0; i < n; ++i) {
        const rt::list ri = row_of(rows.get(i));
        // Starting at i takes each pair once and includes a row with itself: three rows give up to
        // six sums, in the order 00, 01, 02, 11, 12, 22.
        for (int j = i; j < n; ++j) {
            const rt::list rj = row_of(rows.get(j));
            if (skipequal && rt::values_equal(QVariant::fromValue(ri), QVariant::fromValue(rj)))
                continue;
            out.add(calc_sum(calc_multiply(ri, rj), 0, ri.size() - 1));
        }
    }
    return out;
}

orderedmap listhelper::calc_regressionline(const rt::list& xs, const rt::list& ys) const
{
    sums s;
    s.n = xs.size();
    for (int i = 0; i < s.n; ++i) {
        const double x = rt::read_double(xs.get(i));
        const double y = rt::read_double(ys.get(i));
        // The fraction is dropped after each addition, not at the end: 1.5 and 1.5 give 1, then
        // 2.5 cut to 2.
        s.sx = trunc_int(double(s.sx) + x);
        s.sy = trunc_int(double(s.sy) + y);
        s.sxy = trunc_int(double(s.sxy) + y * x);
        s.sxx = trunc_int(double(s.sxx) + x * x);
        s.syy = trunc_int(double(s.syy) + y * y);
    }
    return regression(s);
}

orderedmap listhelper::calc_regressionlinesinglevector(const rt::list& ys) const
{
    sums s;
    s.n = ys.size();
    for (int i = 0; i < s.n; ++i) {
        const double y = rt::read_double(ys.get(i));
        // The index sums are whole numbers and wrap on overflow, while the sums that involve y
        // saturate through trunc_int.
        s.sx = wrap(std::int64_t(s.sx) + i);
        s.sxx = wrap(std::int64_t(s.sxx) + std::int64_t(i) * i);
        s.sy = trunc_int(double(s.sy) + y);
        s.sxy = trunc_int(double(s.sxy) + y * double(i));
        s.syy = trunc_int(double(s.syy) + y * y);
    }
    orderedmap out = regression(s);
    // The sign of the intercept is not merged into the text, so a negative one follows the plus
    // sign, as in "x + -1".
    out.put(QStringLiteral("equation"), QStringLiteral("y=") + rt::to_text(out.get(QStringLiteral("slope"))) +
                                            QStringLiteral("x + ") + rt::to_text(out.get(QStringLiteral("intercept"))));
    return out;
}

}  // namespace qv
