// The Top Scores page: the placeholders it fills (a table), the title bar and Play button in
// the game's colours, Play calling the opener back after the page began to close, Back not
// calling it, the rebuild at a new width, the web view staying on its page, the charts' date
// labels as drawn, and the pictures.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "platform_ui/web_view.h"
#include "progress_fixture.h"
#include "support/web_page.h"
#include "training/topscores.h"

using namespace qv;
using qv::test::look_case;
using qv::test::progress_test;

namespace {

// One row per page variant. The field page holds the whole expected output, so a placeholder left
// over or a changed character anywhere fails the comparison.
struct fill_case {
    const char* name;
    bool dark, righttoleft;
    int width;
    const char* page;
};
// GoogleTest finds PrintTo by the argument's namespace, so it must stay beside the struct in this
// unnamed namespace. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const fill_case& c, std::ostream* os) { *os << c.name; }

// An opener's page to call back.
class opener_probe : public page_module {
public:
    // Registers a handler under the name StartFromScores. It counts the calls, so a test can tell
    // one call from none or from two.
    opener_probe() : page_module(QStringLiteral("topscoresopener"))
    {
        def(QStringLiteral("StartFromScores"), [this] {
            ++starts;
            // The key is taken during the call because the stack has settled by the time the test
            // looks at it, and the order of closing and calling back could no longer be seen.
            key_then = pagestack::get().current_key();
        });
    }
    int starts = 0;
    QString key_then;
};

}  // namespace

class top_scores_fill : public ::testing::TestWithParam<fill_case> {};

TEST_P(top_scores_fill, placeholders_take_the_theme_direction_and_width)
{
    // The template holds *WIDTH twice, once in an attribute and once as text, so replacing only
    // the first occurrence would fail.
    const fill_case& c = GetParam();
    EXPECT_EQ(
        topscoresactivity::fill_placeholders("<p style=\"color:*color;text-align:*align*\" w=\"*WIDTH\">*WIDTH</p>",
                                             c.dark, c.righttoleft, c.width),
        QString::fromUtf8(c.page));
}

// The expected widths are 95% of the width passed in: 320 gives 304, 375 gives 356.25 and 667
// gives 633.65. Fractions are kept and a whole number is written without a decimal point. Dark
// changes only the text colour and right-to-left only the alignment.
INSTANTIATE_TEST_SUITE_P(
    top_scores, top_scores_fill,
    ::testing::Values(fill_case{"light_320", false, false, 320,
                                "<p style=\"color:rgb(0,0,0);text-align:left\" w=\"304\">304</p>"},
                      fill_case{"dark_375", true, false, 375,
                                "<p style=\"color:rgb(255,255,255);text-align:left\" w=\"356.25\">356.25</p>"},
                      fill_case{"right_to_left_667", false, true, 667,
                                "<p style=\"color:rgb(0,0,0);text-align:right\" w=\"633.65\">633.65</p>"}));

class top_scores_test : public progress_test {
protected:
    static topscoresactivity& page() { return topscoresactivity::get(); }
    // Opens the page as an opener does: the history of the game, its catalogue row (with the
    // colours given, when given) and the page to call back.
    void open_history(const QString& game, const QString& top = {}, const QString& button = {})
    {
        // The catalogue row is the starting point. An empty top or button leaves its entry as the
        // catalogue has it, which is what the tests that pass only a game rely on.
        rt::hashmap row = *db().get_game_settings(game);
        if (!top.isEmpty())
            row.insert(QStringLiteral("topbgcolor"), top);
        if (!button.isEmpty())
            row.insert(QStringLiteral("nextbuttoncolor"), button);
        // The ASSERT_ macros below need a function returning void, and a failure returns from this
        // helper only. The calling test carries on after it.
        topscoresactivity& p = page();
        ASSERT_EQ(pagestack::find_page("TopScoresActivity"), &p);
        // The HTML is made here from the window's present size, height before width, so a test
        // that wants another size must resize before calling. The record carries the address of
        // opener, a fixture member, which therefore lives as long as the test body.
        const topscoresdata record{misc::get().ts_html(game, window().height(), window().width(), false), row, &opener};
        ASSERT_TRUE(pagestack::get().open(QStringLiteral("TopScoresActivity"), record));
        advance(300);
    }
    opener_probe opener;
};

// The background colours are catalogue text, written with or without a leading #. The expected
// text colours are 0xAARRGGBB numbers.
struct colour_case {
    const char* name;
    const char* top;
    const char* button;
    QRgb title_text;
    QRgb play_text;
};
void PrintTo(const colour_case& c, std::ostream* os) { *os << c.name; }

class top_scores_colours : public top_scores_test, public ::testing::WithParamInterface<colour_case> {};

TEST_P(top_scores_colours, title_and_play_take_the_game_colours)
{
    const colour_case& c = GetParam();
    start();
    open_history("MATHFLOW", QString::fromLatin1(c.top), QString::fromLatin1(c.button));
    topscoresactivity& p = page();
    // The expected panel colour goes through getcolor as well, so this checks which colour reaches
    // the title bar, not how the text is parsed. The text colours below are compared with fixed
    // numbers.
    EXPECT_EQ(p.title.panel->color(), misc::get().getcolor(QString::fromLatin1(c.top)));
    EXPECT_EQ(p.title.titlelbl->text_color(), c.title_text);
    EXPECT_EQ(p.title.btnback->xlbl()->text_color(), c.title_text);
    EXPECT_EQ(p.title.titlelbl->text(), "Top Scores");
    EXPECT_EQ(p.swiftbutton_play->text_color(), c.play_text);
    EXPECT_EQ(p.swiftbutton_play->text(), "Play");
}

// Light backgrounds expect dark text, black in the title and 0xFF444444 on Play. Dark backgrounds
// expect white on both.
INSTANTIATE_TEST_SUITE_P(top_scores, top_scores_colours,
                         ::testing::Values(colour_case{"light", "#FFFFFF", "#F0F0F0", 0xFF000000, 0xFF444444},
                                           colour_case{"dark", "003F59", "#202020", 0xFFFFFFFF, 0xFFFFFFFF}));

TEST_F(top_scores_test, top_scores_play_calls_the_opener_after_the_page_began_to_close)
{
    start();
    open_history("MATHFLOW");
    // Makes sure the page was on top before the click. Otherwise the check of key_then below could
    // pass without the page ever having opened.
    ASSERT_EQ(stack_keys().last(), "TopScoresActivity");
    click(page().swiftbutton_play);
    advance(300);
    EXPECT_EQ(opener.starts, 1);
    // At the moment of the call the current page was already another one, so whatever the opener
    // starts is not started on top of the scores page.
    EXPECT_NE(opener.key_then, "TopScoresActivity");
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
}

TEST_F(top_scores_test, top_scores_back_closes_without_calling_the_opener)
{
    start();
    open_history("MATHFLOW");
    // Leaves by the title bar's back button. The stack ends as it does after Play, so the count of
    // calls is what tells the two ways out apart.
    click("btnback");
    advance(300);
    EXPECT_EQ(opener.starts, 0);
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
}

TEST_F(top_scores_test, top_scores_rebuilds_at_a_new_width_from_the_kept_page)
{
    // The size is set before the page is opened because the first fill uses the window's width:
    // 95% of 320 is the 304 looked for below.
    resize_window(320, 568);
    start();
    add_score("MATHFLOW", 30, days_ago(2));
    open_history("MATHFLOW");
    topscoresactivity& p = page();
    // Two texts are kept: htmlcodevar with its placeholders and shownhtml with them filled in.
    EXPECT_TRUE(p.htmlcodevar.contains("*WIDTH"));
    EXPECT_TRUE(p.shownhtml.contains("304"));
    EXPECT_FALSE(p.shownhtml.contains("*WIDTH"));
    EXPECT_FALSE(p.shownhtml.contains("*color"));
    // Nothing is reopened here, so the resize alone has to lead to the new fill and layout.
    resize_window(375, 667);
    advance(100);
    // The kept text must still have its placeholders after a fill. If filling used them up, the
    // next width would have nowhere to go and the page would stay at 304.
    EXPECT_TRUE(p.htmlcodevar.contains("*WIDTH"));
    EXPECT_TRUE(p.shownhtml.contains("356.25"));
    // The button panel starts 90 above the window's foot, at 577, and the web view's holder is 150
    // shorter than the window, at 517.
    EXPECT_EQ(p.btnpanel->top(), 667 - 90);
    EXPECT_EQ(p.webviewholder->height(), 667 - 150);
}

TEST_F(top_scores_test, top_scores_web_view_follows_no_navigation)
{
    start();
    open_history("MATHFLOW");
    rt::web_view* web = page().wkwebview1;
    ASSERT_NE(web, nullptr);
    // A local file, a blank page and a script address are each refused, so the rule does not
    // depend on one scheme.
    EXPECT_FALSE(web->navigation_allowed("file:///etc/hosts"));
    EXPECT_FALSE(web->navigation_allowed("about:blank"));
    EXPECT_FALSE(web->navigation_allowed("javascript:alert(1)"));
}

class top_scores_look : public top_scores_test, public ::testing::WithParamInterface<look_case> {};

TEST_P(top_scores_look, pictures_in_every_look)
{
    const look_case& c = GetParam();
    resize_window(c.w, c.h);
    start({c.lang, c.dark});
    // Six plays on six different days, oldest first: 90 goes in at ten days ago and 110 at five
    // days ago, so the charts have a rising line to draw.
    for (int i = 0; i < 6; ++i)
        add_score("MATHFLOW", raw_for("MATHFLOW", 90 + 4 * i), days_ago(10 - i));
    open_history("MATHFLOW");
    ASSERT_NE(page().wkwebview1, nullptr);
    bool loaded = false;
    QObject::connect(page().wkwebview1, &rt::web_view::page_finished, page().wkwebview1,
                     [&loaded](bool, const QString&) { loaded = true; });
    ASSERT_TRUE(test::wait_until([&loaded] { return loaded; }, 30000));
    // The condition is never true, so this waits its full time, and the result is ignored on
    // purpose. The page's finished signal alone does not say that the chart has been painted.
    test::wait_until([] { return false; }, 1000);  // the chart has drawn
    // Language 6 is the Arabic case and the only one here expected to be aligned right.
    EXPECT_TRUE(page().shownhtml.contains(c.lang == 6 ? "data-align=\"right\"" : "data-align=\"left\""));
    save_png(QStringLiteral("top_scores_%1.png").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(top_scores, top_scores_look,
                         ::testing::Values(look_case{"light_portrait", 375, 667, 1, false},
                                           look_case{"dark_portrait", 375, 667, 1, true},
                                           look_case{"light_landscape", 667, 375, 1, false},
                                           look_case{"dark_landscape", 667, 375, 1, true},
                                           look_case{"arabic", 375, 667, 6, false}));

// A history whose plays cannot be read says so in the look and language, with nothing of a
// template left.
class top_scores_unreadable : public top_scores_test, public ::testing::WithParamInterface<look_case> {};

TEST_P(top_scores_unreadable, a_history_that_cannot_be_read_is_said_in_words)
{
    const look_case& c = GetParam();
    resize_window(c.w, c.h);
    start({c.lang, c.dark});
    // With the table renamed, reading the plays fails while the rest of the database still works.
    // The rename follows start, and the page's HTML is made inside open_history, so the table has
    // to be away only for that call.
    db().sql1.exec(QStringLiteral("ALTER TABLE SCORES RENAME TO SCORES_AWAY"));
    open_history("MATHFLOW");
    // Put back at once. This line runs even when an ASSERT_ inside open_history fails, because
    // that returns only from the helper.
    db().sql1.exec(QStringLiteral("ALTER TABLE SCORES_AWAY RENAME TO SCORES"));
    const QString said = db().translate(QString::fromLatin1(misc::unreadable_text));
    // The bracket before and the closing tag after show that the translated sentence is the whole
    // text of its paragraph, not part of a longer one.
    EXPECT_TRUE(page().shownhtml.contains(QLatin1Char('>') + said + QStringLiteral("</p>")));
    EXPECT_TRUE(page().shownhtml.contains(c.lang == 6 ? "text-align: right;" : "text-align: left;"));
    // Stricter than looking for known placeholders: no asterisk may remain anywhere, whether in
    // the words, the style or the markup.
    EXPECT_FALSE(page().shownhtml.contains(QLatin1Char('*')));
    ASSERT_NE(page().wkwebview1, nullptr);
    bool loaded = false;
    QObject::connect(page().wkwebview1, &rt::web_view::page_finished, page().wkwebview1,
                     [&loaded](bool, const QString&) { loaded = true; });
    ASSERT_TRUE(test::wait_until([&loaded] { return loaded; }, 30000));
    test::wait_until([] { return false; }, 300);
    save_png(QStringLiteral("top_scores_unreadable_%1.png").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(top_scores, top_scores_unreadable,
                         ::testing::Values(look_case{"light", 375, 667, 1, false}, look_case{"dark", 375, 667, 1, true},
                                           look_case{"arabic", 375, 667, 6, false},
                                           look_case{"small", 360, 640, 1, false}));

namespace {

// Per chart: each label of its time axis as drawn (its text and its box in the canvas, from the
// label's font and place), and the runs of columns of the axis band where the canvas has ink.
const char* const axis_labels_script = R"(
(function () {
  var out = [];
  [1, 2, 3].forEach(function (n) {
    var canvas = document.getElementById("c" + n);
    var chart = (typeof Chart !== "undefined" && canvas) ? Chart.getChart(canvas) : undefined;
    if (!chart) return;
    var ctx = chart.ctx, x = chart.scales.x, k = canvas.width / chart.width;
    var boxes = x._computeLabelItems(chart.chartArea).map(function (item) {
      ctx.save();
      ctx.font = item.font.string;
      var w = ctx.measureText(item.label).width;
      ctx.restore();
      var at = item.translation[0];
      var left = item.textAlign === "left" ? at : item.textAlign === "right" ? at - w : at - w / 2;
      return { label: String(item.label), left: left, right: left + w };
    });
    // Below the tick marks (and any point at the chart's foot) to the foot of the axis.
    var ink = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    var top = Math.ceil((x.top + 5) * k), bottom = Math.floor(x.bottom * k);
    var runs = [], run = null;
    for (var px = 0; px < canvas.width; px++) {
      var inked = false;
      for (var py = top; py < bottom && !inked; py++) inked = ink[(py * canvas.width + px) * 4 + 3] > 100;
      if (!inked) { run = null; continue; }
      if (!run) { run = { left: px / k, right: (px + 1) / k }; runs.push(run); }
      run.right = (px + 1) / k;
    }
    out.push({ chart: n, width: chart.width, boxes: boxes, ink: runs });
  });
  return JSON.stringify(out);
})()
)";

// One chart layout to measure: window size, language, look and how the plays are spread over time.
struct axis_case {
    const char* name;
    int w, h;
    int lang;
    bool dark;
    bool one_day;  // twenty plays on one day, else twenty plays over twenty days
};
void PrintTo(const axis_case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class top_scores_axis : public top_scores_test, public ::testing::WithParamInterface<axis_case> {};

// Twenty plays on one day (an earlier edition's import) or over twenty days: each chart's date axis
// draws its labels apart from each other inside the chart, with no ink between them, in a form
// that tells the plays apart (times within one day).
TEST_P(top_scores_axis, date_labels_are_drawn_apart_in_a_form_that_fits_the_span)
{
    const axis_case& c = GetParam();
    resize_window(c.w, c.h);
    start({c.lang, c.dark});
    for (int i = 0; i < 20; ++i) {
        // Two plays an hour from 08:00: i = 0 gives 08:00, i = 1 gives 08:30 and i = 19 gives
        // 17:30. The padding to two digits keeps the form of the date fixed. Spread out, the plays
        // run from twenty days ago to yesterday.
        const QString date = c.one_day ? QStringLiteral("2024-01-01 %1:%2:00")
                                             .arg(8 + i / 2, 2, 10, QLatin1Char('0'))
                                             .arg(i % 2 * 30, 2, 10, QLatin1Char('0'))
                                       : days_ago(20 - i);
        add_score("MATHFLOW", raw_for("MATHFLOW", 85 + i), date);
    }
    open_history("MATHFLOW");
    rt::web_view* web = page().wkwebview1;
    ASSERT_NE(web, nullptr);
    QJsonArray charts;
    // The script skips a chart that does not exist yet, and an answer that is not JSON parses to
    // an empty array. Asking again until three entries come back therefore waits for the page and
    // its charts together.
    ASSERT_TRUE(test::wait_until(
        [&] {
            charts = QJsonDocument::fromJson(test::run(web, QString::fromUtf8(axis_labels_script)).toUtf8()).array();
            return charts.size() == 3;
        },
        30000));
    // Both patterns are anchored, so a label with a date and a time together fits neither. Without
    // Unicode properties \d matches ASCII digits only, so the Arabic case must show these digits
    // too.
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$")),
        day(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$"));
    for (const auto chart : charts) {
        const QJsonObject o = chart.toObject();
        const QString all = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        // Adds the chart's full measurements to any failure below, since the numbers cannot be
        // seen in the test itself.
        SCOPED_TRACE(all.toStdString());
        const double width = o.value("width").toDouble();
        QJsonArray boxes = o.value("boxes").toArray();
        // With fewer than two labels there would be no gap to measure and the checks below would
        // say little.
        ASSERT_GE(boxes.size(), 2);
        QList<QPair<double, double>> spans;
        QStringList labels;
        for (const auto b : boxes) {
            const QJsonObject box = b.toObject();
            spans << qMakePair(box.value("left").toDouble(), box.value("right").toDouble());
            labels << box.value("label").toString();
            EXPECT_TRUE((c.one_day ? time : day).match(labels.last()).hasMatch()) << labels.last().toStdString();
        }
        // removeDuplicates returns how many entries it took out, so 0 means that no two labels
        // read the same.
        EXPECT_EQ(labels.removeDuplicates(), 0);
        // Sorted by left edge, so each span is compared with its neighbour on the canvas whatever
        // order the axis lists them in. The numbers in the failure message are places in this
        // sorted order.
        std::sort(spans.begin(), spans.end());
        for (qsizetype i = 0; i < spans.size(); ++i) {
            EXPECT_GE(spans[i].first, 0);
            EXPECT_LE(spans[i].second, width);
            if (i > 0) {
                // Labels at 10..40 and 44..74 just pass with a gap of 4, while a second label
                // starting at 43 fails.
                EXPECT_GE(spans[i].first - spans[i - 1].second, 4) << "labels " << i - 1 << " and " << i;
            }
        }
        // Ink only within the labels' boxes (a glyph's edge a pixel over), and each label drawn.
        const QJsonArray ink = o.value("ink").toArray();
        // The script divides canvas pixels by the canvas's scale, so runs and boxes share one
        // unit: at a scale of 2, pixel column 100 is 50. A label may give several runs, one for
        // each group of touching glyphs. With labels at 10..40 and 44..74, a run of 9..41 fits the
        // first, but a run of 10..74 fits neither and fails.
        for (const auto r : ink) {
            const double l = r.toObject().value("left").toDouble(), rr = r.toObject().value("right").toDouble();
            EXPECT_TRUE(std::any_of(spans.begin(), spans.end(),
                                    [&](const auto& s) { return l >= s.first - 1.5 && rr <= s.second + 1.5; }))
                << "ink at " << l << ".." << rr;
        }
        // The check in the other direction: an axis with nothing drawn has no runs and would pass
        // the loop above. Overlap is enough here, because a run may cover just one letter of its
        // label.
        for (const auto& s : spans) {
            EXPECT_TRUE(std::any_of(ink.begin(), ink.end(),
                                    [&](const QJsonValue& r) {
                                        return r.toObject().value("left").toDouble() < s.second &&
                                               r.toObject().value("right").toDouble() > s.first;
                                    }))
                << "no ink at " << s.first << ".." << s.second;
        }
    }
    test::wait_until([] { return false; }, 500);  // the compositor shows the drawn frame
    save_png(QStringLiteral("top_scores_axis_%1.png").arg(QString::fromLatin1(c.name)));
}

// The last argument names each test after its case instead of its index. GoogleTest requires these
// names to be unique and made of letters, digits and underscores. The same names also keep the
// saved pictures apart.
INSTANTIATE_TEST_SUITE_P(top_scores, top_scores_axis,
                         ::testing::Values(axis_case{"one_day_375x667", 375, 667, 1, false, true},
                                           axis_case{"one_day_dark_320x568", 320, 568, 1, true, true},
                                           axis_case{"one_day_arabic_375x667", 375, 667, 6, false, true},
                                           axis_case{"twenty_days_375x667", 375, 667, 1, false, false},
                                           axis_case{"twenty_days_landscape_667x375", 667, 375, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });
