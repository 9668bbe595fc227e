#pragma once
// The progress display ("HUD"): a spinner with a text in a box over the whole window; it
// takes every tap until it is hidden. One at a time: showing again changes the text.
#include <QString>

namespace qv::rt {

class view;

class hud {
public:
    static void show(const QString& text);
    static void hide();
    static bool showing();
    static QString text();
    static view* current();
};

}  // namespace qv::rt
