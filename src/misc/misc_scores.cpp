// Standard scores, percentiles and classifications against the age norms.
#include <algorithm>
#include <cmath>

#include "data/appstate.h"
#include "misc/cause_words.h"
#include "misc/misc.h"

namespace qv {

// On unless the store says otherwise: a closed store, a missing key or an unreadable value all
// count as on. The key starts with uniqueid, so the switch is kept separately for each id.
bool misc::scores_on()
{
    appstate& s = appstate::get();
    if (!s.globalkvs.is_open())
        return true;
    const QVariant v = s.globalkvs.getdefault(s.db.uniqueid + QStringLiteral("scoreson"), 1);
    return rt::read_bool(v, true);
}

// Returns -1000 as the mark for "no score": scoring switched off, no norms, unreadable numbers,
// zero spread or a result that is not finite. Callers must test for it before treating the value
// as a score.
float misc::calc_standard_score(const QString& game, const QString& level, float raw)
{
    constexpr float none = -1000.0f;
    if (!scores_on())
        return none;
    // Norms that could not be read are no "no norms": that failure reaches the caller.
    const auto norms = appstate::get().db.get_game_norms(game, level);
    if (!norms || norms->isEmpty())
        return none;
    try {
        const float mean = rt::read_float(norms->value(QStringLiteral("mean")));
        const float sd = rt::read_float(norms->value(QStringLiteral("sd")));
        if (sd == 0.0f)
            return none;  // no spread: no standard score
        const float diff = raw - mean;
        const float z = float(double(diff) / double(sd));
        // Scale with mean 100 and 15 per standard deviation: raw 60 against mean 50 and sd 10
        // gives z = 1 and a score of 115.
        const float ss = 100.0f + 15.0f * z;
        // Finiteness is tested before bounding, since the clamp would turn an infinite result into
        // an ordinary-looking limit score.
        return std::isfinite(ss) ? bound_standard_score(ss) : none;
    } catch (const rt::error&) {
        return none;
    }
}

QString misc::norms_not_read_text()
{
    return appstate::get().db.translate(QStringLiteral("The norms for your age range could not be read."));
}

QString misc::norms_not_read_cause(const std::exception& e, bool at_file)
{
    const QString file = appstate::get().db.sqlnorms.path();
    return cause_words::told(rt::cause_of(e), at_file && !file.isEmpty() ? shown_path(file) : QString(),
                             QString::fromUtf8(e.what()));
}

// The -1000 mark must pass through untouched; clamped, it would become the floor and read as a
// real score.
float misc::bound_standard_score(float ss)
{
    if (ss == -1000.0f || std::isnan(ss))
        return ss;
    return std::clamp(ss, standard_score_floor, standard_score_ceiling);
}

double misc::bound_raw_score(double raw, double mean, double sd)
{
    if (sd == 0 || !std::isfinite(raw))
        return raw;
    // Inverts the score formula: the raw distance from the mean at which the score meets the
    // ceiling. The same distance is used below the mean, and abs keeps the clamp's lower limit
    // under its upper one for a negative sd.
    const double reach = (double(standard_score_ceiling) - 100.0) / 15.0 * std::abs(sd);
    return std::clamp(raw, mean - reach, mean + reach);
}

QString misc::standard_score_text(float ss, const QString& number)
{
    // Tested first, because -1000 also lies below the floor and would otherwise be shown as "< "
    // and the floor.
    if (ss == -1000.0f)
        return number;
    if (ss <= standard_score_floor)
        return QStringLiteral("< ") + rt::number_text(double(standard_score_floor));
    if (ss >= standard_score_ceiling)
        return QStringLiteral("> ") + rt::number_text(double(standard_score_ceiling));
    return number;
}

float misc::calc_percentile(float ss)
{
    dbclass& db = appstate::get().db;
    // The data object starts with an empty table: empty also means not loaded yet.
    if (!db.percentiles.is_initialized() || db.percentiles.count() == 0)
        db.get_score_data();
    // The table is keyed by whole scores as text. In the default rounding mode 112.5 looks up 112
    // and 113.5 looks up 114.
    const QString key = rt::number_text(std::nearbyint(double(ss)));  // halves to even
    if (db.percentiles.is_initialized() && db.percentiles.containskey(key))
        return rt::read_float(db.percentiles.get(key));
    // Reached only when the table has no entry for the score: the tails get fixed values, and a
    // gap between 51 and 149, or NaN, gives 0.
    if (ss < 51)
        return 0.1f;
    if (ss > 149)
        return 99.9f;
    return 0.0f;
}

// Bands include their lower edge and the first match wins: 120 picks text 20, 119.9 picks 21. NaN
// fails every comparison and leaves 0.
QString misc::classify_standard_score(float ss)
{
    int number = 0;
    if (ss >= 140)
        number = 18;
    else if (ss >= 130)
        number = 19;
    else if (ss >= 120)
        number = 20;
    else if (ss >= 110)
        number = 21;
    else if (ss >= 90)
        number = 22;
    else if (ss >= 80)
        number = 23;
    else if (ss < 80)
        number = 24;
    if (number == 0)
        return QString();  // not a number
    return appstate::get().db.getvalstronly(QString::number(number));
}

// The -1000 mark is passed on to both lookups, so percentile and classification mean something
// only when ss is not -1000.
orderedmap misc::calc_all_scores(const QString& game, const QString& level, double raw)
{
    const float ss = calc_standard_score(game, level, float(raw));
    orderedmap out = orderedmap::make();
    out.put(QStringLiteral("ss"), ss);
    out.put(QStringLiteral("percentile"), calc_percentile(ss));
    out.put(QStringLiteral("classification"), classify_standard_score(ss));
    return out;
}

}  // namespace qv
