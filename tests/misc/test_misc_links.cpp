/*
 * Drives the misc singleton through ad heights, the platform check, store links, the start panel
 * and the forced error. Inputs arrive through shared state: the hooks and addresses in links, and
 * fields of globalvars and appstate. Outputs are caught by recorders for opened addresses, log
 * lines and taps. That state outlives a single call, so later steps of a test build on what
 * earlier steps left there.
 */
#include "globals/globalvars.h"
#include "misc_fixture.h"
#include "platform/log.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"

using namespace qv;
using qv::test::misc_test;

namespace {
misc& m() { return misc::get(); }
}  // namespace

TEST_F(misc_test, ad_heights)
{
    int page_height = 0;
    // Captures page_height by reference, so the loop below changes the page size just by assigning
    // the variable.
    m().links.current_page_size = [&] { return QSize(375, page_height); };
    // The pairs sit on both sides of a limit: 467 gives 50 and 468 gives 60, 727 still gives 60
    // and 728 gives 90.
    for (auto [h, expected] : {std::pair{727, 60}, {728, 90}, {467, 50}, {468, 60}}) {
        page_height = h;
        EXPECT_EQ(m().adbannerheight(), expected) << h;
    }
    // Here the height is an argument, so the hook plays no part. 400 still belongs to the band of
    // 32, while 720 already starts the band of 100.
    for (auto [h, expected] : {std::pair{400, 32}, {401, 50}, {719, 50}, {720, 100}})
        EXPECT_EQ(misc::calc_ad_height(320, h), expected) << h;
    globalvars::get().remotecfgdata.NativeInsteadOfBanner = true;  // the remote value's default
    for (auto [h, expected] : {std::pair{801, 150}, {800, 120}, {501, 120}, {500, 50}})
        EXPECT_EQ(m().adheight_allow_native(320, h), expected) << h;
    // With the switch off, 801 drops from 150 to 100, the value calc_ad_height gives at 720.
    globalvars::get().remotecfgdata.NativeInsteadOfBanner = false;
    EXPECT_EQ(m().adheight_allow_native(320, 801), 100);

    // Without the override the current page of the main window counts.
    m().links.current_page_size = nullptr;
    EXPECT_EQ(m().adbannerheight(), 50);  // no window
    rt::page* page = show_window();
    window().resize(375, 728);
    // The resize has to reach the page before its height is read; the assertion after it stops the
    // test if it did not.
    QCoreApplication::processEvents();
    ASSERT_EQ(page->height(), 728);
    EXPECT_EQ(m().adbannerheight(), 90);
    // The switch is the third argument here, so the false left in globalvars does not count.
    EXPECT_EQ(misc::adheight_allow_native(320, 801, true), 150);
    EXPECT_EQ(m().adclick("x"), "");
}

TEST_F(misc_test, platform_check)
{
    EXPECT_TRUE(m().adapicheck());  // "ios" above 8
    // 8 itself fails on ios, whereas 21 passes on android: the first limit is exclusive, the
    // second inclusive.
    globalvars::get().api = 8;
    EXPECT_FALSE(m().adapicheck());
    globalvars::get().os = "android";
    globalvars::get().api = 21;
    EXPECT_TRUE(m().adapicheck());
    globalvars::get().api = 20;
    EXPECT_FALSE(m().adapicheck());
}

TEST_F(misc_test, store_links)
{
    QStringList opened;
    // Records addresses instead of opening them; the order of the list is the order of the calls.
    rt::desktop::set_url_opener([&](const QString& url) {
        opened << url;
        return true;
    });
    m().links.privacyurl = "https://example.com/privacy";
    QList<QRgb> colours;
    QStringList lines;
    rt::set_log_sink([&](int, const QString& text, QRgb c) {
        lines << text;
        colours << c;
    });
    m().rateapp();
    // Removed right after rateapp, so lines holds what that one call logged.
    rt::set_log_sink(nullptr);
    EXPECT_EQ(lines, QStringList({"misc.RateApp"}));
    EXPECT_EQ(colours.value(0), 0xFFFF1493u);
    EXPECT_EQ(appstate::get().globalkvstemp.get("rated").toString(), "yes");
    // Cleared so that the check after the next call can show that passing false leaves the flag
    // unset.
    appstate::get().globalkvstemp.remove("rated");
    m().store_open_app("123", false);
    EXPECT_FALSE(appstate::get().globalkvstemp.containskey("rated"));
    m().store_open_app("123", true);
    m().moreapps();
    m().openprivacyurl();
    const QString store = m().links.store_app_url;
    EXPECT_EQ(opened, QStringList({store + m().links.store_app_id + "?action=write-review", store + "123",
                                   store + "123?action=write-review", m().links.developer_page_url,
                                   "https://example.com/privacy"}));

    // Only web and mail addresses leave the application.
    opened.clear();
    // The recorder is still installed, so an address that got through would turn up in opened.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        m().links.privacyurl = url;
        m().openprivacyurl();
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
}

TEST_F(misc_test, start_panel)
{
    start_player();
    set_language(2);
    rt::page* page = show_window();
    ASSERT_EQ(page->width(), 375);
    auto* parent = new rt::view;
    page->root()->add_view(parent, 0, 60, 375, 501);
    rt::sub_host game;
    int taps = 0;
    // A label whose event name is start reaches this sub when Click is fired on it.
    game.def("start_click", [&] { ++taps; });
    // A QPointer turns null when its object is deleted, which is how the end of the test sees the
    // old panel go.
    QPointer<rt::label> label;
    QPointer<rt::view> panel;
    m().add_start_panel(parent, label, str(18), panel, 0xFF0000FF, 0xFF00FF00, "start", &game);
    ASSERT_TRUE(label);
    ASSERT_TRUE(panel);
    EXPECT_EQ(label->text(), "es18");
    EXPECT_EQ(label->event_name(), "start");
    EXPECT_EQ(label->owner(), &game);
    EXPECT_EQ(panel->parent_view(), parent);
    EXPECT_EQ(panel->frame(), QRectF(0, 0, 375, 501));
    EXPECT_EQ(panel->color(), 0xFFFFFFFFu);  // the page background
    EXPECT_EQ(label->parent_view(), panel.data());
    EXPECT_EQ(label->frame(), QRectF(112, 175, 150, 150));  // 187.5 - 75 and 175.5 truncate
    EXPECT_EQ(label->color(), 0xFF0000FFu);
    // Half of the side of 150, which makes the square a circle.
    EXPECT_EQ(label->corner_radius(), 75);
    EXPECT_EQ(label->text_color(), 0xFFFFFFFFu);
    EXPECT_EQ(label->text_size(), 30);
    EXPECT_TRUE(label->bold());
    EXPECT_TRUE(label->shrink_to_fit());
    EXPECT_EQ(label->lines(), 0);  // as many as the circle holds, words whole
    EXPECT_TRUE(label->whole_words());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    label->fire("Click");
    EXPECT_EQ(taps, 1);

    // A long caption is drawn on lines and smaller inside the circle.
    m().add_start_panel(parent, label, "A caption far too long for a circle", panel, 0xFF0000FF, 0xFF00FF00, "other",
                        &game);
    // Shrinking affects the drawn size; the nominal size stays at 30.
    EXPECT_LT(label->drawn_text_size(), 30);
    EXPECT_EQ(label->text_size(), 30);

    // Again with a panel shown: the old one leaves, the label moves to the new one and keeps its event.
    globalvars::get().darkmode = true;
    QPointer<rt::view> first = panel;
    m().add_start_panel(parent, label, "Again", panel, 0xFF0000FF, 0xFF00FF00, "other", &game);
    // No event loop is running here, so pending deferred deletions are carried out by hand before
    // the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->parent_view(), panel.data());
    EXPECT_EQ(label->event_name(), "start");
    EXPECT_EQ(parent->child_views(), QList<rt::view*>({panel.data()}));
    EXPECT_EQ(panel->color(), qRgb(55, 55, 55));
}

TEST_F(misc_test, forced_errors)
{
    EXPECT_NO_THROW(m().gen_error());
    globalvars::get().generateerrors = true;
    EXPECT_THROW(m().gen_error(), rt::number_format_error);
}
