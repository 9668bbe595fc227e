#pragma once
// The application object (the app's and the test main's): a QApplication whose event
// dispatch is guarded by the last-resort handler. An exception that escapes an event handler
// is logged with the event and its receiver, and the event loop carries on.
#include <QApplication>

namespace qv::rt {

class application : public QApplication {
    Q_OBJECT
public:
    application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* e) override;
};

}  // namespace qv::rt
