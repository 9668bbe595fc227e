#pragma once
// "percentiles.csv" of the assets folder: the percentile of each whole standard score, one
// "score,percentile" a line (both numbers; fields after the second are not read). Empty lines
// and carriage returns are skipped.
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::percentiles_file {

struct row {
    QString score;       // the standard score's text, as the percentile table keys it
    QString percentile;  // the percentile's text
};

// The rows of the file's text; a line that does not read so is left out and, with its number
// and what is wrong, added to *faults.
QList<row> parse(const QString& text, QStringList* faults = nullptr);

}  // namespace qv::percentiles_file
