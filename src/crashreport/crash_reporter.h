#pragma once
// The crash reporter. A handler of the fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL) writes one small text report per crash into the reports folder, with the breadcrumb
// of the moment; it uses only async-signal-safe calls (open, read, write, rename) on memory
// prepared when it is installed, then lets the signal end the process as usual.
// The e-mail side hands stored reports to the desktop's mail client: a mailto: address cannot
// carry attachments, so the reports are gzip-compressed next to each other into the outgoing
// folder, the mail opens with its recipients, subject and message, and the folder is shown so
// that the files can be attached.
#include <QString>
#include <QStringList>
#include <exception>

#include "platform/lifetime.h"
#include "platform/task.h"

namespace qv {

class crash_reporter {
public:
    // The one reporter of the process; its settings stay in force.
    static crash_reporter& shared();

    void set_recipients(const QStringList& recipients) { recipients_ = recipients; }
    void set_subject(const QString& subject) { subject_ = subject; }
    void set_message(const QString& message) { message_ = message; }
    // "%d" stands for the report's number (1, 2, ...).
    void set_attachment_pattern(const QString& pattern) { pattern_ = pattern; }
    const QStringList& recipients() const { return recipients_; }
    const QString& subject() const { return subject_; }
    const QString& message() const { return message_; }
    const QString& attachment_pattern() const { return pattern_; }

    // Installs the handler for the current documents folder (again: the folders follow it).
    bool install(const QString& version);
    // The signal side alone: reports go to reports_dir, the breadcrumb is read from
    // breadcrumb_file at the moment of the crash.
    static bool install_handler(const QString& reports_dir, const QString& breadcrumb_file, const QString& version);

    static QString reports_folder();   // documents/"crashreports"
    static QString outgoing_folder();  // documents/"crashmail": the compressed reports of the last e-mail
    // Stored reports (file names in the reports folder), oldest first.
    QStringList stored_reports() const;
    int report_count() const { return int(stored_reports().size()); }

    struct send_result {
        QStringList sent;  // the reports handed over
        bool completed = false;
        QString error;
        std::exception_ptr failure;  // a file that could not be read or written (its error), else null
        // What the person who chose to send them is told when nothing else is (English; translated when shown).
        const char* told = nullptr;
        QString kept_in;  // where the reports stay, for a text that names it (%1)
    };
    static constexpr const char* no_address_text =
        "You chose to send the crash report, but Quorvel has no valid address to send it to. It is offered again at "
        "the next start.";
    static constexpr const char* no_mail_program_text =
        "You chose to send the crash report, but no mail program took it. It stays in %1, where you can attach it to "
        "a mail by hand, and it is offered again at the next start.";
    // Hands every stored report to the mail client (see the file comment) and waits for the
    // desktop's answer: only reports a mail program took are sent. The reports stay in the
    // reports folder; the caller deletes those sent. Cancelled when the owner goes first.
    QCoro::Task<send_result> send_all(rt::owner_ref owner);
    void delete_all();
    void delete_reports(const QStringList& names);

private:
    crash_reporter() = default;
    QStringList recipients_;
    QString subject_;
    QString message_;
    QString pattern_ = QStringLiteral("crash-report-%d.txt.gz");
};

}  // namespace qv
