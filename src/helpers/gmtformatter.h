#pragma once
// A date formatter fixed to UTC and the C locale: its text does not depend on the
// device's language, region or time zone.
#include <QString>

namespace qv {

class gmtformatter {
public:
    // pattern: a Unicode date pattern such as "yyyy-MM-dd' 'HH:mm:ss".
    void initialize(const QString& pattern);
    QString format(qint64 ticks) const;

private:
    QString simpledateformat;  // the pattern in Qt's syntax
};

}  // namespace qv
