// The score export: the CSV file's titles, lines and quoting, formulas kept from running in a
// spreadsheet, the question between the current player and everyone, each row scored with its
// own player's age norms and comparison setting, the messages when there is nothing to export
// or the copy cannot be saved, and the desktop's save dialog when no test answers it.
#include <gtest/gtest.h>

#include <cerrno>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <optional>

#include "info_fixture.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "platform/folders.h"
#include "platform_ui/button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/page.h"
#include "platform_ui/toast.h"
#include "support/failing_system_calls.h"
#include "support/failing_writes.h"
#include "support/untranslated.h"

namespace qv::test {
namespace {

QCoro::Task<QString> ready(QString path) { co_return path; }

class score_export_test : public info_test {
protected:
    void SetUp() override
    {
        info_test::SetUp();
        db().loadgames();
        rt::page* p = push_page();
        ui = new dbuiclass(p->root());
        ui->initialize(p->root(), nullptr);
        target = out.filePath(QStringLiteral("scores.csv"));
        dbuiclass::set_save_path_chooser([this](const QString& name, QWidget*) {
            asked << name;
            return rt::start(ready(target));
        });
    }
    static dbclass& db() { return appstate::get().db; }
    void add_score(const QString& name, const QString& id, const QVariant& game, const QString& level,
                   const QString& raw, const QString& accuracy, const QString& date)
    {
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, ACCURACY, UNIQUEID, NAME, GAMEDATE, "
                                      "SYNCED) VALUES (?, ?, ?, ?, ?, ?, ?, 'YES')"),
                       {game, level, raw, accuracy, id, name, date});
    }
    void add_gamer(const QString& name, const QString& id, const QString& age)
    {
        db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, "
                                      "langno, YOB) VALUES (?, ?, '', ?, 0, 0, 0, 1, 1950)"),
                       {name, id, age});
    }
    // The raw score of a game that gives this standard score against the current player's norms.
    static QString raw_for(const QString& game, double ss)
    {
        const auto norms = db().get_game_norms(game, QString());
        EXPECT_TRUE(norms.has_value());
        const double mean = norms->value(QStringLiteral("mean")).toDouble();
        const double sd = norms->value(QStringLiteral("sd")).toDouble();
        return QString::number(mean + (ss - 100.0) * sd / 15.0, 'f', 6);
    }
    // Starts the export and lets it run up to its question, or to its end.
    rt::handle<void> start_export()
    {
        rt::handle<void> h = ui->sendscoredata(nullptr);
        advance(20);
        return h;
    }
    QString file() const
    {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString message() const
    {
        rt::view* m = find(QStringLiteral("msgboxtext"));
        return m && m->isVisible() ? m->text() : QString();
    }
    QString title() const
    {
        rt::view* t = find(QStringLiteral("dialogtitle"));
        return t && t->isVisible() ? t->text() : QString();
    }

    QPointer<dbuiclass> ui;
    QTemporaryDir out;
    QString target;
    QStringList asked;
};

TEST_F(score_export_test, the_file_holds_the_titles_and_a_line_per_score_in_query_order)
{
    const QString raw = raw_for(QStringLiteral("MATHFLOW"), 103.7);
    add_score("Ann", "ID-1", "OLDGAME", "", "12", "", "2026-01-01 10:00:00");
    add_score("Ann", "ID-1", "MATHFLOW", "", raw, "85", "2026-01-03 10:00:00");
    add_score("Ann", "ID-1", QVariant(), "", "7", "50", "2026-01-04 10:00:00");
    add_score("Ann", "ID-1", "MATHFLOW", "", "not a number", "70", "2026-01-02 10:00:00");
    db().get_score_data();
    const auto percentile = [](const char* ss) { return QString::number(int(db().percentiles.get(ss).toDouble())); };
    ASSERT_NE(percentile("104"), percentile("103"));  // the percentile comes from 103.7, not 103
    const struct {
        int langno;
        const char* titles;
        const char* game;
        const char* saved;  // the word at the end, "%1" the file
    } cases[] = {
        {1, "Player,Games,Date,Raw Score,Percent Accuracy,Standard Score,Percentile", "Dazi Vovu",
         "Scores saved as %1."},
        {4, "Joueur,Jeux,Date,Score brut,Pourcentage de réussite,Score standard,Percentile", "Dazi Vovu",
         "Scores enregistrés sous %1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langno);
        language(c.langno);
        asked.clear();
        rt::handle<void> h = start_export();
        ASSERT_TRUE(h.done());
        ASSERT_FALSE(h.cancelled());
        ASSERT_FALSE(h.failed());
        EXPECT_EQ(asked, QStringList{QStringLiteral("quorvel_scores.csv")});
        const QString game = QString::fromUtf8(c.game);
        const QString expected = QString::fromUtf8(c.titles) + "\n" + "Ann," + game +
                                 ",2026-01-02 10:00:00,not a number,70,\"-1,000\",\n" + "Ann," + game +
                                 ",2026-01-03 10:00:00," + raw + ",85,103," + percentile("104") + "\n" +
                                 "Ann,OLDGAME,2026-01-01 10:00:00,12,,\"-1,000\",\n";
        EXPECT_EQ(file(), expected);
        // Where the file went is told.
        EXPECT_EQ(rt::toast::text(), QString::fromUtf8(c.saved).arg(misc::shown_path(target)));
        // UTF-8 without a byte-order mark, in the temporary folder as well.
        QFile kept(rt::folders::temporary() + "/quorvel_scores.csv");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), expected.toUtf8());
    }
}

TEST_F(score_export_test, fields_are_quoted_and_texts_a_spreadsheet_would_run_are_kept_as_text)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Ann", "Ann"},
        {"O, Neil", "\"O, Neil\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"=1+2", "'=1+2"},
        {"+SUM(A1:A9)", "'+SUM(A1:A9)"},
        {"-2+3", "'-2+3"},
        {"@cmd", "'@cmd"},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"\t=1+2", "'\t=1+2"},
        {"\r=1+2", "\"'\r=1+2\""},
        {"\t@cmd", "'\t@cmd"},
        {"-1,000", "\"-1,000\""},
        {"-5", "-5"},
        {"+3.25", "+3.25"},
        {"103", "103"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dbuiclass::csv_field(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // A player's name that is a formula reaches the file as text.
    add_score("=cmd|' /C calc'!A0", "ID-1", "OLDGAME", "", "3", "10", "2026-01-01 10:00:00");
    ASSERT_TRUE(start_export().done());
    EXPECT_TRUE(file().endsWith("\n'=cmd|' /C calc'!A0,OLDGAME,2026-01-01 10:00:00,3,10,\"-1,000\",\n"))
        << file().toStdString();
}

TEST_F(score_export_test, with_several_players_the_question_chooses_the_rows)
{
    add_gamer("Bob", "ID-2", "31-40");
    add_score("Ann", "ID-1", "OLDGAME", "", "1", "", "2026-01-01 10:00:00");
    add_score("Bob", "ID-2", "OLDGAME", "", "2", "", "2026-01-01 10:00:00");
    const struct {
        const char* answer;  // a button, or "" for Escape
        QStringList names;   // the exported rows' players; empty: no file
    } cases[] = {
        {"btnpositive", {"Ann"}},
        {"btncancel", {"Ann", "Bob"}},
        {"btnnegative", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        QFile::remove(target);
        asked.clear();
        rt::handle<void> h = start_export();
        ASSERT_FALSE(h.done());
        ASSERT_NE(find("msgboxtext"), nullptr);
        EXPECT_EQ(find("msgboxtext")->text(), "Export data for all players or just the current player?");
        EXPECT_EQ(find("dialogtitle")->text(), "Data Export");
        EXPECT_EQ(find("btnpositive")->text(), "Current Player");
        EXPECT_EQ(find("btncancel")->text(), "All Players");
        EXPECT_EQ(find("btnnegative")->text(), "Cancel");
        // Each caption fits its button as drawn (a long one on two lines).
        for (const char* name : {"btnpositive", "btncancel", "btnnegative"}) {
            const auto* b = find_as<rt::button>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr);
            bool two_lines = false;
            EXPECT_TRUE(rt::caption_fits(b->text(), b->font_family(), b->drawn_text_size(), b->bold(),
                                         b->caption_room().size(), &two_lines))
                << name;
            EXPECT_EQ(two_lines, b->caption_wraps()) << name;
        }
        if (QString::fromLatin1(c.answer) == "btnpositive")
            save_png(QStringLiteral("export_question.png"));
        if (QString::fromLatin1(c.answer).isEmpty())
            QTest::keyClick(find("btnpositive"), Qt::Key_Escape);
        else
            click(QString::fromLatin1(c.answer));
        advance(20);
        ASSERT_TRUE(h.done());
        QStringList names;
        for (const QString& line : file().split('\n', Qt::SkipEmptyParts).mid(1))
            names << line.section(',', 0, 0);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(asked.size(), c.names.isEmpty() ? 0 : 1);
    }
}

TEST_F(score_export_test, each_row_is_scored_with_its_own_player_s_age_norms_and_setting)
{
    add_gamer("Bob", "ID-2", "71+");
    add_gamer("Cid", "ID-3", "5-6");
    appstate::get().globalkvs.put("ID-3scoreson", 0);
    const QString raw = raw_for(QStringLiteral("MATHFLOW"), 112.0);
    for (const char* who : {"Ann", "Bob", "Cid"})
        add_score(who, QStringLiteral("ID-") + QString::number(who[0] - 'A' + 1), "MATHFLOW", "", raw, "90",
                  "2026-01-01 10:00:00");
    // What each player's results page shows for that score, with the player current.
    misc& m = misc::get();
    const auto shown = [&](const QString& id, const QString& age, const QString& age2) {
        dbclass& d = db();
        const QString keep_id = d.uniqueid, keep_age = d.age, keep_age2 = d.age2;
        d.uniqueid = id;
        d.age = age;
        d.age2 = age2;
        const float ss = m.calc_standard_score("MATHFLOW", "", raw.toFloat());
        d.uniqueid = keep_id;
        d.age = keep_age;
        d.age2 = keep_age2;
        return QString::number(int(ss)) + "," + QString::number(int(m.calc_percentile(ss)));
    };
    const QString ann = shown("ID-1", "25-30", "21-30");
    const QString bob = shown("ID-2", "71+", "70+");
    ASSERT_NE(ann, bob);
    rt::handle<void> h = start_export();
    click(QStringLiteral("btncancel"));
    advance(20);
    ASSERT_TRUE(h.done());
    const QStringList lines = file().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("Ann,") && lines[1].endsWith(",90," + ann)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Bob,") && lines[2].endsWith(",90," + bob)) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("Cid,") && lines[3].endsWith(",90,\"-1,000\",")) << lines[3].toStdString();
}

TEST_F(score_export_test, nothing_to_export_is_told_and_no_file_is_offered)
{
    for (const bool gameless_row : {false, true}) {
        SCOPED_TRACE(gameless_row);
        if (gameless_row)
            add_score("Ann", "ID-1", QVariant(), "", "7", "50", "2026-01-04 10:00:00");
        rt::handle<void> h = start_export();
        EXPECT_EQ(message(), "No scores found to export.");
        EXPECT_EQ(title(), "Message");
        click(QStringLiteral("btnpositive"));
        advance(20);
        EXPECT_TRUE(h.done());
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(score_export_test, a_copy_that_cannot_be_saved_is_told_and_a_cancelled_save_is_not)
{
    add_score("Ann", "ID-1", "OLDGAME", "", "1", "", "2026-01-01 10:00:00");
    const QString not_saved = QStringLiteral("You exported your scores, but the file could not be saved. ");
    // The export's folders are outside the data: the cause, naming the folder, without the data's advice.
    const QString full = QStringLiteral("The disk that holds ");
    const struct {
        QString answer;
        int failing_write;  // the n-th write step that fails with a full disk (0: none)
        QString told;       // its start; empty: nothing told
        bool file_stays;    // the earlier copy where the person asked
    } cases[] = {
        {out.filePath("missing/folder/scores.csv"), 0,
         not_saved + misc::shown_path(out.filePath("missing/folder")) + " was moved, replaced or deleted.", false},
        {QString(), 0, QString(), false},
        // The export's own file, then the copy the person asked for: the earlier copy stays whole.
        {target, 1, not_saved + full, true},
        {target, 2, not_saved + full, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString() + " " + std::to_string(c.failing_write));
        target = c.answer.isEmpty() ? out.filePath("scores.csv") : c.answer;
        if (c.file_stays)
            rt::files::write_string(QString(), target, QStringLiteral("earlier copy"));
        if (c.answer.isEmpty())
            target.clear();
        std::optional<qv::test::failing_writes> disk;
        if (c.failing_write)
            disk.emplace(rt::files::write_step::write, ENOSPC, c.failing_write);
        rt::handle<void> h = start_export();
        disk.reset();
        EXPECT_TRUE(message().startsWith(c.told)) << message().toStdString();
        EXPECT_EQ(message().isEmpty(), c.told.isEmpty());
        if (!c.told.isEmpty())
            click(QStringLiteral("btnpositive"));
        advance(20);
        EXPECT_TRUE(h.done());
        if (c.file_stays) {
            EXPECT_EQ(file(), QStringLiteral("earlier copy"));
        }
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")),
                  QStringList());
    }
}

// Every read of gamedb.db fails (a failing disk): the box says that Quorvel's own data could not be
// read and why, in the message under a short title (not the title alone, in large type), in each
// of the thirteen languages; nothing is offered to save.
TEST_F(score_export_test, scores_that_cannot_be_read_are_told_as_quorvels_own_data_in_every_language)
{
    add_score("Ann", "ID-1", "OLDGAME", "", "1", "", "2026-01-01 10:00:00");
    const auto plain = [](QString text) { return text.remove(QChar(0x200B)); };
    QString english;
    for (int lang = 1; lang <= 13; ++lang) {
        SCOPED_TRACE(lang);
        db().langno = lang;
        db().loadlanguagemaps();
        cause_words::forget_told();
        rt::handle<void> h;
        {
            failing_system_calls reads(QStringLiteral("/gamedb.db"), failing_system_calls::fails::reads, EIO);
            h = start_export();
            EXPECT_GT(reads.failed(), 0);
        }
        const QString told = plain(message());
        const QString expected =
            db().translate(QStringLiteral("The scores were not exported: Quorvel could not read its own data.")) +
            QLatin1Char(' ') + cause_words::told(rt::failure_cause::disk, misc::shown_path(db().sql1.path())) +
            QLatin1Char(' ') + cause_words::advice(rt::failure_cause::disk);
        EXPECT_EQ(told, plain(expected));
        EXPECT_EQ(title(), db().translate(QStringLiteral("Error")));
        if (lang == 1)
            english = told;
        else
            EXPECT_EQ(english_left(english, told), QStringList()) << told.toStdString();
        click(QStringLiteral("btnpositive"));
        advance(20);
        EXPECT_TRUE(h.done());
        EXPECT_TRUE(asked.isEmpty());
    }
    db().langno = 1;
    db().loadlanguagemaps();
}

// Another player's age that cannot be read (a failing disk once the scores are read) is no "no
// age": that player's rows are not scored at another range, nothing is offered to save, and the box
// says that Quorvel's own data could not be read, as for the scores themselves.
TEST_F(score_export_test, another_player_s_age_that_cannot_be_read_fails_the_export_and_is_told)
{
    add_gamer("Bob", "ID-2", "71+");
    add_score("Ann", "ID-1", "MATHFLOW", "", "20", "90", "2026-01-01 10:00:00");
    add_score("Bob", "ID-2", "MATHFLOW", "", "20", "90", "2026-01-01 10:00:00");
    db().get_score_data();  // the percentiles' table: the age is the only read left
    const auto plain = [](QString text) { return text.remove(QChar(0x200B)); };
    rt::handle<void> h = start_export();
    ASSERT_FALSE(h.done());
    click(QStringLiteral("btncancel"));  // all players: the scores are read, the rows wait for the progress display
    ASSERT_FALSE(h.done());
    {
        failing_system_calls reads(QStringLiteral("/gamedb.db"), failing_system_calls::fails::reads, EIO);
        advance(20);
        EXPECT_GT(reads.failed(), 0);
    }
    advance(20);  // the box shows
    const QString expected = QStringLiteral("The scores were not exported: Quorvel could not read its own data.") +
                             QLatin1Char(' ') +
                             cause_words::told(rt::failure_cause::disk, misc::shown_path(db().sql1.path())) +
                             QLatin1Char(' ') + cause_words::advice(rt::failure_cause::disk);
    EXPECT_EQ(plain(message()), plain(expected));
    EXPECT_EQ(title(), QStringLiteral("Error"));
    click(QStringLiteral("btnpositive"));
    advance(20);
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(rt::folders::temporary() + "/quorvel_scores.csv"));
}

TEST_F(score_export_test, without_a_test_answer_the_desktop_save_dialog_asks_where)
{
    dbuiclass::set_save_path_chooser(nullptr);
    add_score("Ann", "ID-1", "OLDGAME", "", "1", "", "2026-01-01 10:00:00");
    rt::handle<void> h = start_export();
    ASSERT_FALSE(h.done());
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(wait_until(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        },
        30000));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("quorvel_scores.csv"));
    dialog->setDirectory(out.path());  // the proposed name stays
    QMetaObject::invokeMethod(dialog, "accept");
    settle();
    advance(20);
    ASSERT_TRUE(h.done());
    target = out.filePath(QStringLiteral("quorvel_scores.csv"));
    EXPECT_TRUE(file().startsWith("Player,Games,Date,"));
}

}  // namespace
}  // namespace qv::test
