#pragma once
// A small catalogue-and-norms database for tests and benchmarks: eleven games with the
// flags the catalogue filter looks at, translations in English, French and Arabic, norms
// rows (some below N 8, some with a leading blank), and a percentiles file.
#include <QString>
#include <QVariant>

namespace qv::test {

struct catalogue_options {
    QVariant dbversion = 189;  // null writes NULL; an invalid QVariant leaves out the general table
    bool general_table = true;
    int extra_games = 0;  // more plain games (GAME1, GAME2, ...) spread over four areas
    QString marker;       // when set, a table of that name marks this copy
};

void write_catalogue(const QString& dir, const QString& name = QStringLiteral("norms.db"),
                     const catalogue_options& options = {});
void write_percentiles(const QString& dir);

}  // namespace qv::test
