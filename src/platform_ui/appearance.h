#pragma once
// The desktop's appearance: dark or light, from the desktop portal's "color-scheme" setting
// (org.freedesktop.portal.Settings, namespace "org.freedesktop.appearance": 1 dark, 2 light)
// when a portal answers, else from the lightness of the application palette's window colour.
// changed() is emitted when the scheme changes while the application runs. Tests force it.
#include <QDBusVariant>
#include <QObject>
#include <optional>

namespace qv::rt {

// The operating-system version the system reports: a constant of this layer (17).
int os_version();
QString os_version_text();

class appearance : public QObject {
    Q_OBJECT
public:
    // The interface styles: 0 unspecified, 1 light, 2 dark.
    enum style { unspecified = 0, light = 1, dark = 2 };

    static appearance& get();

    // The current style: forced, else the portal's scheme, else the palette's lightness.
    int current_style();
    bool is_dark() { return current_style() == dark; }

    // Tests: a fixed style (nullopt: the desktop again); emits changed() when the result differs.
    void force_style(std::optional<int> s);
    // Tests: another version number (nullopt: the constant again).
    static void force_os_version(std::optional<int> v);

signals:
    void changed(bool dark);

private slots:
    void on_setting_changed(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    appearance();
    void connect_portal();
    int palette_style() const;
    // The portal's scheme as a style; nullopt for "no preference" or an unknown value.
    static std::optional<int> style_of_scheme(const QVariant& scheme);
    void set_portal(std::optional<int> s);

    std::optional<int> forced_;
    std::optional<int> portal_;
    bool portal_tried_ = false;
};

}  // namespace qv::rt
