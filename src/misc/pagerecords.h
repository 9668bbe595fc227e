#pragma once
// The records pages are opened with (pagestack::open), beside howtodata ("HowTo2") and
// resultsdata ("GameResults"): one record per page that takes input, named after what it holds.
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <optional>

#include "data/dbutils2.h"
#include "platform/values.h"

namespace qv {

// "TopScoresActivity": one game's score history.
struct topscoresdata {
    QString htmlcodevar;                      // the page text (misc.ts_html)
    std::optional<rowmap> gamepropertiesmap;  // the game's catalogue row
    QPointer<QObject> callingmodule;          // the page whose "StartFromScores" Play calls
};

// "GamesListFiltered": the games of one area.
struct arealistdata {
    QString currentareaname;
    rt::list gamestoshowlist;  // score keys of the area's games
};

// "Login": the account page.
struct logindata {
    bool userrequestedopen = false;  // the player opened it (from Settings), not the start-up
    QString iconfilename;            // the picture asset shown; empty shows none
};

// "SurveyActivity": the survey's address.
struct surveydata {
    QString surveylink;
};

// "InstructionsActivity": one game's instructions.
struct instructionsdata {
    QString instfilename;  // the game's score key: names the instructions asset
    QRgb basecolor = 0;    // the game's label colour
};

// "Learning": the one item to show (single-item mode).
struct learningitemdata {
    QString currentitem;  // the item's title in the current language
};

// "DbTableViewer": the table to show.
struct tableviewdata {
    QString tabletoview;  // "SCORES", "GAMERS" or "USERS"
};

}  // namespace qv
