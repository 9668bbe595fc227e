// Sound player, opening addresses, and the save / open file dialogs.
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include "platform/files.h"
#include "platform_ui/desktop.h"
#include "platform_ui/sound_engine.h"
#include "platform_ui/sound_player.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// A valid 16-bit mono WAV file of a few samples.
void write_wav(const QString& path)
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while RIFF fields are little-endian.
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 samples = 800, rate = 8000;
    // Raw writes put down the four letters only; streaming a const char* with << would add a
    // length and a terminator.
    s.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own eight-byte header: 4 bytes of WAVE, 24 of the fmt chunk and
    // 8 of the data header make 36, plus 1600 of samples.
    s << quint32(36 + samples * 2);
    s.writeRawData("WAVEfmt ", 8);
    // In order: chunk length, PCM, one channel, sample rate, bytes per second (16000), bytes per
    // frame, bits per sample.
    s << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples * 2);
    // A square wave of 20 samples a period, so 400 Hz for a tenth of a second.
    for (quint32 i = 0; i < samples; ++i)
        s << qint16((i % 20) < 10 ? 3000 : -3000);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Whether a library whose file name contains `name` is mapped into this process.
bool mapped(const char* name)
{
    // Linux lists the mapped files of the process here; if the list cannot be read the answer is
    // false.
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Gives the first visible file dialog, or null; the visibility check passes over dialogs that are
// closed but not yet deleted.
QFileDialog* open_file_dialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Types the path into the dialog's file name field and confirms, as a user does.
void choose(QFileDialog* dlg, const QString& path)
{
    // This is the field's name inside Qt's own widget dialog; a native dialog would not have it.
    auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
    // QFileDialog declares accept protected; through QDialog it is public, and the virtual call
    // still runs the file dialog's version.
    static_cast<QDialog*>(dlg)->accept();
}

using services_test = ui_test;

}  // namespace

TEST_F(services_test, sound_player_falls_back_to_the_wav_file_and_counts_plays)
{
    write_wav(home() + "/ding.wav");
    QStringList played;
    rt::sound_player::set_play_observer([&](const QString& p) { played << QFileInfo(p).fileName(); });
    rt::sound_player ding;
    EXPECT_TRUE(ding.load(home(), "ding.mp3"));
    ding.play();
    ding.play();
    EXPECT_EQ(ding.play_count(), 2);
    EXPECT_EQ(played, (QStringList{"ding.wav", "ding.wav"}));

    rt::sound_player missing;
    EXPECT_FALSE(missing.load(home(), "buzz.mp3"));
    missing.play();  // silent, not counted
    EXPECT_EQ(missing.play_count(), 0);
    // The observer holds a reference to the local list, so it must go before the list does.
    rt::sound_player::set_play_observer(nullptr);
}

TEST_F(services_test, qt_multimedia_is_loaded_with_the_first_sound)
{
    write_wav(home() + "/ding.wav");
    // Needs a process in which no sound was loaded earlier.
    EXPECT_FALSE(rt::sound_engine::loaded());
    EXPECT_FALSE(mapped("libQt6Multimedia"));
    rt::sound_player ding;
    EXPECT_TRUE(ding.load(home(), "ding.wav"));
    EXPECT_TRUE(rt::sound_engine::loaded());
    EXPECT_TRUE(mapped("libQt6Multimedia"));
    ding.play();
    EXPECT_EQ(ding.play_count(), 1);
}

TEST_F(services_test, only_web_and_mail_addresses_are_opened)
{
    QStringList opened;
    rt::desktop::set_url_opener([&](const QString& u) {
        opened << u;
        return true;
    });
    const struct {
        const char* url;
        bool opened;
    } cases[] = {{"https://example.org/privacy", true},
                 {"http://example.org", true},
                 {"mailto:help@example.org", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"not a url", false},
                 {"itms-apps://itunes.apple.com/app/id1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::desktop::open_url(c.url), c.opened) << c.url;
    // Three of the seven cases are allowed, so this count shows that the refused ones did not
    // reach the opener.
    EXPECT_EQ(opened.size(), 3);
    rt::desktop::set_url_opener(nullptr);
}

TEST_F(services_test, share_copies_the_file_where_the_user_chooses)
{
    rt::files::write_string(home(), "quorvel_scores.csv", "a,b\n1,2\n");
    const QString target_dir = home() + "/out";
    QDir().mkpath(target_dir);
    rt::handle<QString> h =
        rt::desktop::share_file(home() + "/quorvel_scores.csv", "quorvel_scores.csv", "CSV (*.csv)");
    settle();
    QFileDialog* dlg = open_file_dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(h.done());  // the dialog does not block
    choose(dlg, target_dir + "/copy.csv");
    settle();
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().toStdString(), (target_dir + "/copy.csv").toStdString());
    EXPECT_EQ(rt::files::read_string(target_dir, "copy.csv"), "a,b\n1,2\n");
}

TEST_F(services_test, picking_a_file_gives_its_path_or_nothing_when_cancelled)
{
    rt::files::write_string(home(), "gamedb-backup.db", "x");
    rt::handle<QString> h = rt::desktop::pick_file();
    settle();
    QFileDialog* dlg = open_file_dialog();
    ASSERT_NE(dlg, nullptr);
    choose(dlg, home() + "/gamedb-backup.db");
    settle();
    EXPECT_EQ(h.result().toStdString(), (home() + "/gamedb-backup.db").toStdString());

    rt::handle<QString> cancelled = rt::desktop::pick_file();
    settle();
    // The first dialog is closed by now, so the search finds the new one.
    dlg = open_file_dialog();
    ASSERT_NE(dlg, nullptr);
    dlg->reject();
    settle();
    // Cancelling finishes the handle too, with an empty path, so a waiting caller is not left
    // hanging.
    ASSERT_TRUE(cancelled.done());
    EXPECT_EQ(cancelled.result(), "");
}
