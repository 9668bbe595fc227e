#pragma once
// A quit asked by the system: SIGTERM (a logout, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP
// (the terminal gone) reach the event loop as `quit_asked` instead of ending the process where it
// stands. The handler only writes the signal's number into a pipe (async-signal-safe); a socket
// notifier reads it on the owner's thread. The first signal asks for the quit; a later SIGTERM or
// SIGHUP is ignored while the quit goes on (a logout sends both, a closing terminal sends SIGHUP
// twice), and a later SIGINT (Ctrl+C again) ends the process at once with its default action.
// A signal ignored when the handlers are installed (nohup, a background job) stays ignored. The
// fatal signals (the crash reporter's) are not touched. One object at a time; going, it puts the
// earlier actions back.
#include <QObject>

class QSocketNotifier;

namespace qv::rt {

class quit_signals : public QObject {
    Q_OBJECT
public:
    explicit quit_signals(QObject* parent = nullptr);
    ~quit_signals() override;
    quit_signals(const quit_signals&) = delete;
    quit_signals& operator=(const quit_signals&) = delete;

    // False when the pipe or a handler could not be set up (the signals then act as before).
    bool installed() const { return notifier_ != nullptr; }
    // "SIGTERM", "SIGINT", "SIGHUP" (else "signal").
    static const char* name(int sig);

signals:
    // Once per run of the handlers, on the owner's thread.
    void quit_asked(int sig);

private:
    void take();
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qv::rt
