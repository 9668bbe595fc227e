#pragma once
// The longest time the UI thread ran no event while the object lives: a timer that fires whenever
// the event loop turns measures the gaps between its turns.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace qv::bench {

class event_gaps {
public:
    event_gaps()
    {
        turn_.setInterval(0);
        QObject::connect(&turn_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, gap_.nsecsElapsed());
            gap_.restart();
        });
        gap_.start();
        turn_.start();
    }
    // The longest gap so far, the one running now included, in ms.
    double longest_ms() const { return double(std::max(longest_, gap_.nsecsElapsed())) / 1e6; }

private:
    QElapsedTimer gap_;
    qint64 longest_ = 0;
    QTimer turn_;
};

}  // namespace qv::bench
