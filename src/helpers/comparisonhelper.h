#pragma once
// Tests and substitutions on single values.
#include <QString>
#include <QVariant>

#include "platform/modules.h"

namespace qv {

class comparisonhelper : public rt::code_module {
    Q_OBJECT
public:
    static comparisonhelper& get();

    // low <= x < high
    bool betweenlowerinclusive(int x, int low, int high) const;
    // low <= x < high; false when any of them is NaN
    bool betweenlowerinclusivefloat(float x, float low, float high) const;
    // The smaller of value and limit.
    qint64 ifgreaterthan_makeequal(qint64 value, qint64 limit) const;
    // The larger of value and limit.
    qint64 iflessthan_makeequal(qint64 value, qint64 limit) const;
    // The value belongs to a written range such as "1, 3~5, 10~max" (see rangeobject).
    bool inrange(const QVariant& value, const QString& range_text) const;

    bool isnull(const QVariant& value) const;
    bool isnullobject(const QVariant& value) const;
    // def when the text is null, empty or exactly "null"; otherwise the text.
    QString isnull2(const QVariant& text, const QString& def) const;
    // replacement when the text equals match exactly; otherwise the text.
    QString isval(const QString& text, const QString& match, const QString& replacement) const;
    QString isval2(const QString& text, const QString& match, const QString& if_equal, const QString& if_not) const;

private:
    comparisonhelper();
};

}  // namespace qv
