#pragma once
// The Training Center ("TrainingCenter"): proposes the next game (tc_funcs), shows it on a card
// with the player's best standard score, classification and percentile, plays it through the
// how-to page, skips it (optionally excluding it for good) and opens its score history. One
// proposal stays across visits of a run until it is played today, skipped, or the language
// changes. Below the card, once the player has played, the last game with its score chart.
#include <QPointer>
#include <QRgb>
#include <QString>

#include "data/dbutils2.h"
#include "misc/howtodata.h"
#include "pages/page_module.h"
#include "platform/coro.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
class scroll_view;
class depth_button;
class chart_view;
}  // namespace rt

class trainingcenter : public page_module {
    Q_OBJECT
public:
    static trainingcenter& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override { ar(); }

    // Builds the whole page.
    void ar();
    void loadlayoutandsettext(rt::view* pnl);
    // Asks for a new proposal when due and fills the card; the score-history hint waits.
    QCoro::Task<void> loadnextgamedata();
    QCoro::Task<void> btnskip_click();
    // Adds the game to the player's exclusions; a list that cannot be read, or a write the disk
    // refuses, leaves the file as it was and is told.
    void exclude(const QString& game);
    void btnplay_click() { btntccont_click(QString()); }
    void btntccont_click(const QString& tag);
    void startfromscores() { btntccont_click(QString()); }
    void continuebutton_click();
    void scorehistorylabel_click();
    void btnquit_click();
    void rb_finished(bool) {}

    // ---- last game ----
    void loadcurrentlastgametoui();
    rt::view* createareachart(const QString& title, const QString& subtitle, const QString& yaxis, const QString& xaxis,
                              const QString& linename, const rt::list& values, int width, int height, QRgb linecolor);
    static rt::list getstandardscoreslist(const rowlist& history);
    static rt::list getpercentilescoreslist(const rowlist& history);

    // ---- module globals (kept for the run) ----
    howtodata nextgame;
    bool firstt = false;
    int lastlanguage = 0;
    int lastgameindex = 0;

    // ---- views (new at every build) ----
    QPointer<rt::scroll_view> svtc;
    QPointer<rt::view> pnltcholder;
    QPointer<rt::image_view> imgtopbg;
    QPointer<rt::image_view> imgtcbrain;
    QPointer<rt::label> lbltctitle;
    QPointer<rt::label> lbltcintro;
    QPointer<rt::depth_button> btnback;
    QPointer<rt::view> pnlnextgame;
    QPointer<rt::view> pnlshadow;
    QPointer<rt::label> lblnextgame;
    QPointer<rt::label> lblgametitle;
    QPointer<rt::image_view> pnlgameicon;
    QPointer<rt::label> lblskill;
    QPointer<rt::label> lblscore;
    QPointer<rt::label> lblscoreval;
    QPointer<rt::label> lblcl;
    QPointer<rt::label> lblclval;
    QPointer<rt::label> lblp;
    QPointer<rt::label> lblpval;
    QPointer<rt::view> pnlpercentilebg;
    QPointer<rt::view> pnlpercentilefg;
    QPointer<rt::label> scorehistorylabel;
    QPointer<rt::depth_button> btnplay;
    QPointer<rt::depth_button> btnskip;

    QPointer<rt::view> pnllastgameholder;
    QPointer<rt::view> pnllastgame;
    QPointer<rt::view> pnllastgameshadow;
    QPointer<rt::view> panellastgamedivider;
    QPointer<rt::label> lbllastgame;
    QPointer<rt::label> lbllastgametitle;
    QPointer<rt::label> lbllastskill;
    QPointer<rt::image_view> pnllastgameicon;
    QPointer<rt::label> lbllastscore;
    QPointer<rt::label> lbllastscoreval;
    QPointer<rt::label> lbllastcl;
    QPointer<rt::label> lbllastclval;
    QPointer<rt::view> panelchartholder;
    QPointer<rt::chart_view> areachart1;

private:
    trainingcenter();
    void reset_views();
    // The card's texts and bar from the proposal; false when the page must close.
    bool fill_card();
    // The band's title and introduction whole in the band, clear of the brain picture.
    void fit_band();
    // A title shrunk by its width takes a second line instead, where the band has the room.
    void take_a_second_line();
    // A centred title kept in the middle of the band where the picture stands in its way (its box
    // `title`, across the band).
    void clear_centred_title(const QRectF& title);
    // A title not centred ends before the picture.
    void title_beside_picture(const QRectF& title);
    // The picture moved under the title (from beside it), above the introduction's text; false
    // where that room is under a third of its side.
    bool picture_under(const QRectF& title);
    double title_size_ = 0;  // the title's designed size (the layout's)
    void show_hint_or_fade(bool played);
    QCoro::Task<void> run_hint();
    // The player's latest plays (newest first) into the data object's list; false without any.
    bool load_last_games();
    QCoro::Task<void> show_last_game(double top, double width);
    void add_last_game_panel(double top, double width);
};

}  // namespace qv
