/*
 * Opens the promotion card as a page from one fixed record and checks its texts, its layout, the
 * store address it asks for and the ways it closes. The fixture writes the record into the page's
 * singleton before a test opens it, and the base fixture collects addresses in opened instead of
 * starting a browser. A tap that leads to the store sets returning; the tests then call
 * activity_resume() themselves to play the person's return, which closes the card. Language,
 * direction and look are set before opening, because the card takes them up as it is built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "data/appstate.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/datetime.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "settings/crosspromotional.h"
#include "settings_fixture.h"

namespace qv::test {
namespace {

// Starts from initialized(), so fields not set here keep its defaults. PackageNameOrID serves
// twice in the checks: as the end of the store address and as a key in globalkvs.
cp_ad_settings sample()
{
    cp_ad_settings cp = cp_ad_settings::initialized();
    cp.PackageNameOrID = QStringLiteral("123456789");
    cp.Feature = QStringLiteral("splash_landscape_no_text.jpg");
    cp.FromAppIcon = QStringLiteral("icon72.png");
    cp.TopTitle = QStringLiteral("Also from our team");
    cp.FromAppName = QStringLiteral("Quorvel Kids");
    cp.CallOutText = QStringLiteral("Short games that grow with your child");
    cp.AdText = QStringLiteral(
        "Memory, attention and reasoning games for ages 5 to 12, with a progress page for "
        "parents.");
    cp.CallToAction = QStringLiteral("Download");
    cp.CloseButtonText = QStringLiteral("Not now");
    cp.AppNameForCenter = QStringLiteral("Quorvel Kids");
    return cp;
}

class crosspromotional_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        crosspromotional& cp = crosspromotional::get();
        // A visit to the store leaves this flag set in the singleton, so it is cleared on both
        // sides of a test, before opening and in TearDown.
        cp.returning = false;
        cp.thisadsettings = sample();
    }
    void TearDown() override
    {
        crosspromotional::get().returning = false;
        appstate::get().db.langno = 1;
        settings_test::TearDown();
    }
};

TEST_F(crosspromotional_test, the_card_shows_the_record_over_the_dimmed_page)
{
    // Taken before the card opens, so a CrossPromotionLastShown stored by an earlier showing would
    // be smaller and fail the check.
    const qint64 before = rt::datetime::now();
    open(QStringLiteral("CrossPromotional"));
    crosspromotional& cp = crosspromotional::get();
    ASSERT_TRUE(showing(QStringLiteral("CrossPromotional")));
    EXPECT_EQ(cp.toplabel->text(), QStringLiteral("Also from our team"));
    EXPECT_EQ(cp.makerlabel->text(), QStringLiteral("Quorvel Kids"));
    EXPECT_EQ(cp.headlinelabel->text(), QStringLiteral("Short games that grow with your child"));
    EXPECT_EQ(cp.downloadbutton->text(), QStringLiteral("Download"));
    EXPECT_EQ(cp.closebutton->text(), QStringLiteral("Not now"));
    // English keeps the layout's own name over the picture.
    EXPECT_EQ(cp.splashlabel->text(), QStringLiteral("Quorvel"));
    EXPECT_FALSE(cp.featureimageview->bitmap().isNull());
    // Black with alpha 170 of 255, about two thirds opaque, so the page underneath stays visible.
    EXPECT_EQ(cp.activity->getcolor(), qRgba(0, 0, 0, 170));
    // The card is 80 % of the page, 10 % in from its edges.
    EXPECT_EQ(cp.adholderpanel->left(), int(0.1 * cp.activity->getwidth()));
    // Both sides cut the fraction off: on a page 375 wide the card starts at int(37.5) = 37 and is
    // 300 wide. Rounding in the layout instead would give 38 and fail.
    EXPECT_EQ(cp.adholderpanel->width(), int(0.8 * cp.activity->getwidth()));
    // Portrait: the feature picture ends at 0.4 of the card's height, the tap area at Download.
    EXPECT_EQ(cp.featureimageview->bottom(), int(0.4 * cp.adholderpanel->height()));
    EXPECT_EQ(cp.clickoverlaypanel->height(), cp.downloadbutton->top());
    EXPECT_GE(appstate::get().globalkvs.get(QStringLiteral("CrossPromotionLastShown")).toLongLong(), before);
    save_png(QStringLiteral("crosspromotion_light.png"));
}

TEST_F(crosspromotional_test, download_opens_the_store_page_and_coming_back_closes_the_card)
{
    open(QStringLiteral("CrossPromotional"));
    click(QStringLiteral("downloadbutton"));
    // An ASSERT, because first() on an empty list is invalid and the test must stop before it.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), misc::get().links.store_app_url + QStringLiteral("123456789"));
    EXPECT_EQ(appstate::get().globalkvs.get(QStringLiteral("123456789")).toInt(), 1);
    EXPECT_TRUE(crosspromotional::get().returning);
    crosspromotional::get().activity_resume();
    settle();
    EXPECT_FALSE(showing(QStringLiteral("CrossPromotional")));

    // Later in the run the card closes again at its first resume.
    open(QStringLiteral("CrossPromotional"));
    // No tap comes before this resume. The flag set by the first visit has not been cleared by the
    // test in between.
    crosspromotional::get().activity_resume();
    settle();
    EXPECT_FALSE(showing(QStringLiteral("CrossPromotional")));
}

TEST_F(crosspromotional_test, a_tap_on_the_card_opens_the_store_and_close_only_closes)
{
    open(QStringLiteral("CrossPromotional"));
    click(QStringLiteral("clickoverlaypanel"));
    EXPECT_EQ(opened.size(), 1);
    crosspromotional::get().activity_resume();
    settle();
    // Clears what the store visit left behind, so the second card starts fresh and its closing can
    // be put down to the close button.
    crosspromotional::get().returning = false;
    open(QStringLiteral("CrossPromotional"));
    log_capture log;
    click(QStringLiteral("closebutton"));
    settle();
    EXPECT_TRUE(log.has(QStringLiteral("CloseButton_Click"))) << log.lines.join('\n').toStdString();
    EXPECT_FALSE(showing(QStringLiteral("CrossPromotional")));
    // The one address is from the earlier tap on the card, so an unchanged count shows that
    // closing opened nothing.
    EXPECT_EQ(opened.size(), 1);
}

// The card has no back arrow: Escape closes it as its close button does.
TEST_F(crosspromotional_test, escape_closes_the_card_as_its_close_button_does)
{
    open(QStringLiteral("CrossPromotional"));
    ASSERT_TRUE(showing(QStringLiteral("CrossPromotional")));
    // The key goes to the focused widget as real typing would, or to the window when nothing has
    // focus, since keyClick needs a widget.
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : static_cast<QWidget*>(&window()), Qt::Key_Escape);
    settle();
    advance(300);
    EXPECT_FALSE(showing(QStringLiteral("CrossPromotional")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(crosspromotional_test, another_language_names_the_app_over_the_picture_and_dark_mode_rounds_the_card)
{
    appstate::get().db.langno = 2;
    open(QStringLiteral("CrossPromotional"), 375, 667, true);
    crosspromotional& cp = crosspromotional::get();
    EXPECT_EQ(cp.splashlabel->text(), QStringLiteral("Quorvel Kids"));
    EXPECT_EQ(cp.splashlabel->text_color(), qRgb(255, 255, 255));
    EXPECT_EQ(cp.crosspromoholderpanel->corner_radius(), 50);
    EXPECT_EQ(cp.crosspromoholderpanel->border_width(), 1);
    EXPECT_EQ(cp.descriptionlabel->text_color(), qRgb(255, 255, 255));
    save_png(QStringLiteral("crosspromotion_dark.png"));

    // A rotation builds the card again from the same record, in the landscape layout.
    resize_window(667, 375);
    // cp refers to the singleton and stays valid through the rebuild. Its controls are read
    // through it again each time, so no pointer to a control of the portrait card is kept.
    ASSERT_TRUE(showing(QStringLiteral("CrossPromotional")));
    EXPECT_EQ(cp.toplabel->text(), QStringLiteral("Also from our team"));
    EXPECT_EQ(cp.featureimageview->width(), int(0.5 * cp.adholderpanel->width()));
    save_png(QStringLiteral("crosspromotion_dark_landscape.png"));
}

TEST_F(crosspromotional_test, right_to_left_mirrors_the_card)
{
    globalvars::get().righttoleft = true;
    open(QStringLiteral("CrossPromotional"));
    crosspromotional& cp = crosspromotional::get();
    // The icon goes to the left of the maker's name.
    EXPECT_LT(cp.iconimageview->left(), cp.makerlabel->left());
    // m11 is the horizontal scale: 1 leaves the picture as drawn, while -1 would flip it. The
    // layout changes sides, but the picture is not reversed.
    EXPECT_EQ(cp.featureimageview->transform().m11(), 1);
    save_png(QStringLiteral("crosspromotion_rtl.png"));
    // The fixture's TearDown does not reset the direction, so it is put back here; the EXPECTs
    // above do not return early and cannot skip it.
    globalvars::get().righttoleft = false;
}

}  // namespace
}  // namespace qv::test
