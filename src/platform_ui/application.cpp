/*
 * Delivers each event inside a scope that numbers key presses and a catch that reports what
 * handlers throw. The number of the press being delivered stays readable from any code its
 * handlers call.
 */
#include "platform_ui/application.h"

#include <QMetaEnum>
#include <utility>

#include "platform/last_resort.h"

namespace qv::rt {

namespace {
quint64 last_key = 0;
quint64 key_now = 0;

// Numbers a key press for as long as it is delivered; a nested delivery has its own number.
class key_delivery {
public:
    explicit key_delivery(bool is_key) : active_(is_key)
    {
        // If the handler of press 1 runs a nested event loop that delivers press 2, key_now goes
        // 1, 2, then back to 1; last_key stays 2, so the next press is 3.
        if (active_)
            outer_ = std::exchange(key_now, ++last_key);
    }
    ~key_delivery()
    {
        if (active_)
            key_now = outer_;
    }
    key_delivery(const key_delivery&) = delete;
    key_delivery& operator=(const key_delivery&) = delete;

private:
    bool active_;
    quint64 outer_ = 0;
};
}  // namespace

application::application(int& argc, char** argv) : QApplication(argc, argv) {}

quint64 application::key_in_delivery() { return key_now; }

bool application::notify(QObject* receiver, QEvent* e)
{
    // Declared outside the try, so the number still stands while an exception is reported.
    const key_delivery key(e->type() == QEvent::KeyPress);
    try {
        return QApplication::notify(receiver, e);
    } catch (...) {
        // Null for an event type without a name in the enum; its number is logged instead.
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(e->type());
        const QString context =
            QStringLiteral("the event %1 to %2 \"%3\"")
                .arg(type ? QString::fromLatin1(type) : QString::number(int(e->type())),
                     QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName());
        last_resort::report(context, std::current_exception(), last_resort::origin::action);
        return false;
    }
}

}  // namespace qv::rt
