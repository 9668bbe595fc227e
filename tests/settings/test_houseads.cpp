/*
 * Runs the rotation of the house ads, the opening of an ad's store page, the layout of a native ad
 * and the starting values of three modules. The fixture empties the houseads table before and
 * after a test; a test adds its rows, then rotation() sets the language, loads the list for it and
 * takes ads in turn. The houseadhelper, the database and its language number are shared objects,
 * so what one call leaves there, such as the helper's index, is still there for the next. A test
 * that loads a second list therefore sets the index to 0 first.
 */
#include <gtest/gtest.h>

#include "data/appstate.h"
#include "misc/misc.h"
#include "platform/modules.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "settings/houseadhelper.h"
#include "settings/placeholders.h"
#include "settings_fixture.h"

namespace qv::test {
namespace {

class houseads_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        houseadhelper::get().globals();
        appstate::get().db.sqlnorms.exec(QStringLiteral("DELETE FROM houseads"));
    }
    // Puts the shared state back in this order: rows, language number, helper, and the base
    // fixture last. Left out, the language 2 that a rotation ended with could still be set when
    // the next test starts.
    void TearDown() override
    {
        appstate::get().db.sqlnorms.exec(QStringLiteral("DELETE FROM houseads"));
        appstate::get().db.langno = 1;
        houseadhelper::get().globals();
        settings_test::TearDown();
    }
    // languages is a language number as text, or "%" for every language; a smaller priority comes
    // earlier in the rotation.
    void add(const QString& languages, const QString& store, int priority, const QString& headline)
    {
        appstate::get().db.sqlnorms.exec(
            QStringLiteral("INSERT INTO houseads (languages, storeidios, priorityios, headline) VALUES (?,?,?,?)"),
            {languages, store, priority, headline});
    }
    // The headlines of `calls` ads in turn, after loading the list for the language.
    QStringList rotation(int langno, int calls)
    {
        appstate::get().db.langno = langno;
        houseadhelper& h = houseadhelper::get();
        h.populatehouseaddatalist();
        QStringList out;
        for (int i = 0; i < calls; ++i)
            out << h.getnextaddata().value(QStringLiteral("headline")).toString();
        return out;
    }
};

TEST_F(houseads_test, an_empty_list_gives_an_empty_ad_and_index_0)
{
    houseadhelper& h = houseadhelper::get();
    // An index left over from a longer list points past the end of an empty one; asking for an ad
    // must give an empty map and start the count again.
    h.index = 3;
    EXPECT_TRUE(h.getnextaddata().isEmpty());
    EXPECT_EQ(h.index, 0);
    // This row is for language 1 and still gives nothing, since it has no store id; the missing
    // headline reads as an empty text.
    add(QStringLiteral("1"), QString(), 1, QStringLiteral("no store id"));
    EXPECT_EQ(rotation(1, 1), QStringList{QString()});
}

TEST_F(houseads_test, the_rotation_follows_the_language_rules)
{
    add(QStringLiteral("%"), QStringLiteral("11"), 2, QStringLiteral("all B"));
    add(QStringLiteral("1"), QStringLiteral("12"), 1, QStringLiteral("en A"));
    add(QStringLiteral("2"), QStringLiteral("13"), 3, QStringLiteral("es C"));
    add(QStringLiteral("%"), QStringLiteral("14"), 4, QStringLiteral("all D"));
    add(QStringLiteral("3"), QStringLiteral("15"), 0, QStringLiteral("pt"));
    // English: every loaded row in priority order, wrapping.
    EXPECT_EQ(rotation(1, 4), (QStringList{"en A", "all B", "all D", "en A"}));
    // Spanish: the rows for every language only, in order.
    houseadhelper::get().index = 0;
    // The row "es C" matches language 2 but is passed over, as rows marked "%" exist: priorities 2
    // and 4 come, then 2 again.
    EXPECT_EQ(rotation(2, 3), (QStringList{"all B", "all D", "all B"}));
}

TEST_F(houseads_test, without_a_row_for_every_language_the_rows_still_come_in_turn)
{
    add(QStringLiteral("2"), QStringLiteral("13"), 1, QStringLiteral("es 1"));
    add(QStringLiteral("2"), QStringLiteral("14"), 2, QStringLiteral("es 2"));
    EXPECT_EQ(rotation(2, 3), (QStringList{"es 1", "es 2", "es 1"}));
}

TEST_F(houseads_test, a_language_written_otherwise_is_not_english)
{
    // Both texts equal 1 when compared as numbers, and their priorities come before that of
    // "every", so a numeric match would show in the first ad.
    add(QStringLiteral("1.0"), QStringLiteral("13"), 1, QStringLiteral("one point oh"));
    add(QStringLiteral(" 1"), QStringLiteral("14"), 2, QStringLiteral("blank one"));
    add(QStringLiteral("%"), QStringLiteral("15"), 3, QStringLiteral("every"));
    appstate::get().db.langno = 1;
    // Neither "1.0" nor " 1" is language 1, so only the row for every language loads.
    EXPECT_EQ(rotation(1, 2), (QStringList{"every", "every"}));
}

TEST_F(houseads_test, an_ad_opens_its_store_page)
{
    houseadhelper::get().openappinstore(QStringLiteral("987"));
    EXPECT_EQ(opened, QStringList{misc::get().links.store_app_url + QStringLiteral("987")});
}

TEST_F(houseads_test, the_native_ad_layout_places_the_picture_and_the_texts)
{
    struct ad_views {
        // QPointer members become null when their view is deleted; the second pass binds them
        // again to the views of its own page.
        QPointer<rt::image_view> imagemain;
        QPointer<rt::label> headline, body, calltoactionlabel, adlabel;
    } v;
    for (const bool dark : {false, true}) {
        rt::view* page = push_page()->root();
        page->set_color(dark ? qRgb(40, 40, 40) : qRgb(255, 255, 255));
        auto* panel = new rt::view;
        page->add_view(panel, 10, 100, 355, 130);
        rt::layout::load(panel, QStringLiteral("nativeunifiedad"), nullptr,
                         {rt::bind(QStringLiteral("imagemain"), v.imagemain),
                          rt::bind(QStringLiteral("headline"), v.headline), rt::bind(QStringLiteral("body"), v.body),
                          rt::bind(QStringLiteral("calltoactionlabel"), v.calltoactionlabel),
                          rt::bind(QStringLiteral("adlabel"), v.adlabel)});
        v.imagemain->load(rt::folders::assets(), QStringLiteral("icon72.png"));
        v.headline->set_text(QStringLiteral("Quorvel Kids"));
        v.body->set_text(QStringLiteral("Short games that grow with your child."));
        settle();
        // The picture is square and lies under the ad mark; the texts start 5 after it.
        EXPECT_EQ(v.imagemain->width(), v.imagemain->height());
        EXPECT_GE(v.imagemain->top(), v.adlabel->bottom());
        EXPECT_GE(v.headline->left(), v.imagemain->right() + 5);
        EXPECT_LE(v.calltoactionlabel->width(), 250);
        save_png(dark ? QStringLiteral("native_ad_dark.png") : QStringLiteral("native_ad_light.png"));
    }
}

TEST_F(houseads_test, the_kept_modules_exist_from_the_start_with_their_values)
{
    for (const char* name : {"news", "newsbrowser", "agreement"})
        EXPECT_NE(rt::find_module(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(news::get().basecolor, qRgb(10, 171, 165));
    EXPECT_TRUE(news::get().htmlcodevar.isEmpty());
    EXPECT_EQ(agreement::get().backcolor, qRgb(255, 255, 255));
    EXPECT_FALSE(newsbrowser::get().closed);
    // No page key leads to them.
    EXPECT_FALSE(pagestack::is_registered(QStringLiteral("newsbrowser")));
    EXPECT_FALSE(pagestack::is_registered(QStringLiteral("agreement")));
}

}  // namespace
}  // namespace qv::test
