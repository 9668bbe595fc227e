#pragma once
// memorygamepagetype: the play logic of the list-memory games. The player studies 27 pictures on
// three pages of 9, each shown for a countdown, then recognises them among 27 new ones: on grid
// pages of 9 (select the ones seen, tap "Finished"; every tile is scored) or one picture at a time
// ("Yes" / "No"). The object owns the game's engine and receives its callbacks; the play state
// lives in the engine's records (ExtraNum1 the phase, List1 the studied pictures, List2 the recall
// order, List3 the current grid page's selection), so the engine's snapshot carries it.
#include <QPointer>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

#include "engine/game_callbacks.h"
#include "engine/gridresponse.h"
#include "engine/list_memory.h"
#include "engine/stepgame.h"
#include "platform/coro.h"
#include "platform/modules.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/image_view.h"

namespace qv {

class griditem;

class memorygamepagetype : public rt::sub_host, public game_callbacks {
    Q_OBJECT
public:
    explicit memorygamepagetype(QObject* parent = nullptr);
    ~memorygamepagetype() override;

    // The game page has filled the identity part of gameoptions (CallingActivity, GameName,
    // TopScoresString, Buttons, TrialCount, FirstTime, WithSequence).
    void initialize(std::shared_ptr<gamedatainfo> gameoptions, const QString& stimulisubfolder, int stimcount,
                    const QString& memoryprompt, const QString& recallprompt, int memtimelimit, bool singleitemrecall);
    // Shows a text in the message area, black on light grey.
    void message(const QString& text);

    std::unique_ptr<stepgame> game;
    std::shared_ptr<gamedatainfo> gameoptions;
    rt::hashmap gameoptionmap;  // the game's catalogue row (lower-case column names)
    QString stimulisubfolder;   // picture file prefix, "faces"
    int stimcount = 0;          // pictures 1..stimcount
    QString memoryprompt;
    QString recallprompt;
    int memtimelimit = 0;  // seconds per study page
    bool singleitemrecall = false;
    std::unique_ptr<study_countdown> memtimer;  // the study countdown
    std::unique_ptr<gridresponse> gr;
    QPointer<rt::image_view> imagestimulus;
    bool wronganswer = false;
    QStringList worddat, memlist, rlist, recoglist;

    // ---- the engine's callbacks ----
    void game_trial(int trial, bool resume) override;
    void activity_create(bool first_time) override;
    bool has_response_click() const override { return true; }
    void response_click(rt::label* sender) override;

    void grid_response_click(griditem* item, const QString& tag);

    // The picture file of a pool number: prefix + number + ".jpg".
    QString picturefile(const QVariant& number) const;
    QRgb topbgcolor() const;
    QRgb nextbuttoncolor() const;

private:
    // A grid page's outcome, applied to the counts after the wait.
    using tally = grid_tally;
    void setup_stimuli();
    void create_word_list();
    void show_word_list(int page, bool resume);
    void get_response(bool resume);
    void get_single_responses(bool resume);
    tally checkanswers();
    void markright(griditem* item, int points, bool showfeedback, tally& t);
    void markwrong(griditem* item, int points, bool highlightred, bool showfeedback, tally& t);
    void dofeedback();
    void restore_highlighted();
    void newgrid(int itempadding);
    // Columns and rows of the grids on this page's shape.
    QSize gridshape() const;
    // Decodes and scales, one picture at a time while the player waits, the pictures of a grid
    // page to come: those of list from page on, in tiles with that padding.
    void read_ahead(const rt::list& from, int page, int itempadding);
    QCoro::Task<void> read_ahead_task(QStringList files, QSize size);
    QCoro::Task<void> score_page_task(int serial);
    QRgb catalogue_colour(const char* column) const;

    int serial_ = 0;  // the recall page shown (a rebuilt page gets a new number)
};

}  // namespace qv
