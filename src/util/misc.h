#pragma once
// Shared helpers: score norms and classification, results hand-off, colours and more.
#include <QRgb>
#include <QVariantMap>

#include "platform/modules.h"

namespace qv {

class misc : public rt::code_module {
    Q_OBJECT
public:
    static misc& get();

    // "ss", "percentile" and "classification" of a play of a game at a level.
    QVariantMap calc_all_scores(const QString& game, const QString& level, double raw);
    double calc_percentile(float ss);
    // "#RRGGBB" or "RRGGBB" to an opaque colour.
    QRgb getcolor(const QString& colour);

private:
    misc();
};

}  // namespace qv
