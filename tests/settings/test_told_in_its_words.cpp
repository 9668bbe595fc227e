// Each refusal of the data buttons in its cause's words and in the person's language: a backup
// while Quorvel's own data cannot be read, a backup or a restore while the run keeps its data in
// memory, and every sentence a cause can produce, in the thirteen languages.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>

#include <QFile>

#include "misc/cause_words.h"
#include "misc/misc.h"
#include "settingspage_fixture.h"
#include "support/failing_system_calls.h"
#include "support/untranslated.h"

namespace qv::test {
namespace {

constexpr rt::failure_cause every_cause[] = {
    rt::failure_cause::held,    rt::failure_cause::full,    rt::failure_cause::read_only, rt::failure_cause::disk,
    rt::failure_cause::damaged, rt::failure_cause::missing, rt::failure_cause::refused,   rt::failure_cause::other};

QString plain(QString text) { return text.remove(QChar(0x200B)); }

class told_in_its_words : public settings_page_test {
protected:
    void TearDown() override
    {
        use_language(1);
        settings_page_test::TearDown();
    }
    static void use_language(int lang)
    {
        dbclass& db = appstate::get().db;
        db.langno = lang;
        db.loadlanguagemaps();
    }
    QString title() const
    {
        rt::view* t = find(QStringLiteral("dialogtitle"));
        return t && t->isVisible() ? t->text() : QString();
    }
};

// Reads of gamedb.db fail (a failing disk) while the person backs up, in English and in Spanish: the
// box says that Quorvel's own data could not be read and why, never "choose another place", in the
// message's text under a short title; nothing is written at the target.
TEST_F(told_in_its_words, a_backup_while_the_data_cannot_be_read_tells_the_data_and_its_cause)
{
    add_scores(5);
    QString english;
    for (const int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        use_language(lang);
        cause_words::forget_told();
        open_settings();
        save_as(outside("backup.db"));
        {
            failing_system_calls reads(QStringLiteral("/gamedb.db"), failing_system_calls::fails::reads, EIO);
            click(QStringLiteral("btnbackup"));
            advance(50);
            EXPECT_GT(reads.failed(), 0);
        }
        const QString told = plain(message());
        dbclass& db = appstate::get().db;
        const QString expected =
            db.translate(
                QStringLiteral("The backup was not made: Quorvel could not read its own data. Nothing was saved.")) +
            QLatin1Char(' ') +
            cause_words::told(rt::failure_cause::disk, misc::shown_path(gamedb_backup::database_path())) +
            QLatin1Char(' ') + cause_words::advice(rt::failure_cause::disk);
        EXPECT_EQ(told, plain(expected));
        EXPECT_FALSE(told.contains(db.translate(QStringLiteral("Please choose another place.")))) << told.toStdString();
        EXPECT_EQ(title(), db.translate(QStringLiteral("Error")));
        if (lang == 1)
            english = told;
        else
            EXPECT_EQ(english_left(english, told), QStringList()) << told.toStdString();
        press(QStringLiteral("btnpositive"));
        EXPECT_FALSE(QFile::exists(outside("backup.db")));
        EXPECT_FALSE(QFile::exists(outside("backup.db.part")));
    }
    // The disk reads again: the backup is made.
    cause_words::forget_told();
    click(QStringLiteral("btnbackup"));
    advance(50);
    EXPECT_TRUE(QFile::exists(outside("backup.db")));
}

// Reads of gamedb.db fail: Export Scores' refusal is the box the backup's refusal is (its title and
// text at the same sizes) and, told first in the run, gives the same advice for the same cause.
TEST_F(told_in_its_words, an_export_refused_for_unreadable_data_is_the_backups_box_with_its_advice)
{
    add_scores(5);
    open_settings();
    save_as(outside("backup.db"));
    const auto drawn = [this](const char* name) {
        auto* l = qobject_cast<rt::label*>(find(QString::fromLatin1(name)));
        return l && l->isVisible() ? l->drawn_text_size() : -1.0;
    };
    struct shown {
        double title, text;
        QString said;
    };
    QList<shown> boxes;
    for (const char* button : {"btnbackup", "btnsenddata"}) {
        SCOPED_TRACE(button);
        cause_words::forget_told();
        {
            failing_system_calls reads(QStringLiteral("/gamedb.db"), failing_system_calls::fails::reads, EIO);
            click(QString::fromLatin1(button));
            advance(50);
            EXPECT_GT(reads.failed(), 0);
        }
        boxes << shown{drawn("dialogtitle"), drawn("msgboxtext"), plain(message())};
        EXPECT_EQ(title(), appstate::get().db.translate(QStringLiteral("Error")));
        save_png(QStringLiteral("refused_%1.png").arg(QString::fromLatin1(button)));
        press(QStringLiteral("btnpositive"));
    }
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_GT(boxes[0].text, 0);
    EXPECT_EQ(boxes[1].title, boxes[0].title);
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    const QString advice = plain(cause_words::advice(rt::failure_cause::disk));
    for (const shown& b : boxes)
        EXPECT_TRUE(b.said.endsWith(advice)) << b.said.toStdString();
}

// A write refused in the middle of the run moves the data into memory; the backup and the restore
// refused then say why (the full disk), in the session's language, never that the start failed.
TEST_F(told_in_its_words, a_backup_and_a_restore_refused_after_a_write_the_disk_refused_say_why_in_the_language)
{
    add_scores(3);
    gamedb_backup::write_copy(outside("backup.db"));
    dbclass& data = appstate::get().db;
    ASSERT_TRUE(data.keep_in_memory_after(rt::sql_error(QStringLiteral("database or disk is full"), {}, SQLITE_FULL)));
    ASSERT_EQ(data.kept_in_memory_for(), rt::failure_cause::full);
    use_language(2);
    advance(50);
    if (!message().isEmpty())  // the run's own box of the refused write
        press(QStringLiteral("btnpositive"));
    cause_words::forget_told();
    open_settings();
    save_as(outside("other.db"));
    click(QStringLiteral("btnbackup"));
    advance(50);
    const QString backup = plain(message());
    EXPECT_TRUE(backup.contains(
        plain(cause_words::told(rt::failure_cause::full, misc::shown_path(gamedb_backup::database_path())))))
        << backup.toStdString();
    press(QStringLiteral("btnpositive"));
    restore_from(outside("backup.db"));
    const QString restore = plain(message());
    EXPECT_TRUE(restore.contains(
        plain(cause_words::told(rt::failure_cause::full, misc::shown_path(gamedb_backup::database_path())))))
        << restore.toStdString();
    press(QStringLiteral("btnpositive"));
    use_language(1);
    const QString english_backup = plain(settingspage::kept_in_memory_story(false, rt::failure_cause::full).text());
    const QString english_restore = plain(settingspage::kept_in_memory_story(true, rt::failure_cause::full).text());
    for (const QString& told : {backup, restore})
        EXPECT_FALSE(told.contains(QStringLiteral("when it started"))) << told.toStdString();
    EXPECT_EQ(english_left(english_backup, backup), QStringList()) << backup.toStdString();
    EXPECT_EQ(english_left(english_restore, restore), QStringList()) << restore.toStdString();
    EXPECT_FALSE(QFile::exists(outside("other.db")));
    rt::sql::keep_in_memory(rt::folders::documents(), QStringLiteral("gamedb.db"), false);
}

// Every sentence a cause can produce in the data's boxes and pages, rendered in English and in each
// of the other twelve languages: none of the English sentences is left.
TEST_F(told_in_its_words, every_sentence_a_cause_can_produce_is_told_in_each_of_the_13_languages)
{
    const QString place = misc::shown_path(gamedb_backup::database_path());
    const auto renderings = [&](rt::failure_cause cause) {
        cause_words::forget_told();
        QStringList out{cause_words::told(cause),
                        cause_words::told(cause, place),
                        cause_words::told(cause, place, QStringLiteral("x")),
                        cause_words::advice(cause),
                        settingspage::kept_in_memory_story(false, cause).text(),
                        settingspage::kept_in_memory_story(true, cause).text()};
        using side = gamedb_backup::refused::side;
        for (const side s : {side::data, side::target, side::own_file})
            out << settingspage::backup_not_made_story(
                       gamedb_backup::refused(s, QStringLiteral("w"), cause, QStringLiteral("x")), outside("backup.db"))
                       .text();
        dbclass& db = appstate::get().db;
        for (const char* sentence :
             {"This score could not be saved.", "This change could not be saved.",
              "%1 was not cleared: it is still on this computer.", "Some of the data could not be cleared.",
              "The scores were not exported: Quorvel could not read its own data."})
            out << db.translate(QString::fromUtf8(sentence));
        return out;
    };
    for (const rt::failure_cause cause : every_cause) {
        SCOPED_TRACE(int(cause));
        use_language(1);
        const QStringList english = renderings(cause);
        for (int lang = 2; lang <= 13; ++lang) {
            SCOPED_TRACE(lang);
            use_language(lang);
            const QStringList told = renderings(cause);
            ASSERT_EQ(told.size(), english.size());
            for (qsizetype i = 0; i < told.size(); ++i) {
                EXPECT_NE(told[i], english[i]) << i;
                EXPECT_EQ(english_left(english[i], told[i]), QStringList()) << i << " " << told[i].toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace qv::test
