// The keys of a form: Enter, Return and Space press the focused control as a tap does.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "platform_ui/button.h"
#include "platform_ui/form_keys.h"
#include "platform_ui/label.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/text_field.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// A page holding four focusable controls in a column, all raising events on one sub_host whose
// handlers append to taps. A test sends a key, then compares taps with the whole list it expects.
class form_keys_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        form = push_page()->root();
        owner = std::make_unique<rt::sub_host>();
        // "field" gets a handler too, so a key that wrongly pressed the text field would show up
        // in taps.
        for (const char* name : {"ok", "field", "tile"})
            owner->def(QString::fromLatin1(name) + "_Click", [this, name] { taps << QString::fromLatin1(name); });
        owner->def("sw_ValueChanged", [this](bool on) { taps << QStringLiteral("sw=%1").arg(on); });
        ok = add<rt::button>("ok", 20);
        sw = add<rt::switch_view>("sw", 80);
        tile = add<rt::label>("tile", 140);
        field = add<rt::text_field>("field", 200);
        rt::form_keys(form);
        rt::form_keys(form);  // a second call adds nothing
        settle();
    }
    void TearDown() override
    {
        // Otherwise the host would last until the fixture's destructor, after the base teardown.
        owner.reset();
        ui_test::TearDown();
    }
    template <class T>
    T* add(const char* name, int top)
    {
        auto* v = new T;
        v->set_name(QString::fromLatin1(name));
        v->set_event(owner.get(), QString::fromLatin1(name));
        v->setFocusPolicy(Qt::StrongFocus);
        form->add_view(v, 20, top, 200, 40);
        return v;
    }
    rt::view* form = nullptr;
    std::unique_ptr<rt::sub_host> owner;
    rt::button* ok = nullptr;
    rt::switch_view* sw = nullptr;
    rt::label* tile = nullptr;
    rt::text_field* field = nullptr;
    QStringList taps;
};

}  // namespace

TEST_F(form_keys_test, enter_return_and_space_press_the_focused_control_once)
{
    struct press_case {
        const char* focus;
        Qt::Key key;
        QStringList taps;
    };
    const press_case cases[] = {
        {"ok", Qt::Key_Return, {"ok"}},  {"ok", Qt::Key_Enter, {"ok"}},    {"ok", Qt::Key_Space, {"ok"}},
        {"sw", Qt::Key_Space, {"sw=1"}}, {"sw", Qt::Key_Return, {"sw=1"}}, {"tile", Qt::Key_Enter, {"tile"}},
        {"ok", Qt::Key_A, {}},           {"field", Qt::Key_Return, {}},    {"field", Qt::Key_Space, {}},
    };
    for (const press_case& c : cases) {
        // Back to off, so both switch cases log sw=1; without it the second would turn the switch
        // off. Clearing taps afterwards drops anything logged by the reset.
        sw->set_value(false);
        taps.clear();
        rt::view* v = find(QString::fromLatin1(c.focus));
        ASSERT_NE(v, nullptr);
        // The text field takes keys in its inner editor; the other controls take them themselves.
        QWidget* target = v == field ? static_cast<QWidget*>(field->editor()) : v;
        target->setFocus(Qt::OtherFocusReason);
        settle();
        // Lost focus must not pass for a key that presses nothing, as the three empty cases
        // expect.
        ASSERT_EQ(QApplication::focusWidget(), target) << c.focus;
        QTest::keyClick(target, c.key);
        settle();
        // Comparing the whole list also catches a double press, which the repeated form_keys call
        // could cause.
        EXPECT_EQ(taps, c.taps) << c.focus << " key " << c.key;
    }
    EXPECT_EQ(field->text(), " ");  // the field's Space is typed
}
