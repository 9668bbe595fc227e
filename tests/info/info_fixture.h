#pragma once
// The About and survey pages and the score export on the whole data stack: pages opened by key
// after a normal start (runcount 1), web views waited for, the desktop's browser caught.
#include <QObject>
#include <QString>

#include "accounts/dbuiclass.h"
#include "platform_ui/web_view.h"
#include "settings/settings_fixture.h"
#include "support/web_page.h"

namespace qv::test {

// A page shown in a language, a look and a window size, saved as a picture.
struct look {
    int langno;
    bool dark;
    int w, h;
    const char* png;
    const char* title;  // the title bar's text
};

class info_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        globalvars::get().runcount = 1;
    }
    void TearDown() override
    {
        dbuiclass::set_save_path_chooser(nullptr);
        appstate::get().db.langno = 1;
        appstate::get().db.loadlanguagemaps();
        settings_test::TearDown();
    }
    // Opens the page by its key in the look's language, look and size.
    void open_in(const QString& key, const look& c)
    {
        language(c.langno);
        open(key, c.w, c.h, c.dark);
    }
    void language(int langno)
    {
        dbclass& db = appstate::get().db;
        db.langno = langno;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = langno == 6;
    }
    // A picture once the web view has drawn its latest frame.
    void picture(const QString& name)
    {
        wait_until([] { return false; }, 500);
        save_png(name);
    }
};

}  // namespace qv::test
