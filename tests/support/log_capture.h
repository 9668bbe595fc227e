#pragma once
// Log lines ("<id> <text>") kept for checks while the object lives.
#include <QString>
#include <QStringList>
#include <algorithm>

#include "platform/log.h"

namespace qv::test {

class log_capture {
public:
    log_capture()
    {
        rt::set_log_sink([this](int id, const QString& text, QRgb) { lines << QString::number(id) + ' ' + text; });
    }
    ~log_capture() { rt::set_log_sink(nullptr); }
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;
    bool has(const QString& part) const
    {
        for (const QString& l : lines)
            if (l.contains(part))
                return true;
        return false;
    }
    // The length of the longest line kept.
    qsizetype longest() const
    {
        qsizetype most = 0;
        for (const QString& l : lines)
            most = std::max(most, l.size());
        return most;
    }
    QStringList lines;
};

}  // namespace qv::test
