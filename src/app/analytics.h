#pragma once
// The analytics service: events are appended to a local JSON-lines log in the documents
// folder ("analytics.jsonl"), one object per line with the time in ticks and the event's name.
// Nothing leaves the device.
#include <QString>

namespace qv {

class analytics {
public:
    // Makes sure the log can be written; throws rt::error when it cannot.
    void initialize();
    bool is_initialized() const { return initialized_; }
    // Appends the event; throws rt::error when the service is not initialised or the write fails.
    void logevent(const QString& name);

    static QString log_path();  // <documents>/analytics.jsonl

private:
    bool initialized_ = false;
};

}  // namespace qv
