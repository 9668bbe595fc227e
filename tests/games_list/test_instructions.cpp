// The instructions page: the language's asset when there is one, else a page made from the
// catalogue's instruction text (UTF-8, colours by dark mode, right-aligned right to left, never
// the text "null"); the title strip in the game's colour; a confined web view; Back.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "games_list/instructionsactivity.h"
#include "games_list_fixture.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "platform/folders.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "platform_ui/web_view.h"
#include "support/build_paths.h"
#include "support/failing_reads.h"
#include "support/failing_system_calls.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

// Drives the instructions page through its web view: a test may put an asset in a temporary assets
// folder, then starts the application, opens the page with a file name and strip colour, and reads
// the result back by running scripts. The assets folder is chosen through an environment variable,
// so it is set up before start() and undone in TearDown. Opening waits for the load to finish,
// because the scripts need a loaded document.
instructionsactivity& page() { return instructionsactivity::get(); }

class instructions_test : public games_list_test {
protected:
    void TearDown() override
    {
        // The temporary folder is created with the fixture, so this runs even for tests that never
        // called assets_with_page. The variable belongs to the whole process; left set, it would
        // point later tests at a folder that is deleted with this fixture.
        if (assets_.isValid()) {
            qunsetenv("QUORVEL_ASSETS");
            rt::folders::reset();
        }
        games_list_test::TearDown();
    }
    // The built assets plus an instructions page for the game in language 1.
    void assets_with_page(const QString& file, const QString& html)
    {
        ASSERT_TRUE(assets_.isValid());
        const QDir built(test::built_assets_dir());
        // Links stand in for copies, so the application still finds its other assets under the
        // temporary folder.
        for (const QString& entry : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QFile::link(built.filePath(entry), assets_.filePath(entry));
        QDir(assets_.path()).mkpath("instructions/1");
        QFile f(assets_.filePath("instructions/1/" + file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html.toUtf8());
        f.close();
        qputenv("QUORVEL_ASSETS", assets_.path().toUtf8());
        rt::folders::reset();
    }
    // Opens the page as the how-to page does and waits for its web view's page.
    void open_instructions(const QString& file, QRgb colour)
    {
        open_with(QStringLiteral("InstructionsActivity"), instructionsdata{file, colour});
        ASSERT_NE(page().wkwebview1, nullptr);
        // Cleared on each opening, so an earlier load cannot satisfy the wait below.
        loaded = false;
        // The web view is reached through the opened page, so listening can start only now. The
        // signal's success flag is ignored: a failed load also ends the wait, and the tests judge
        // the content themselves.
        QObject::connect(page().wkwebview1, &rt::web_view::page_finished, page().wkwebview1,
                         [this](bool, const QString&) { loaded = true; });
        ASSERT_TRUE(test::wait_until([this] { return loaded; }, 30000));
    }
    // The result of a script in the page.
    QString run(const QString& script)
    {
        QString out;
        bool done = false;
        // Declared after out and done, so it is destroyed before them and takes the connection
        // with it. Without it, a result arriving after a timeout would write to locals that no
        // longer exist.
        QObject context;
        QObject::connect(page().wkwebview1, &rt::web_view::script_done, &context,
                         [&](bool, const QVariant&, const QString& r) {
                             out = r;
                             done = true;
                         });
        page().wkwebview1->run_script(1, script);
        // ASSERT_TRUE cannot be used in a function that returns a value. On a timeout the returned
        // string is empty and would equal an expected "", so this check is what makes such a test
        // fail.
        EXPECT_TRUE(test::wait_until([&] { return done; }, 30000));
        return out;
    }
    // A picture once the web view has shown the page's latest frame.
    void picture(const QString& name)
    {
        // The condition is never true, so the wait always lasts its full time; its result is meant
        // to be ignored.
        test::wait_until([] { return false; }, 500);
        save_png(name);
    }
    bool loaded = false;

private:
    QTemporaryDir assets_;
};

}  // namespace

TEST(instructions_html, the_catalogue_page_declares_utf8_and_takes_colours_and_alignment)
{
    // The dash and the ü take several bytes in UTF-8. Under iso-8859-1 the two bytes of ü would
    // show as two characters, hence the check on the declared charset.
    const QString light = instructionsactivity::catalogue_html("Tap <b>Yes</b> – ü", false, false);
    EXPECT_TRUE(light.contains("charset=utf-8"));
    EXPECT_FALSE(light.contains("iso-8859-1"));
    EXPECT_TRUE(light.contains("bgcolor=\"#FFFFFF\" text=\"#282828\""));
    EXPECT_TRUE(light.contains("<p style=\"font-size:3em;text-align:left;\">Tap <b>Yes</b> – ü</p>"));
    const QString dark = instructionsactivity::catalogue_html("x", true, true);
    EXPECT_TRUE(dark.contains("bgcolor=\"#282828\" text=\"#FFFFFF\""));
    EXPECT_TRUE(dark.contains("text-align:right;"));
    // A text with placeholders of its own stays as it is.
    EXPECT_TRUE(instructionsactivity::catalogue_html("%1 %2", false, false).contains(">%1 %2</p>"));
}

TEST_F(instructions_test, without_an_asset_the_page_shows_the_catalogue_text_of_the_game)
{
    start();
    open_instructions("VOVIZADEZIVE", qRgb(2, 79, 127));
    EXPECT_TRUE(page().wkwebview1->confined());
    const QString text = run("document.body.innerText");
    EXPECT_EQ(text.trimmed(), db().getvalinstruction(116).trimmed());
    EXPECT_EQ(run("document.characterSet"), "UTF-8");
    EXPECT_EQ(page().title.titlelbl->text(), db().getvalstronly(7));
    // The literal pins the wording: if the catalogue entry were empty, the comparison above would
    // still pass with an empty title.
    EXPECT_EQ(page().title.titlelbl->text(), "Instructions");
    EXPECT_EQ(page().title.panel->color(), qRgb(2, 79, 127));
    EXPECT_EQ(page().title.titlelbl->text_color(), 0xFFFFFFFFu);  // on a dark strip
    picture("instructions_light.png");
}

TEST_F(instructions_test, a_game_without_any_instruction_text_shows_an_empty_page_never_null)
{
    start();
    open_instructions("NOSUCHGAME", qRgb(244, 204, 19));
    EXPECT_EQ(run("document.body.innerText").trimmed(), "");
    EXPECT_EQ(page().title.titlelbl->text_color(), qRgb(68, 68, 68));  // on a light strip
}

TEST_F(instructions_test, the_languages_asset_is_shown_by_the_file_name_in_lower_case)
{
    assets_with_page("vovizadezive.html",
                     "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>t</title></head>"
                     "<body>From the asset</body></html>");
    start();
    // The mixed case is deliberate: the file on disk is all lower case, so the name must be
    // lowered before the lookup, also where file names are case-sensitive.
    open_instructions("VovizaDezive", qRgb(2, 79, 127));
    EXPECT_EQ(run("document.body.innerText").trimmed(), "From the asset");
    EXPECT_TRUE(page().wkwebview1->url().endsWith("instructions/1/vovizadezive.html"));
}

TEST_F(instructions_test, an_asset_that_cannot_be_read_is_told_and_the_catalogue_text_is_shown)
{
    assets_with_page("vovizadezive.html", "<html><body>From the asset</body></html>");
    start();
    {
        // Reads fail only within this block, so the checks after it run with the disk working
        // again.
        test::failing_reads failing_disk("instructions/1/vovizadezive.html");
        open_instructions("VOVIZADEZIVE", qRgb(2, 79, 127));
        // Shows that the failing read was really met, so the catalogue text below is not there
        // merely because the asset was never tried.
        EXPECT_GT(failing_disk.seen(), 0);
    }
    EXPECT_EQ(run("document.body.innerText").trimmed(), db().getvalinstruction(116).trimmed());
    // The message names the folder instructions/1, not the file. The zero width spaces (U+200B)
    // are taken out of the expected path before it is compared with the box's text.
    EXPECT_EQ(shown_box_text(),
              QStringLiteral("Quorvel could not read this game’s instructions page, so its short text is shown. The "
                             "disk failed to read or write %1. Check the disk, then start Quorvel again. Until then, "
                             "what you do may not be saved.")
                  .arg(misc::shown_path(QDir(rt::folders::assets()).filePath(QStringLiteral("instructions/1")))
                           .remove(QChar(0x200B))));
}

// The catalogue's text that cannot be read is told, never shown as a game without instructions.
TEST_F(instructions_test, a_catalogue_that_cannot_be_read_is_told_and_no_page_is_made)
{
    start();
    const QString made = QDir(rt::folders::temporary()).filePath(QStringLiteral("instructions.html"));
    // A page left by an earlier test would make the check that none was made fail for the wrong
    // reason.
    QFile::remove(made);
    {
        test::failing_system_calls failing_disk(QStringLiteral("/norms.db"), test::failing_system_calls::fails::reads,
                                                EIO);
        // Opened directly, not through open_instructions, which insists on a web view and a
        // finished load; here no page is made.
        open_with(QStringLiteral("InstructionsActivity"),
                  instructionsdata{QStringLiteral("VOVIZADEZIVE"), qRgb(2, 79, 127)});
        settle();
        EXPECT_GT(failing_disk.failed(), 0);
    }
    EXPECT_FALSE(QFile::exists(made));
    EXPECT_TRUE(shown_box_text().startsWith(
        QStringLiteral("Quorvel could not read this game’s instructions, so they cannot be shown. The disk failed")))
        << shown_box_text().toStdString();
}

TEST_F(instructions_test, another_language_without_the_asset_shows_the_catalogue_text)
{
    assets_with_page("vovizadezive.html", "<html><body>From the asset</body></html>");
    // The asset lies under instructions/1 only, so language 4 finds none and must not borrow
    // language 1's page.
    start({.lang = 4});
    open_instructions("VOVIZADEZIVE", qRgb(2, 79, 127));
    EXPECT_EQ(run("document.body.innerText").trimmed(), db().getvalinstruction(116).trimmed());
    EXPECT_EQ(page().title.titlelbl->text(), db().getvalstronly(7));
    picture("instructions_french.png");
}

TEST_F(instructions_test, a_file_name_that_is_not_a_plain_name_never_becomes_a_path)
{
    assets_with_page("vovizadezive.html", "<html><body>From the asset</body></html>");
    start();
    open_instructions("../instructions/1/VOVIZADEZIVE", qRgb(2, 79, 127));
    // Neither text appears: the name does not lead to the asset, and with its slashes it matches
    // no game in the catalogue either.
    EXPECT_EQ(run("document.body.innerText").trimmed(), "");
}

TEST_F(instructions_test, the_page_reaches_nothing_beyond_itself)
{
    start();
    open_instructions("VOVIZADEZIVE", qRgb(2, 79, 127));
    // No bridge to the application, and a navigation the page starts goes nowhere.
    EXPECT_EQ(run("typeof qt"), "undefined");
    const QString before = page().wkwebview1->url();
    // The trailing 'x' gives the script a plain string as its result, so run() gets an answer
    // whatever becomes of the navigation.
    run("window.location.href = 'https://example.com/'; 'x'");
    settle();
    EXPECT_EQ(page().wkwebview1->url(), before);
}

TEST_F(instructions_test, dark_mode_changes_only_the_catalogue_page_colours)
{
    start({.dark = true});
    open_instructions("VOVIZADEZIVE", qRgb(2, 79, 127));
    EXPECT_EQ(page().title.panel->color(), qRgb(2, 79, 127));
    EXPECT_EQ(run("document.body.getAttribute('bgcolor')"), "#282828");
    picture("instructions_dark.png");
}

TEST_F(instructions_test, right_to_left_right_aligns_the_text_and_mirrors_the_title_strip)
{
    start({.lang = 6});
    open_instructions("VOVIZADEZIVE", qRgb(2, 79, 127));
    EXPECT_EQ(run("getComputedStyle(document.querySelector('p')).textAlign"), "right");
    // Language 6 runs right to left, so the back button must start in the right half of the page.
    EXPECT_GT(page().title.btnback->left(), page().activity->getwidth() / 2);
    picture("instructions_rtl.png");
}

TEST_F(instructions_test, back_closes_the_page_and_its_views_go)
{
    start();
    open_instructions("VOVIZADEZIVE", qRgb(2, 79, 127));
    // A QPointer turns null when its object is deleted, so the strip can still be asked about
    // after the page has closed.
    QPointer<rt::view> strip = page().title.panel;
    click("btnback");
    advance(300);
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    // Either outcome counts: the view is already deleted, or it still exists but is marked as
    // removed.
    EXPECT_TRUE(strip.isNull() || strip->removed());
}
