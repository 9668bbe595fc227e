#pragma once
// The learning pages on the whole start (the main menu open, the built catalogue with its
// learning items): helpers that open the pages, read the settings store and the player's hidden
// items, and wait for the exercise page's web view.
#include <QObject>

#include "games_list/games_list_fixture.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/web_view.h"
#include "training/learning.h"
#include "training/learninglist.h"

namespace qv::test {

class learning_test : public games_list_test {
protected:
    void SetUp() override
    {
        games_list_test::SetUp();
        // Module globals live for the run: every test starts as the application does.
        learning& l = learning::get();
        l.showshowagain = true;
        l.lid = 0;
        l.currentitem.clear();
        l.itemcursor.clear();
        l.shown = -1;
        l.unreadable = false;
    }

    // The whole start with a player (the hidden items are kept per player).
    void start(const start_options& o = {})
    {
        store(QStringLiteral("playername"), QStringLiteral("Ann"));
        store(QStringLiteral("uniqueid"), QStringLiteral("ID-1"));
        store(QStringLiteral("age"), QStringLiteral("25-30"));
        store(QStringLiteral("yob"), 1999);
        games_list_test::start(o);
    }

    static learning& page() { return learning::get(); }
    static learninglist& list() { return learninglist::get(); }

    // Opens the exercise page as the results page does (rotation mode unless the list chose an item).
    void open_learning() { open(QStringLiteral("Learning")); }
    // Opens the page on one item, as the learning list does.
    void open_learning_item(const QString& title) { open_with(QStringLiteral("Learning"), learningitemdata{title}); }
    void back()
    {
        click(QStringLiteral("btnback"));
        advance(300);
    }
    // The title of the catalogue item in the current language.
    QString title_of(int id)
    {
        return db()
            .sqlnorms
            .exec_query_single_result(QStringLiteral("SELECT concept%1 FROM learning WHERE id = ?").arg(db().langno),
                                      {id})
            .toString();
    }
    int shown_id() const
    {
        const learning& l = learning::get();
        return l.shown >= 0 && l.shown < l.itemcursor.size()
                   ? l.itemcursor.at(l.shown).value(QStringLiteral("id")).toInt()
                   : -1;
    }
    QVariant stored(const char* key) const { return appstate::get().globalkvs.get(QString::fromLatin1(key)); }
    QVariantList hidden() const { return misc::get().data_list_restore(QStringLiteral("conceptids")).items(); }
    void hide(const QVariantList& ids)
    {
        misc::get().data_list_persist(rt::list::make(ids), QStringLiteral("conceptids"), qv::unkept::hidden_item);
    }
    // The result of a script in the exercise page's web view ("" without a view).
    QString run(const QString& script)
    {
        if (!page().wkwebview1)
            return QString();
        QString out;
        bool done = false;
        QObject context;
        QObject::connect(page().wkwebview1, &rt::web_view::script_done, &context,
                         [&](bool ok, const QVariant&, const QString& r) {
                             out = ok ? r : QString();
                             done = true;
                         });
        page().wkwebview1->run_script(QStringLiteral("test"), script);
        wait_until([&] { return done; }, 30000);
        return out;
    }
    // The text the web view shows ("" before its page has loaded).
    QString page_text() { return run(QStringLiteral("document.body ? document.body.innerText : ''")); }
    // Waits until the web view shows a text holding part, then for a frame of it.
    bool wait_for_text(const QString& part)
    {
        const bool shown = wait_until([&] { return page_text().contains(part); }, 30000);
        wait_until([] { return false; }, 300);
        return shown;
    }
};

// A language and a page's title in it.
struct direction_case {
    int lang;
    const char* title;
};

inline void PrintTo(const direction_case& c, std::ostream* os) { *os << c.lang; }

// A learning page in the case's language at 375 x 667; Arabic (6) is written right to left.
class learning_direction_test : public learning_test, public ::testing::WithParamInterface<direction_case> {
protected:
    bool rtl() const { return GetParam().lang == 6; }
    void start_in_language()
    {
        start({.lang = GetParam().lang});
        resize_window(375, 667);
    }
    // The title in the language, centred; right to left Back and the picture are on the right.
    void expect_bar(const title_bar& bar) const
    {
        EXPECT_EQ(bar.titlelbl->text(), QString::fromUtf8(GetParam().title));
        EXPECT_EQ(bar.titlelbl->horizontal_alignment(), "CENTER");
        EXPECT_EQ(bar.btnback->left() > 375 / 2, rtl());
        EXPECT_EQ(bar.btninfo->left() > 375 / 2, rtl());
    }
};

}  // namespace qv::test
