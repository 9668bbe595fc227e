// A person's action that fails on a page of the started application is told over the page in the
// interface language, with its reason in a person's words where it is one they can act on.
#include <QTest>

#include "app_fixture.h"
#include "platform/errors.h"
#include "platform_ui/failure_notice.h"
#include "platform_ui/label.h"
#include "support/last_resort_witness.h"

using namespace qv;
using qv::test::startup_test;

namespace {

// Starts the application and puts one tappable view on a page, so that a tap throws whatever the
// test chose and the failure box can be read.
class failure_words_test : public startup_test {
protected:
    // Starts in the language, then opens a page with a view whose tap throws what `fail` throws.
    void start_with_a_failing_view(int langno, std::function<void()> fail)
    {
        // The settings go in before start(), so that this start already runs in the wanted
        // language.
        store("AccountSkip", 1);
        store("languageoverride", 1);
        store("lang", langno);
        start();
        // The view's event "fails" below makes a tap call "fails_click" on the owner; a later
        // def() under the same name takes this handler's place.
        owner.def("fails_click", std::move(fail));
        rt::view* root = push_page(&owner)->root();
        root->set_color(0xFFF2F2F7);
        auto* v = new rt::view;
        v->set_name("fails");
        v->set_event(&owner, "fails");
        root->add_view(v, 0, 0, 375, 60);
    }
    // Pages and views are given its address, so it belongs to the fixture and lives until after
    // TearDown instead of ending with the helper.
    rt::sub_host owner;
};

// `what` is the text of the error thrown, empty for a throw that carries no text; `told` is a part
// the box must contain.
struct reason_case {
    const char* what;
    const char* told;
};

}  // namespace

TEST_F(failure_words_test, each_reason_is_told_in_a_persons_words)
{
    const reason_case cases[] = {
        {"database is locked",
         "kept. Another program is using Quorvel’s data file. Close the other program, then start Quorvel again."},
        {"database or disk is full", "kept. The disk is full. Make room on the disk, then start Quorvel again."},
        {"attempt to write a readonly database",
         "kept. Quorvel’s data can only be read, not written. Make the folder and its files writable"},
        {"disk I/O error",
         "kept. The disk failed to read or write Quorvel’s data. Check the disk, then start Quorvel again."},
        {"database disk image is malformed", "kept. Quorvel’s data file is damaged. Start Quorvel again"},
        {"the list has no item 7", "the reason given may help: \u2066the list has no item 7\u2069"},
        {"", "Try again. If this message comes back, start Quorvel again."},
    };
    // One start serves all the cases: the empty handler is replaced in each round before the tap.
    start_with_a_failing_view(1, [] {});
    for (const reason_case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString what = QString::fromUtf8(c.what);
        // The text is captured by value, since the handler stays with the owner after the round
        // ends.
        owner.def("fails_click", [what] {
            // An int carries no reason to quote, so this case expects the general advice to try
            // again.
            if (what.isEmpty())
                throw 42;
            throw rt::error(what);
        });
        // Set up before the tap, so that it counts the failure this tap brings about.
        test::expect_last_resort expected;
        click("fails");
        EXPECT_EQ(expected.count(), 1);
        ASSERT_NE(find("dialogtitle"), nullptr);
        EXPECT_EQ(find("dialogtitle")->text(), "What you did could not be completed");
        EXPECT_TRUE(
            shown_box_text().startsWith("Quorvel could not complete what you just did, so it may not have been kept"))
            << shown_box_text().toStdString();
        EXPECT_TRUE(shown_box_text().contains(QString::fromUtf8(c.told))) << shown_box_text().toStdString();
        // Closes the box, so that the next round reads its own and not this one.
        click("btnpositive");
        EXPECT_FALSE(rt::failure_notice::showing());
    }
}

// The parameter is the language number that goes into the settings.
class failure_words_language_test : public failure_words_test, public ::testing::WithParamInterface<int> {};

TEST_P(failure_words_language_test, the_box_speaks_the_interface_language)
{
    const int langno = GetParam();
    start_with_a_failing_view(langno, [] { throw rt::error(QStringLiteral("database or disk is full")); });
    test::expect_last_resort expected;
    click("fails");
    ASSERT_TRUE(rt::failure_notice::showing());
    dbclass& db = starter::get().db;
    // The expected texts below come from this same db, so a start in the wrong language would
    // otherwise match itself.
    ASSERT_EQ(db.langno, langno);
    ASSERT_NE(find("dialogtitle"), nullptr);
    const QString title = find("dialogtitle")->text();
    const QString text = shown_box_text();
    EXPECT_EQ(title, db.translate(QStringLiteral("What you did could not be completed")));
    // The box is four sentences, each translated by itself and joined by blanks, so each must be a
    // catalogue key of its own.
    EXPECT_EQ(text, db.translate(
                        QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept.")) +
                        ' ' + db.translate(QStringLiteral("The disk is full.")) + ' ' +
                        db.translate(QStringLiteral("Make room on the disk, then start Quorvel again.")) + ' ' +
                        db.translate(QStringLiteral("Until then, what you do may not be saved.")));
    // A missing translation could give the English text on both sides of the comparisons above;
    // these two checks rule that out for every language but 1.
    if (langno != 1) {
        EXPECT_NE(title, "What you did could not be completed");
        EXPECT_FALSE(text.contains("The disk is full")) << text.toStdString();
    }
    if (langno == 6 || langno == 8)
        save_png(QStringLiteral("failure_notice_lang%1.png").arg(langno));
    click("btnpositive");
    click("fails");  // the page still answers, and tells again: briefly, the cause told before
    EXPECT_TRUE(rt::failure_notice::showing());
    EXPECT_EQ(
        shown_box_text(),
        db.translate(QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept.")) +
            ' ' + db.translate(QStringLiteral("The disk is full.")));
}
// Range leaves out its end, so the languages run from 1 to 13.
INSTANTIATE_TEST_SUITE_P(all, failure_words_language_test, ::testing::Range(1, 14));
