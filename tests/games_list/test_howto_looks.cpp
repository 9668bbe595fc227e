// The how-to page's texts read 4.5:1 on the page, in the light and the dark look, left to right and
// right to left, for games of light and dark colours.
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list/howto2.h"
#include "games_list_fixture.h"
#include "pages/activityclass.h"
#include "platform_ui/label.h"
#include "ui/panelhelper.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

// Opens the games list once per look, then plays three games' tiles in turn and compares the text
// colour of two how-to labels with the ground behind them. A look supplies the language and dark
// flag given to start(), and its name goes into the test's name and the saved picture's. The three
// games share one started application, so each round must close its page before the next tile is
// played.
struct look_case {
    const char* name;
    int lang;
    bool dark;
};
// GoogleTest finds this overload by argument and prints the look's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const look_case& c, std::ostream* os) { *os << c.name; }

class howto_looks_test : public games_list_test, public ::testing::WithParamInterface<look_case> {};

}  // namespace

TEST_P(howto_looks_test, the_texts_read_on_the_page)
{
    const look_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    open(QStringLiteral("GamesList"));
    for (const char* key : {"ZOZORIDOVA", "MATHOPERATIONS", "WORDMEMORY2"}) {
        SCOPED_TRACE(key);
        gamepanel2* tile = gameslist::get().gamepnls.value(QString::fromLatin1(key));
        ASSERT_NE(tile, nullptr);
        tile->play();
        settle();
        advance(300);
        // Stops here if play() led elsewhere, since the labels read below belong to the how-to
        // page.
        ASSERT_EQ(pagestack::get().current_key(), "HowTo2");
        howto2& h = howto2::get();
        for (rt::label* l : {h.lblhowtotext.data(), h.lblgoaltext.data()}) {
            ASSERT_NE(l, nullptr);
            ASSERT_FALSE(l->text().isEmpty());
            const QRgb ground = panelhelper::ground_of(l);
            EXPECT_GE(panelhelper::contrast_ratio(l->text_color(), ground), panelhelper::text_ratio)
                << l->name().toStdString() << " in " << QColor(l->text_color()).name().toStdString() << " on "
                << QColor(ground).name().toStdString();
        }
        // One picture per look is enough, so only the first game saves one.
        if (QLatin1String(key) == QLatin1String("ZOZORIDOVA"))
            save_png(QStringLiteral("howto_texts_%1.png").arg(QLatin1String(c.name)));
        pagestack::get().current()->finish();
        settle();
        advance(300);
    }
}

INSTANTIATE_TEST_SUITE_P(looks, howto_looks_test,
                         ::testing::Values(look_case{"light", 1, false}, look_case{"dark", 1, true},
                                           look_case{"arabic_dark", 6, true}, look_case{"japanese_dark", 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });
