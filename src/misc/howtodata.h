#pragma once
// What the how-to page shows and starts: filled by its openers (a game tile, the main menu's
// test start, the Training Center), which open "HowTo2" with it (pagestack::open); the page
// keeps it in howto2::get().howtoinfo.
#include <QMetaType>
#include <QRgb>
#include <QString>
#include <QVariant>

namespace qv {

struct howtodata {
    bool IsInitialized = false;
    QString HowToText;         // under "How To"
    QString Goal;              // under "Skills"
    QString GameTitle;         // in the top band
    QString Area;              // not read by the page
    QString TopScore;          // not read by the page
    QString InstructionFile;   // the score key: names the instructions and finds the game's id
    QVariant PlayActivity;     // the game's page name (catalogue "acttxt"); its text finds the row
    QString PlayActivityName;  // the page that Play starts; set by the page from the catalogue
    QRgb ForeColor = 0;
    QRgb BackgroundColor = 0;
    QRgb ButtonColor = 0;
    QString Icon;
    QString bgFile;
    bool SquareImage = false;

    void Initialize()
    {
        *this = howtodata{};
        IsInitialized = true;
        PlayActivity = QString();
    }
    bool operator==(const howtodata&) const = default;
};

}  // namespace qv

Q_DECLARE_METATYPE(qv::howtodata)
