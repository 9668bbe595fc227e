#pragma once
// Shared helpers: score norms and classification, colours, number text, small
// geometry tests, file-name parts, and the logging and test hooks.
#include <QRgb>
#include <QString>
#include <QVariantMap>

#include "platform/modules.h"

namespace qv {

class misc : public rt::code_module {
    Q_OBJECT
public:
    static misc& get();

    // ---- scores ----
    // "ss", "percentile" and "classification" of a play of a game at a level.
    QVariantMap calc_all_scores(const QString& game, const QString& level, double raw);
    double calc_percentile(float ss);
    // The number as text with at most `decimals` fraction digits: 1234.5678, 2 -> "1,234.57".
    QString round2xp(double number, int decimals) const;

    // ---- colours ----
    // "#RRGGBB" or "RRGGBB" to an opaque colour; a text too short for three pairs throws
    // rt::out_of_range_error, a pair that is not hexadecimal reads its leading digits.
    QRgb getcolor(const QString& colour) const;

    // ---- small tests and text ----
    bool between(int x, int low, int high) const;  // low <= x <= high
    QString parsefilename(const QString& path) const;
    QString parsefoldername(const QString& path) const;

    // ---- logging and test hooks (empty unless a build routes them) ----
    QString logm(const QString& text) const;
    QString logl(const QString& text, int level) const;
    qint64 logtime(const QString& text, QRgb colour) const;
    QString logexception() const;
    QString logfreemem() const;
    QString garbage() const;
    QString garbageiflowmem() const;
    bool checkbitmapmemory() const;
    bool checkmeminterstitial() const;
    bool checkmemsmallad() const;
    bool hardwarekeyboardpresent() const;

private:
    misc();
};

}  // namespace qv
