#pragma once
// The application object (the app's and the test main's): a QApplication whose event
// dispatch is guarded by the last-resort handler. An exception that escapes an event handler
// is logged with the event and its receiver, and the event loop carries on. It also numbers
// the key presses it delivers.
#include <QApplication>

namespace qv::rt {

class application : public QApplication {
    Q_OBJECT
public:
    application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* e) override;

    // The key press being delivered (with its way up the parent widgets), numbered from 1;
    // 0 while none is. A dialog shown by that key's handler knows the key was not meant for it.
    static quint64 key_in_delivery();
};

}  // namespace qv::rt
