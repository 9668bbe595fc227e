/*
 * Passes each event on to Qt inside a catch-all, because Qt does not support exceptions thrown
 * through its event loop; what is caught goes to the last-resort report.
 */
#include "platform/ui/application.h"

#include <QMetaEnum>

#include "platform/last_resort.h"

namespace qv::rt {

application::application(int& argc, char** argv) : QApplication(argc, argv) {}

bool application::notify(QObject* receiver, QEvent* e)
{
    try {
        return QApplication::notify(receiver, e);
    } catch (...) {
        // Null for a type the enum does not name, such as an application's own event; its number
        // is reported instead.
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(e->type());
        const QString context =
            QStringLiteral("the event %1 to %2 \"%3\"")
                .arg(type ? QString::fromLatin1(type) : QString::number(int(e->type())),
                     QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName());
        last_resort::report(context, std::current_exception());
        return false;
    }
}

}  // namespace qv::rt
