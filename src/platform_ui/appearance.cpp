/*
 * Settles on dark or light from three sources in falling order: a forced style, the scheme last
 * heard from the desktop portal, and the palette's window colour. The portal is first contacted by
 * a query that no forced style answers; one blocking read stores its scheme, and a signal
 * subscription keeps that current. Both ways of replacing a stored source compare is_dark() before
 * and after, so a change that a stronger source hides emits nothing.
 */
#include "platform_ui/appearance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>

#include "platform/log.h"

namespace qv::rt {

namespace {
constexpr int reported_os_version = 17;
std::optional<int> forced_os_version;

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings_interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance_namespace = QStringLiteral("org.freedesktop.appearance");
const QString scheme_key = QStringLiteral("color-scheme");
// A portal that does not answer soon must not hold up the page being built.
constexpr int portal_timeout_ms = 500;

// Read() wraps the value in one or two variants, depending on the portal's version.
QVariant unwrap(QVariant v)
{
    // Peels one layer per turn: a variant in a variant holding 1 takes two turns, a bare 1 none.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}
}  // namespace

int os_version() { return forced_os_version.value_or(reported_os_version); }

QString os_version_text() { return QString::number(os_version()); }

void appearance::force_os_version(std::optional<int> v) { forced_os_version = v; }

appearance& appearance::get()
{
    static appearance* instance = new appearance;  // lives as long as the process
    return *instance;
}

appearance::appearance() = default;

int appearance::current_style()
{
    if (forced_)
        return *forced_;
    connect_portal();
    // Empty without a portal and also when it states no preference; the palette decides in both
    // cases.
    if (portal_)
        return *portal_;
    return palette_style();
}

void appearance::force_style(std::optional<int> s)
{
    // Read before the assignment, since the old effective style cannot be worked out afterwards.
    const bool was_dark = is_dark();
    forced_ = s;
    if (is_dark() != was_dark)
        emit changed(!was_dark);
}

int appearance::palette_style() const
{
    if (!qGuiApp)
        return light;
    // Lightness runs from 0 to 255, split in the middle: a window grey of 32 means dark, one of
    // 240 light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? dark : light;
}

std::optional<int> appearance::style_of_scheme(const QVariant& scheme)
{
    bool ok = false;
    const uint v = scheme.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (v == 1)
        return dark;
    if (v == 2)
        return light;
    return std::nullopt;
}

void appearance::connect_portal()
{
    if (portal_tried_)
        return;
    // Set before the attempt, so a failed one counts too and later queries never wait on the bus
    // again.
    portal_tried_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(portal_service))
        return;
    // Subscribed before the read, so a change made between the two still arrives as a signal. The
    // slot is matched by its text at run time and must keep the signature declared in the header.
    bus.connect(portal_service, portal_path, settings_interface, QStringLiteral("SettingChanged"), this,
                SLOT(on_setting_changed(QString, QString, QDBusVariant)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(portal_service, portal_path, settings_interface, QStringLiteral("Read"));
    call << appearance_namespace << scheme_key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, portal_timeout_ms);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        log(0, QStringLiteral("Appearance: the desktop portal gave no colour scheme: ") + reply.errorMessage());
        return;
    }
    // Stored without emitting changed(): the query that led here returns the result itself.
    portal_ = style_of_scheme(unwrap(reply.arguments().constFirst()));
}

void appearance::on_setting_changed(const QString& ns, const QString& key, const QDBusVariant& value)
{
    // The signal reports changes of other settings as well.
    if (ns != appearance_namespace || key != scheme_key)
        return;
    set_portal(style_of_scheme(unwrap(value.variant())));
}

void appearance::set_portal(std::optional<int> s)
{
    const bool was_dark = is_dark();
    portal_ = s;
    if (is_dark() != was_dark)
        emit changed(!was_dark);
}

}  // namespace qv::rt
