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

    // Shows the display while a piece of work runs. end() hides it where that work ends, before
    // what follows (a message, another wait); a scope left without it (a return, an exception, a
    // coroutine cancelled with its owner) hides it as it goes. It hides the display once: a display
    // shown again after its end is someone else's.
    class scope {
    public:
        explicit scope(const QString& text) { show(text); }
        ~scope() { end(); }
        scope(const scope&) = delete;
        scope& operator=(const scope&) = delete;
        void end()
        {
            if (!ended_)
                hide();
            ended_ = true;
        }

    private:
        bool ended_ = false;
    };
};

}  // namespace qv::rt
