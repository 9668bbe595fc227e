#pragma once
// The how-to page ("HowTo2"): between choosing a game and playing it. A coloured band with
// Back, the game's title and picture; below it the game's how-to text ("How To") and goal
// ("Skills") in a scroll view; at the bottom Help (the instructions page) and Play (the
// game's page). Its openers open it with a howtodata record (pagestack::open); the game's
// catalogue row gives the colours, the picture and the page that Play starts.
#include <QPointer>
#include <QRgb>
#include <QString>

#include "misc/howtodata.h"
#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
class scroll_view;
class depth_button;
}  // namespace rt

class howto2 : public page_module {
    Q_OBJECT
public:
    static howto2& get();
    // The game pictures' round badge reaches this fraction of the picture's side from its centre.
    static constexpr double badge_radius = 0.48;
    // The picture gives the title room down to this fraction of its side.
    static constexpr double smallest_picture_scale = 0.5;
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    rt::view* back_view() const override;
    // The game to present: a howtodata record, kept in howtoinfo.
    bool take_input(const page_input& input) override;
    void clear_input() override;

    // Builds the page for the record.
    void show_howto(const howtodata& info);
    // The game's catalogue row: colours, the page that Play starts, the picture.
    void loadgamedata();
    // Hides the help icon (and the Help button) when the game has no help.
    void checkhelp();
    void checksettextsize();
    void setlabelheights();
    void setcontentbottom();
    // Whether the game has an instructions asset or text in the current language.
    bool has_help() const;
    // The inner panel of scrollview1.
    rt::view* innerpanel() const;

    void backswiftbutton_click();
    void imghowto_click();
    void lblnext_click();
    void scrollview1_scrollchanged(int offsetx, int offsety);

    // ---- module globals (kept for the run) ----
    howtodata howtoinfo;  // the record the page was opened with
    QString instructionfile;
    QRgb basecolor = 0;

    // ---- page globals (reset at every build) ----
    QRgb topbgcolor = 0;
    QRgb bottomlabelcolor = 0;
    QRgb nextbuttoncolor = 0;
    QString game;  // base name of the picture asset
    bool wideimage = true;
    bool squareimage = false;
    bool landscape = false;    // the texts stand side by side
    double picture_scale = 1;  // the picture's side as a fraction of the layout's, beside the title

    QPointer<rt::view> holderpanel;
    QPointer<rt::view> pnltop;
    QPointer<rt::depth_button> backswiftbutton;
    QPointer<rt::label> lblgametitle;
    QPointer<rt::image_view> imggame;
    QPointer<rt::view> linetopdivider;
    QPointer<rt::scroll_view> scrollview1;
    QPointer<rt::label> lblhowtotitle;
    QPointer<rt::label> lblhowtotext;
    QPointer<rt::label> lblgoaltitle;
    QPointer<rt::label> lblgoaltext;
    QPointer<rt::view> dividerpanel;
    QPointer<rt::view> dividerpanelbottom;
    QPointer<rt::view> pnlbottom;
    QPointer<rt::view> pnli;
    QPointer<rt::label> imghowto;
    QPointer<rt::view> bottombuttonspanel;
    QPointer<rt::depth_button> swiftbutton_help;
    QPointer<rt::depth_button> swiftbutton_play;
    bottom_bar bottombar;

private:
    howto2();
    void show_picture();
    // The title's width ends before the picture's round badge, at the height of the title.
    void keep_title_beside_picture();
    void load_texts(const howtodata& info);
    void colour_views();
};

}  // namespace qv
