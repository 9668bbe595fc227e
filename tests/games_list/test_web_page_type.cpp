// The pages made of HTML show their text in the application's face and at its sizes, as the other
// pages do: in the light and the dark look, left to right and right to left, and in a language of
// the catalogue's own texts (Japanese). (Pictures of them: the ctest web_pages_on_a_display.)
// The About and instructions pages keep their text as far from the window's sides.
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <functional>

#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list_fixture.h"
#include "misc/pagerecords.h"
#include "platform_ui/fonts.h"
#include "platform_ui/web_view.h"
#include "support/web_page.h"
#include "ui/webviewextras.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

struct type_case {
    const char* name;
    int lang;
    bool dark;
    std::function<void(games_list_test&)> open;  // from the main menu
};

void PrintTo(const type_case& c, std::ostream* os) { *os << c.name; }

class web_page_type : public games_list_test, public ::testing::WithParamInterface<type_case> {
public:
    using games_list_test::advance;
    using games_list_test::click;
    using games_list_test::open;
    using games_list_test::open_with;

protected:
    // Opens the case's page and waits until its web view shows the page's text at its zoom.
    rt::web_view* open_page(const type_case& c)
    {
        start({.lang = c.lang, .dark = c.dark});
        c.open(*this);
        auto* view = find_as<rt::web_view>(QStringLiteral("wkwebview1"));
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        EXPECT_TRUE(test::wait_until(
            [&] {
                return !test::run(view, QStringLiteral("document.body ? document.body.innerText.trim() : ''"))
                            .isEmpty();
            },
            30000));
        EXPECT_TRUE(test::laid_out_at_zoom(view));
        return view;
    }
};

web_page_type& as_test(games_list_test& t) { return static_cast<web_page_type&>(t); }

void open_about(games_list_test& t) { as_test(t).open(QStringLiteral("About")); }

void open_item(games_list_test& t)
{
    as_test(t).open(QStringLiteral("LearningList"));
    dbclass& db = appstate::get().db;
    // The first exercise's title in the interface language.
    const QString title = db.sqlnorms
                              .exec_query_single_result(QStringLiteral("SELECT concept%1 FROM learning WHERE concept = "
                                                                       "0 ORDER BY id LIMIT 1")
                                                            .arg(db.langno))
                              .toString();
    as_test(t).open_with(QStringLiteral("Learning"), learningitemdata{title});
}

void open_help(games_list_test& t)
{
    as_test(t).open(QStringLiteral("GamesList"));
    gameslist::get().gamepnls.value(QStringLiteral("VOVIZADEZIVE"))->play();
    as_test(t).advance(200);
    as_test(t).click(QStringLiteral("swiftbutton_help"));
    as_test(t).advance(200);
}

// Every run of text of the page: its size in page pixels and whether a canvas draws a sample in
// the page's face for it at the width the application's face gives (the same face).
const char* text_runs_script = R"((function () {
    var c = document.createElement('canvas').getContext('2d');
    var sample = 'Quorvel Hamburgefonstiv 0123456789';
    function width(family) { c.font = '100px ' + family; return c.measureText(sample).width; }
    var own = width('"%1"');
    var out = [];
    var walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (var n = walk.nextNode(); n; n = walk.nextNode()) {
        var text = n.nodeValue.trim();
        if (!text)
            continue;
        var s = getComputedStyle(n.parentElement);
        out.push({text: text.substring(0, 30), chars: text.length, size: parseFloat(s.fontSize),
                  family: s.fontFamily, same: Math.abs(width(s.fontFamily) - own) < 0.5});
    }
    return JSON.stringify(out);
})())";

const type_case type_cases[] = {
    {"about", 1, false, open_about},
    {"about_dark", 1, true, open_about},
    {"about_arabic", 6, false, open_about},
    {"about_japanese", 8, false, open_about},
    {"about_japanese_dark", 8, true, open_about},
    {"learning_item", 1, false, open_item},
    {"learning_item_dark", 1, true, open_item},
    {"learning_item_arabic", 6, false, open_item},
    {"learning_item_japanese", 8, true, open_item},
    {"help", 1, false, open_help},
    {"help_dark", 1, true, open_help},
    {"help_arabic", 6, false, open_help},
};

}  // namespace

TEST_P(web_page_type, shows_its_text_in_the_applications_face_and_sizes)
{
    rt::web_view* view = open_page(GetParam());
    ASSERT_TRUE(view && !HasFailure());
    const QString face = QFontInfo(rt::fonts::make(QString(), 17)).family();
    const double zoom = view->engine()->zoomFactor();
    const QJsonArray runs =
        QJsonDocument::fromJson(test::run(view, QString::fromLatin1(text_runs_script).arg(face)).toUtf8()).array();
    ASSERT_FALSE(runs.isEmpty());
    // The body text (the size most characters have) is the pages' body size, 17 points; headings
    // stay within the application's title sizes.
    QHash<int, int> chars_at;
    for (const QJsonValue& v : runs) {
        const QJsonObject r = v.toObject();
        const double shown = r.value("size").toDouble() * zoom;
        SCOPED_TRACE(r.value("text").toString().toStdString());
        EXPECT_TRUE(r.value("same").toBool())
            << "drawn in " << r.value("family").toString().toStdString() << ", not in " << face.toStdString();
        EXPECT_GE(shown, 12.0);
        EXPECT_LE(shown, 26.0);
        chars_at[int(std::lround(shown))] += r.value("chars").toInt();
    }
    const int body = std::max_element(chars_at.cbegin(), chars_at.cend()).key();
    EXPECT_NEAR(body, 17, 1) << "the body text is shown at " << body;
}

INSTANTIATE_TEST_SUITE_P(pages, web_page_type, ::testing::ValuesIn(type_cases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The leftmost and rightmost edges of the page's text, in page pixels.
const char* text_sides_script = R"((function () {
    var r = document.createRange();
    r.selectNodeContents(document.body);
    var left = 1e9, right = -1e9;
    var rects = r.getClientRects();
    for (var i = 0; i < rects.length; ++i)
        if (rects[i].width > 0) { left = Math.min(left, rects[i].left); right = Math.max(right, rects[i].right); }
    return JSON.stringify({left: left, right: right});
})())";

const type_case side_cases[] = {
    {"about", 1, false, open_about},          {"about_arabic", 6, false, open_about},
    {"about_japanese", 8, false, open_about}, {"help", 1, false, open_help},
    {"help_dark", 1, true, open_help},        {"help_arabic", 6, false, open_help},
    {"help_japanese", 8, false, open_help},
};

class web_page_sides : public web_page_type {};

}  // namespace

// The text keeps the About pages' side margin from the window's edges (the instructions page's
// text once ran 3 px from them).
TEST_P(web_page_sides, keeps_its_text_from_the_window_sides)
{
    rt::web_view* view = open_page(GetParam());
    ASSERT_TRUE(view && !HasFailure());
    const double zoom = view->engine()->zoomFactor();
    const QJsonObject sides =
        QJsonDocument::fromJson(test::run(view, QString::fromLatin1(text_sides_script)).toUtf8()).object();
    QWidget* drawn = test::render_widget(view);
    const double at = drawn->mapTo(drawn->window(), QPoint(0, 0)).x();
    const double left = at + sides.value("left").toDouble() * zoom;
    const double right = drawn->window()->width() - (at + sides.value("right").toDouble() * zoom);
    const double least = webviewextras::page_margin_side - 2;
    EXPECT_GE(left, least) << "the text starts " << left << " px from the window's left edge";
    EXPECT_GE(right, least) << "the text ends " << right << " px from the window's right edge";
    // The aligned side is as far in as About's margin (text ragged on the other side).
    EXPECT_LE(std::min(left, right), webviewextras::page_margin_side + 4);
}

INSTANTIATE_TEST_SUITE_P(pages, web_page_sides, ::testing::ValuesIn(side_cases),
                         [](const auto& info) { return std::string(info.param.name); });
