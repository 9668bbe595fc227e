#pragma once
// easydialogs: modal dialogs over a page panel. A page makes one object over its root panel
// and calls a show sub; each returns a handle at once that completes with the dialog's result
// record (dialog_results.h) when the answer is in. No nested event loop: callers co_await the
// handle (bound to their page: co_await h.wait(page)).
//
// All dialogs but the action-sheet list are shown by one rt::dialog_host over the panel;
// settings a dialog makes on it (title, put-at-top, colours) stay for the object's later
// dialogs. One dialog at a time per object (`showing`). The keyboard works as on the desktop
// (rt::dialog_host): Tab and the arrows move between the fields and buttons, Enter presses the
// focused or the positive button, Escape cancels; the first field has the focus. A dialog whose
// page goes away (or whose object is destroyed) completes as a cancel (-3); a page that
// rebuilds keeps it. The action-sheet list closed with Escape is a cancel (shown again when it
// cannot be cancelled); whose page goes completes as cancelled.
//
// The web-view dialog shows only https addresses (also for the page's own navigations); a text
// it shows is escaped (plain text), and its text size is used only when it reads like "14px".
#include <QImage>
#include <QPointer>
#include <QVariantList>

#include "dialogs/dialog_results.h"
#include "dialogs/floattextfield2.h"
#include "dialogs/ratingbar.h"
#include "platform/coro.h"
#include "platform/modules.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/web_view.h"

namespace qv {

class easydialogs : public rt::sub_host {
    Q_OBJECT
public:
    explicit easydialogs(QObject* parent = nullptr);
    // A dialog still open completes as a cancel first.
    ~easydialogs() override;

    void initialize(rt::view* parentpanel);
    // The parent's new size: a showing dialog is placed again.
    void resize(double width, double height);
    // The page was built again on a new panel: the dialogs cover that one from now on, the one
    // showing moves there as it is.
    void follow_panel(rt::view* panel);

    rt::handle<dialogresult> showdialog(const QString& title, const QString& message, const QString& yes,
                                        const QString& no, const QString& cancel, const QImage& bmp = {});
    rt::handle<inputdialogresult> showtextinputdialog(const QString& title, const QString& yes, const QString& no,
                                                      const QString& cancel, const QString& regexpattern);
    rt::handle<inputdialogresult> shownumberinputdialog(const QString& title, const QString& yes, const QString& no,
                                                        const QString& cancel, bool allowdecimals, bool allownegative,
                                                        const QString& regexpattern);
    // The platform's action sheet, answering with the row picked. Only Escape (or the page going)
    // cancels, never a row's text; when not cancelable, Escape shows it again.
    rt::handle<inputlistresult> showinputlistdialog(const QString& title, const QVariantList& theinputlist,
                                                    bool cancelable);
    // A list in the dialog host; tapping an entry chooses it. cancelable is not used.
    rt::handle<inputlistresult> showxpinputlistdialog(const QString& title, const QVariantList& theinputlist,
                                                      const QString& cancel, bool cancelable);
    // time: "hh:mm AM" (the preset); OK stays disabled while no hour is chosen.
    rt::handle<timedialogresult> showtimedialog(const QString& title, const QString& time, const QString& yes,
                                                const QString& no, const QString& cancel);
    // numberofstars is not used: the layout gives the bar's stars.
    rt::handle<ratingdialogresult> showratingdialog(const QString& title, int numberofstars, const QString& yes,
                                                    const QString& no, const QString& cancel);
    rt::handle<ratingscreeneranddialogresult> askratingquestions_with_screener2(
        const QString& starratingquestion, const QString& starratingdonebuttontext,
        const QString& starratingcancelbuttontext, const QString& ratingprompttext, const QString& ratingdialogtitle,
        const QString& ratebuttontext, const QString& laterbuttontext, const QString& neverbuttontext);
    // textcolor is not used (the text is white).
    rt::handle<dialogresult> showwebviewdialog(const QString& url, const QString& title, bool htmlinurl,
                                               const QString& yes, const QString& no, const QString& cancel, int height,
                                               const QString& textsize, QRgb textcolor, QRgb wvbackgroundcolor);

    // The page the web-view dialog shows for a text: the text escaped, at textsize when that reads
    // "<digits>px" (else 16px).
    static QString webview_text_page(const QString& text, const QString& textsize);
    // Whether the web-view dialog loads the address: https with a host only.
    static bool webview_address_allowed(const QString& url);
    // The minute field's text as the time dialog reads it: a whole number 0..59, else 0.
    static int minute_value(const QString& text);

    // ---- globals ----
    QPointer<rt::dialog_host> dialog;
    QPointer<rt::view> theparentpanel;
    bool showing = false;
    QPointer<rt::label> titlelabel;
    QPointer<rt::label> messagelabel;
    QPointer<rt::image_view> dialogimageview;
    QPointer<rt::dropdown> cbhour;
    QPointer<rt::label> lblcolon;
    QPointer<floattextfield2> ftfminute;
    QPointer<rt::dropdown> cbampm;
    QPointer<ratingbar> ratingbar1;
    QPointer<rt::web_view> webview1;

    // ButtonValue for a code: the yes, no or cancel argument; null for another code.
    static QVariant caption_for(int code, const QString& yes, const QString& no, const QString& cancel);

private:
    // Waits for the dialog's answer with `showing` set meanwhile; bound to this object, so that
    // nothing resumes here once it is gone (the caller's handle then ends cancelled).
    template <class T>
    QCoro::Task<T> while_showing(rt::handle<T> h)
    {
        showing = true;
        T answer = co_await h.wait(this);
        showing = false;
        co_return answer;
    }
    // Shows the content with the captions and waits for the code (the common close-out's wait).
    QCoro::Task<int> show_content(rt::view* content, const QString& yes, const QString& no, const QString& cancel);
    // The same, answered as a dialog result (the code and its caption).
    QCoro::Task<dialogresult> show_for_result(rt::view* content, const QString& yes, const QString& no,
                                              const QString& cancel);
    // A fresh panel of that size (no event name), or nullptr when there is no parent panel.
    rt::view* new_panel(double width, double height) const;
    // The width the dialogs' contents are sized from (the covered panel's, as a message box sees it).
    double parent_width() const;
    QCoro::Task<dialogresult> run_dialog(QString title, QString message, QString yes, QString no, QString cancel,
                                         QImage bmp);
    QCoro::Task<inputdialogresult> run_input(QString title, QString yes, QString no, QString cancel, bool numbers,
                                             bool allowdecimals, bool allownegative, QString regexpattern);
    QCoro::Task<inputlistresult> run_sheet_list(QString title, QVariantList list, bool cancelable);
    QCoro::Task<inputlistresult> run_xp_list(QString title, QVariantList list, QString cancel);
    QCoro::Task<timedialogresult> run_time(QString title, QString time, QString yes, QString no, QString cancel);
    QCoro::Task<ratingdialogresult> run_rating(QString title, QString yes, QString no, QString cancel);
    QCoro::Task<ratingscreeneranddialogresult> run_screener(QStringList texts);
    QCoro::Task<dialogresult> run_webview(QString url, QString title, bool htmlinurl, QString yes, QString no,
                                          QString cancel, int height, QString textsize, QRgb wvbackgroundcolor);
    // The time dialog's answer for the positive code (writes the minute back into its field).
    QString read_time();
    // The time dialog's OK button is enabled exactly while an hour is chosen.
    void follow_hour();
};

}  // namespace qv
