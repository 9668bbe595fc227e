#pragma once
// reviewbugger2: the rating prompt. After a game whose score reaches the threshold, asks at most
// once a day (until the player rates or declines for good) whether they enjoy the application
// and invites them to rate it; the answers live in the persistent settings store ("rateshown",
// "rated", "love"). The page that creates it receives "rb_finished" (Boolean: the player chose
// to rate) once per check, whether or not a question was shown. Only a tapped answer is
// stored: a question closed otherwise (Escape, a rebuilt page, the end of the run) stores nothing.
//
//   auto rb = reviewbugger2::create();
//   rb->initialize(this, "Quorvel", int(db.lastssscore), remotecfgdata.RateThreshhold);
//   rb->checkshow();  // returns at its first wait; the object lives until its check ends
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/coro.h"
#include "platform/lifetime.h"
#include "platform/modules.h"

namespace qv {

class reviewbugger2 : public std::enable_shared_from_this<reviewbugger2> {
public:
    static std::shared_ptr<reviewbugger2> create();

    QString initialize(rt::sub_host* callingmodule, const QString& gamename, qint32 value, qint32 threshhold);
    // Starts the check; the object keeps itself alive until the check has called back.
    void checkshow();
    QCoro::Task<bool> askratingquestions_with_screener();
    QCoro::Task<bool> askratingquestions_without_screener();
    QString reset();
    QString doschedulebugger(int);

    QPointer<rt::sub_host> callingmodule;
    QString thegamename;
    qint32 thevalue = 0;
    qint32 thethreshhold = 0;
    QString rateshown;
    QString oldformat;

private:
    reviewbugger2() = default;
    void globals();
    QCoro::Task<void> run_check(std::shared_ptr<reviewbugger2> self);
    // A three-role question; the answer is dialog_host::positive, cancel or negative, or
    // msgbox::unanswered.
    QCoro::Task<int> ask(const QString& message, const QString& title, const QString& positive, const QString& cancel,
                         const QString& negative);
    // Stores the answer to the rating question ("rated": yes for Rate, declined for Never Ask Again).
    void mark(int answer);
    rt::lifetime life_;
};

}  // namespace qv
