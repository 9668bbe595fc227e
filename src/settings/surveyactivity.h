#pragma once
// The survey page ("SurveyActivity", from the results page): a title bar ("Quick Survey", Back)
// over a web view that loads the survey's address, which comes with the surveydata record the
// page is opened with. Only an https address with a host is loaded (http
// too for a loopback host). The survey's own pages (same scheme, host and port) load in the
// view; any other link opens in the desktop's browser, so the view never leaves the survey by
// itself. A rotation builds the page again and loads the survey from its start.
#include <QPointer>
#include <QString>

#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class view;
class web_view;
}  // namespace rt

class surveyactivity : public page_module {
    Q_OBJECT
public:
    static surveyactivity& get();
    void globals() override;
    // A surveydata record: the survey's address.
    bool take_input(const page_input& input) override;
    void clear_input() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;

    void showsurvey();
    void setupviews();
    void btnback_click();
    // False (the view goes there) for the survey's own pages; any other address goes to the
    // desktop's browser (http and https) or nowhere, and true keeps the view where it is.
    bool wkwebview1_overrideurl(const QString& url);

    // An address the view may load as the survey.
    static bool loadable(const QString& link);
    // Whether url is on the survey's own site (scheme, host and port of surveylink).
    bool same_site(const QString& url) const;

    // ---- module state (kept for the run) ----
    QString surveylink;

    // ---- page globals (made anew at every build) ----
    title_bar title;
    QPointer<rt::view> holderpanel;
    QPointer<rt::view> bottompanel;
    QPointer<rt::view> webpanel;
    QPointer<rt::web_view> wkwebview1;

private:
    surveyactivity();
};

}  // namespace qv
