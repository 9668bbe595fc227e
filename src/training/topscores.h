#pragma once
// The Top Scores page ("TopScoresActivity"): one game's score history, as the opener prepared it
// (misc.ts_html without the width), in a web view under a title bar in the game's colours, with a
// Play button at the foot. The opener opens the page by its key with a topscoresdata record: the
// page text, the game's catalogue row and the page whose "StartFromScores" Play calls (after this
// page has begun to close). Back closes it without calling back. The web view never navigates by itself: a link
// to an http or https address opens in the desktop browser.
#include <QPointer>
#include <QString>
#include <QVariant>

#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class depth_button;
class view;
class web_view;
}  // namespace rt

class topscoresactivity : public page_module {
    Q_OBJECT
public:
    static topscoresactivity& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override {}
    // A topscoresdata record: the page text, the game's row and the module to call back.
    bool take_input(const page_input& input) override;
    void clear_input() override;

    // Builds the page and loads the page text with its placeholders filled.
    void show(const QString& htmlcode);
    void btnyes_click();
    void btnback_click();
    // The page text as shown: "*color" by the theme's text colour, "*align*" by the reading
    // direction's side and "*WIDTH" by 95 % of the page width; no other placeholder is left.
    static QString fill_placeholders(QString html, bool dark, bool righttoleft, int width);

    // ---- kept until the page is opened again ----
    QString htmlcodevar;
    QVariant gamepropertiesmap;  // rowmap
    QPointer<QObject> callingmodule;
    QString shownhtml;  // the text last loaded, placeholders filled

    // ---- page views ----
    title_bar title;
    QPointer<rt::view> webviewholder;
    QPointer<rt::web_view> wkwebview1;
    QPointer<rt::view> btnpanel;
    QPointer<rt::view> bottombuttonspanel;
    QPointer<rt::depth_button> swiftbutton_play;

private:
    topscoresactivity();
    // The catalogue colour under the key, or the fallback when the row has none.
    QRgb game_colour(const QString& key, QRgb fallback) const;
};

}  // namespace qv
