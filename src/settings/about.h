#pragma once
// The About page ("About", from the main menu): a title bar, the about text of the interface
// language in a web view (the languages 1 to 7 have their own page "about<n>.html" with the
// version heading and the text colour filled in; the others show the catalogue text ABOUT1),
// and a button to rate the application, shown only to a player who enjoys it, has played more
// than five games and has not rated it yet. Links of the text open in the desktop's browser:
// the web view never leaves the text.
#include <QPointer>
#include <QRgb>
#include <QString>

#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class view;
class button;
class web_view;
}  // namespace rt

class about : public page_module {
    Q_OBJECT
public:
    static about& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    // The page stores nothing when it is paused.
    void activity_pause(bool) override {}

    void btnback_click();
    void button1_click();
    void button2_click();
    // Every address the page would open goes to the desktop's browser (http and https) or
    // nowhere; always true: the view stays on the about text.
    bool wkwebview1_overrideurl(const QString& url);

    // The web view's page for the interface language, dark or light; when its text cannot be
    // read, a page that says so.
    static QString about_html(int langno, bool dark);
    // Languages 1 to 7 have a page of their own among the assets; the others show the catalogue's
    // text.
    static bool has_page(int langno) { return langno >= 1 && langno <= 7; }
    // The version heading that stands for "*VERSION".
    static QString version_heading();
    // The Rate button shows: "playcount" above 5 and "love" "yes" in the settings store, and
    // "rated" still "no" there and in the run's store.
    static bool rating_wanted();

    // ---- page globals (set anew at every build) ----
    QRgb basecolor = 0;
    title_bar title;
    QPointer<rt::view> holderpanel;
    QPointer<rt::view> panel1;
    QPointer<rt::view> panel2;
    QPointer<rt::web_view> wkwebview1;
    QPointer<rt::button> button1;
    QPointer<rt::button> button2;

private:
    about();
    // Shows or hides the Rate button's strip; the text takes the room of a hidden strip.
    void show_rating(bool shown);
};

}  // namespace qv
