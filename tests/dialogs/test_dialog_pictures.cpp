// Pictures of every dialog and control, light, dark and right to left, for a person to look at
// (build/test-pngs/dialog_*.png). Each picture's dialog is answered so that no test leaves one open.
#include "dialogs/borderfloattextfield.h"
#include "dialogs/easytabber.h"
#include "dialogs/floattextfield2.h"
#include "dialogs/inputtemplate2.h"
#include "dialogs_fixture.h"
#include "globals/globalvars.h"
#include "platform_ui/label.h"
#include "ui/panelhelper.h"

using namespace qv;

namespace {

// Puts the page into three looks in turn, opens each dialog or loads the controls, and saves a
// picture per look. The look sets the global values and the theme, texts_for() supplies the
// wording, and name() builds the file name from subject and look. The pictures are not compared
// with anything; the assertions check that a dialog was answered, or that the web page loaded,
// before the loop goes on. Dialogs that leave settings on their host are followed by fresh(), so
// that the next picture does not inherit them.
struct look {
    const char* suffix;
    bool dark;
    bool rtl;
};
// Dark and right to left are shown apart; no look combines them.
const look looks[] = {{"light", false, false}, {"dark", true, false}, {"rtl", false, true}};

// The texts of the pictures in English and in Arabic.
struct texts {
    QString title, message, yes, no, cancel, name, time_title, rate, web, list_title;
    QVariantList list;
};
// The values are matched to the fields by position alone, so a field added to texts needs its
// value at the same place in both branches.
texts texts_for(bool rtl)
{
    if (rtl)
        return {"اللاعبون",
                "هل تريد حذف اللاعب آن وكل نتائجه؟",
                "نعم",
                "لا",
                "إلغاء",
                "اسم اللاعب",
                "وقت التذكير",
                "ما رأيك في التطبيق؟",
                "مرحبا بك في التدريب اليومي",
                "الفئة العمرية",
                {"5-6", "7-8", "9-10", "إلغاء"}};
    return {"Players",
            "Delete the player Ann and all her scores?",
            "Yes",
            "No",
            "Cancel",
            "Player name",
            "Reminder time",
            "How do you like Quorvel?",
            "Welcome to your daily training. Three short games wait for you today.",
            "Age range",
            {"5-6", "7-8", "9-10", "Cancel"}};
}

class dialog_pictures_test : public test::dialogs_test {
protected:
    // The theme walk reaches only the views the page holds at that moment, so tests that load
    // controls call this after loading them.
    void use(const look& l)
    {
        globalvars::get().darkmode = l.dark;
        globalvars::get().righttoleft = l.rtl;
        panelhelper::applytheme(root, true);
        settle();
    }
    // A new dialog object: the settings an earlier dialog left on the host go with the old one.
    void fresh()
    {
        delete dlg.data();
        dlg = new easydialogs(&owner);
        dlg->initialize(root);
    }
    QString name(const char* what, const look& l) const
    {
        // For example, "message" in the dark look gives dialog_message_dark.png. Both parts are
        // needed, or one look would overwrite another's picture.
        return QStringLiteral("dialog_%1_%2.png").arg(QString::fromLatin1(what), QString::fromLatin1(l.suffix));
    }
};

}  // namespace

TEST_F(dialog_pictures_test, every_dialog_in_each_look)
{
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(0xFF4CAF50);
    for (const look& l : looks) {
        use(l);
        const texts t = texts_for(l.rtl);

        auto msg = dlg->showdialog(t.title, t.message, t.yes, t.no, t.cancel, icon);
        settle();
        save_png(name("message", l));
        key(Qt::Key_Escape);
        ASSERT_TRUE(msg.done());

        auto text = dlg->shownumberinputdialog(t.name, t.yes, "", t.cancel, true, false,
                                               inputtemplate2::number_pattern(true, false));
        advance(20);
        // The second point makes the text no valid decimal number, so the picture shows how the
        // field marks wrong input.
        type("12.5.");
        save_png(name("number_invalid", l));
        key(Qt::Key_Escape);
        ASSERT_TRUE(text.done());

        fresh();
        auto sheet = dlg->showinputlistdialog(t.list_title, t.list, true);
        settle();
        save_png(name("sheet", l));
        click("choice3");
        ASSERT_TRUE(sheet.done());

        // Too many entries for the page: a list that scrolls, with a search above it.
        QVariantList many;
        // The number is put into whichever wording was picked, giving Player 1 to Player 200 or
        // the Arabic equivalent.
        for (int i = 1; i <= 200; ++i)
            many << (l.rtl ? QStringLiteral("لاعب %1") : QStringLiteral("Player %1")).arg(i);
        auto long_sheet = dlg->showinputlistdialog(t.title, many, true);
        settle();
        save_png(name("long_sheet", l));
        key(Qt::Key_Escape);
        ASSERT_TRUE(long_sheet.done());

        auto xp = dlg->showxpinputlistdialog(t.list_title, t.list, t.cancel, true);
        settle();
        save_png(name("list", l));
        key(Qt::Key_Escape);
        ASSERT_TRUE(xp.done());

        fresh();  // the list dialog left its title on the host
        auto time = dlg->showtimedialog(t.time_title, "07:30 PM", t.yes, "", t.cancel);
        settle();
        save_png(name("time", l));
        key(Qt::Key_Escape);
        ASSERT_TRUE(time.done());

        fresh();  // the time dialog left its title and colours on the host
        auto rating = dlg->showratingdialog(t.rate, 5, t.yes, "", t.cancel);
        settle();
        click("star4");
        save_png(name("rating", l));
        key(Qt::Key_Escape);
        ASSERT_TRUE(rating.done());
    }
}

TEST_F(dialog_pictures_test, the_web_view_dialog_in_each_look)
{
    for (const look& l : looks) {
        use(l);
        const texts t = texts_for(l.rtl);
        auto h = dlg->showwebviewdialog(t.web, t.title, true, t.yes, "", t.cancel, 260, "18px", 0, 0xFF2E4057);
        settle();
        bool done = false;
        QObject::connect(dlg->webview1.data(), &rt::web_view::page_finished, dlg->webview1.data(),
                         [&done](bool, const QString&) { done = true; });
        // Waits at most 15 seconds for the page, which loads asynchronously, and fails the test if
        // it never finishes.
        ASSERT_TRUE(test::wait_until([&] { return done; }, 15000));
        // The condition is never true, so this passes the full 300 ms while events go on being
        // handled; its result is ignored on purpose.
        test::wait_until([] { return false; }, 300);  // let the page paint
        save_png(name("webview", l));
        key(Qt::Key_Escape);
        ASSERT_TRUE(h.done());
    }
}

TEST_F(dialog_pictures_test, the_controls_in_each_look)
{
    for (const look& l : looks) {
        // Clears the controls of the look before, so that the names looked up below belong to the
        // views just loaded.
        root->remove_all_views();
        settle();
        load("test_fields");
        load("test_borderfields");
        // Both layouts are loaded into the same root; moving the bordered fields down by 400 keeps
        // them from covering the others.
        for (rt::view* v : root->child_views())
            if (v->name().startsWith("bf"))
                v->set_top(v->top() + 400);
        auto* email = control<floattextfield2>("ftfemail");
        auto* plain = control<borderfloattextfield>("bfplain");
        if (l.rtl) {
            for (const char* n : {"ftfsmall", "ftfemail", "ftfpassword", "ftfnumbers", "ftfdecimal", "ftfnotes"}) {
                auto* f = control<floattextfield2>(n);
                // Direction and hint are changed after loading, so update() is needed to draw the
                // hint again with the new text. Only the fields listed here are switched.
                f->settorighttoleft();
                f->hinttext = "البريد الإلكتروني";
                f->update();
            }
        }
        use(l);
        email->settext(l.rtl ? "آن" : "ann@example.org");
        control<borderfloattextfield>("bfoutline")->settext("ann@example.org");
        // Focus comes before the text, so the picture shows this field focused and filled, next to
        // fields that are filled without the focus.
        plain->requestfocusandshowkeyboard();
        settle();
        plain->settext(l.rtl ? "آن" : "Ann");
        control<floattextfield2>("ftfpassword")->settext("secret");
        save_png(name("fields", l));
    }
}

TEST_F(dialog_pictures_test, the_tab_strip_in_each_look)
{
    for (const look& l : looks) {
        root->remove_all_views();
        settle();
        load("test_tabber");
        auto* tabs = control<easytabber>("easytabber1");
        if (l.rtl) {
            // The titles come from the layout in the other looks and are replaced here only. Tabs
            // count from 0, so 1 is the second.
            tabs->gettabtitlelabel(0)->set_text("النتائج");
            tabs->gettabtitlelabel(1)->set_text("سجل النتائج");
        }
        auto* content = new rt::label;
        content->set_text(l.rtl ? "محتوى التبويب الثاني" : "Second tab's content");
        content->set_alignment(Qt::AlignCenter);
        // Added before use() is called, so that the theme walk colours the new label as well.
        tabs->gettabpanel(1)->add_view(content, 0, 0, 375, 200);
        use(l);
        // Brings the second panel to the front, since the label added above stands on that one.
        tabs->setcurrenttab(1);
        settle();
        save_png(name("tabs", l));
    }
}
