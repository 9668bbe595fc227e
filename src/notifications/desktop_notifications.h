#pragma once
// The reminders on a Linux desktop. While the application runs, each pending reminder is shown at
// its time through the desktop's notification service (org.freedesktop.Notifications on the
// D-Bus session bus) and then again on every following calendar day at the same local time; a
// click on one activates the application. For the time the application is closed, every change
// writes a systemd user timer ("quorvel-reminder.timer", one OnCalendar line per local time) whose
// service runs the program with "--remind" and the text; without a user service manager that part
// is skipped with a log line. New unit files are written beside the earlier ones and read back before
// they replace them and systemd is told: a rewrite that fails keeps the earlier whole pair (enabled as
// it was), else takes away what is there; the steps go through rt::files and the folder is synced
// after. Staged files a failed removal left go at the next write. A reminder that then comes only
// while the application runs is reported (notificationhelper::report_not_kept).
#include <QByteArray>
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "notifications/notificationhelper.h"
#include "platform/lifetime.h"
#include "platform/scheduler.h"

namespace qv {

class desktop_notifications : public QObject, public notification_delivery {
    Q_OBJECT
public:
    // Runs "systemctl" with the arguments; the exit code, or -1 when it could not run.
    using runner = std::function<int(const QStringList& args)>;
    struct settings {
        QString bus_address;             // a private bus; "" = the session bus
        QString unit_folder;             // "" = $XDG_CONFIG_HOME/systemd/user
        QString program;                 // what the user service runs; "" = this executable
        QString icon;                    // the icon's file
        runner systemctl;                // empty: the real systemctl
        std::function<void()> activate;  // a reminder was clicked
        // Writes a unit file whole (false: not written); empty: through rt::files' writer (a write
        // whose new bytes stand, when only the folder's sync failed, counts as written).
        std::function<bool(const QString& file, const QByteArray& bytes)> write;
        // Free bytes where the units go; empty: QStorageInfo's.
        std::function<qint64(const QString& folder)> free_space;
        // Moves a written unit over the one in its place (false: not moved); empty: rename(2).
        std::function<bool(const QString& from, const QString& to)> move;
    };

    explicit desktop_notifications(settings s, QObject* parent = nullptr);
    ~desktop_notifications() override;

    // The in-run reminders at once; the user timer after the current event.
    void replace(const QList<notificationdata>& pending) override;
    // Shows one notification now. With wait, the service's answer is awaited (the process ends
    // afterwards); false when the service did not take it.
    bool show(const QString& text, bool sound, bool wait = false);
    bool reminds_while_closed(const QTime& at) const override;
    // When each pending reminder shows next, in the order they were given.
    QList<qint64> next_times() const;

    // The first instant at or after `after` at the local time of day of `first` (not before
    // `first`): calendar days, so a daylight-saving change keeps the time.
    static qint64 next_occurrence(qint64 first, qint64 after);
    static QString default_unit_folder();
    static int run_systemctl(const QStringList& args);
    // ExecStart's words for the program and its arguments, quoted for systemd; control characters
    // are left out (line breaks and tabs become blanks).
    static QString exec_line(const QStringList& words);
    // The reminder's text as the service passes it: at most unit_text_limit characters, cut after
    // a whole character with "…" (systemd refuses a unit line over 1 MiB, and with it every reminder).
    static QString unit_text(const QString& text);
    static constexpr int unit_text_limit = 500;
    static const QString timer_name;
    static const QString service_name;
    // The notification service's names.
    static const QString service, path, interface;
    static constexpr qint64 longest_wait_ms = 60 * 60 * 1000;  // the wall clock is read again after this

private slots:
    void action_invoked(uint id, const QString& action);
    void closed(uint id, uint reason);

private:
    // Makes the units' folder; false (its errno kept for why_not_written) when it cannot.
    static bool make_folder(const QString& folder);
    // Why the units (`bytes` long) were not written: the failed step's errno, else a folder
    // without room for them is a full disk.
    rt::failure_cause why_not_written(const QString& folder, qint64 bytes) const;
    struct reminder {
        notificationdata data;
        qint64 next = 0;
        rt::scheduler::task_id task = 0;
    };
    QDBusConnection bus();
    void arm(int index);
    void due(int index);
    void stop_all();
    // The units' texts for the pending reminders (empty when none is pending) and their times.
    struct units {
        QStringList times;  // "HH:mm:ss", sorted, each once
        QString timer, service;
    };
    // The units in place: whether either is there, and their bytes (nullopt: there, and not read).
    struct units_in_place {
        bool present = false;
        std::optional<QByteArray> timer, service;
        bool readable() const { return timer && service; }
        // They are what is planned (none planned: none there).
        bool hold(const units& planned) const;
    };
    // Brings the user timer to the pending reminders: leaves units that hold them, takes them away
    // when none is pending, else replaces them and starts the timer (keep_after_failure when that fails).
    void write_units(const QList<notificationdata>& pending);
    units planned_units(const QList<notificationdata>& pending) const;
    static units_in_place read_in_place(const QString& timer_file, const QString& service_file);
    void remove_units(const QString& timer_file, const QString& service_file) const;
    void start_units(const QString& timer_file) const;
    // A rewrite that failed: the earlier units are counted on when whole, left as they are when they
    // cannot be read, else taken away; times that no longer remind while closed are reported.
    void keep_after_failure(const QString& folder, const units& planned, const units_in_place& earlier);
    bool write_unit(const QString& file, const QString& text) const;
    bool replace_units(const QString& timer_file, const QString& timer, const QString& service_file,
                       const QString& unit) const;
    int systemctl(const QStringList& args) const;

    settings s_;
    QString connection_name_;
    bool bus_tried_ = false;
    QList<reminder> reminders_;
    QSet<uint> shown_ids_;
    quint64 epoch_ = 0;
    bool units_due_ = false;
    bool units_failed_ = false;  // the last write of the units failed
    QStringList in_place_;       // the times ("HH:mm:ss") of the user timer in place
    rt::lifetime alive_;
};

}  // namespace qv
