// Events a control raises after the person's tap or key (posted): a failure in the owner's
// handler is that person's action, told over the page, not only logged.
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "dialogs/easytabber.h"
#include "dialogs/floattextfield2.h"
#include "dialogs_fixture.h"
#include "platform/errors.h"
#include "platform_ui/failure_notice.h"
#include "platform_ui/label.h"
#include "platform_ui/text_field.h"
#include "support/last_resort_witness.h"

using namespace qv;

namespace {

[[noreturn]] void locked() { throw rt::error(QStringLiteral("database is locked")); }

class posted_events_test : public test::dialogs_test {
protected:
    // act's event fails in its handler: one report, told in a box over the page.
    void told_after(const QString& context, const std::function<void()>& act)
    {
        SCOPED_TRACE(context.toStdString());
        test::expect_last_resort expected;
        act();
        settle();
        EXPECT_EQ(expected.reports(), QStringList{context + ": database is locked"});
        ASSERT_TRUE(rt::failure_notice::showing());
        click("btnpositive");
        EXPECT_FALSE(rt::failure_notice::showing());
    }
};

}  // namespace

TEST_F(posted_events_test, a_failure_in_an_event_raised_after_the_tap_is_told_as_the_person_s_action)
{
    load("test_tabber");
    owner.def("easytabber1_tabchanged", [](int) { locked(); });
    auto* tabs = control<easytabber>("easytabber1");
    ASSERT_NE(tabs, nullptr);
    told_after("the event TabChanged", [&] { click(tabs->gettabtitlelabel(1)); });

    load("test_fields");
    owner.def("ftfemail_textchanged", [](const QString&, const QString&) { locked(); });
    owner.def("ftfemail_enterpressed", [] { locked(); });
    auto* email = control<floattextfield2>("ftfemail");
    ASSERT_NE(email, nullptr);
    told_after("the event TextChanged", [&] { email->settext(QStringLiteral("ann@example.org")); });
    told_after("the event EnterPressed", [&] {
        QTest::keyClick(qobject_cast<rt::text_field*>(email->gettextfield())->editor(), Qt::Key_Return);
    });
}
