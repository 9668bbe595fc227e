#pragma once
// A short message shown near the bottom of the window for 2 s (3.5 s when long), above the
// pages; a new message replaces the one showing.
#include <QString>

namespace qv::rt {

class label;

class toast {
public:
    static void show(const QString& text, bool long_duration = false);
    static void hide();
    static bool showing();
    static QString text();
    static label* current();

    static constexpr qint64 short_ms = 2000;
    static constexpr qint64 long_ms = 3500;
};

}  // namespace qv::rt
