#pragma once
// The instructions page ("InstructionsActivity"): a title strip in the game's colour and a web
// view with the game's instructions, either the language's HTML asset of the game or a page
// made from the catalogue's instruction text (written to the temporary folder). The how-to page
// opens it with an instructionsdata record (the game's file name and colour). The web view is confined: it
// fetches nothing but its own page and has no bridge to the application.
#include <QPointer>
#include <QRgb>
#include <QString>

#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
class depth_button;
class web_view;
}  // namespace rt

class instructionsactivity : public page_module {
    Q_OBJECT
public:
    static instructionsactivity& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;
    void activity_resume() override {}
    // An instructionsdata record: the game's file name and colour.
    bool take_input(const page_input& input) override;
    void clear_input() override;

    // Builds the page and loads the instructions of the file name.
    void show(const QString& instfile, QRgb base_color);
    void btnback_click();

    // The page made from a catalogue instruction text (inserted as it is: the catalogue's
    // texts may carry markup).
    static QString catalogue_html(const QString& text, bool dark, bool righttoleft);

    // ---- module globals (kept for the run) ----
    QString instfilename;
    QRgb basecolor = 0;

    // ---- page globals ----
    title_bar title;
    QPointer<rt::view> webviewholderpanel;
    QPointer<rt::web_view> wkwebview1;

private:
    instructionsactivity();
};

}  // namespace qv
