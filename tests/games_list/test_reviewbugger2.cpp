// The rating prompt: when it is due, its two question sequences with every answer recorded in
// the settings store, and its one callback per check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "games_list/reviewbugger2.h"
#include "platform/datetime.h"
#include "platform_ui/desktop.h"
#include "platform_ui/dialog_host.h"
#include "results_fixture.h"

namespace qv::test {

namespace {
// A calling page module that records its callbacks.
class caller : public rt::sub_host {
public:
    caller()
    {
        def(QStringLiteral("rb_finished"), [this](bool rated) { answers << rated; });
    }
    QList<bool> answers;
};
}  // namespace

class reviewbugger_test : public results_test {
protected:
    void SetUp() override
    {
        results_test::SetUp();
        rt::desktop::set_url_opener([this](const QString& url) {
            opened << url;
            return true;
        });
        globalvars::get().remotecfgdata.Review_Bugger_Type = QStringLiteral("Like_Screen");
        pagestack::get().startactivity(QStringLiteral("Main2"));
        settle();
    }
    void TearDown() override
    {
        rt::desktop::set_url_opener(nullptr);
        results_test::TearDown();
    }
    void check(int value, int threshold = 100)
    {
        auto rb = reviewbugger2::create();
        rb->initialize(&module, QStringLiteral("Quorvel"), value, threshold);
        rb->checkshow();
        settle();
    }
    QString stored(const char* key) const
    {
        return appstate::get().globalkvs.getdefault(QString::fromLatin1(key), QStringLiteral("<none>")).toString();
    }
    QString title() const
    {
        for (auto* l : window().findChildren<rt::label*>())
            if (l->isVisible() &&
                (l->text().contains(QStringLiteral("enjoyed")) || l->text().contains(QStringLiteral("rate")) ||
                 l->text().contains(QStringLiteral("Thank"))))
                return l->text();
        return {};
    }
    caller module;
    QStringList opened;
};

TEST_F(reviewbugger_test, the_prompt_is_due_once_a_day_from_the_threshold_and_always_calls_back_once)
{
    rt::datetime::set_date_format(QStringLiteral("MM/dd/yyyy"));
    check(99);  // below the threshold: no question, the callback before checkshow returns
    EXPECT_EQ(module.answers, QList<bool>{false});
    EXPECT_EQ(stored("rateshown"), QStringLiteral("<none>"));
    EXPECT_EQ(find(QStringLiteral("btnpositive")), nullptr);
    EXPECT_EQ(rt::datetime::date_format(), QStringLiteral("MM/dd/yyyy"));

    check(100);  // equal values pass
    ASSERT_NE(find(QStringLiteral("btnnegative")), nullptr);
    EXPECT_EQ(stored("rateshown"), rt::datetime::format(rt::datetime::now(), QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(rt::datetime::date_format(), QStringLiteral("yyyy-MM-dd"));  // while the question is open
    check(150);  // a second check the same day only calls back
    EXPECT_EQ(module.answers, (QList<bool>{false, false}));
    click(QStringLiteral("btnpositive"));  // enjoyed: the rating question follows
    settle();
    click(QStringLiteral("btnnegative"));  // "Later"
    settle();
    EXPECT_EQ(module.answers, (QList<bool>{false, false, false}));
    EXPECT_EQ(rt::datetime::date_format(), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(stored("rated"), QStringLiteral("<none>"));
    EXPECT_EQ(stored("love"), QStringLiteral("yes"));

    advance(rt::datetime::ticks_per_day);  // the next day goes straight to the rating question
    check(120);
    ASSERT_NE(find(QStringLiteral("btncancel")), nullptr);  // only the rating question has three buttons
    click(QStringLiteral("btnpositive"));
    settle();
    EXPECT_EQ(module.answers.last(), true);
    EXPECT_EQ(stored("rated"), QStringLiteral("yes"));
    EXPECT_EQ(appstate::get().globalkvstemp.get(QStringLiteral("rated")).toString(), QStringLiteral("yes"));
    EXPECT_EQ(opened.size(), 1);

    advance(rt::datetime::ticks_per_day);  // finished: never due again
    check(150);
    EXPECT_EQ(find(QStringLiteral("btnpositive")), nullptr);
    EXPECT_EQ(module.answers.size(), 5);
}

TEST_F(reviewbugger_test, every_answer_of_both_sequences_is_recorded)
{
    const struct {
        const char* type;
        QStringList taps;
        const char* rated;
        const char* love;
        bool result;
    } cases[] = {
        {"Like_Screen", {"btnpositive", "btnpositive"}, "yes", "yes", true},
        {"Like_Screen", {"btnpositive", "btncancel"}, "declined", "yes", false},
        {"Like_Screen", {"btnpositive", "btnnegative"}, "<none>", "yes", false},
        {"Like_Screen", {"btnnegative", "btnpositive"}, "declined", "<none>", false},  // then the thank-you box
        {"", {"btnpositive"}, "yes", "<none>", true},
        {"", {"btncancel"}, "declined", "<none>", false},
        {"", {"btnnegative"}, "<none>", "<none>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.taps.join(',').toStdString());
        auto rb = reviewbugger2::create();
        rb->reset();
        appstate::get().globalkvs.remove(QStringLiteral("rated"));
        appstate::get().globalkvs.remove(QStringLiteral("love"));
        module.answers.clear();
        opened.clear();
        globalvars::get().remotecfgdata.Review_Bugger_Type = QString::fromLatin1(c.type);
        check(110);
        for (const QString& tap : c.taps) {
            ASSERT_NE(find(tap), nullptr);
            EXPECT_TRUE(module.answers.isEmpty());  // no callback while a box is open
            click(tap);
            settle();
        }
        EXPECT_EQ(find(QStringLiteral("btnpositive")), nullptr);
        EXPECT_EQ(module.answers, QList<bool>{c.result});
        EXPECT_EQ(stored("rated"), QString::fromLatin1(c.rated));
        EXPECT_EQ(stored("love"), QString::fromLatin1(c.love));
        EXPECT_EQ(opened.size(), c.result ? 1 : 0);
        advance(rt::datetime::ticks_per_day);
    }
}

TEST_F(reviewbugger_test, a_question_ended_without_an_answer_stores_nothing_and_may_come_again)
{
    bool portrait = true;
    const struct {
        const char* name;
        std::function<void()> end;
        bool survives = false;
    } endings[] = {
        {"escape", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"resize",
         [&] {
             portrait = !portrait;
             portrait ? resize_window(375, 667) : resize_window(667, 375);
         },
         true},
        {"end of the run", [this] { delete window().findChild<rt::dialog_host*>(); }},
    };
    const struct {
        const char* type;
        bool after_yes;  // the rating question that follows "Yes" to the screening question
    } questions[] = {{"Like_Screen", false}, {"Like_Screen", true}, {"", false}};
    for (const auto& q : questions) {
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(q.type) + (q.after_yes ? " after yes, " : ", ") + e.name);
            reviewbugger2::create()->reset();
            appstate::get().globalkvs.remove(QStringLiteral("rated"));
            appstate::get().globalkvs.remove(QStringLiteral("love"));
            module.answers.clear();
            globalvars::get().remotecfgdata.Review_Bugger_Type = QString::fromLatin1(q.type);
            check(110);
            if (q.after_yes) {
                click(QStringLiteral("btnpositive"));
                settle();
            }
            ASSERT_NE(find(QStringLiteral("msgboxtext")), nullptr);
            e.end();
            settle();
            if (e.survives) {  // a rotation keeps the question open and answers nothing
                ASSERT_NE(find(QStringLiteral("msgboxtext")), nullptr);
                EXPECT_TRUE(module.answers.isEmpty());
                EXPECT_EQ(stored("rated"), QStringLiteral("<none>"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                settle();
            }
            EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
            EXPECT_EQ(module.answers, QList<bool>{false});
            EXPECT_EQ(stored("rated"), QStringLiteral("<none>"));
            EXPECT_EQ(stored("love"), QStringLiteral("<none>"));
            EXPECT_TRUE(opened.isEmpty());
            advance(rt::datetime::ticks_per_day);  // asked again on the next due day
            check(110);
            EXPECT_NE(find(QStringLiteral("msgboxtext")), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            settle();
            advance(rt::datetime::ticks_per_day);
        }
    }
}

TEST_F(reviewbugger_test, reset_returns_a_finished_prompt_to_not_asked_and_a_caller_without_the_callback_is_skipped)
{
    auto rb = reviewbugger2::create();
    appstate::get().globalkvs.put(QStringLiteral("rated"), QStringLiteral("declined"));
    rb->reset();
    EXPECT_EQ(stored("rated"), QStringLiteral("no"));
    EXPECT_EQ(stored("rateshown"), QStringLiteral("0"));
    EXPECT_EQ(stored("love"), QString());
    rt::sub_host plain;
    rb->initialize(&plain, QStringLiteral("Quorvel"), 10, 100);
    rb->checkshow();  // not due, no callback, no error
    settle();
    EXPECT_EQ(find(QStringLiteral("btnpositive")), nullptr);
}

}  // namespace qv::test
