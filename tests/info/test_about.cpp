// The About page: the language's about text with the version heading and the text colour of the
// look (the catalogue text from language 8 on), the title bar, links that go to the desktop's
// browser while the text stays, the Rate button by the stores that hold its values, and the
// page closing itself when reached without the start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "info_fixture.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/folders.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "settings/about.h"

namespace qv::test {
namespace {

about& page() { return about::get(); }

class about_test : public info_test {
protected:
    void SetUp() override
    {
        // The base set-up runs first because it does the normal start; the version is fixed
        // afterwards so that the headings below can be compared with a known text.
        info_test::SetUp();
        globalvars::get().version = QStringLiteral("3.1.0ip");
    }
};

TEST_F(about_test, each_language_gets_its_text_with_the_version_heading_and_the_look_s_text_colour)
{
    for (int langno = 1; langno <= 13; ++langno) {
        for (const bool dark : {false, true}) {
            // The trace number joins both loop values: language 3 in the dark look fails as 31, in
            // the light look as 30.
            SCOPED_TRACE(langno * 10 + dark);
            // The language maps must be loaded before the texts are fetched, because
            // getvalbyfullid below is given no language of its own.
            language(langno);
            const QString html = about::about_html(langno, dark);
            if (langno <= 7) {
                EXPECT_TRUE(html.contains(QStringLiteral("<h2>Quorvel Pro 3.1.0ip</h2><h3>")));
                EXPECT_TRUE(
                    html.contains(dark ? QStringLiteral("<body text=white>") : QStringLiteral("<body text=black>")));
                // Neither the version placeholder nor the colour #45535a may be left in the
                // finished text.
                EXPECT_FALSE(html.contains(QStringLiteral("*VERSION")));
                EXPECT_FALSE(html.contains(QStringLiteral("#45535a")));
                EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://")));
            } else {
                const QString text = appstate::get().db.getvalbyfullid(QStringLiteral("ABOUT1"));
                EXPECT_FALSE(text.isEmpty());
                // From language 8 on there is no page of its own: the catalogue text is wrapped in
                // one span that carries the colour, so the whole result can be compared exactly.
                EXPECT_EQ(html, QStringLiteral("<span style=\"color:%1;font-size:2em;\">%2</span>")
                                    .arg(dark ? "rgb(255,255,255)" : "rgb(0,0,0)", text));
            }
        }
    }
}

TEST_F(about_test, the_page_shows_the_text_under_its_title_bar_in_every_look_and_direction)
{
    // The rows cover both looks upright and sideways, language 6 for right to left, and language 9
    // for a text that comes from the catalogue.
    const look cases[] = {
        {1, false, 375, 667, "about_light.png", "About"},     {1, true, 375, 667, "about_dark.png", "About"},
        {1, false, 667, 375, "about_landscape.png", "About"}, {1, true, 667, 375, "about_dark_landscape.png", "About"},
        {6, false, 375, 667, "about_arabic.png", "حول"},      {9, true, 375, 667, "about_turkish_dark.png", "Hakkında"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        open_in(QStringLiteral("About"), c);
        // Stops the test here if the page did not open, since the checks below read its views.
        ASSERT_TRUE(showing(QStringLiteral("About")));
        about& a = page();
        EXPECT_EQ(a.title.titlelbl->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(a.title.panel->color(), qRgb(10, 171, 165));
        EXPECT_EQ(a.title.titlelbl->text_color(), qRgb(0, 0, 0));
        EXPECT_FALSE(a.title.btninfo->bitmap().isNull());
        EXPECT_FALSE(a.button1->isVisible());
        EXPECT_FALSE(a.button2->isVisible());
        // Without the Rate button the text takes the page below the title bar.
        EXPECT_EQ(a.wkwebview1->height(), c.h - 60);
        EXPECT_EQ(a.activity->getcolor(), c.dark ? qRgb(55, 55, 55) : qRgb(255, 255, 255));
        // Right to left mirrors the title bar only: Back goes to the right.
        EXPECT_EQ(a.title.btnback->left() > c.w / 2, c.langno == 6);
        // The own pages of languages 1 to 7 open with the version heading; the others with the catalogue text.
        const QString heading = c.langno <= 7 ? QStringLiteral("Quorvel Pro 3.1.0ip") : QStringLiteral("Quorvel");
        EXPECT_TRUE(page_text(a.wkwebview1, heading).contains(heading));
        // Asking the first element inside the body works for both kinds of text: a heading
        // inherits the colour set on the body, while the catalogue's span sets its own.
        const QString colour =
            run(a.wkwebview1, QStringLiteral("getComputedStyle(document.body.firstElementChild).color"));
        EXPECT_EQ(colour, c.dark ? QStringLiteral("rgb(255, 255, 255)") : QStringLiteral("rgb(0, 0, 0)"));
        picture(QString::fromLatin1(c.png));
        // Each case closes the page again, so the next one opens it anew in its own language, look
        // and size.
        click(QStringLiteral("btnback"));
        advance(300);
        EXPECT_FALSE(showing(QStringLiteral("About")));
    }
}

// The assets without the about texts: the page says in the look and language that its text
// could not be read.
TEST_F(about_test, an_about_text_that_cannot_be_read_is_said_in_words)
{
    QTemporaryDir without;
    const QDir built(rt::folders::assets());
    for (const QString& name : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (!(name.startsWith(QStringLiteral("about")) && name.endsWith(QStringLiteral(".html")))) {
            ASSERT_TRUE(QFile::link(built.filePath(name), without.filePath(name)));
        }
    // Puts the assets folder back even when an ASSERT leaves the test early. It is declared after
    // the temporary folder and so destroyed before it, which means the folders point at the real
    // assets again before the temporary one is deleted. The previous setting is read when the
    // object is built, so it must stand above the qputenv below.
    struct assets_back {
        QByteArray previous = qgetenv("QUORVEL_ASSETS");
        ~assets_back()
        {
            qputenv("QUORVEL_ASSETS", previous);
            rt::folders::reset();
        }
    } back;
    qputenv("QUORVEL_ASSETS", without.path().toUtf8());
    rt::folders::reset();
    const look cases[] = {
        {1, false, 375, 667, "about_unreadable_light.png", "About"},
        {1, true, 375, 667, "about_unreadable_dark.png", "About"},
        {6, false, 375, 667, "about_unreadable_arabic.png", "حول"},
        {1, false, 360, 640, "about_unreadable_small.png", "About"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        open_in(QStringLiteral("About"), c);
        ASSERT_TRUE(showing(QStringLiteral("About")));
        // Translated only after open_in has loaded the case's language; fetched earlier, the
        // expected words would be in the previous case's language.
        const QString said = appstate::get().db.translate(QString::fromLatin1(misc::unreadable_text));
        EXPECT_TRUE(page_text(page().wkwebview1, said).contains(said));
        // Colour and alignment are joined with "|" so that one script call returns both, for
        // example "rgb(0, 0, 0)|left".
        EXPECT_EQ(run(page().wkwebview1, QStringLiteral("getComputedStyle(document.body).color + '|' + "
                                                        "getComputedStyle(document.body).textAlign")),
                  QStringLiteral("%1|%2").arg(c.dark ? "rgb(255, 255, 255)" : "rgb(0, 0, 0)",
                                              c.langno == 6 ? "right" : "left"));
        picture(QString::fromLatin1(c.png));
        click(QStringLiteral("btnback"));
        advance(300);
    }
}

TEST_F(about_test, a_link_opens_in_the_desktop_browser_and_the_text_stays)
{
    open(QStringLiteral("About"));
    rt::web_view* view = page().wkwebview1;
    ASSERT_TRUE(page_text(view, QStringLiteral("Quorvel Pro")).contains(QStringLiteral("Quorvel Pro")));
    // The closing "1" gives the script a plain value as its result.
    run(view, QStringLiteral("document.querySelector('a').click(); 1"));
    // The click is handled by the web view in its own time, so the test waits for the caught
    // address, up to 30 seconds.
    ASSERT_TRUE(wait_until([&] { return !opened.isEmpty(); }, 30000));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://en.wikipedia.org/wiki/Standard_score")});
    // A script's own navigation is held too; the view still shows the about text.
    run(view, QStringLiteral("location.href = 'file:///etc/passwd'; 1"));
    // The condition is never true, so this is a plain pause of 300 ms: the expected outcome is
    // that nothing happens, and there is no event to wait for.
    wait_until([] { return false; }, 300);
    EXPECT_TRUE(run(view, QStringLiteral("document.body.innerText")).contains(QStringLiteral("Quorvel Pro")));
    // Still one entry: the script's address was not passed on to the desktop's browser either.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(about_test, rate_shows_by_the_settings_store_and_opens_the_review_page_once)
{
    // The first row is the one that shows the button; every other row changes a single value of
    // it, so a failure points at that one condition. Five plays are too few where six are enough,
    // and "declined" hides the button just as "yes" does.
    const struct {
        int playcount;
        const char* love;
        const char* rated;       // the settings store's
        const char* rated_temp;  // this run's
        bool shown;
    } cases[] = {
        {6, "yes", "no", "no", true},   {5, "yes", "no", "no", false},       {6, "", "no", "no", false},
        {6, "yes", "yes", "no", false}, {6, "yes", "declined", "no", false}, {6, "yes", "no", "yes", false},
    };
    appstate& s = appstate::get();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playcount << c.love << c.rated << c.rated_temp);
        // The stores are filled before the page opens, because it is the opening that settles
        // whether the button shows.
        s.globalkvs.put(QStringLiteral("playcount"), c.playcount);
        s.globalkvs.put(QStringLiteral("love"), QString::fromLatin1(c.love));
        s.globalkvs.put(QStringLiteral("rated"), QString::fromLatin1(c.rated));
        s.globalkvstemp.put(QStringLiteral("rated"), QString::fromLatin1(c.rated_temp));
        open(QStringLiteral("About"));
        EXPECT_EQ(page().button2->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(page().button2->text(), QStringLiteral("Rate"));
            // With the button shown, the text ends where the button's panel begins instead of
            // reaching the bottom of the page.
            EXPECT_EQ(page().wkwebview1->height(), page().panel2->top());
            save_png(QStringLiteral("about_rate.png"));
            click(QStringLiteral("button2"));
            // An ASSERT, because the next line reads the first entry and needs it to exist.
            ASSERT_EQ(opened.size(), 1);
            EXPECT_TRUE(opened[0].endsWith(QStringLiteral("?action=write-review")));
            // The answer goes into both stores; as the later rows show, "yes" in either one is
            // enough to keep the button away.
            EXPECT_EQ(s.globalkvstemp.get(QStringLiteral("rated")).toString(), QStringLiteral("yes"));
            EXPECT_EQ(s.globalkvs.get(QStringLiteral("rated")).toString(), QStringLiteral("yes"));
            EXPECT_FALSE(page().button2->isVisible());
            // With the button gone the text gets its room back: 667 less the title bar's 60 is
            // 607.
            EXPECT_EQ(page().wkwebview1->height(), 667 - 60);
            // Emptied so that the count of opened pages starts from zero again.
            opened.clear();
        }
        click(QStringLiteral("btnback"));
        advance(300);
    }
}

TEST_F(about_test, reached_without_the_start_the_page_closes_itself)
{
    // Undoes the 1 that the fixture's set-up wrote, which stands for a normal start; with 0 the
    // page must not stay open.
    globalvars::get().runcount = 0;
    open(QStringLiteral("About"));
    EXPECT_FALSE(showing(QStringLiteral("About")));
}

}  // namespace
}  // namespace qv::test
