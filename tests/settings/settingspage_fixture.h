#pragma once
// The settings page on the whole data stack: opened by key, its file dialogs answered with paths, its message boxes and
// player dialogs answered by taps, and the stored data read back as one text to compare.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include "backup_seam.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/label.h"
#include "settings/gamedb_backup.h"
#include "settings/settingspage.h"
#include "settings_fixture.h"

namespace qv::test {

class settings_page_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        globalvars::get().runcount = 1;  // the main menu was shown
        settingspage::get().openingaccountwithoutbeingloggedin = false;
    }
    void TearDown() override
    {
        backup_seam.clear();
        settingspage::reset_dialogs();
        settingspage::get().openingaccountwithoutbeingloggedin = false;
        settings_test::TearDown();
    }
    static settingspage& page() { return settingspage::get(); }
    // A restore's steps and the folders' free bytes, as a test sets them.
    gamedb_backup_test_seam backup_seam;
    void open_settings(int w = 375, int h = 667, bool dark = false)
    {
        open(QStringLiteral("SettingsPage"), w, h, dark);
        advance(200);
    }

    // The file dialogs answer with these paths ("" cancels).
    static rt::handle<QString> answered(QString path)
    {
        return rt::start([](QString p) -> QCoro::Task<QString> { co_return p; }(std::move(path)));
    }
    void save_as(const QString& path)
    {
        settingspage::dialogs().save_as = [path](const QString&, QWidget*) { return answered(path); };
    }
    void open_file(const QString& path)
    {
        settingspage::dialogs().open = [path](QWidget*) { return answered(path); };
    }
    QString outside(const QString& name) const { return folder.filePath(name); }

    // The message box showing ("" when none).
    QString message() const
    {
        rt::view* text = find(QStringLiteral("msgboxtext"));
        return text && text->isVisible() ? text->text() : QString();
    }
    void press(const QString& name)
    {
        click(name);
        advance(50);
        finish_restore();
    }
    // Restore, the file, Yes: the restore runs to its end.
    void restore_from(const QString& file)
    {
        open_file(file);
        click(QStringLiteral("btnrestore"));
        advance(50);
        press(QStringLiteral("btnpositive"));
    }
    // Lets a restore in the background run to its end (its worker is a real thread).
    void finish_restore()
    {
        const bool ended = wait_until(
            [this] {
                advance(50);
                return !gamedb_backup::busy();
            },
            120000);
        EXPECT_TRUE(ended) << "the restore did not end";
        advance(50);
    }
    void choose(const QString& text) { choose_action(text, 50); }
    // Chooses the language at the index from the drop-down's list, as a person does.
    void choose_language(int index)
    {
        QComboBox* combo = page().xpcombobox_language->editor();
        combo->showPopup();
        settle();
        QAbstractItemView* list = combo->view();
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        settle();
        advance(300);
    }

    // Every row of GAMERS and SCORES as text, in row order.
    QString stored_data()
    {
        QString out;
        for (const char* table : {"GAMERS", "SCORES"}) {
            rt::resultset rs = appstate::get().db.sql1.exec_query(
                QStringLiteral("SELECT * FROM %1 ORDER BY ROWID").arg(QString::fromLatin1(table)));
            while (rs.next()) {
                for (int i = 0; i < rs.column_count(); ++i)
                    out += rs.value(i).isNull() ? QStringLiteral("<null>|") : rs.value(i).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }
    void add_gamer(const QString& name, const QString& id, int yob)
    {
        appstate::get().db.sql1.exec(
            QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, langno, YOB) "
                           "VALUES (?, ?, '', '31-40', 0, 0, 0, 1, ?)"),
            {name, id, yob});
    }

    QTemporaryDir folder;  // the person's own folder, outside the application's
};

}  // namespace qv::test
