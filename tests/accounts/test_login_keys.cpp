// The account page by the keyboard, as shipped (no provider, no server), light, dark, right to left
// and wider than tall: Tab reaches every choice with a ring drawn, Enter and Space press the focused
// one, and back from a page opened there the keyboard is on the page again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "login_fixture.h"
#include "platform/values.h"
#include "platform_ui/switch_view.h"

using namespace qv;
using qv::test::login_test;

namespace {

struct keys_case {
    const char* name;
    bool dark, arabic;
    QSize size;
};
void PrintTo(const keys_case& c, std::ostream* os) { *os << c.name; }

class login_keys_test : public login_test, public ::testing::WithParamInterface<keys_case> {
protected:
    static QWidget* focused() { return QApplication::focusWidget(); }
    static std::string name_of(QWidget* w)
    {
        auto* v = qobject_cast<rt::view*>(w);
        return v ? v->name().toStdString() : (w ? w->metaObject()->className() : "nothing");
    }
    // The button drawn with the keyboard's focus differs from the button drawn without it.
    static bool draws_a_ring(rt::view* v)
    {
        const QImage with = v->grab().toImage();
        v->clearFocus();
        const QImage without = v->grab().toImage();
        v->setFocus(Qt::TabFocusReason);
        return with != without;
    }
};

}  // namespace

TEST_P(login_keys_test, tab_reaches_every_choice_with_a_ring_and_enter_or_space_press_it)
{
    const keys_case& c = GetParam();
    server_config::get().weburl = QString();
    set_providers(false);
    start_looking(c.dark, c.arabic, c.size);
    ASSERT_EQ(top_key(), "Login");
    advance(300);
    // The first choice has the keyboard; Tab goes through every choice shown and comes round.
    ASSERT_EQ(focused(), page().btnsigninemail.data()) << name_of(focused());
    save_png(QStringLiteral("login_keys_%1.png").arg(QLatin1String(c.name)));
    QList<QWidget*> reached;
    for (int i = 0; i < 12 && !reached.contains(focused()); ++i) {
        reached << focused();
        auto* v = qobject_cast<rt::view*>(focused());
        ASSERT_NE(v, nullptr) << name_of(focused());
        if (qobject_cast<rt::depth_button*>(v)) {
            EXPECT_TRUE(draws_a_ring(v)) << name_of(v);
        }
        QTest::keyClick(focused(), Qt::Key_Tab);
    }
    for (rt::view* v : {static_cast<rt::view*>(page().btnsigninemail), static_cast<rt::view*>(page().btncreateaccount),
                        static_cast<rt::view*>(page().btnskip), static_cast<rt::view*>(page().xpswitchdarkmode),
                        static_cast<rt::view*>(page().btnprivacy), static_cast<rt::view*>(page().btnback)})
        EXPECT_TRUE(reached.contains(v)) << v->name().toStdString();

    // Enter presses the focused button: the sign-in page opens; Escape comes back with the keyboard
    // on the button that opened it.
    page().btnsigninemail->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Return);
    advance(500);
    ASSERT_EQ(top_key(), "signinact");
    QTest::keyClick(focused(), Qt::Key_Escape);
    advance(500);
    ASSERT_EQ(top_key(), "Login");
    EXPECT_EQ(focused(), page().btnsigninemail.data()) << name_of(focused());
    // Space presses it as well; so do Tab and Enter on the next choice after coming back.
    QTest::keyClick(focused(), Qt::Key_Space);
    advance(500);
    EXPECT_EQ(top_key(), "signinact");
    QTest::keyClick(focused(), Qt::Key_Escape);
    advance(500);
    ASSERT_EQ(top_key(), "Login");
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), page().btncreateaccount.data()) << name_of(focused());
    QTest::keyClick(focused(), Qt::Key_Return);
    advance(500);
    EXPECT_NE(top_key(), "Login");
}

INSTANTIATE_TEST_SUITE_P(looks, login_keys_test,
                         ::testing::Values(keys_case{"light", false, false, {375, 667}},
                                           keys_case{"dark", true, false, {375, 667}},
                                           keys_case{"arabic", false, true, {375, 667}},
                                           keys_case{"wide", false, false, {1024, 600}}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the first start the window may take the keyboard after the page is drawn: the first choice
// shows its ring from the first paint, whether the window is active yet or not; another control
// focused takes the ring from it.
TEST_F(login_test, the_first_choice_shows_its_ring_before_the_window_is_active)
{
    server_config::get().weburl = QString();
    set_providers(false);
    start();
    ASSERT_EQ(top_key(), "Login");
    advance(300);
    QApplication::setActiveWindow(nullptr);
    settle();
    ASSERT_FALSE(window().isActiveWindow());
    rt::depth_button* first = page().btnsigninemail;
    ASSERT_EQ(window().focusWidget(), first);
    const QImage with = first->grab().toImage();
    save_png(QStringLiteral("login_first_start_inactive.png"));
    page().btncreateaccount->setFocus(Qt::OtherFocusReason);
    const QImage without = first->grab().toImage();
    EXPECT_NE(with, without) << "no ring on the focused first choice";
    EXPECT_NE(page().btncreateaccount->grab().toImage(), without);
}
