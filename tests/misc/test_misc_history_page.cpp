// The score-history page drawn by the application's web view, in a left-to-right and a
// right-to-left language.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "misc/no_scores.h"
#include "misc_fixture.h"
#include "platform_ui/view.h"
#include "platform_ui/web_view.h"
#include "support/ui_fixture.h"
#include "training/topscores.h"

using namespace qv;
using qv::test::misc_test;

namespace {

// Per chart: its points and how many of its canvas pixels were painted; the page's
// direction, whether it is wider than the view, and the rows of the table of plays.
const char* const drawn_script = R"(
(function () {
  var root = document.documentElement;
  var table = document.getElementById("plays");
  var out = { dir: getComputedStyle(document.body).direction, rows: table.rows.length,
              newest: Array.prototype.map.call(table.rows[1].cells, function (c) { return c.textContent; }),
              overflows: root.scrollWidth > root.clientWidth, charts: [] };
  [1, 2, 3].forEach(function (n) {
    var canvas = document.getElementById("c" + n);
    var chart = (typeof Chart !== "undefined" && canvas) ? Chart.getChart(canvas) : undefined;
    var painted = 0;
    if (chart) {
      var d = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      for (var i = 3; i < d.length; i += 4) if (d[i] !== 0) painted++;
    }
    out.charts.push({ points: chart ? chart.data.datasets[0].data.length : -1, painted: painted });
  });
  return JSON.stringify(out);
})()
)";

// The script's result text (or "failed: " and the error) once the web view reports it.
QString run_script(rt::web_view* web, const QString& script)
{
    QString result;
    const auto done = QObject::connect(
        web, &rt::web_view::script_done,
        [&](bool ok, const QVariant&, const QString& text) { result = ok ? text : QStringLiteral("failed: ") + text; });
    web->run_script(QStringLiteral("check"), script);
    test::wait_until([&] { return !result.isEmpty(); }, 30000);
    QObject::disconnect(done);
    return result;
}

// Every date label of the charts' time axes: its text and its left and right edge in the canvas.
const char* const date_labels_script = R"(
(function () {
  var out = [];
  [1, 2, 3].forEach(function (n) {
    var canvas = document.getElementById("c" + n);
    var chart = (typeof Chart !== "undefined" && canvas) ? Chart.getChart(canvas) : undefined;
    if (!chart) return;
    var ctx = chart.ctx;
    chart.scales.x._computeLabelItems(chart.chartArea).forEach(function (item) {
      ctx.save();
      ctx.font = item.font.string;
      var w = ctx.measureText(item.label).width;
      ctx.restore();
      var x = item.translation[0];
      var left = item.textAlign === "left" ? x : item.textAlign === "right" ? x - w : x - w / 2;
      out.push({ chart: n, label: item.label, left: left, right: left + w, width: chart.width });
    });
  });
  return JSON.stringify(out);
})()
)";

// The signed numbers of the page as drawn, read left to right: each table cell of a score with a
// sign ("-3", "< 40") by the places of its characters, and each negative value label of the
// raw-score chart by its ink (a minus is a short stroke, a digit is tall).
const char* const drawn_signs_script = R"(
(function () {
  var out = { cells: [], ticks: [] };
  var rows = document.getElementById("plays").rows;
  for (var r = 1; r < rows.length; r++) {
    for (var c = 1; c < rows[r].cells.length; c++) {
      var node = rows[r].cells[c].firstChild;
      var text = node ? node.textContent : "";
      if (!/[-<>]/.test(text) || !/[0-9]/.test(text)) continue;
      var at = [];
      for (var i = 0; i < text.length; i++) {
        var range = document.createRange();
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        at.push({ ch: text[i], x: range.getBoundingClientRect().left });
      }
      at.sort(function (a, b) { return a.x - b.x; });
      out.cells.push({ text: text, shown: at.map(function (a) { return a.ch; }).join("") });
    }
  }
  var canvas = document.getElementById("c3");
  var chart = (typeof Chart !== "undefined" && canvas) ? Chart.getChart(canvas) : undefined;
  if (!chart) return JSON.stringify(out);
  var k = canvas.width / chart.width, ctx = chart.ctx;
  var ink = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
  chart.scales.y._computeLabelItems(chart.chartArea).forEach(function (item) {
    if (String(item.label).charAt(0) !== "-") return;
    ctx.save();
    ctx.font = item.font.string;
    var w = ctx.measureText(item.label).width;
    ctx.restore();
    var x = item.translation[0], y = item.translation[1], h = item.font.size;
    var left = item.textAlign === "left" ? x : item.textAlign === "right" ? x - w : x - w / 2;
    // Columns with ink, grouped into runs; a run's height is its ink's height.
    var runs = [], run = null;
    for (var px = Math.floor((left - 1) * k); px <= Math.ceil((left + w + 1) * k); px++) {
      var top = -1, bottom = -1;
      for (var py = Math.floor((y - h) * k); py <= Math.ceil((y + h) * k); py++) {
        if (ink.data[(py * canvas.width + px) * 4 + 3] > 100) {
          if (top < 0) top = py;
          bottom = py;
        }
      }
      if (top < 0) { run = null; continue; }
      if (!run) { run = { top: top, bottom: bottom }; runs.push(run); }
      run.top = Math.min(run.top, top);
      run.bottom = Math.max(run.bottom, bottom);
    }
    if (runs.length < 2) return;
    var height = function (r) { return r.bottom - r.top + 1; };
    var sign_first = height(runs[0]) < height(runs[runs.length - 1]) / 2;
    var digits = item.label.substring(1);
    out.ticks.push({ text: item.label, shown: sign_first ? item.label : digits + "-" });
  });
  return JSON.stringify(out);
})()
)";

// A picture of the window once the compositor has shown the page's latest frame.
void save_picture(QWidget* w, const QString& name)
{
    test::wait_until([] { return false; }, 500);
    test::save_widget_png(name, w);
}

}  // namespace

TEST_F(misc_test, history_page_draws_its_charts_in_the_web_view)
{
    use_built_catalogue();  // the real titles
    start_player();
    const char* const plays[][2] = {{"20", "2021-03-01 09:10:00"},
                                    {"25", "2021-03-03 18:40:00"},
                                    {"23", "2021-03-06 08:05:00"},
                                    {"29", "2021-03-09 20:15:00"},
                                    {"33.50", "2021-03-12"}};  // a score as stored, a date without a time
    for (const auto& p : plays)
        add_play("WORDMEMORY2", p[0], p[1]);
    rt::page* page = show_window();
    auto* web = new rt::web_view;
    page->root()->add_view(web, 0, 0, page->width(), page->height());

    for (const int langno : {1, 6}) {
        SCOPED_TRACE(langno);
        set_language(langno);
        // As the Top Scores page fills what the page leaves to its caller.
        QString html = misc::get().ts_html("WORDMEMORY2", page->height(), page->width(), false);
        html.replace(QStringLiteral("*color"), QStringLiteral("rgb(0,0,0)"));
        html.replace(QStringLiteral("*align*"), langno == 6 ? QStringLiteral("right") : QStringLiteral("left"));
        html.replace(QStringLiteral("*WIDTH"), rt::number_text(page->width() * 0.95));

        bool loaded = false;
        const auto finished = QObject::connect(web, &rt::web_view::page_finished, [&](bool ok) { loaded = ok; });
        web->load_html(html, rt::folders::assets() + QStringLiteral("/html"));
        ASSERT_TRUE(test::wait_until([&] { return loaded; }, 30000));
        QObject::disconnect(finished);

        const QString result = run_script(web, QString::fromUtf8(drawn_script));
        const QJsonObject out = QJsonDocument::fromJson(result.toUtf8()).object();
        ASSERT_FALSE(out.isEmpty()) << result.toStdString();
        EXPECT_EQ(out.value("dir").toString(), langno == 6 ? "rtl" : "ltr");
        EXPECT_EQ(out.value("rows").toInt(), 6);  // a heading and the five plays
        EXPECT_FALSE(out.value("overflows").toBool());
        const QJsonArray newest = out.value("newest").toArray();
        ASSERT_EQ(newest.size(), 4) << result.toStdString();
        EXPECT_EQ(newest[0].toString(), "2021-03-12");
        EXPECT_EQ(newest[3].toString(), "33.50");
        for (const auto chart : out.value("charts").toArray()) {
            EXPECT_EQ(chart.toObject().value("points").toInt(), 5) << result.toStdString();
            EXPECT_GT(chart.toObject().value("painted").toInt(), 1000) << result.toStdString();
        }
        const QString name = QStringLiteral("score_history_lang%1").arg(langno);
        save_picture(&window(), name + QStringLiteral(".png"));
        run_script(web, QStringLiteral("window.scrollTo(0, document.body.scrollHeight)"));
        save_picture(&window(), name + QStringLiteral("_end.png"));
    }
}

// A chart of one play puts its point and date in the middle; with more plays the first and the
// last date keep inside the chart at their ends, in both directions of writing and on the
// raw-score page.
TEST_F(misc_test, history_page_date_labels_stay_inside_their_charts)
{
    use_built_catalogue();
    start_player();
    rt::page* page = show_window();
    auto* web = new rt::web_view;
    page->root()->add_view(web, 0, 0, page->width(), page->height());
    const char* const dates[] = {"2025-12-14 09:10:00", "2025-12-20 18:40:00"};
    for (int plays = 1; plays <= 2; ++plays) {
        add_play("WORDMEMORY2", QString::number(20 + plays), QString::fromLatin1(dates[plays - 1]));
        for (const bool raw_only : {false, true}) {
            scores_switch(!raw_only);
            for (const int langno : {1, 6}) {
                SCOPED_TRACE(QStringLiteral("%1 plays, raw only %2, language %3")
                                 .arg(plays)
                                 .arg(raw_only)
                                 .arg(langno)
                                 .toStdString());
                set_language(langno);
                QString html = misc::get().ts_html("WORDMEMORY2", page->height(), page->width(), false);
                html.replace(QStringLiteral("*color"), QStringLiteral("rgb(0,0,0)"));
                html.replace(QStringLiteral("*align*"), langno == 6 ? QStringLiteral("right") : QStringLiteral("left"));
                html.replace(QStringLiteral("*WIDTH"), rt::number_text(page->width() * 0.95));
                bool loaded = false;
                const auto finished =
                    QObject::connect(web, &rt::web_view::page_finished, [&](bool ok) { loaded = ok; });
                web->load_html(html, rt::folders::assets() + QStringLiteral("/html"));
                ASSERT_TRUE(test::wait_until([&] { return loaded; }, 30000));
                QObject::disconnect(finished);

                const QString result = run_script(web, QString::fromUtf8(date_labels_script));
                const QJsonArray labels = QJsonDocument::fromJson(result.toUtf8()).array();
                ASSERT_GE(labels.size(), raw_only ? plays : 3 * plays) << result.toStdString();
                for (const auto l : labels) {
                    const QJsonObject o = l.toObject();
                    EXPECT_GE(o.value("left").toDouble(), 0) << result.toStdString();
                    EXPECT_LE(o.value("right").toDouble(), o.value("width").toDouble()) << result.toStdString();
                    if (plays == 1) {
                        EXPECT_NEAR((o.value("left").toDouble() + o.value("right").toDouble()) / 2,
                                    o.value("width").toDouble() / 2, o.value("width").toDouble() / 4)
                            << result.toStdString();
                    }
                }
                if (plays == 1 && !raw_only)
                    save_picture(&window(), QStringLiteral("score_history_one_play_lang%1.png").arg(langno));
            }
        }
    }
}

TEST_F(misc_test, history_page_charts_a_cut_standard_score_at_its_bound_and_its_table_says_so)
{
    use_built_catalogue();
    start_player();
    // WORDMEMORY2: mean 30, SD 5 -> 100 + 15 z = -200, 115 and 400.
    add_play("WORDMEMORY2", "-70", "2021-03-01 09:10:00");
    add_play("WORDMEMORY2", "35", "2021-03-02 09:10:00");
    add_play("WORDMEMORY2", "130", "2021-03-03 09:10:00");
    rt::page* page = show_window();
    auto* web = new rt::web_view;
    page->root()->add_view(web, 0, 0, page->width(), page->height());
    QString html = misc::get().ts_html("WORDMEMORY2", page->height(), page->width(), false);
    html.replace(QStringLiteral("*color"), QStringLiteral("rgb(0,0,0)"));
    html.replace(QStringLiteral("*align*"), QStringLiteral("left"));
    bool loaded = false;
    const auto finished = QObject::connect(web, &rt::web_view::page_finished, [&](bool ok) { loaded = ok; });
    web->load_html(html, rt::folders::assets() + QStringLiteral("/html"));
    ASSERT_TRUE(test::wait_until([&] { return loaded; }, 30000));
    QObject::disconnect(finished);
    // The standard scores' column of the table, newest first, and the points of their chart.
    const QString result = run_script(web, QStringLiteral(R"(
(function () {
  var rows = document.getElementById("plays").rows, shown = [];
  for (var r = 1; r < rows.length; r++) shown.push(rows[r].cells[2].textContent);
  var chart = typeof Chart !== "undefined" ? Chart.getChart(document.getElementById("c2")) : undefined;
  return shown.join("|") + "/" + (chart ? chart.data.datasets[0].data.join("|") : "none");
})()
)"));
    EXPECT_EQ(result, "> 160|115|< 40/40|115|160");
}

// Numbers keep their sign on the left in both directions of writing: the raw scores and the cut
// standard scores of the table, and the value labels of the raw-score chart.
TEST_F(misc_test, history_page_numbers_keep_their_sign_on_the_left)
{
    use_built_catalogue();
    start_player();
    // The two negative raw scores are far enough below the norms to be cut to "< 40".
    add_play("WORDMEMORY2", "-3", "2021-03-01 09:10:00");
    add_play("WORDMEMORY2", "-12", "2021-03-02 09:10:00");
    add_play("WORDMEMORY2", "5", "2021-03-03 09:10:00");
    rt::page* page = show_window();
    window().resize(360, 640);
    auto* web = new rt::web_view;
    web->set_transparent(true);  // as the Top Scores page shows it, over the page's colour
    page->root()->add_view(web, 0, 0, 360, 640);
    struct look {
        int langno;
        bool dark;
    };
    for (const look l : {look{1, false}, look{6, false}, look{6, true}}) {
        SCOPED_TRACE(QStringLiteral("language %1, dark %2").arg(l.langno).arg(l.dark).toStdString());
        set_language(l.langno);
        page->root()->set_color(l.dark ? 0xFF282828 : 0xFFFFFFFF);
        const QString html = topscoresactivity::fill_placeholders(misc::get().ts_html("WORDMEMORY2", 640, 360, false),
                                                                  l.dark, l.langno == 6, 360);
        bool loaded = false;
        const auto finished = QObject::connect(web, &rt::web_view::page_finished, [&](bool ok) { loaded = ok; });
        web->load_html(html, rt::folders::assets() + QStringLiteral("/html"));
        ASSERT_TRUE(test::wait_until([&] { return loaded; }, 30000));
        QObject::disconnect(finished);

        const QString result = run_script(web, QString::fromUtf8(drawn_signs_script));
        const QJsonObject out = QJsonDocument::fromJson(result.toUtf8()).object();
        const QJsonArray cells = out.value("cells").toArray(), ticks = out.value("ticks").toArray();
        EXPECT_EQ(cells.size(), 4) << result.toStdString();  // "-12", "< 40", "-3", "< 40"
        EXPECT_GE(ticks.size(), 2) << result.toStdString();
        for (const auto& v : cells + ticks)
            EXPECT_EQ(v.toObject().value("shown").toString().toStdString(),
                      v.toObject().value("text").toString().toStdString());

        const QString name = QStringLiteral("score_history_signs_lang%1%2").arg(l.langno).arg(l.dark ? "_dark" : "");
        save_picture(&window(), name + QStringLiteral(".png"));
        run_script(web, QStringLiteral("window.scrollTo(0, document.body.scrollHeight)"));
        save_picture(&window(), name + QStringLiteral("_end.png"));
    }
}

// A game without a saved score shows no bare headings: a sentence in the player's language says
// why, that nothing is saved for the game yet or that this play's score could not be saved.
TEST_F(misc_test, history_page_without_a_saved_score_says_why_in_every_language)
{
    use_built_catalogue();
    start_player();
    rt::page* page = show_window();
    auto* web = new rt::web_view;
    page->root()->add_view(web, 0, 0, page->width(), page->height());
    const QString english[] = {QString::fromLatin1(no_scores::none_text), QString::fromLatin1(no_scores::unsaved_text)};
    for (int langno = 1; langno <= 13; ++langno) {
        set_language(langno);
        for (const bool unsaved : {false, true}) {
            SCOPED_TRACE(QStringLiteral("language %1, %2").arg(langno).arg(unsaved).toStdString());
            const QString said = appstate::get().db.translate(english[unsaved ? 1 : 0]);
            if (langno != 1) {
                EXPECT_NE(said, english[unsaved ? 1 : 0]);  // a translation of its own
            }
            // The game's page; the results page puts the other sentence in its place after a refused score.
            QString html = misc::get().ts_html("WORDMEMORY2", page->height(), page->width(), true);
            ASSERT_TRUE(no_scores::is_page(html));
            if (unsaved)
                html = no_scores::html(QStringLiteral("*color"), QStringLiteral("*align*"), true);
            html.replace(QStringLiteral("*color"), QStringLiteral("rgb(0,0,0)"));
            html.replace(QStringLiteral("*align*"), langno == 6 ? QStringLiteral("right") : QStringLiteral("left"));
            bool loaded = false;
            const auto finished = QObject::connect(web, &rt::web_view::page_finished, [&](bool ok) { loaded = ok; });
            web->load_html(html, rt::folders::assets() + QStringLiteral("/html"));
            ASSERT_TRUE(test::wait_until([&] { return loaded; }, 30000));
            QObject::disconnect(finished);
            // What the page shows is the sentence alone, no heading.
            EXPECT_EQ(run_script(web, QStringLiteral("document.body.innerText.trim()")), said);
            if (langno == 1 || langno == 6 || langno == 8)
                save_picture(&window(), QStringLiteral("score_history_empty_lang%1_%2.png")
                                            .arg(langno)
                                            .arg(unsaved ? QStringLiteral("unsaved") : QStringLiteral("none")));
        }
    }
}
