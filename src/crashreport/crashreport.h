#pragma once
// Crash reports at start: sets the crash reporter up to mail its stored reports to the
// help-desk address, asks the player whether to send the reports of the last crash, hands
// them to the mail client or deletes them (only on the player's "No": a question closed without
// an answer keeps them for the next start), and then runs the breadcrumb's write test.
// The main menu calls createreporter() and then sendreportsifneeded(page) at each creation.
#include <QString>

#include "platform/coro.h"
#include "platform/modules.h"

namespace qv {

class crash_reporter;

class crashreport : public rt::code_module {
    Q_OBJECT
public:
    static crashreport& get();
    void globals() override;

    static constexpr const char* subject = "Quorvel Pro - Crash Report";
    static constexpr const char* attachment_pattern = "crash-report-%d.txt.gz";
    static constexpr const char* question =
        "The app crashed last time it was launched. Please help us improve and send a crash report?";

    crash_reporter* reporter = nullptr;  // set by createreporter
    QString installed_for;               // the documents folder the handler was installed for
    bool asking = false;                 // the question is open (it outlives a rebuilt menu)

    // The body of the e-mail: the fixed text and the breadcrumb of the last run.
    static QString message_text();
    // Sets the reporter up (recipient, subject, message, attachment names) and installs it, once
    // per documents folder (the main menu calls it at each creation).
    void createreporter();
    // Offers stored reports in a message box over the current page and runs the write test;
    // returns at once. Waits are bound to owner (the page); the handle completes with true.
    rt::handle<bool> sendreportsifneeded(rt::sub_host* owner);
    // Hands the stored reports to the mail client and deletes those handed over.
    QCoro::Task<void> sendReports(crash_reporter& sender, QPointer<rt::sub_host> owner);

private:
    crashreport();
    QCoro::Task<bool> SendReportsIfNeeded(QPointer<rt::sub_host> owner);
};

}  // namespace qv
