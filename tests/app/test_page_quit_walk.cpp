// The quit over every page that waits for a dialog or a message: the dialog is open when the
// program's end deletes the pages where they stand (as the end of the window does after a
// SIGTERM, SIGINT, SIGHUP or a closed window). The page's waits end before its views go, so
// nothing of the page runs on: no crash, no restart, no page built again. The walk watches that order
// itself: a dialog completing as cancel before the page's waits end would resume the page's code.
#include <gtest/gtest.h>

#include <functional>

#include "menu_fixture.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/page_module.h"

using namespace qv;

namespace {

struct quit_case {
    const char* name;
    const char* page;                  // the page key
    std::function<void()> open_input;  // opens the page with its record (null: without one)
    std::vector<const char*> taps;     // the views tapped, in turn, up to the dialog
};

std::ostream& operator<<(std::ostream& os, const quit_case& c) { return os << c.name; }

class page_quit_walk : public test::menu_test, public ::testing::WithParamInterface<quit_case> {};

const quit_case quit_cases[] = {
    {"settings_dark_look_question", "SettingsPage", nullptr, {"labeldarkmode"}},
    {"settings_clear_data_question", "SettingsPage", nullptr, {"btncleardata"}},
    {"settings_year_of_birth", "SettingsPage", nullptr, {"buttonage"}},
    {"settings_player_chooser", "SettingsPage", nullptr, {"btnchangeplayer"}},
    {"settings_new_player_name", "SettingsPage", nullptr, {"btnchangeplayer", "choice0"}},
    {"schedule_reminder_time", "Schedule", nullptr, {"btntime1"}},
    {"sign_in_form_error", "signinact", nullptr, {"signinbutton"}},
    {"new_account_form_error", "regnewact", nullptr, {"buttoncreateaccount"}},
};

}  // namespace

TEST_P(page_quit_walk, a_quit_with_the_pages_dialog_open_runs_nothing_of_the_page_on)
{
    const quit_case& c = GetParam();
    store_player();
    start_menu();
    if (c.open_input)
        c.open_input();
    else
        pagestack::get().startactivity(QString::fromLatin1(c.page));
    advance(300);
    ASSERT_EQ(top_key(), c.page);
    for (const char* tap : c.taps) {
        ASSERT_NE(find(QString::fromLatin1(tap)), nullptr) << tap;
        click(QString::fromLatin1(tap));
        advance(300);
    }
    ASSERT_NE(find(QStringLiteral("dialogcover")), nullptr) << "no dialog showing";
    activityclass* shown = pagestack::get().current();
    ASSERT_NE(shown, nullptr);
    const QPointer<page_module> module = qobject_cast<page_module*>(shown->parentmodule.data());
    // Whatever of the page goes first, its waits have ended and it has left the stack by then.
    const std::shared_ptr<rt::detail::life_state> waits = module ? module->page_life().state() : nullptr;
    rt::page* const going_page = shown->activityview;
    ASSERT_NE(going_page, nullptr);
    int views_gone = 0;
    for (QObject* first_to_go : {static_cast<QObject*>(going_page->root()), static_cast<QObject*>(find("dialogcover"))})
        QObject::connect(first_to_go, &QObject::destroyed, [&, going_page] {
            ++views_gone;
            EXPECT_TRUE(waits && waits->ended()) << "a view of the page went before the page's waits ended";
            EXPECT_FALSE(window().nav()->pages().contains(going_page)) << "a view went while the page was stacked";
        });
    int restarts = 0;
    pagestack::get().restart = [&restarts] { ++restarts; };
    delete_pages_as_the_quit_does();
    EXPECT_EQ(views_gone, 2);
    advance(1000);
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(window().nav()->pages().isEmpty());
    if (module) {
        EXPECT_TRUE(module->activity.isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(pages, page_quit_walk, ::testing::ValuesIn(quit_cases),
                         [](const auto& info) { return std::string(info.param.name); });
