// The tab strip: tabs from the designer's names, switching with its animation, the event, the
// colour schemes, indexes out of range and a new size.
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/easytabber.h"
#include "dialogs_fixture.h"
#include "platform_ui/label.h"
#include "platform_ui/layout_file.h"
#include "platform_ui/web_view.h"

using namespace qv;

namespace {

// The colours the tests expect from the loaded layout, alpha first: 0xFF1565C0 is opaque, with red
// 15, green 65 and blue C0.
constexpr QRgb sel_bg = 0xFF1565C0, sel_text = 0xFFFFFFFF, sel_line = 0xFFFFC107;
constexpr QRgb unsel_bg = 0xFF90A4AE, unsel_text = 0xFF263238, unsel_line = 0xFF78909C;
// Drawn on the right edge of a tab that has a neighbour there; the last tab shows 0, fully
// transparent, in its place.
constexpr QRgb separator = 0xFF606060;

// Loads the two-tab layout before each test and keeps a pointer to its strip. The tests drive the
// strip through that pointer and read the outcome from its views and from the recorded events.
class tabber_test : public test::dialogs_test {
protected:
    void SetUp() override
    {
        dialogs_test::SetUp();
        // Recording starts before the layout is loaded, so an event raised while the strip is
        // being made would be caught too.
        record("easytabber1");
        load("test_tabber");
        tabs = control<easytabber>("easytabber1");
        // A fatal failure in SetUp keeps the test body from running, so no test uses a null strip.
        ASSERT_NE(tabs, nullptr);
    }
    // The selected or the unselected colours on tab i, and its content shown or hidden.
    void expect_tab(int i, bool selected)
    {
        SCOPED_TRACE(i);
        // Selected is a copy taken at this moment, while the views are reached through pointers
        // and show their current state. A tabpanel kept across a switch therefore has live views
        // but an old Selected.
        const tabpanel t = tabs->gettab(i);
        EXPECT_EQ(t.Selected, selected);
        EXPECT_EQ(t.TabHolderPanel->presented_color(), selected ? sel_bg : unsel_bg);
        EXPECT_EQ(t.TabUnderlinePanel->presented_color(), selected ? sel_line : unsel_line);
        EXPECT_EQ(t.TabTitleLabel->text_color(), selected ? sel_text : unsel_text);
        EXPECT_EQ(t.TabScreenContentPanel->is_visible(), selected);
        // Opacity is checked for the shown content only; a hidden tab may be left at any value.
        if (selected) {
            EXPECT_EQ(t.TabScreenContentPanel->presented_alpha(), 1.0);
        }
    }
    easytabber* tabs = nullptr;
};

}  // namespace

// Checks the geometry of a strip 375 wide and 400 high with a 44 point tab row, then the state it
// starts in.
TEST_F(tabber_test, two_names_give_two_tabs_of_half_the_width)
{
    EXPECT_EQ(tabs->numtabs, 2);
    // Half of 375 is 187.5 and is cut to 187. The second tab thus runs from 187 to 374, one point
    // short of the strip's edge.
    EXPECT_EQ(tabs->tabwidth, 187);
    const tabpanel first = tabs->gettab(0), second = tabs->gettab(1);
    EXPECT_EQ(first.TabTitle, "Results");
    EXPECT_EQ(second.TabTitleLabel->text(), "Score History");
    EXPECT_EQ(second.TabHolderPanel->frame(), QRectF(187, 0, 187, 44));
    // The underline takes the lowest 5 of the 44 points, so it starts at 39, and the separator is
    // 39 high to end where the underline begins.
    EXPECT_EQ(second.TabUnderlinePanel->frame(), QRectF(0, 39, 187, 5));
    EXPECT_EQ(first.TabRightSeparatorPanel->frame(), QRectF(186, 0, 1, 39));
    EXPECT_EQ(first.TabScreenContentPanel->frame(), QRectF(0, 44, 375, 356));
    EXPECT_EQ(first.TabRightSeparatorPanel->presented_color(), separator);
    EXPECT_EQ(second.TabRightSeparatorPanel->presented_color(), 0u);  // the last tab has none
    expect_tab(0, true);
    expect_tab(1, false);
    EXPECT_EQ(tabs->getcurrenttab(), 0);
    // Events are posted, so an empty list means something only after the queue has run.
    settle();
    EXPECT_TRUE(events.isEmpty());  // no event at creation
}

TEST_F(tabber_test, tab_names_split_at_commas_without_empty_ends)
{
    // A trailing comma adds no tab, a gap in the middle gives a tab with an empty title, and an
    // empty string gives no tabs at all.
    const struct {
        const char* names;
        int tabs;
    } cases[] = {{"A,B,", 2}, {"A,,B", 3}, {"Single", 1}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        QTemporaryDir dir;
        QFile f(dir.filePath("tabs_case.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"views": [{"name": "strip", "kind": "easytabber", "frame": [0, 0, 300, 200],
                                  "properties": {"TabHeight": 40, "TabNames": "%1"}}]})")
                    .arg(QString::fromUtf8(c.names))
                    .toUtf8());
        // Closing writes the buffered text to disk before the layout is read back.
        f.close();
        rt::layout_file::add_folder(dir.path());
        // Every case uses the name tabs_case, so a layout cached from the previous case would
        // otherwise be loaded in place of the new file.
        rt::layout_file::clear_cache();
        auto* panel = new rt::view;
        root->add_view(panel, 0, 0, 300, 200);
        rt::layout::load(panel, "tabs_case", &owner);
        auto* t = qobject_cast<easytabber*>(rt::custom_view::of(panel->find("strip")));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->numtabs, c.tabs);
        if (c.tabs == 3) {
            EXPECT_EQ(t->gettab(1).TabTitle, "");
        }
        t->setcurrenttab(5);  // with no tabs nothing happens
        // Takes this case's strip off the page before the next one is added.
        panel->remove_view();
    }
}

// Stops the clock partway through the switch to see mixed colours and opacity, then moves past its
// end to see the final state.
TEST_F(tabber_test, a_switch_fades_and_recolours_both_tabs_and_ends_in_the_new_state)
{
    // Animations must take time here, or the switch would be over before the halfway checks. The
    // setting is put back at the end of the test.
    clock_->set_instant_animations(false);
    tabs->setcurrenttab(1);
    const tabpanel first = tabs->gettab(0), second = tabs->gettab(1);
    EXPECT_EQ(second.TabTitleLabel->text_color(), sel_text);  // titles change at once
    EXPECT_EQ(first.TabTitleLabel->text_color(), unsel_text);
    advance(150);
    EXPECT_NE(second.TabHolderPanel->presented_color(), sel_bg);  // halfway
    EXPECT_NE(second.TabHolderPanel->presented_color(), unsel_bg);
    EXPECT_GT(second.TabScreenContentPanel->presented_alpha(), 0.0);
    EXPECT_LT(second.TabScreenContentPanel->presented_alpha(), 1.0);
    // Together with the 150 before, this makes 350, by which time the switch must be complete.
    advance(200);
    expect_tab(0, false);
    expect_tab(1, true);
    EXPECT_EQ(first.TabRightSeparatorPanel->presented_color(), separator);
    EXPECT_EQ(second.TabRightSeparatorPanel->presented_color(), 0u);
    EXPECT_EQ(tabs->getcurrenttab(), 1);
    EXPECT_EQ(events, QStringList{"easytabber1 tab 1"});
    clock_->set_instant_animations(true);
}

TEST_F(tabber_test, a_tap_raises_the_event_after_the_current_one_also_on_the_current_tab)
{
    click(tabs->gettabtitlelabel(1));
    EXPECT_EQ(events, QStringList{"easytabber1 tab 1"});
    // Tapping the tab that is already current changes nothing on screen but still raises a second,
    // equal event.
    click(tabs->gettabtitlelabel(1));
    EXPECT_EQ(events, (QStringList{"easytabber1 tab 1", "easytabber1 tab 1"}));
    expect_tab(1, true);
    EXPECT_TRUE(logged("Tab_Click"));
    tabs->setcurrenttab(0);
    EXPECT_EQ(events.size(), 2);  // posted: not yet
    settle();
    EXPECT_EQ(events.last(), "easytabber1 tab 0");
}

TEST_F(tabber_test, an_index_out_of_range_is_the_nearest_tab)
{
    // With two tabs the valid indexes are 0 and 1, so 7 becomes 1 and -2 becomes 0. The event
    // carries the corrected index, not the one passed in.
    tabs->setcurrenttab(7);
    settle();
    EXPECT_EQ(tabs->getcurrenttab(), 1);
    expect_tab(1, true);
    EXPECT_EQ(events.last(), "easytabber1 tab 1");
    tabs->setcurrenttab(-2);
    settle();
    EXPECT_EQ(tabs->getcurrenttab(), 0);
    // The lookups correct an index in the same way as a switch does: 9 and 2 give tab 1, and -1
    // gives tab 0.
    EXPECT_EQ(tabs->gettabpanel(9), tabs->gettabpanel(1));
    EXPECT_EQ(tabs->gettabtitlelabel(-1), tabs->gettabtitlelabel(0));
    EXPECT_EQ(tabs->gettabtitlepanel(2), tabs->gettab(1).TabHolderPanel);
}

TEST_F(tabber_test, new_schemes_apply_at_once_without_an_event)
{
    // The arguments are background, title, underline and separator, in that order for both
    // schemes. Each call must recolour only the tabs in its own state.
    tabs->setcolorsactivetab(0xFF000080, 0xFFFFFF00, 0xFFFF0000, 0xFF00FF00);
    EXPECT_EQ(tabs->gettab(0).TabHolderPanel->presented_color(), 0xFF000080u);
    EXPECT_EQ(tabs->gettab(0).TabTitleLabel->text_color(), 0xFFFFFF00u);
    EXPECT_EQ(tabs->gettab(0).TabRightSeparatorPanel->presented_color(), 0xFF00FF00u);
    tabs->setcolorsinactivetab(0xFF333333, 0xFFAAAAAA, 0xFF444444, 0xFF555555);
    EXPECT_EQ(tabs->gettab(1).TabHolderPanel->presented_color(), 0xFF333333u);
    EXPECT_EQ(tabs->gettab(1).TabTitleLabel->text_color(), 0xFFAAAAAAu);
    EXPECT_EQ(tabs->gettab(1).TabUnderlinePanel->presented_color(), 0xFF444444u);
    // Tab 0 is selected and must keep the active colours after the inactive scheme has changed.
    EXPECT_EQ(tabs->gettab(0).TabHolderPanel->presented_color(), 0xFF000080u);
    settle();
    EXPECT_TRUE(events.isEmpty());
    // A later switch animates the new tab to the new selected colours.
    tabs->setcurrenttab(1);
    EXPECT_EQ(tabs->gettab(1).TabHolderPanel->presented_color(), 0xFF000080u);
    EXPECT_EQ(tabs->gettab(0).TabHolderPanel->presented_color(), 0xFF333333u);
}

TEST_F(tabber_test, a_new_width_lays_the_tabs_out_again)
{
    // With a width of 500 each tab gets 250: the separator sits at 250 - 1 = 249, the title is 250
    // - 16 = 234 wide, and the content is 300 - 44 = 256 high.
    tabs->mbase->set_frame(0, 0, 500, 300);
    settle();
    EXPECT_EQ(tabs->tabwidth, 250);
    const tabpanel second = tabs->gettab(1);
    EXPECT_EQ(second.TabHolderPanel->frame(), QRectF(250, 0, 250, 44));
    EXPECT_EQ(second.TabRightSeparatorPanel->left(), 249);
    // The title keeps 8 points from its tab's sides.
    EXPECT_EQ(second.TabTitleLabel->frame(), QRectF(8, 0, 234, 39));
    EXPECT_EQ(second.TabScreenContentPanel->frame(), QRectF(0, 44, 500, 256));
}

TEST_F(tabber_test, a_tab_holding_a_web_view_shows_and_hides_without_a_fade)
{
    // Animations are on so that full opacity right after the call proves there was no fade; with
    // instant animations the check would pass either way.
    clock_->set_instant_animations(false);
    auto* page = new rt::web_view;
    tabs->gettabpanel(1)->add_view(page, 0, 0, 375, 300);
    tabs->setcurrenttab(1);
    EXPECT_TRUE(tabs->gettabpanel(1)->isVisible());  // at once
    EXPECT_EQ(tabs->gettabpanel(1)->presented_alpha(), 1.0);
    tabs->setcurrenttab(0);
    EXPECT_FALSE(tabs->gettabpanel(1)->isVisible());
    // Tab 0 holds no web view and may fade in, so its check waits until a switch has had time to
    // end.
    advance(400);
    EXPECT_TRUE(tabs->gettabpanel(0)->isVisible());
    EXPECT_FALSE(logged("no fade or rotation"));
    clock_->set_instant_animations(true);
}
