#pragma once
// The server account object: the signed-in user and the year-of-birth request.
#include <QCoroTask>
#include <QString>
#include <functional>

namespace qv {

// The signed-in server account.
struct userrecord {
    bool IsInitialized = false;
    QString UserName;
    QString UserEmail;
    QString LocalUniqueId;
    QString AccountId;
    int YOB = 0;  // -1 skipped, 0 not given
    void Initialize() { *this = userrecord{true, {}, {}, {}, {}, 0}; }
};

class dbuseraccount {
public:
    userrecord currentuser;

    // Sends the year of birth, the age range and the nickname to the server; completes
    // with true when the server accepted them.
    QCoro::Task<bool> remote_update_yob(int yob, QString age, QString nick);

    // The server request (tests answer it); without one the request fails.
    std::function<QCoro::Task<bool>(int yob, QString age, QString nick)> yob_request;
};

}  // namespace qv
