#include "util/misc.h"

namespace qv {

misc::misc() : rt::code_module(QStringLiteral("misc")) {}

misc& misc::get()
{
    static misc instance;
    return instance;
}

// Placeholder until the scoring helpers are built.
QVariantMap misc::calc_all_scores(const QString&, const QString&, double)
{
    return {{QStringLiteral("ss"), -1000.0}, {QStringLiteral("percentile"), 0.0},
            {QStringLiteral("classification"), QString()}};
}

double misc::calc_percentile(float) { return 0.0; }

QRgb misc::getcolor(const QString& colour)
{
    QString c = colour.trimmed();
    if (c.startsWith(QLatin1Char('#')))
        c.remove(0, 1);
    return 0xFF000000u | (c.left(6).toUInt(nullptr, 16) & 0xFFFFFFu);
}

}  // namespace qv
