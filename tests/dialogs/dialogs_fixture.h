#pragma once
// Dialog tests: a page with an easydialogs object over its root panel, keys sent where the
// keyboard focus is, the log kept, the theme (light unless a test switches it), test layouts
// from tests/dialogs/layouts and the ui layer connected (dialogs read the dark mode and the
// direction from the global values).
#include <QApplication>
#include <QTest>

#include "dialogs/easydialogs.h"
#include "misc/misc_wiring.h"
#include "platform_ui/button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/layout.h"
#include "platform_ui/layout_file.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/page.h"
#include "support/build_paths.h"
#include "ui/theme_fixture.h"
#include "ui/ui_wiring.h"

namespace qv::test {

class dialogs_test : public theme_test {
protected:
    void SetUp() override
    {
        theme_test::SetUp();
        connect_ui_layer();
        connect_misc_layer();
        rt::layout_file::add_folder(source_path(QStringLiteral("tests/dialogs/layouts")));
        page = push_page(&owner);
        root = page->root();
        dlg = new easydialogs(&owner);
        dlg->initialize(root);
    }
    void TearDown() override
    {
        delete dlg.data();
        globalvars::get().righttoleft = false;
        clear_layer_links();
        theme_test::TearDown();
    }
    // A key pressed where the keyboard focus is (the window when nothing has it).
    void key(int k)
    {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : static_cast<QWidget*>(&window()), Qt::Key(k));
        settle();
    }
    void type(const QString& text)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "nothing has the keyboard focus";
        QTest::keyClicks(w, text);
        settle();
    }
    // Records the owner's events of the control named name in `events`.
    void record(const QString& name)
    {
        owner.def(name + "_focuschanged", [this, name](bool f) { events << name + (f ? " focus" : " blur"); });
        owner.def(name + "_textchanged",
                  [this, name](const QString& o, const QString& n) { events << name + " text " + o + ">" + n; });
        owner.def(name + "_enterpressed", [this, name] { events << name + " enter"; });
        owner.def(name + "_passwordrevealchanged",
                  [this, name](bool shown) { events << name + (shown ? " shown" : " masked"); });
        owner.def(name + "_tabchanged", [this, name](int i) { events << name + " tab " + QString::number(i); });
    }
    // The control of the view named name.
    template <class T>
    T* control(const QString& name) const
    {
        return qobject_cast<T*>(rt::custom_view::of(find(name)));
    }
    // Loads a test layout into the page.
    void load(const QString& layout)
    {
        rt::layout::load(root, layout, &owner);
        settle();
    }
    bool dialog_open() const { return dlg && dlg->dialog && dlg->dialog->showing(); }
    // The width the module sizes its dialogs' contents from: a message box's content over the
    // page, plus 30 (the message dialog's content is that width less 30).
    double base_width() const { return rt::msgbox::content_width(root->width()) + 30; }
    // The positive button of the dialog showing, or nullptr.
    QWidget* positive_button() const
    {
        return dlg && dlg->dialog ? dlg->dialog->button_of(rt::dialog_host::positive) : nullptr;
    }

    rt::sub_host owner;
    QStringList events;
    rt::page* page = nullptr;
    rt::view* root = nullptr;
    QPointer<easydialogs> dlg;
};

}  // namespace qv::test
