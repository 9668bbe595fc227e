/*
 * Gives each test an assets folder holding the built html templates and a norms.db with added rows
 * whose contents are easy to predict. SetUp remembers the built folder before the base fixture
 * swaps it, and use_built_catalogue copies from that path later. The other helpers set the player,
 * language, plays and switches through the database objects of the base fixture, while a window
 * exists only after show_window.
 */
#pragma once
// The data fixture plus the score-history templates in its assets folder and the
// numbered texts the shared helpers show.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>

#include "data/db_fixture.h"
#include "games_list/games_list_wiring.h"
#include "misc/misc.h"
#include "platform_ui/desktop.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"

namespace qv::test {

class misc_test : public db_test {
protected:
    void SetUp() override
    {
        rt::folders::reset();
        built_assets_ = rt::folders::assets();  // the built assets, before the fixture replaces them
        db_test::SetUp();
        connect_games_list_layer();
        QDir().mkpath(assets() + QStringLiteral("/html"));
        // QFile::copy does not overwrite and its result is ignored here, so a missing template
        // shows up only in the test that needs it.
        for (const QString& name : QDir(built_assets_ + QStringLiteral("/html")).entryList(QDir::Files))
            QFile::copy(built_assets_ + QStringLiteral("/html/") + name, assets() + QStringLiteral("/html/") + name);
        rt::sql cat;
        cat.initialize(assets(), QStringLiteral("norms.db"), false);
        // Number and language can both be read off the text: STR18 is "en18" in LANG1, "es18" in
        // LANG2 and "ar18" in LANG6. str(18) builds the first of these for comparisons.
        for (int n : {18, 19, 20, 21, 22, 23, 24, 120, 121, 122, 168})
            cat.exec(QStringLiteral("INSERT INTO translationdata (STRID, LANG1, LANG2, LANG6) VALUES (?,?,?,?)"),
                     {QStringLiteral("STR%1").arg(n), QStringLiteral("en%1").arg(n), QStringLiteral("es%1").arg(n),
                      QStringLiteral("ar%1").arg(n)});
        cat.exec(
            QStringLiteral("INSERT INTO translationdata (STRID, LANG1, LANG2) VALUES ('STR900', "
                           "'Reminder for brain training.', 'Recordatorio')"));
        // ZEROSD and NEGSD carry 0 and -100 in the fifth column, BADMEAN the non-number "abc" in
        // the fourth. With no column list, the statement must give a value for every column of
        // normsdata.
        cat.exec(
            QStringLiteral("INSERT INTO normsdata VALUES ('ZEROSD','25-30','','30','0','40'), "
                           "('BADMEAN','25-30','','abc','5','40'), "
                           "('NEGSD','25-30','','900','-100','40')"));
        cat.close();
    }
    void TearDown() override
    {
        // The window goes first, while the database still exists. Objects released with
        // deleteLater need the explicit DeferredDelete pass, since processEvents does not deliver
        // it.
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::desktop::set_url_opener(nullptr);
        db_test::TearDown();
    }

    // The main window shown offscreen with one empty page, which becomes the current page.
    rt::page* show_window()
    {
        // A second call destroys the earlier window.
        window_ = std::make_unique<rt::main_window>();
        window_->show();
        auto* p = new rt::page;
        window_->nav()->push(p);
        QCoreApplication::processEvents();
        return p;
    }
    // Call show_window first; before that the pointer is null.
    rt::main_window& window() const { return *window_; }
    // The shipped catalogue, for pages that show its real texts.
    void use_built_catalogue()
    {
        for (const char* name : {"norms.db", "percentiles.csv"}) {
            // The old file must go because copy refuses an existing target. The rows SetUp added
            // to norms.db go with it, so str() need not match any more.
            QFile::remove(assets() + QLatin1Char('/') + name);
            QFile::copy(built_assets_ + QLatin1Char('/') + name, assets() + QLatin1Char('/') + name);
        }
    }

    void start_player(const QString& id = QStringLiteral("ID-1"))
    {
        start_with_player(QStringLiteral("Ann"), id);
        db().loadlanguagemaps();
    }
    void set_language(int n)
    {
        db().langno = n;
        db().loadlanguagemaps();
    }
    void add_play(const QString& game, const QString& score, const QString& date, const QString& level = {},
                  const QString& id = QStringLiteral("ID-1"))
    {
        // Values are bound in column order, so level comes before date, unlike in the parameters.
        db().sql1.exec(
            QStringLiteral("INSERT INTO SCORES (GAME, SCORE1, LEVEL, GAMEDATE, UNIQUEID) VALUES (?,?,?,?,?)"),
            {game, score, level, date, id});
    }
    void scores_switch(bool on) { kvs().put(db().uniqueid + QStringLiteral("scoreson"), on); }
    static QString str(int n) { return QStringLiteral("en%1").arg(n); }

    QString built_assets_;

private:
    std::unique_ptr<rt::main_window> window_;
};

}  // namespace qv::test
