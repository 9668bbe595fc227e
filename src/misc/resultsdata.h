#pragma once
// What the results page shows of a finished play (filled by misc::show_results_activity).
#include <QRgb>
#include <QString>
#include <QVariant>
#include <memory>

#include "containers/orderedmap.h"
#include "platform/failure_cause.h"
#include "platform/sql.h"

namespace qv {

// Whether the play's score row was written, and why not: the results page tells the person.
struct score_saving {
    bool saved = true;
    rt::failure_cause cause = rt::failure_cause::other;  // why not
    QString reason;                                      // the failure's own words
    bool operator==(const score_saving&) const = default;
};

// A failed write of the score row, in the classifier's terms.
inline score_saving score_saving_of(const std::exception& e)
{
    const auto* refused = dynamic_cast<const rt::sql_error*>(&e);
    return {false, rt::cause_of(e), refused ? refused->reason() : QString::fromUtf8(e.what())};
}

struct resultsdata {
    bool IsInitialized = false;
    QVariant callingactivity;           // the finished game's page object
    QVariant ParentModule;              // the module that opened the game (QObject*)
    QVariant CallingModule;             // the game's code module (QObject*)
    QString CallingActivityStringName;  // the game's page name, to play again
    QString GameName;
    QString topscore;  // the game's score key
    QString Level;
    QString Header;
    std::shared_ptr<orderedmap> Scores;  // result labels to values; the caller's own map
    QString ExtraHtmlResults;
    QRgb basecolor = 0;
    score_saving ScoreSaved;

    void Initialize()
    {
        *this = resultsdata{};
        IsInitialized = true;
        Scores = std::make_shared<orderedmap>();  // not yet initialised
    }
};

}  // namespace qv
