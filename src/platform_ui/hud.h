#pragma once
// The progress display ("HUD"): a spinner with a text in a box over the whole window; it
// takes every tap (and the window's Escape) until it is hidden. One at a time: showing again
// changes the text.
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

    // Shows the display for a scope: hidden when the scope ends, also when a coroutine holding it
    // is cancelled with its owner.
    class scope {
    public:
        explicit scope(const QString& text) { show(text); }
        ~scope() { hide(); }
        scope(const scope&) = delete;
        scope& operator=(const scope&) = delete;
    };
};

}  // namespace qv::rt
