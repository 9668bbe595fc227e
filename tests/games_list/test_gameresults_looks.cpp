// The results page's texts on the game's colour read 4.5:1, for every game of the catalogue, in the
// light and the dark look and right to left.
#include <gtest/gtest.h>

#include "results_fixture.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

struct look_case {
    const char* name;
    bool dark;
    bool arabic;
};
void PrintTo(const look_case& c, std::ostream* os) { *os << c.name; }

class results_looks_test : public results_test, public ::testing::WithParamInterface<look_case> {
protected:
    void TearDown() override
    {
        globalvars::get().darkmode = false;
        use_arabic(false);
        results_test::TearDown();
    }
    // Every game of the catalogue: its score key and its English name.
    static QList<std::pair<QString, QString>> games()
    {
        QList<std::pair<QString, QString>> out;
        rt::resultset rs = appstate::get().db.sqlnorms.exec_query(
            QStringLiteral("SELECT topscore, lang1 FROM gameseq WHERE AndroidOnly = 0 ORDER BY gameid"));
        while (rs.next())
            out << std::make_pair(rt::to_text(rs.value(0)), rt::to_text(rs.value(1)));
        return out;
    }
};

}  // namespace

TEST_P(results_looks_test, the_title_and_the_tab_captions_read_on_every_games_colour)
{
    const look_case& c = GetParam();
    globalvars::get().darkmode = c.dark;
    use_arabic(c.arabic);
    const auto all = games();
    ASSERT_GE(all.size(), 40);
    for (const auto& [key, name] : all) {
        resultsdata r = record(50);
        r.topscore = key;
        r.GameName = name;
        open_results(r);
        ASSERT_TRUE(page().lblgametitle);
        // The title lies over the band of the game's colour (a view beside it, not its parent).
        const std::pair<rt::label*, QRgb> texts[] = {
            {page().lblgametitle.data(), page().pnltop->color()},
            {page().easytabber1->gettabtitlelabel(0), panelhelper::ground_of(page().easytabber1->gettabtitlelabel(0))},
            {page().easytabber1->gettabtitlelabel(1), panelhelper::ground_of(page().easytabber1->gettabtitlelabel(1))}};
        for (const auto& [l, ground] : texts) {
            EXPECT_GE(panelhelper::contrast_ratio(l->text_color(), ground), panelhelper::text_ratio)
                << key.toStdString() << ": \"" << l->text().toStdString() << "\" in "
                << QColor(l->text_color()).name().toStdString() << " on " << QColor(ground).name().toStdString();
        }
        if (key == QLatin1String("MATHOPERATIONS")) {
            advance(1500);
            save_png(QStringLiteral("results_title_%1.png").arg(QLatin1String(c.name)));
        }
        page().activity->finish();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(looks, results_looks_test,
                         ::testing::Values(look_case{"light", false, false}, look_case{"dark", true, false},
                                           look_case{"arabic", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace qv::test
