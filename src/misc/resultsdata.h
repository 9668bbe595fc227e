#pragma once
// What the results page shows of a finished play (filled by misc::show_results_activity).
#include <QRgb>
#include <QString>
#include <QVariant>
#include <memory>

#include "containers/orderedmap.h"

namespace qv {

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

    void Initialize()
    {
        *this = resultsdata{};
        IsInitialized = true;
        Scores = std::make_shared<orderedmap>();  // not yet initialised
    }
};

}  // namespace qv
