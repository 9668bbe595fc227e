/*
 * Turns comma-separated text into rows, using number conversion as a check while keeping both
 * fields as the text they were.
 */
#include "data/percentiles_file.h"

namespace qv::percentiles_file {

QList<row> parse(const QString& text, QStringList* faults)
{
    QList<row> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString(lines[i]).remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        bool score_read = false, percentile_read = false;
        if (fields.size() >= 2) {
            fields[0].trimmed().toInt(&score_read);
            fields[1].trimmed().toDouble(&percentile_read);
        }
        if (score_read && percentile_read) {
            rows.append({fields[0], fields[1]});
        } else if (faults) {
            *faults << QStringLiteral("line %1: not \"score,percentile\"").arg(i + 1);
        }
    }
    return rows;
}

}  // namespace qv::percentiles_file
