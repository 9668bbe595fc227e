#pragma once
// Runs the real event loop for benchmarks that drive the application through its widgets.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <functional>

namespace qv::bench {

// Runs the event loop (and the deferred deletes) until the condition holds; false after timeout_ms.
inline bool run_until(const std::function<bool()>& done, int timeout_ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeout_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

}  // namespace qv::bench
