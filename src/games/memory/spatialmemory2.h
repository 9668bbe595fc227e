#pragma once
// "Spatial Memory 2": a square grid shows a pattern of coloured cells for three seconds; the
// player rebuilds it by tapping cells (each tap moves a cell to its next colour) and taps
// "Finished". An exact answer grows the pattern by one cell, any error shrinks it (never below
// two); the grid grows with the pattern from 2 x 2 to 6 x 6. From the 14th trial on, the twelfth
// and later cells of a pattern may be blue or yellow. Twenty trials; two wrong answers in a row
// from the 12th trial end the game.
//
// State in the engine's records, so that its snapshot carries a pause or a rebuilt page:
// ExtraNum1 the pattern size, ExtraNum2 the grid side, ExtraNum3 the trial's phase, List1 the
// pattern and List2 the picks ("green,7": colour, comma, cell number from 1).
#include <QRgb>
#include <QString>
#include <QStringList>
#include <memory>

#include "engine/grid_game_page.h"
#include "platform/coro.h"
#include "platform/lifetime.h"

namespace qv {

class griditem;

class spatialmemory2 : public grid_game_page {
    Q_OBJECT
public:
    // The phase of a trial, kept in ExtraNum3.
    enum phase : int { building = 0, display = 1, answering = 2, judged_right = 3, judged_wrong = 4 };

    static spatialmemory2& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;

    void game_trial(int trial, bool resume) override;
    bool has_response_click() const override { return true; }
    void response_click(rt::label* sender) override;
    void grid_response_click(griditem* item, const QString& tag) override;

    // The grid side for a pattern of n cells; `current` outside 2..20.
    static int side_for(int n, int current);
    // The colour a picked cell takes at its next tap ("" for an unknown colour).
    static QString nextcolor(const QString& colour, bool four_colours);
    static QRgb stringtocolor(const QString& name);
    // The numbers start .. start + count - 1.
    static QStringList numlist(int count, int start);
    // Cuts the list to its first count - 1 entries (a shorter list stays as it is).
    static QStringList& cliplist(QStringList& list, int count);
    // Cell numbers to pattern entries: green for the first eleven cells and through trial 12
    // (counted from 0), else a random colour.
    static QStringList& addlistcolors(QStringList& list, int currenttrial);
    // A trial's judgement: cell points, counts, and whether it holds an error.
    struct judgement {
        int score = 0;
        int correct = 0;
        int incorrect = 0;
        bool wrong = false;
    };
    static judgement judge(const QStringList& pattern, const QStringList& picks);

    bool lastfailed = false;
    bool wronganswer = false;

private:
    spatialmemory2();
    bool four_colour_phase() const;
    void set_phase(phase p);
    phase current_phase() const;
    // A grid of side x side empty cells (the grid on screen, emptied, when it has that side).
    void newgrid(int side);
    QCoro::Task<void> trial_task(bool refreshonly);
    QCoro::Task<void> show_pattern(quint64 generation);
    void paint_pattern();
    void showpatternclear();
    void reloadpattern();
    void checkanswers();
    QCoro::Task<void> judge_task(quint64 generation);
    void dofeedback();
    void paint(griditem* item, QRgb colour);
    griditem* cell(int number) const;
    // Every wait is bound to this and checked against the generation: a new trial, a pause or a
    // rebuilt page ends the waits of the trial before.
    rt::lifetime waits_;
    quint64 generation_ = 0;
};

}  // namespace qv
