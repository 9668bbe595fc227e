// The pages that show HTML, as a person sees them on an X display (the ctest
// web_pages_on_a_display runs them under Xvfb; offscreen the window is never composed with the
// web engine's picture, and they skip): the screen where the web view is holds the page's text,
// not the one colour of a blank page. The first case runs in a fresh process.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <functional>

#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list/instructionsactivity.h"
#include "games_list_fixture.h"
#include "misc/pagerecords.h"
#include "platform_ui/web_view.h"
#include "support/web_page.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

struct display_case {
    const char* name;
    bool dark;
    std::function<void(games_list_test&)> open;  // from the main menu
    std::function<QString()> text;               // a part of the page's text
    int lang = 1;
};

void PrintTo(const display_case& c, std::ostream* os) { *os << c.name; }

class web_page_on_a_display : public games_list_test, public ::testing::WithParamInterface<display_case> {
public:
    using games_list_test::advance;
    using games_list_test::click;
    using games_list_test::open;
    using games_list_test::open_with;
};

web_page_on_a_display& as_test(games_list_test& t) { return static_cast<web_page_on_a_display&>(t); }

void open_item(games_list_test& t)
{
    as_test(t).open(QStringLiteral("LearningList"));
    as_test(t).open_with(QStringLiteral("Learning"), learningitemdata{QStringLiteral("One Thing at a Time")});
}

void open_help(games_list_test& t)
{
    as_test(t).open(QStringLiteral("GamesList"));
    gameslist::get().gamepnls.value(QStringLiteral("VOVIZADEZIVE"))->play();
    as_test(t).advance(200);
    as_test(t).click(QStringLiteral("swiftbutton_help"));
    as_test(t).advance(200);
}

QString help_text()
{
    dbclass& db = appstate::get().db;
    return db.getvalinstruction(db.getgameid(QStringLiteral("VOVIZADEZIVE"))).left(24);
}

// The number of colours in the picture (a blank page has one).
int colours(const QImage& picture)
{
    QSet<QRgb> seen;
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            seen.insert(p.pixel(x, y));
    return int(seen.size());
}

const display_case display_cases[] = {
    {"learning_item", false, open_item, [] { return QStringLiteral("One Thing at a Time"); }},
    {"learning_item_dark", true, open_item, [] { return QStringLiteral("One Thing at a Time"); }},
    {"help", false, open_help, help_text},
    {"help_dark", true, open_help, help_text},
    {"about", false, [](games_list_test& t) { as_test(t).open(QStringLiteral("About")); },
     [] { return QStringLiteral("Quorvel"); }},
    {"about_dark", true, [](games_list_test& t) { as_test(t).open(QStringLiteral("About")); },
     [] { return QStringLiteral("Quorvel"); }},
    {"about_japanese", false, [](games_list_test& t) { as_test(t).open(QStringLiteral("About")); },
     [] { return QStringLiteral("Quorvel"); }, 8},
    {"about_arabic_dark", true, [](games_list_test& t) { as_test(t).open(QStringLiteral("About")); },
     [] { return QStringLiteral("Quorvel"); }, 6},
    {"help_arabic", false, open_help, help_text, 6},
};

}  // namespace

TEST_P(web_page_on_a_display, shows_its_text_on_the_screen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display: the ctest web_pages_on_a_display";
    const display_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    c.open(*this);
    auto* view = find_as<rt::web_view>(QStringLiteral("wkwebview1"));
    ASSERT_NE(view, nullptr);
    const QString text = c.text();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(test::page_text(view, text).contains(text));
    EXPECT_TRUE(test::laid_out_at_zoom(view));
    // What the screen shows where the web view is, once it stays as it is (the screen takes the
    // zoomed page a few frames after the page is laid out).
    const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
    QImage shown, before;
    EXPECT_TRUE(test::wait_until(
        [&] {
            before = shown;
            test::wait_until([] { return false; }, 100);
            shown = window().screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
            return colours(shown) > 8 && shown == before;
        },
        30000))
        << "the page shows " << colours(shown) << " colour(s)";
    QDir().mkpath(png_dir());
    shown.save(png_dir() + QStringLiteral("/on_a_display_%1.png").arg(QString::fromLatin1(c.name)), "PNG");
}

INSTANTIATE_TEST_SUITE_P(pages, web_page_on_a_display, ::testing::ValuesIn(display_cases),
                         [](const auto& info) { return std::string(info.param.name); });
