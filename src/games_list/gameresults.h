#pragma once
// The results page (page key "GameResults"): the finished game's picture and title, raw score
// and accuracy, and with norms the standard score, percentile bar, percentile sentence and
// classification; the game's extra results below. A tab strip adds the player's score history
// of the game; Back and Play Again appear 1.5 s after the page is built.
#include <QPointer>
#include <QRgb>
#include <QStringList>
#include <memory>

#include "misc/resultsdata.h"
#include "pages/page_module.h"
#include "platform/coro.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/view.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class label;
class image_view;
class scroll_view;
class web_view;
class depth_button;
}  // namespace rt

class easytabber;

class gameresults : public page_module {
    Q_OBJECT
public:
    static constexpr int raw_only_score = -1000;

    static gameresults& get();
    // Fresh views for a new build; the run's values (record, tab memory) are kept.
    void globals() override;
    // The run's values back to their initial state (a new run).
    void reset_run_state();

    void activity_create(bool first_time) override;
    void activity_resume() override;
    void activity_pause(bool user_closed) override;
    rt::view* back_view() const override;
    // Escape goes back as the back arrow does, also in the 1.5 s before the arrow shows.
    void back_key() override;

    // Takes the record and opens the page (misc.links.startactivity).
    void open(const resultsdata& record);

    QCoro::Task<void> ShowResults(resultsdata r);
    void initialize_tabber();
    // Removes the finished game's pause snapshot from the temporary store.
    void cleanupstatemangertemp();
    static void setalllabelstextcolor(rt::view* parent, QRgb color);

    void easytabber1_tabchanged(int index);
    void playagaintimer_tick();
    void swiftbutton_back_click();
    QCoro::Task<void> SwiftButton_PlayAgain_Click();
    void sv_scrollchanged(int offsetx, int offsety);

    // A survey address that may be offered: an https address with a host.
    static bool survey_link_allowed(const QString& link);
    // The standard score as the page shows it: to the nearest integer, halves to even.
    static int shown_standard_score(double ss);
    // The percentile bar's filled width.
    static double percentile_bar_width(double trackwidth, double percentile);
    // The score-history page with its colour and alignment placeholders filled and no other left.
    static QString fill_history_placeholders(QString html, const QString& colour, const QString& align);

    // Run values.
    resultsdata resultsinfo;
    // What the play could not save by itself, told here rather than in a box (misc::take_unsaid).
    QStringList unsaid;
    rt::hashmap settingsmap;
    double percentile = 0;
    int lasttab = 0;
    qint64 lastopentime = 0;
    std::unique_ptr<rt::timer> playagaintimer;
    QString resultstitle;
    QString topscorestitle;
    bool starting = false;  // set by the hand-off before the page opens
    // Why the norms could not be read for this play (cause_words' sentence); "" when they were.
    QString norms_unread;

    // Views of the current build.
    QPointer<rt::view> holderpanel, toppanel, scorepanel, bottompanel, bottombuttonspanel, dividerpanelbottom;
    QPointer<easytabber> easytabber1;
    QPointer<rt::scroll_view> sv;
    QPointer<rt::web_view> wkwebview1;
    QPointer<rt::depth_button> swiftbutton_back, swiftbutton_playagain;
    bottom_bar bottombar;
    QPointer<rt::view> pnltop, pnlbottom, pnlpercentilebg, pnlpercentilefg;
    QPointer<rt::image_view> imggame;
    QPointer<rt::label> lblgametitle, lblrs, lblrsval, lbla, lblaval, lblss, lblssval, lblp, lblpval, lblcl, lblclval,
        lblpercentilestatement, lblresults;
    // The results layout of the current build ("resultsnew", "resultsnew_ar" or "resultsraw").
    QString resultslayout;
    // The standard score shown (within the bounds), or -1000 on a raw-only page.
    int shown_ss = raw_only_score;
    // The last build has reached its end (after the 10 ms wait).
    bool built = false;

private:
    gameresults();
    QString setting(const QString& key) const;
    void fit_height(rt::label* l);
    // Shrink-to-fit down to the text floor.
    static void shrink_to_floor(rt::label* l);
    // The score rows' captions and classification fit their rows.
    void fit_rows(bool rawonly);
    // The steps of ShowResults, in order.
    void build_panels(bool rawonly);
    void show_game_picture(const resultsdata& r);
    static QString extra_rows(const orderedmap& scores);
    // The standard score, or -1000 for none; norms that could not be read give none and set norms_unread.
    float standard_score_of(const resultsdata& r, int raw);
    void show_scores(const orderedmap& scores, int raw, float ss, bool rawonly);
    void show_results_text(resultsdata& r, int raw, const QString& extrarows, bool dark);
    QString unsaid_html(bool dark) const;
    void fit_content(bool dark);
    void apply_looks(bool rawonly, bool dark);
};

}  // namespace qv
