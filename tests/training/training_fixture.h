#pragma once
// The game choice on the data stack: the built catalogue (41 games) in a temporary home, the
// player Ann aged 25-30, scores written with their play dates, and the player's exclusions set
// so that only the named games take part.
#include <QStringList>

#include "data/appstate.h"
#include "misc/misc.h"
#include "platform/random.h"
#include "support/player_fixture.h"
#include "support/raw_score.h"
#include "training/tc_funcs.h"

namespace qv::test {

// Every catalogue game key.
inline QStringList all_keys()
{
    QStringList out;
    rt::resultset rs = appstate::get().db.sqlnorms.exec_query(QStringLiteral("SELECT topscore FROM gameseq"));
    while (rs.next())
        out << rt::to_text(rs.value(0));
    return out;
}
// The player excludes every game but these.
inline void only(const QStringList& keys)
{
    rt::list ex = rt::list::make();
    for (const QString& k : all_keys())
        if (!keys.contains(k))
            ex.add(k);
    misc::get().data_list_persist(ex, QStringLiteral("USER_EXCLUDE"), qv::unkept::exclusion);
}
// A per-player list as texts.
inline QStringList stored(const QString& name)
{
    QStringList out;
    for (const QVariant& v : misc::get().data_list_restore(name).items())
        out << rt::to_text(v);
    return out;
}
inline void store_list(const QStringList& items, const QString& name)
{
    rt::list l = rt::list::make();
    for (const QString& s : items)
        l.add(s);
    misc::get().data_list_persist(l, name, qv::unkept::saved_place);
}

class tc_test : public player_stack_test {
protected:
    void SetUp() override
    {
        player_stack_test::SetUp();
        rt::seed_random(5);
        tc_funcs::get().globals();
        db().loadgames();
        db().get_score_data();
    }
    static dbclass& db() { return appstate::get().db; }
    static tc_funcs& tc() { return tc_funcs::get(); }

    // A play of the game by the current player, `minutes` after 2026-01-01 09:00.
    void add_score(const QString& game, const QVariant& score, int minutes = 0, const QString& id = QString())
    {
        const QString date = QDateTime(QDate(2026, 1, 1), QTime(9, 0))
                                 .addSecs(60 * minutes)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                      "VALUES (?, '', ?, ?, ?, ?, 'NO')"),
                       {game, score, id.isEmpty() ? db().uniqueid : id, db().playername, date});
    }
    // A play whose standard score for the player is ss.
    void play(const QString& game, double ss, int minutes = 0) { add_score(game, raw_for(game, ss), minutes); }
    static double raw_for(const QString& game, double ss) { return raw_for_standard_score(game, ss); }
    static QVariant lastthird()
    {
        return appstate::get().globalkvs.get(db().uniqueid + QStringLiteral("lastthird") +
                                             QString::number(db().langno));
    }
    static void set_lastthird(const QVariant& v)
    {
        const QString key = db().uniqueid + QStringLiteral("lastthird") + QString::number(db().langno);
        if (v.isNull())
            appstate::get().globalkvs.remove(key);
        else
            appstate::get().globalkvs.put(key, v);
    }
    static QString next() { return rt::to_text(tc().getnexttcgame(false).PlayActivity); }
};

// Ranked deck: top MATHFLOW, middle MATHOPERATIONS and UNSCRAMBLE, bottom empty.
class tc_deck_test : public tc_test {
protected:
    void SetUp() override
    {
        tc_test::SetUp();
        play(QStringLiteral("MATHFLOW"), 130);
        play(QStringLiteral("MATHOPERATIONS"), 100);
        play(QStringLiteral("UNSCRAMBLE"), 80);
        db().get_score_data();
        only({"MATHFLOW", "MATHOPERATIONS", "UNSCRAMBLE"});
    }
};

}  // namespace qv::test
