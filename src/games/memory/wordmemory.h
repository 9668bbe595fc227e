#pragma once
// The word memory games. Both study words from the word list of the interface language on three
// timed pages, then recognise them among as many new words from the same list:
//  - "Word Memory Level 1" (`wordmemory`): 30 words, then 60 words one at a time, Yes or No;
//  - "Word Memory Level 2" (`wordmemory2`): 36 words, then six grids of 12 words; the player picks
//    the words studied and taps "Finished".
// The play state lives in the engine's records (ExtraNum1 the phase: study page 0..2 or 4 for the
// test; List1 the studied words, List2 the test order, List3 a grid's picks), so the engine's
// snapshot carries it through a pause or a rebuilt page.
#include <QPointer>
#include <QRgb>
#include <QStringList>
#include <memory>

#include "engine/gridresponse.h"
#include "engine/list_memory.h"
#include "engine/stepgame_page.h"
#include "platform/coro.h"
#include "platform/scheduler.h"

namespace qv {

class autotextsizelabel;
class griditem;

// The counts of one level.
struct wordmemory_level {
    int studied;   // words studied (as many new words are tested beside them)
    int per_page;  // words on a study page and on a test grid
};

class wordmemory_base : public stepgame_page {
    Q_OBJECT
public:
    static constexpr int sample_size = 74;  // lines drawn from the list for one game
    static constexpr int study_phase_end = study_countdown::test_phase;

    void globals() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;
    void activity_resume() override;

    void on_game_start() override;
    void game_trial(int trial, bool resume) override;
    bool has_response_click() const override { return true; }

    // Draws `pairs` pairs from the sampled lines: a random line is studied and the line after it
    // (a random one when the studied line was the last) is new. Both leave `pool`.
    static void draw_pairs(QStringList& pool, int pairs, QStringList& studied, QStringList& fresh);
    // studied(0), fresh(0), studied(1), ... in random order.
    static QStringList test_order(const QStringList& studied, const QStringList& fresh);
    // The study grid (and level 2's test grid): columns x rows.
    QSize study_grid() const;

    const wordmemory_level level;
    std::unique_ptr<gridresponse> gr;
    std::unique_ptr<study_countdown> memtimer;
    QStringList worddat, memlist, rlist, recoglist;
    rt::hashmap gameoptionmap;  // the game's catalogue row

protected:
    wordmemory_base(const game_declaration& d, wordmemory_level l);
    QRgb catalogue_colour(const char* column) const;
    void page_log(const QString& text) const;
    // Shows test trial CurrentTrial (resume: the picks or the word of a rebuilt trial).
    virtual void get_response(bool resume) = 0;
    void newgrid(QSize grid);
    // Evens out the tiles' text sizes; every word fits its tile.
    void fit_words();
    int trial_shown_ = -1;  // the test trial on screen and not answered yet (-1: none)
    int serial_ = 0;        // every page shown (and every new game) gets a new number

private:
    void create_word_list();
    void show_word_list(int page, bool resume);
};

class wordmemory : public wordmemory_base {
    Q_OBJECT
public:
    static wordmemory& get();
    void globals() override;
    void before_interstimulus_interval() override;
    void response_click(rt::label* sender) override;

    QPointer<autotextsizelabel> lblstimuli;

protected:
    void get_response(bool resume) override;

private:
    wordmemory();
};

class wordmemory2 : public wordmemory_base {
    Q_OBJECT
public:
    static wordmemory2& get();
    void activity_create(bool first_time) override;
    void response_click(rt::label* sender) override;
    void grid_response_click(griditem* item, const QString& tag);

    // A test grid's outcome: counts and score of its tiles, and whether it holds an error.
    using tally = grid_tally;
    // Marks the grid's tiles against the studied words and counts them.
    tally checkanswers();
    // The colour of a picked tile: the catalogue's selection colour, lightened where it does not
    // stand out 3:1 from an unpicked tile.
    QRgb picked_colour() const;

protected:
    void get_response(bool resume) override;

private:
    wordmemory2();
    void restore_highlighted();
    QCoro::Task<void> mark_task(int serial);
};

}  // namespace qv
