#pragma once
// The main menu (page key "Main2"): a welcome heading with the player's name above six tiles
// that open the Training Center, the settings, the games list, the About page, the learning
// list and the scores by area.
//
// Every time the page becomes current it runs the menu preparation: make sure a current
// player exists (the player dialog when there is none), bring an old-style age range up to
// date, rebuild the score data, then (by a delayed call of "prepare_menu_step2") rebuild the
// views when the language, the orientation or the menu type changed, translate the texts and
// fill the heading. The views are a scroll view ("MenuScrollViewHolder") whose content holds
// the menu layout ("a_menu_pro_eng_0" for English, "a_menu_pro_noneng_0" otherwise).
//
// Sources: main2.cpp (page life, preparation, tiles), main2_views.cpp (building the views),
// main2_layouts.cpp (the scripts of the menu layouts).
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <memory>

#include "pages/page_module.h"
#include "platform/coro.h"
#include "platform/scheduler.h"

namespace qv {

namespace rt {
class image_view;
class label;
class scroll_view;
class view;
}  // namespace rt

class dbuiclass;
class rippleoverlay;

class main2 : public page_module {
    Q_OBJECT
public:
    static main2& get();

    // ---- page contract ----
    void globals() override;
    void set_activity(activityclass* a) override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    void activity_pause(bool user_closed) override;
    // Loads into activitypanel, binding the menu's scroll view from its holder layout.
    void loadlayout(const QString& name) override;

    // ---- menu preparation ----
    void ar1();
    void prepare_menu();
    // The player set-up; completes with the name the player dialog gave ("" when none ran).
    rt::handle<QString> setplayer();
    void prepare_menu_step2();
    // The menu over the score data read (prepare_menu_step2); throws rt::error.
    void build_menu();
    void setup_buttons();
    void setwelcomedata();

    // ---- views (main2_views.cpp) ----
    // "a_menu_pro_" + "eng" (language 1) or "noneng", "_" + the menu type; sets lastlayoutlang.
    QString getmenulayout();
    void createviews();
    void setorientationvariable();
    void changeviewvisibility(rt::view* v, bool visible);
    void applytheme();
    void load_splash();
    void load_native_ad();
    void load_native_ad_new_menu();
    void load_native_ad_old_menu();
    // The largest text size of the menu for a page of that size: 40, 27 or 20.
    static int text_cap(int width, int height);
    // The menu type in use: 0, the only menu this system has layouts for.
    static int menutype() { return 0; }
    // The tile captions in one text size (at most the cap) at which each, drawn in its caption,
    // keeps clear of its tile's edges and border, so that all read alike. When that size would be
    // below caption_floor, a caption that needs it takes a second line instead: it grows upward,
    // clear of its tile's icon, and wraps inside the tile's edges.
    void equalize_captions();
    // The smallest caption size that stays readable: 11 on a 375 x 667 page, scaled with the page
    // as the layouts scale, never below 11.
    static double caption_floor(int width, int height);

    // ---- tiles and buttons ----
    void btntc_click();
    void btnplay_click();
    void btnsettings_click();
    void btnschedule_click();
    void btnabout_click();
    void btnlearning_click();
    void btnscores_click();
    void btnmoreapps_click();
    void btnlock_click();
    void quit_click();
    void timer1_tick();
    void testlog(const QString& text);
    // Opens the how-to page of the game (an entry for testing).
    void startgamefortesting(const QString& game);

    // ---- globals ----
    bool settingname = false;  // a player set-up holds a player-dialog object
    int lastlanguage = 0;
    int lastlayoutlang = 0;
    int lastmenutype = 0;
    QString currentmenu;
    QString currentorientation;
    QString lastorientation;
    rt::timer timer1;
    QList<std::shared_ptr<rippleoverlay>> rippleoverlaylist;
    QPointer<rt::view> pnlmenuholder;
    QPointer<rt::view> pnlsplash;
    QPointer<rt::image_view> imageview1;
    QPointer<dbuiclass> playerdialog;  // the player set-up's dialog object while one runs

    // Views of the layouts (unbound until a layout holding them is loaded).
    QPointer<rt::scroll_view> menuscroll;
    QPointer<rt::label> label1, label2, label_welcome;
    QPointer<rt::label> l1, l2, l3, l4, l5, l6, l7, l8;
    QPointer<rt::view> pnlgridholder, pnlback1, pnlback2, pnlback3, pnlback4, pnlback5, pnlback6;
    QPointer<rt::image_view> imgitem1, imgitem2, imgitem3, imgitem4, imgitem5, imgitem6, imgbrain;

    // Menu colours.
    static constexpr QRgb menu_color = 0xFF002B3E;
    static constexpr QRgb shadow_color = 0xFF444444;
    static constexpr double pressed_alpha = 0.75;

private:
    main2();
    QCoro::Task<void> Prepare_Menu();
    QCoro::Task<QString> SetPlayer();
    // A player set-up's dialog object is asking and has no answer yet.
    bool player_setup_running() const;
    void open_page(const QString& key);
    void tile_touch(int tile, int action);
    void log_language();

    rt::handle<QString> setname_;  // the running player dialog's choice
    // The captions' frames as the menu layout placed them (equalize_captions may grow them).
    QList<std::pair<QPointer<rt::label>, QRectF>> caption_frames_;
};

}  // namespace qv
