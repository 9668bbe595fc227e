// What the pages say matches what they show: the how-to page's, the instructions' and the game's own
// how-to texts name the words the answer buttons show, in every interface language, and an error-count bar shows the
// score beside the score's own mark.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "engine/stepgame_page.h"
#include "games/language/vocabularypower2.h"
#include "language_fixture.h"
#include "pages/activityclass.h"

namespace qv::test {

namespace {

class language_texts_test : public language_test {
protected:
    static stepgame* shown_game()
    {
        auto* page = current_module<stepgame_page>();
        return page && page->game ? page->game.get() : nullptr;
    }
    // The captions of the game's answer buttons as they are shown (empty for a button without one).
    static QStringList captions(stepgame& g)
    {
        QStringList out;
        for (int n = 1; n <= g.configdata->Buttons; ++n)
            out << button(g, n)->text();
        return out;
    }
    // The captions once every button has one: a game that names its button only when its answers
    // are asked for is played until then (at most a minute).
    QStringList shown_captions(stepgame& g)
    {
        QStringList shown = captions(g);
        if (!shown.contains(QString()))
            return shown;
        start(g);
        for (int s = 0; s < 60 && shown.contains(QString()) && shown_game() == &g; ++s) {
            advance(1000);
            shown = captions(g);
        }
        return shown;
    }
    // Leaves the game's page as Back does (the page's pause first), then closes every page.
    void leave()
    {
        if (auto* m = current_module<page_module>())
            m->activity_pause(true);
        close_pages();
    }
    static QStringList engine_pages_with_buttons()
    {
        QStringList out;
        rt::resultset rs = appstate::get().db.sqlnorms.exec_query(
            QStringLiteral("SELECT acttxt FROM gameseq WHERE AndroidOnly = 0 ORDER BY gameid"));
        while (rs.next())
            out << rt::to_text(rs.value(0));
        return out;
    }
    static QString howto_of(const QString& page)
    {
        dbclass& db = appstate::get().db;
        const auto row = db.getgamedata(page);
        return row ? db.getvalhowto(row->value(QStringLiteral("gameid"))) : QString();
    }
    static QString instructions_of(const QString& page)
    {
        dbclass& db = appstate::get().db;
        const auto row = db.getgamedata(page);
        return row ? db.getvalinstruction(row->value(QStringLiteral("gameid"))) : QString();
    }
    // The caption as a word of the English text.
    static bool names(const QString& text, const QString& caption)
    {
        return QRegularExpression(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(caption) +
                                  QStringLiteral("(?!\\w)"))
            .match(text)
            .hasMatch();
    }
};

}  // namespace

// A caption that the English how-to or instructions name is named, as the button shows it, by the
// texts of every language: the words kept in English (Abstraction, Similarities Scramble) and the
// translated ones alike.
TEST_F(language_texts_test, the_howto_names_the_words_the_buttons_show_in_every_language)
{
    struct named_caption {
        QString page;
        int button;
        bool in_howto, in_instructions, in_game_howto;
    };
    QList<named_caption> named;
    use_language(1, false);
    for (const QString& page : engine_pages_with_buttons()) {
        open(page);
        stepgame* g = shown_game();
        if (g && (g->configdata->Buttons == 1 || g->configdata->Buttons == 2)) {
            const QStringList shown = shown_captions(*g);
            for (int b = 0; b < shown.size(); ++b) {
                const bool h = names(howto_of(page), shown[b]), i = names(instructions_of(page), shown[b]),
                           e = names(g->configdata->HowToText, shown[b]);
                if (!shown[b].isEmpty() && (h || i || e))
                    named << named_caption{page, b, h, i, e};
            }
        }
        leave();
    }
    // The two games whose buttons keep their English words are among them.
    for (const char* page : {"ABSTRACTION2", "SIMILARITIESSCRAMBLE"})
        EXPECT_EQ(std::count_if(named.cbegin(), named.cend(),
                                [&](const named_caption& n) { return n.page == QLatin1String(page); }),
                  2)
            << page;
    for (int lang = 2; lang <= 13; ++lang) {
        use_language(lang, lang == 6);
        QString open_page, game_howto;
        QStringList shown;
        for (const named_caption& n : named) {
            if (n.page != open_page) {
                leave();
                open(n.page);
                open_page = n.page;
                stepgame* g = shown_game();
                ASSERT_NE(g, nullptr) << n.page.toStdString();
                game_howto = g->configdata->HowToText;
                shown = shown_captions(*g);
            }
            const QString caption = shown.value(n.button);
            SCOPED_TRACE(testing::Message()
                         << n.page.toStdString() << ", language " << lang << ", button " << caption.toStdString());
            if (n.in_howto) {
                EXPECT_TRUE(howto_of(n.page).contains(caption)) << howto_of(n.page).toStdString();
            }
            if (n.in_instructions) {
                EXPECT_TRUE(instructions_of(n.page).contains(caption)) << instructions_of(n.page).toStdString();
            }
            if (n.in_game_howto) {
                EXPECT_TRUE(game_howto.contains(caption)) << game_howto.toStdString();
            }
        }
        leave();
    }
    use_language(1, false);
}

// Vocabulary Power takes a point off for a wrong answer, so its score falls below zero: the score
// stands beside the score's mark (the star of the timed bars), never beside a tick, and the count of
// wrong answers beside the cross.
TEST_F(language_texts_test, an_error_count_bar_shows_the_score_beside_the_score_mark)
{
    const struct {
        const char* name;
        bool dark;
        int lang;
    } looks[] = {{"light", false, 1}, {"dark", true, 1}, {"arabic", false, 6}, {"japanese", true, 8}};
    const QString star = QStringLiteral("\ue838"), tick = QStringLiteral("\ue5ca"), cross = QStringLiteral("\ue5cd");
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        globalvars::get().darkmode = l.dark;
        use_language(l.lang, l.lang == 6);
        open(QStringLiteral("VOCABULARYPOWER2"));
        stepgame& g = *vocabularypower2::get().game;
        start(g);
        for (int i = 0; i < 3; ++i) {
            const int r = text_right(g);
            click(button(g, r % 4 + 1));
            advance(600);
        }
        rt::view* bar = g.panels.TopPanel;
        auto* score_mark = qobject_cast<rt::label*>(bar->find(QStringLiteral("lblrightimg")));
        auto* error_mark = qobject_cast<rt::label*>(bar->find(QStringLiteral("lblleftimg")));
        ASSERT_NE(score_mark, nullptr);
        ASSERT_NE(error_mark, nullptr);
        EXPECT_EQ(g.scorelbl->text(), QStringLiteral("-3"));
        EXPECT_EQ(g.timelbl->text(), QStringLiteral("3"));
        EXPECT_EQ(score_mark->text(), star);
        EXPECT_NE(score_mark->text(), tick);
        EXPECT_EQ(error_mark->text(), cross);
        // Each mark stands beside its own number.
        EXPECT_EQ(score_mark->parent_view(), g.scorelbl->parent_view());
        EXPECT_EQ(error_mark->parent_view(), g.timelbl->parent_view());
        save_png(QStringLiteral("vocabularypower_score_bar_%1.png").arg(QLatin1String(l.name)));
        leave();
    }
    globalvars::get().darkmode = false;
    use_language(1, false);
}

}  // namespace qv::test
