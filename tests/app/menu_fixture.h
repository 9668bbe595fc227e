#pragma once
// Main-menu and player tests: the whole start in a temporary home (see startup_test), the
// loopback server answering the year-of-birth requests, and helpers that answer the player
// dialogs by taps and keys.
#include <QApplication>
#include <QTest>
#include <memory>

#include "accounts/server_config.h"
#include "app/main2.h"
#include "app_fixture.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/label.h"
#include "support/loopback_server.h"

namespace qv::test {

class menu_test : public startup_test {
protected:
    void SetUp() override
    {
        startup_test::SetUp();
        server = std::make_unique<loopback_server>();
        server_config::get().weburl = server->base_url();
        store("AccountSkip", 1);
    }
    void TearDown() override
    {
        startup_test::TearDown();
        server.reset();
    }

    static main2& menu() { return main2::get(); }
    static dbclass& db() { return starter::get().db; }

    // The player an earlier run kept in the settings store.
    void store_player(const QString& name = QStringLiteral("Ann"), const QString& id = QStringLiteral("ID-1"),
                      const QString& age = QStringLiteral("25-30"), int yob = 1999)
    {
        store("playername", name);
        store("uniqueid", id);
        store("age", age);
        store("yob", yob);
    }
    // Sets the interface language for the next start.
    void store_language(int langno)
    {
        store("languageoverride", 1);
        store("lang", langno);
    }
    // The start up to the main menu with its views built.
    void start_menu()
    {
        start();
        advance(10);
    }
    // Opens the About page and goes back: the menu resumes.
    void visit_and_return()
    {
        click(QStringLiteral("pnlback4"));
        advance(10);
        click(QStringLiteral("btnback"));
        advance(300);
    }
    // Ends the run without a restart: every page goes and every module starts afresh, so the
    // next start_menu() starts with what the stores and tables hold then.
    void stop() { end_run(); }
    // A GAMERS row written before the start, as an earlier run left it.
    void add_gamer_before_start(const QString& name, const QString& id)
    {
        rt::sql gamedb;
        gamedb.initialize(home(), QStringLiteral("gamedb.db"), true);
        gamedb.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS GAMERS (NAME TEXT, UNIQUEID TEXT, EDUC TEXT, AGE TEXT, "
                           "TIMESPLAYED INT, SCORE1 INT, SCORE2 INT, langno INT, YOB INT)"));
        gamedb.exec(QStringLiteral("INSERT INTO GAMERS VALUES (?, ?, '', '31-40', 0, 0, 0, 1, 1990)"), {name, id});
        gamedb.close();
    }

    // n GAMERS rows "Player 1" .. "Player <n>" (ids "ID-1" ..), as a restored backup left them.
    void add_gamers_before_start(int n, const QString& prefix = QStringLiteral("Player "))
    {
        add_gamer_before_start(prefix + QLatin1Char('1'), QStringLiteral("ID-1"));
        rt::sql gamedb;
        gamedb.initialize(home(), QStringLiteral("gamedb.db"), true);
        gamedb.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO GAMERS SELECT ? || i, 'ID-' || i, '', '31-40', 0, 0, 0, 1, "
                                   "1990 FROM n"),
                    {n, prefix});
        gamedb.close();
    }

    // ---- dialogs ----
    void choose(const QString& text) { choose_action(text, 10); }
    // The title of the dialog showing in the dialog host ("" when none).
    QString dialog_title() const
    {
        rt::view* t = find(QStringLiteral("lbltitle"));
        return t && t->isVisible() ? t->text() : QString();
    }
    bool input_showing() const { return find(QStringLiteral("inputtemplate")) != nullptr; }
    // Types into the dialog's field (replacing its text) and presses Enter.
    void enter(const QString& text)
    {
        advance(20);  // the template fills and focuses its field
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "nothing has the keyboard focus";
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(w, c.toLatin1());
            else  // typed text beyond ASCII (Arabic-Indic digits)
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        advance(10);
    }
    void press(const QString& button)
    {
        click(button);
        advance(10);
    }
    // The text of the message dialog showing ("" when none).
    QString message() const
    {
        rt::view* text = find(QStringLiteral("messagelabel"));
        return text && text->isVisible() ? text->text() : QString();
    }
    // GAMERS rows as "name|id|age|yob".
    QStringList gamers() const
    {
        QStringList out;
        rt::resultset rs = db().sql1.exec_query(QStringLiteral("SELECT NAME, UNIQUEID, AGE, YOB FROM GAMERS"));
        while (rs.next())
            out << QStringList{rt::to_text(rs.value(0)), rt::to_text(rs.value(1)), rt::to_text(rs.value(2)),
                               rt::to_text(rs.value(3))}
                       .join(QLatin1Char('|'));
        return out;
    }
    void add_gamer(const QString& name, const QString& id, const QVariant& age, const QVariant& yob)
    {
        db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, "
                                      "langno, YOB) VALUES (?, ?, '', ?, 0, 0, 0, 1, ?)"),
                       {name, id, age, yob});
    }

    std::unique_ptr<loopback_server> server;
};

}  // namespace qv::test
