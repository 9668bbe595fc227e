#pragma once
// "Zozori Dova Level 2": one word after another between quotation marks; the player says whether
// the word was shown earlier in this game. The words come from the word list of the interface
// language; the pool of 150 words is drawn when a game starts.
#include <QPointer>
#include <QStringList>

#include "engine/stepgame_page.h"

namespace qv {

class autotextsizelabel;

class zozoridova2 : public stepgame_page {
    Q_OBJECT
public:
    static zozoridova2& get();

    void globals() override;
    void activity_create(bool first_time) override;

    void on_game_start() override;
    void create_stimuli_views(bool refresh) override;
    void game_trial(int trial, bool resume) override;
    void before_interstimulus_interval() override;

    // Reads the word list of the current language ("list<langno>.txt"), one entry per piece of
    // the text split at line feeds.
    void setup_stimuli();
    // The word of a word number ("" outside the list).
    QString word(int number) const;

    QStringList worddat;
    QPointer<autotextsizelabel> lblstimuli;

private:
    zozoridova2();
};

}  // namespace qv
