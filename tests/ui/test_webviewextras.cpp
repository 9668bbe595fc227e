// The web-view helpers and the two shared layouts: the title bar's centred button and icon,
// the web-view holder filling its panel, asset addresses, transparency, history and titles.
#include "platform/folders.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/web_view.h"
#include "ui/webviewextras.h"
#include "views_fixture.h"

using namespace qv;
using qv::test::views_test;

namespace {

// Both layouts share this host. Its pointers are null until a load binds them, so the tests assert
// one before using it.
class titled_page : public rt::sub_host {
public:
    rt::depth_button* btnback = nullptr;
    rt::image_view* btninfo = nullptr;
    rt::label* titlelbl = nullptr;
    rt::web_view* wkwebview1 = nullptr;
};

const rt::layout_bindings<titled_page> title_views("titlenav", {{"btnback", &titled_page::btnback},
                                                                {"btninfo", &titled_page::btninfo},
                                                                {"titlelbl", &titled_page::titlelbl}});
const rt::layout_bindings<titled_page> holder_views("wkwebviewholder", {{"wkwebview1", &titled_page::wkwebview1}});

class webviewextras_test : public views_test {
protected:
    // The web engine reads the variable when it starts, so it is set before any view exists. A
    // value already present in the environment is kept; an unset or empty one becomes 1.
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        views_test::SetUp();
        root = push_page()->root();
    }
    rt::view* panel(double l, double t, double w, double h)
    {
        auto* p = new rt::view;
        root->add_view(p, l, t, w, h);
        return p;
    }
    rt::view* root = nullptr;
    titled_page page;
};

}  // namespace

TEST_F(webviewextras_test, the_title_bar_centres_its_button_and_icon_at_any_height)
{
    // Designed: a 41-point button and a 36-point icon.
    for (const auto& [bar, button_top, icon_top] : {std::tuple{60, 9, 12}, {50, 4, 7}, {80, 19, 22}}) {
        rt::view* p = panel(0, 0, 375, bar);
        // Each round loads into the same host, so the pointers must be bound again: the views of
        // the previous round left with their panel.
        rt::layout::load(p, QStringLiteral("TitleNav"), &page, title_views.of(page));
        ASSERT_NE(page.btnback, nullptr);
        // The expected tops are half the spare height, rounded down: for a bar of 60, (60 - 41) /
        // 2 gives 9 for the button and (60 - 36) / 2 gives 12 for the icon.
        EXPECT_EQ(page.btnback->top(), button_top) << bar;
        EXPECT_EQ(page.btninfo->top(), icon_top) << bar;
        EXPECT_EQ(page.btnback->height(), 41);  // nothing is scaled
        // The title spans the bar between equal margins, so it is centred in the bar.
        EXPECT_EQ(page.titlelbl->left(), 375 - page.titlelbl->right());
        EXPECT_EQ(page.titlelbl->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        p->remove_view();
    }
}

TEST_F(webviewextras_test, the_web_view_holder_fills_its_panel)
{
    rt::view* p = panel(0, 60, 375, 607);
    rt::layout::load(p, QStringLiteral("WkWebViewHolder"), &page, holder_views.of(page));
    ASSERT_NE(page.wkwebview1, nullptr);
    // The panel starts 60 down the page but the frame starts at 0, because a frame is measured
    // from the parent view.
    EXPECT_EQ(page.wkwebview1->frame(), QRectF(0, 0, 375, 607));
    EXPECT_TRUE(page.wkwebview1->transparent());
}

TEST_F(webviewextras_test, an_asset_file_address_is_the_file_in_the_assets_folder)
{
    // The call adds the slash between folder and name, so the name is passed without one.
    EXPECT_EQ(webviewextras::get().webviewassetfile(QStringLiteral("index.html")),
              QStringLiteral("file://") + rt::folders::assets() + QStringLiteral("/index.html"));
}

TEST_F(webviewextras_test, a_web_view_becomes_transparent_and_goes_back_only_with_history)
{
    auto* wv = new rt::web_view;
    root->add_view(wv, 0, 0, 375, 300);
    webviewextras& x = webviewextras::get();
    x.setbackgroundtransparent(wv);
    EXPECT_TRUE(wv->transparent());
    // Switching transparency off first ties the next check to the helper and not to the state the
    // view was in.
    wv->set_transparent(false);
    x.setbackgroundtransparent(wv);
    EXPECT_TRUE(wv->transparent());
    x.goback(wv);  // no history: nothing happens
    EXPECT_EQ(x.getpagetitle(wv), QString());

    bool finished = false;
    // Connected before the load starts, so the finish signal cannot be missed.
    QObject::connect(wv, &rt::web_view::page_finished, wv, [&](bool, const QString&) { finished = true; });
    wv->load_html(QStringLiteral("<html><head><title>Top scores</title></head><body>x</body></html>"));
    ASSERT_TRUE(qv::test::wait_until([&] { return finished; }, 30000));
    EXPECT_EQ(x.getpagetitle(wv), QStringLiteral("Top scores"));
    // The script spells the sum as 2 + 3, so "sum 5" can reach the log only if the script was
    // evaluated; an echo of its source would not match.
    x.injectjavascript(wv, QStringLiteral("'sum ' + (2 + 3)"));
    // The result arrives later, through the log sink that the theme fixture installed.
    EXPECT_TRUE(qv::test::wait_until([&] { return logged(QStringLiteral("sum 5")); }, 30000));
    x.clearcache(wv);
}
