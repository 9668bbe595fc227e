#pragma once
// The result records of the dialogs (easydialogs). Initialize() marks a record initialised and
// gives every other field its default. ButtonResponse carries the host's response code
// (positive -1, negative -2, cancel -3); ButtonValue is the caller's caption argument of the
// button that closed the dialog, a null value (equal to no caption) by default.
#include <QString>
#include <QVariant>

namespace qv {

struct dialogresult {
    bool IsInitialized = false;
    int ButtonResponse = 0;
    QVariant ButtonValue;
    void Initialize() { *this = {true}; }
};

struct inputdialogresult {
    bool IsInitialized = false;
    QString TextResponse;
    int ButtonResponse = 0;
    QVariant ButtonValue;
    void Initialize() { *this = {true}; }
};

struct inputlistresult {
    bool IsInitialized = false;
    QString ListItemText;
    int ListItemIndex = 0;
    bool Cancelled = false;
    void Initialize() { *this = {true}; }
};

// Time is null (not "") unless the dialog closed with the positive code.
struct timedialogresult {
    bool IsInitialized = false;
    int ButtonResponse = 0;
    QVariant ButtonValue;
    QString Time;
    void Initialize() { *this = {true}; }
};

struct ratingdialogresult {
    bool IsInitialized = false;
    QString StarResponse;
    int ButtonResponse = 0;
    QVariant ButtonValue;
    void Initialize() { *this = {true}; }
};

struct ratingscreeneranddialogresult {
    bool IsInitialized = false;
    QString StarResponse;
    int ButtonResponse = 0;
    QVariant ButtonValue;
    bool ShouldRate = false;
    void Initialize() { *this = {true}; }
};

}  // namespace qv
