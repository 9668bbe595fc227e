/*
 * Checks how the data object chooses a language and turns English texts into it. The path runs
 * from the device's language tag to a language number, then to the loaded maps, and from there to
 * single strings and to whole trees of views. Changing langno alone does not reload the maps;
 * update_language() has to follow, which is why the tests switch through a small helper. The panel
 * tests build view trees by hand and check which views each walk reaches and which it leaves
 * alone.
 */
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"

using namespace qv;

class language_test : public test::db_test {
protected:
    void SetUp() override
    {
        db_test::SetUp();
        start_with_player();
    }
    void use(int langno)
    {
        db().langno = langno;
        db().update_language();
    }
};

TEST_F(language_test, device_language_to_number)
{
    // The region part of a tag is ignored, and "in", the old code for Indonesian, counts as "id".
    // A language without a translation gives -1.
    const std::pair<const char*, int> cases[] = {{"fr-CA", 4}, {"nl", -1}, {"nl-BE", -1},
                                                 {"id", 11},   {"in", 11}, {"en-US", 1},
                                                 {"ar-EG", 6}, {"el", 13}, {"zh-Hans-CN", 12}};
    for (const auto& [tag, number] : cases) {
        // English is second in the list to show that only the first choice counts: "nl" gives -1
        // and does not move on to 1.
        rt::languages::set_preferred({QString::fromLatin1(tag), QStringLiteral("en-US")});
        EXPECT_EQ(db().getdevicelangno(), number) << tag;
    }
    EXPECT_EQ(db().lang_code_to_langno(QStringLiteral("fr")), 4);
    EXPECT_EQ(db().lang_code_to_langno(QStringLiteral("xx")), -1);
    const rt::list names = db().getlanguages();
    ASSERT_EQ(names.size(), 13);
    // The list counts from 0 and language numbers from 1, so index 3 is language 4.
    EXPECT_EQ(names.get(3).toString(), QString::fromUtf8("Fran\u00e7ais"));
}

TEST_F(language_test, french_canada_gives_french_and_dutch_runs_in_english_with_minus_one_stored)
{
    rt::languages::set_preferred({QStringLiteral("fr-CA")});
    // One call has to reach three places: langno, the player's row in GAMERS and the loaded texts.
    // No separate update_language() is needed here.
    db().set_lang_from_device();
    EXPECT_EQ(db().langno, 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT langno FROM GAMERS WHERE UNIQUEID='ID-1'")).toString(), "4");
    EXPECT_EQ(db().translate(QStringLiteral("Skip")), "Passer");

    rt::languages::set_preferred({QStringLiteral("nl")});
    db().set_lang_from_device();
    EXPECT_EQ(scalar(QStringLiteral("SELECT langno FROM GAMERS WHERE UNIQUEID='ID-1'")).toString(), "-1");
    EXPECT_EQ(db().langno, 1);
    EXPECT_EQ(db().translate(QStringLiteral("Skip")), "Skip");

    // The stored -1 does not stick: a supported device language is taken up again at the next
    // call.
    rt::languages::set_preferred({QStringLiteral("id-ID")});
    db().set_lang_from_device();
    EXPECT_EQ(db().langno, 11);
}

TEST_F(language_test, translate_falls_back_to_the_english_text)
{
    use(1);
    EXPECT_EQ(db().translate(QStringLiteral("Not in the table")), "Not in the table");
    use(4);
    EXPECT_EQ(db().translate(QStringLiteral("Guest")), QString::fromUtf8("Invit\u00e9"));
    EXPECT_EQ(db().translate(QStringLiteral("Play")), "Play");  // empty French text
    EXPECT_EQ(db().translate(QStringLiteral("Not in the table")), "Not in the table");
    // The pattern is translated first and filled afterwards: "Score: %s" becomes "Score : %s",
    // then "Score : 42". Filled first, it would no longer match its key.
    EXPECT_EQ(db().translater(42, QStringLiteral("Score: %s")), "Score : 42");
    EXPECT_EQ(db().gamename(QStringLiteral("Skip")), "Passer");
    use(6);
    EXPECT_EQ(db().translate(QStringLiteral("Why?")), QString::fromUtf8("\u061F"));
    EXPECT_EQ(db().translate(QStringLiteral("Really?")), QString::fromUtf8("\u062d\u0642\u0627?"));
}

TEST_F(language_test, numbered_strings_and_their_fallbacks)
{
    use(4);
    EXPECT_EQ(db().getvalstronly(1), "Passer");
    EXPECT_EQ(db().getvalstronly(QStringLiteral("2")), QString::fromUtf8("Invit\u00e9"));
    // An unknown number gives the text "null", whereas getvalbyfullid() below answers an unknown
    // id just as it does an empty cell, so its callers cannot tell the two apart.
    EXPECT_EQ(db().getvalstronly(999), "null");
    EXPECT_EQ(db().getvalhowto(1), "Tournez la forme.");
    EXPECT_EQ(db().getvalgoal(1), "null");
    EXPECT_EQ(db().getvalinstruction(1), "null");
    EXPECT_EQ(db().getvalgame(1), "null");
    EXPECT_EQ(db().getvalbyfullid(QStringLiteral("AREA2")), QString::fromUtf8("M\u00e9moire"));
    EXPECT_EQ(db().getvalbyfullid(QStringLiteral("STR4")), "");  // empty cell
    EXPECT_EQ(db().getvalbyfullid(QStringLiteral("NOPE")), "");
    EXPECT_EQ(db().getvalstronly_fromstring(QStringLiteral("Skip")), "Passer");
    // Both calls look up the English text; on a miss the first gives "null" and the second hands
    // the English text back.
    EXPECT_EQ(db().getvalstronly_fromstring(QStringLiteral("Nope")), "null");
    EXPECT_EQ(db().getvalstronly_fromstring_reteng(QStringLiteral("Nope")), "Nope");
    EXPECT_EQ(db().getlayval(QStringLiteral("L1")).toString(), "");
    EXPECT_TRUE(rt::is_null(db().getlayval(QStringLiteral("O'Neil"))));
    use(1);
    EXPECT_EQ(db().getlayval(QStringLiteral("L1")).toString(), "Hello");
    EXPECT_EQ(db().getvalset(QStringLiteral("gametime")).toString(), "120");
    // The argument is a column name here, not a value. Text that names no column gives an empty
    // result and does not throw.
    EXPECT_EQ(db().getvalset(QStringLiteral("gametime) from gamesettings; --")).toString(), "");
    EXPECT_EQ(db().getvalset(QStringLiteral("nosuchcolumn")).toString(), "");

    // The path ends in the current language number, 1 since the last use().
    db().setinstructionpath();
    EXPECT_EQ(db().instrpath, "file:///android_asset/instructions/1/");
}

TEST_F(language_test, one_id_row_makes_every_lookup_reload)
{
    db().langdatastringsmap.reset();
    // With one row in this map and none in the other, the lookup has to treat the maps as not
    // loaded. Trusting the row would return "stale" for STR1.
    db().langdatavalmap = QHash<QString, QVariant>{{QStringLiteral("STR1"), QStringLiteral("stale")}};
    db().langdatastringsmap = QHash<QString, QVariant>{};
    EXPECT_EQ(db().getvalstronly(1), "Skip");  // reloaded from the catalogue
    EXPECT_GT(db().langdatavalmap->size(), 1);
}

namespace {

// Builds a child view and hands it to the parent; nothing here deletes it. The set_text() call is
// compiled for each T, so even a plain view type needs that method, although an empty text is
// never set.
template <class T>
T* add(rt::view* parent, const QString& text = {}, const QVariant& tag = {})
{
    auto* v = new T;
    parent->add_view(v, 0, 0, 100, 30);
    if (!text.isEmpty())
        v->set_text(text);
    v->set_tag(tag);
    return v;
}

}  // namespace

TEST_F(language_test, translate_panel_reaches_every_text_view_once)
{
    // A translation that is itself a key: a second pass over a text would show.
    db().sqlnorms.exec(
        QStringLiteral("INSERT INTO translationdata (STRID, LANG1, LANG4) VALUES "
                       "('TXT9001', 'Passer', 'Twice')"));
    use(4);
    rt::view root;
    auto* inner = add<rt::view>(&root);
    auto* both = add<rt::label>(add<rt::view>(inner), QStringLiteral("*Skip*"));
    auto* trailing = add<rt::label>(&root, QStringLiteral("Skip*"));
    auto* icon = add<rt::label>(&root, QString::fromUtf8("\u2605 Guest"), QStringLiteral("has_icon"));
    auto* plain = add<rt::button>(&root, QStringLiteral("Skip"));
    auto* depth = add<rt::depth_button>(inner, QStringLiteral("Skip"));
    auto* depth_icon = add<rt::depth_button>(&root, QString::fromUtf8("\u2605 Guest"));
    // The label inside a depth button carries the button object as its tag, so the icon mark has
    // to be read from the button's own tag.
    depth_icon->set_button_tag(QStringLiteral("has_icon"));
    depth_icon->xlbl()->set_tag(QVariant::fromValue(static_cast<QObject*>(depth_icon)));  // as the theme tags it
    auto* scroll = add<rt::scroll_view>(&root);
    auto* scrolled = add<rt::label>(scroll->panel(), QStringLiteral("Guest"));
    auto* untagged_icon = add<rt::button>(&root, QString::fromUtf8("\u2605 Guest"));

    db().translatepanel(&root);
    // The stars are set aside for the lookup and put back: "*Skip*" is looked up as "Skip" and
    // becomes "*Passer*". If the walk came here twice, "Passer" would be found as a key and turn
    // into "Twice".
    EXPECT_EQ(both->text(), "*Passer*");
    EXPECT_EQ(trailing->text(), "Passer*");
    // The has_icon tag makes the lookup skip the symbol and the blank after it, so the key is
    // "Guest".
    EXPECT_EQ(icon->text(), QString::fromUtf8("\u2605 Invit\u00e9"));
    EXPECT_EQ(plain->text(), "Passer");
    EXPECT_EQ(depth->text(), "Passer");
    EXPECT_EQ(depth_icon->text(), QString::fromUtf8("\u2605 Invit\u00e9"));
    EXPECT_EQ(scrolled->text(), QString::fromUtf8("Invit\u00e9"));
    EXPECT_EQ(untagged_icon->text(), QString::fromUtf8("\u2605 Guest"));  // the whole text is no key
}

TEST_F(language_test, label_translation_enters_only_plain_panels)
{
    use(4);
    rt::view root;
    auto* top = add<rt::label>(&root, QStringLiteral("Skip"));
    auto* nested = add<rt::label>(add<rt::view>(add<rt::view>(&root)), QStringLiteral("Guest"));
    auto* button = add<rt::button>(&root, QStringLiteral("Skip"));
    auto* depth = add<rt::depth_button>(&root, QStringLiteral("Skip"));
    auto* scrolled = add<rt::label>(add<rt::scroll_view>(&root)->panel(), QStringLiteral("Skip"));
    // Unlike translatepanel(), this walk goes down through plain views only and changes labels;
    // buttons and the contents of scroll views keep their text.
    db().changetextlangact(&root);
    EXPECT_EQ(top->text(), "Passer");
    EXPECT_EQ(nested->text(), QString::fromUtf8("Invit\u00e9"));
    EXPECT_EQ(button->text(), "Skip");
    EXPECT_EQ(depth->text(), "Skip");
    EXPECT_EQ(scrolled->text(), "Skip");

    rt::view menu;
    // The menu walk takes its key from the tag and not from the text: " Skip " is trimmed and
    // translated, and "old" is overwritten.
    auto* tagged = add<rt::label>(add<rt::view>(&menu), QStringLiteral("old"), QStringLiteral(" Skip "));
    auto* menu_button = add<rt::depth_button>(&menu, QStringLiteral("Guest"));
    db().changetextmainmenu(&menu);
    EXPECT_EQ(tagged->text(), "Passer");
    EXPECT_EQ(menu_button->text(), "Guest");  // its caption is the button's, not a menu label
}

TEST_F(language_test, re_translation_from_the_previous_language)
{
    // langnoprev names the language the texts are in now, and langno the one they should get. It
    // has to be right before the call, or the pieces are not recognised.
    db().langnoprev = 1;
    use(4);
    rt::view root;
    // The whole caption is no key, so it is translated in pieces: the game name, "Games" and
    // "Best" are each replaced, and the separators stay.
    auto* label = add<rt::label>(add<rt::view>(&root), QStringLiteral("Mental Rotation - Games - Best"));
    // The apostrophe must neither break the lookup nor be lost; only "Games" is replaced.
    auto* quote = add<rt::label>(&root, QStringLiteral("O'Neil's Games"));
    auto* blank = add<rt::label>(&root, QStringLiteral("  "));
    // A piece in other letter case is not replaced, but the later passes still reach "Best".
    auto* shouting = add<rt::label>(&root, QStringLiteral("GAMES - Best"));
    db().changetextlangtabp1(&root);
    EXPECT_EQ(label->text(), "Rotation mentale - Jeux - Meilleur");
    EXPECT_EQ(quote->text(), "O'Neil's Jeux");
    EXPECT_EQ(blank->text(), "  ");
    EXPECT_EQ(shouting->text(), "GAMES - Meilleur");
}
