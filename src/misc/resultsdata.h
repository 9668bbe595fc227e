#pragma once
// What the results page shows of a finished play (filled by misc::show_results_activity).
#include <QRgb>
#include <QString>
#include <QVariant>
#include <memory>

#include "containers/orderedmap.h"
#include "platform/sql.h"

namespace qv {

// Whether the play's score row was written, and why not: the results page tells the person.
enum class score_saving { saved, disk_full, read_only, in_use, refused, failed };

// The reason of a failed write of the score row.
inline score_saving score_saving_of(const rt::error& e)
{
    const auto* refused = dynamic_cast<const rt::sql_error*>(&e);
    switch (refused ? refused->why() : rt::sql_error::cause::other) {
        case rt::sql_error::cause::full:
            return score_saving::disk_full;
        case rt::sql_error::cause::read_only:
            return score_saving::read_only;
        case rt::sql_error::cause::busy:
            return score_saving::in_use;
        case rt::sql_error::cause::refused:
            return score_saving::refused;
        case rt::sql_error::cause::damaged:
        case rt::sql_error::cause::other:
            break;
    }
    return score_saving::failed;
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
    score_saving ScoreSaved = score_saving::saved;

    void Initialize()
    {
        *this = resultsdata{};
        IsInitialized = true;
        Scores = std::make_shared<orderedmap>();  // not yet initialised
    }
};

}  // namespace qv
