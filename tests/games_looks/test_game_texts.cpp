// Every text a game page shows is in the player's language: each game is played in Japanese and
// in Arabic, and no word in Latin letters may stand on its page, besides the words that a game
// shows in English in every language as it is made (the word games play on English word files).
#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "games/flexibility/changingdirections.h"
#include "looks_fixture.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// Captions that a game shows in English in every language, as the game is made.
const QHash<QString, QStringList>& english_captions()
{
    static const QHash<QString, QStringList> all = {
        {QStringLiteral("ABSTRACTION2"), {QStringLiteral("Concrete"), QStringLiteral("Abstract")}},
        {QStringLiteral("SIMILARITIESSCRAMBLE"), {QStringLiteral("Opposite"), QStringLiteral("Similar")}},
        {QStringLiteral("VERBALCONCEPTS"),
         {QStringLiteral("Sewing"), QStringLiteral("Cars"), QStringLiteral("People"), QStringLiteral("Feelings"),
          QStringLiteral("Beach"), QStringLiteral("House"), QStringLiteral("Astronomy"), QStringLiteral("Money"),
          QStringLiteral("Get Ready\nfor New\nCategories!")}},
    };
    return all;
}

// The word games: the words and phrases they ask about come from English word files, shown in
// the stimulus area, and for some also on the answer buttons.
struct word_game {
    const char* page;
    bool words_on_buttons;
};
constexpr word_game word_games[] = {{"ABSTRACTION2", false},    {"SIMILARITIESSCRAMBLE", false},
                                    {"VERBALCONCEPTS", false},  {"UNSCRAMBLE", true},
                                    {"VOCABULARYPOWER2", true}, {"VOCABULARYSTAR2", true}};

class game_texts_test : public looks_test {
protected:
    void TearDown() override
    {
        use_language(1, false);
        looks_test::TearDown();
    }
    static const word_game* word_game_of(const QString& page)
    {
        for (const word_game& w : word_games)
            if (page == QLatin1String(w.page))
                return &w;
        return nullptr;
    }
    static bool inside(const rt::view* v, const rt::view* panel)
    {
        for (const rt::view* p = v; p && panel; p = p->parent_view())
            if (p == panel)
                return true;
        return false;
    }
    // A text that holds a word in Latin letters (markup and the "%s" of a template aside).
    static bool has_latin_word(QString text)
    {
        static const QRegularExpression markup(QStringLiteral("<[^>]*>|&[a-z]+;"));
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        return word.match(text.remove(markup)).hasMatch();
    }
    // The visible texts of the shown page that are in English, as "view: text".
    QStringList english_on_page(const QString& page, stepgame* g) const
    {
        QStringList out;
        const word_game* w = word_game_of(page);
        const QStringList allowed = english_captions().value(page);
        activityclass* a = pagestack::get().current();
        if (!a)
            return out;
        for (rt::view* v : a->root()->views_below()) {
            auto* l = qobject_cast<rt::label*>(v);
            if (!l || !l->isVisible() || !has_latin_word(l->text()) || allowed.contains(l->text()))
                continue;
            if (w && g &&
                (inside(l, g->panels.StimuliPanel) || (w->words_on_buttons && inside(l, g->panels.ButtonPanel))))
                continue;
            out << l->name() + QStringLiteral(": ") + l->text();
        }
        return out;
    }
    // Plays the shown game for up to `seconds` of the clock, answering with the answer buttons in
    // turn, or with a tap on the stimulus area's first tappable view where the game has none;
    // collects what shows in English.
    QSet<QString> play_and_collect(const QString& page, stepgame* g, int seconds)
    {
        QSet<QString> seen;
        activityclass* const shown = pagestack::get().current();
        auto collect = [&] {
            if (pagestack::get().current() != shown)
                return;  // the results page
            for (const QString& t : english_on_page(page, g))
                seen.insert(t);
        };
        collect();
        if (g)
            start(*g);
        else if (changingdirections::get().startbtn)
            click(changingdirections::get().startbtn.data());
        settle();
        collect();
        for (int step = 0; step < seconds; ++step) {
            if (pagestack::get().current() != shown)
                break;
            if (g && step == 5) {
                // The pause panel and its captions.
                g->pause();
                settle();
                collect();
                g->resume_click();
                settle();
            }
            tap_something(g, step);
            advance(500);
            collect();
            advance(500);
            collect();
        }
        return seen;
    }
    void tap_something(stepgame* g, int step)
    {
        if (!g) {
            const auto words = changingdirections::get().words();
            if (!words.isEmpty() && words.first()->isVisible())
                click(words.at(step % words.size()));
            return;
        }
        QList<rt::label*> buttons;
        for (rt::label* b : {g->response1.data(), g->response2.data(), g->response3.data(), g->response4.data()})
            if (b && b->isVisible() && b->isEnabled())
                buttons << b;
        if (!buttons.isEmpty()) {
            click(buttons.at(step % buttons.size()));
            return;
        }
        if (!g->panels.StimuliPanel)
            return;
        for (rt::view* v : g->panels.StimuliPanel->views_below())
            if (v->isVisible() && v->isEnabled() && !v->event_name().isEmpty()) {
                click(v);
                return;
            }
    }
};

}  // namespace

TEST_F(game_texts_test, a_game_page_in_japanese_or_arabic_shows_no_english_words_but_the_word_games_own)
{
    const QStringList pages = game_pages();
    int played = 0;
    for (int langno : {8, 6}) {
        for (const QString& page : pages) {
            // Speed Trivia is offered in English only.
            if (page == QLatin1String("SPEEDTRIVIA2"))
                continue;
            use_language(langno, langno == 6);
            open(page);
            ++played;
            const QSet<QString> english = play_and_collect(page, shown_engine(), 130);
            QStringList sorted = english.values();
            sorted.sort();
            EXPECT_TRUE(sorted.isEmpty()) << page.toStdString() << " in language " << langno << ":\n  "
                                          << sorted.join(QStringLiteral("\n  ")).toStdString();
            leave();
        }
    }
    EXPECT_EQ(played, 2 * 40);
}

TEST_F(game_texts_test, a_message_in_the_players_language_reads_on_its_strip_in_both_looks_and_sizes)
{
    const struct {
        const char* page;
        int ms;  // from Start until the message shows
    } games[] = {{"ALTEREDSTATES", 300},
                 {"SIMILARITIESSCRAMBLE", 300},
                 {"SPATIALMEMORY2", 1000},
                 {"STOPANDGO1", 300},
                 {"VOCABULARYPOWER2", 300}};
    const struct {
        const char* name;
        bool dark;
        int langno, w, h;
    } looks[] = {{"light_ja", false, 8, 375, 667},
                 {"dark_ar", true, 6, 375, 667},
                 {"light_ar_360x640", false, 6, 360, 640},
                 {"dark_ja_360x640", true, 8, 360, 640}};
    for (const auto& look : looks)
        for (const auto& game : games) {
            const QString page = QString::fromLatin1(game.page);
            globalvars::get().darkmode = look.dark;
            use_language(look.langno, look.langno == 6);
            resize_window(look.w, look.h);
            open(page);
            stepgame* g = shown_engine();
            ASSERT_NE(g, nullptr) << game.page;
            start(*g);
            advance(game.ms);
            ASSERT_TRUE(g->messagelbl) << game.page << " " << look.name;
            const rt::label* m = g->messagelbl;
            EXPECT_FALSE(has_latin_word(m->text())) << game.page << " " << look.name << ": " << m->text().toStdString();
            EXPECT_GE(contrast(m->text_color(), g->panels.MessagePanel->color()), panelhelper::text_ratio)
                << game.page << " " << look.name;
            save_png(QStringLiteral("message_%1_%2.png").arg(page.toLower(), QLatin1String(look.name)));
            leave();
        }
    globalvars::get().darkmode = false;
}

}  // namespace qv::test
