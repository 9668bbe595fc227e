/*
 * Checks ad heights, the platform check, store links, the start panel and forced errors. Most
 * tests replace fields of misc's links, such as the page size, the platform level or the function
 * that opens addresses, and then compare what misc returns or passes on. The start panel test uses
 * real widgets and reads back their geometry and style.
 */
#include <QLabel>
#include <QWidget>

#include "app/globalvars.h"
#include "misc_fixture.h"
#include "platform/log.h"

using namespace qv;
using qv::test::misc_test;

namespace {
misc& m() { return misc::get(); }
}  // namespace

TEST_F(misc_test, AdHeights)
{
    int page_height = 0;
    // The lambda holds page_height by reference, so each assignment in the loop changes the page
    // that the next call sees.
    m().links.current_page_size = [&] { return QSize(375, page_height); };
    // The pairs sit on both sides of each step: 467 gives 50, 468 to 727 gives 60, and 728 gives
    // 90.
    for (auto [h, expected] : {std::pair{727, 60}, {728, 90}, {467, 50}, {468, 60}}) {
        page_height = h;
        EXPECT_EQ(m().adbannerheight(), expected) << h;
    }
    // The steps differ at their edges: 400 still gives the lower height, while 720 already gives
    // the higher one.
    for (auto [h, expected] : {std::pair{400, 32}, {401, 50}, {719, 50}, {720, 100}})
        EXPECT_EQ(misc::calc_ad_height(320, h), expected) << h;
    for (auto [h, expected] : {std::pair{801, 150}, {800, 120}, {501, 120}, {500, 50}})
        EXPECT_EQ(m().adheight_allow_native(320, h), expected) << h;
    // With native ads off, a height of 801 yields 100 instead of 150. The three-argument form
    // takes the choice from its caller, so this setting does not affect it.
    m().links.native_instead_of_banner = false;
    EXPECT_EQ(m().adheight_allow_native(320, 801), 100);
    EXPECT_EQ(misc::adheight_allow_native(320, 801, true), 150);
    EXPECT_EQ(m().adclick("x"), "");
}

TEST_F(misc_test, PlatformCheck)
{
    EXPECT_TRUE(m().adapicheck());  // "ios" above 8
    m().links.api = 8;
    EXPECT_FALSE(m().adapicheck());
    // On android the limit itself passes, 21 but not 20, whereas level 8 was refused above.
    globalvars::get().os = "android";
    m().links.api = 21;
    EXPECT_TRUE(m().adapicheck());
    m().links.api = 20;
    EXPECT_FALSE(m().adapicheck());
}

TEST_F(misc_test, StoreLinks)
{
    QStringList opened;
    // Records the addresses in call order instead of opening them, and reports success.
    m().links.open_url = [&](const QString& url) {
        opened << url;
        return true;
    };
    m().links.privacyurl = "https://example.com/privacy";
    QList<QRgb> colours;
    QStringList lines;
    rt::set_log_sink([&](int, const QString& text, QRgb c) {
        lines << text;
        colours << c;
    });
    m().rateapp();
    // The sink refers to local variables, so it is removed before they go out of scope.
    rt::set_log_sink(nullptr);
    EXPECT_EQ(lines, QStringList({"misc.RateApp"}));
    EXPECT_EQ(colours.value(0), 0xFFFF1493u);
    EXPECT_EQ(starter::get().globalkvstemp.get("rated").toString(), "yes");
    // Removed so that the next check shows that opening a link without the review flag does not
    // set the mark.
    starter::get().globalkvstemp.remove("rated");
    m().store_open_app("123", false);
    EXPECT_FALSE(starter::get().globalkvstemp.containskey("rated"));
    m().store_open_app("123", true);
    m().moreapps();
    m().openprivacyurl();
    const QString store = m().links.store_app_url;
    EXPECT_EQ(opened, QStringList({store + m().links.store_app_id + "?action=write-review", store + "123",
                                   store + "123?action=write-review", m().links.developer_page_url,
                                   "https://example.com/privacy"}));
}

TEST_F(misc_test, StartPanel)
{
    start_player();
    QWidget page;
    page.resize(375, 667);
    QWidget parent(&page);
    parent.setGeometry(0, 60, 375, 500);
    QPointer<QLabel> label;
    QPointer<QWidget> panel;
    m().add_start_panel(&parent, label, "Tap to start", panel, 0xFF0000FF, 0xFF00FF00, "lblstart");
    ASSERT_TRUE(label);
    ASSERT_TRUE(panel);
    EXPECT_EQ(label->text(), "Tap to start");
    EXPECT_EQ(label->property("event_name").toString(), "lblstart");
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 375, 500));
    EXPECT_EQ(label->parentWidget(), panel.data());
    // A square of 150 centred in the parent: left is 187 - 75 = 112 and top is 350 / 2 = 175. The
    // corner radius of 75 is half the side, which makes it a circle.
    EXPECT_EQ(label->geometry(), QRect(375 / 2 - 75, (500 - 150) / 2, 150, 150));
    EXPECT_TRUE(label->font().bold());
    EXPECT_LE(label->font().pixelSize(), 30);
    EXPECT_TRUE(label->styleSheet().contains("border-radius: 75px"));
    EXPECT_TRUE(panel->styleSheet().contains("rgba(255,255,255,255)"));  // the page background

    // A QPointer turns null if the old panel is deleted, so the count below never compares against
    // a dangling address.
    QPointer<QWidget> first = panel;
    m().add_start_panel(&parent, label, "Again", panel, 0xFF0000FF, 0xFF00FF00, "lblstart");
    EXPECT_NE(panel.data(), first.data());
    int panels = 0;
    for (QObject* child : parent.children())
        panels += child == panel.data() || child == first.data();
    EXPECT_EQ(panels, 1);  // the old panel left the page
}

TEST_F(misc_test, ForcedErrors)
{
    EXPECT_NO_THROW(m().gen_error());
    m().links.generateerrors = true;
    EXPECT_THROW(m().gen_error(), rt::number_format_error);
}
