#pragma once
// The games-list pages on the whole start: the built assets in a temporary home, the main
// window offscreen, virtual time, the main menu open (the pages close themselves without
// it). A player aged 30 has norms; scores are written into the player database with their
// play dates.
#include <QDateTime>
#include <QStringList>

#include "accounts/dbuseraccount.h"
#include "app/main.h"
#include "app/starter.h"
#include "app/wiring.h"
#include "data/appstate.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/datetime.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform_ui/appearance.h"
#include "platform_ui/nav_controller.h"
#include "support/log_capture.h"
#include "support/raw_score.h"
#include "support/start_fixture.h"

namespace qv::test {

struct start_options {
    int lang = 1;
    bool dark = false;
    int yob = 1996;  // 30 in the fixture's year: the "25-30" norms
};

class games_list_test : public whole_start_test {
protected:
    // The whole start up to the main menu, then the player's age.
    void start(const start_options& o = {})
    {
        rt::appearance::get().force_style(o.dark ? rt::appearance::dark : rt::appearance::light);
        store(QStringLiteral("AccountSkip"), 1);
        if (o.lang != 1) {
            store(QStringLiteral("languageoverride"), 1);
            store(QStringLiteral("lang"), o.lang);
        }
        launch();
        ASSERT_EQ(pagestack::get().keys(), QStringList({"Main2"}));
        set_age(o.yob);
    }
    void set_age(int yob)
    {
        dbclass& d = db();
        d.yob = yob;
        d.age = d.calcagerangefromyob(yob);
        d.setage2();
    }
    // Opens the page by its key and lets it lay out and settle.
    void open(const QString& key)
    {
        pagestack::get().startactivity(key);
        settle();
        advance(200);
    }
    // Opens the page by its key with the record it takes, as its openers do.
    template <class R>
    void open_with(const QString& key, R record)
    {
        ASSERT_TRUE(pagestack::get().open(key, std::move(record)));
        settle();
        advance(200);
    }
    // A score row of the current player at the play date ("yyyy-MM-dd HH:mm:ss").
    void add_score(const QString& game, const QVariant& score, const QString& gamedate,
                   const QString& level = QString())
    {
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                      "VALUES (?, ?, ?, ?, ?, ?, 'NO')"),
                       {game, level, score, db().uniqueid, db().playername, gamedate});
    }
    // A play date `days` before the fixture's now, at the given hour.
    static QString days_ago(int days, int hour = 9)
    {
        const QDateTime now = rt::datetime::to_local(rt::clock::now());
        return now.date().addDays(-days).toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(" %1:00:00").arg(hour, 2, 10, QLatin1Char('0'));
    }
    // The raw score of the game whose standard score is ss for the player.
    double raw_for(const QString& game, double ss) { return raw_for_standard_score(game, ss); }
    static dbclass& db() { return appstate::get().db; }
};

}  // namespace qv::test
