// Texts a person reads in a game read 4.5:1 on what they are drawn on, and pictures sit on the
// page of the look they are shown in: the words to remember of both Word Memory levels, the pictures
// of Dudivid Evidur. Colours are read from pictures of the window.
#include <gtest/gtest.h>

#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "games/memory/wordmemory.h"
#include "games/reasoning/alteredstates.h"
#include "looks_fixture.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

class game_readable_test : public looks_test {
protected:
    void TearDown() override
    {
        globalvars::get().darkmode = false;
        globalvars::get().beta = false;
        looks_test::TearDown();
    }
    static const char* look(bool dark) { return dark ? "dark" : "light"; }
    static double contrast(QRgb a, QRgb b) { return panelhelper::contrast_ratio(a, b); }
    // The share of a part of the picture that is nearly white.
    static double white_share(const QImage& img, const QRect& r)
    {
        int white = 0, all = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x, ++all)
                white += qGray(img.pixel(x, y)) > 235;
        return all ? double(white) / all : 0;
    }
};

}  // namespace

TEST_F(game_readable_test, the_words_to_remember_read_as_text_on_their_tiles)
{
    const struct {
        const char* page;
        wordmemory_base& (*game)();
    } levels[] = {{"WORDMEMORY", []() -> wordmemory_base& { return wordmemory::get(); }},
                  {"WORDMEMORY2", []() -> wordmemory_base& { return wordmemory2::get(); }}};
    for (bool dark : {false, true})
        for (const auto& level : levels) {
            SCOPED_TRACE(testing::Message() << level.page << " " << look(dark));
            globalvars::get().darkmode = dark;
            globalvars::get().beta = true;
            open(QString::fromLatin1(level.page));
            wordmemory_base& m = level.game();
            start(*m.game);
            advance(500);  // the first page of words to remember
            ASSERT_TRUE(m.gr);
            ASSERT_FALSE(m.gr->itemslist.isEmpty());
            settle();
            const QImage img = shot();
            for (griditem* item : m.gr->itemslist) {
                rt::label* word = item->itemlabel;
                ASSERT_NE(word, nullptr);
                const QRgb tile = main_colour(img, rect_of(word));
                EXPECT_GE(contrast(word->text_color(), tile), panelhelper::text_ratio)
                    << word->text().toStdString() << " in " << hex(word->text_color()).toStdString() << " on "
                    << hex(tile).toStdString();
            }
            save_png(
                QStringLiteral("readable_%1_study_%2.png").arg(QString::fromLatin1(level.page).toLower(), look(dark)));
            leave();
        }
}

// The six pictures fill two rows of the page edge to edge: in the dark look they are dimmed cards
// with the page between them, not one white band across it.
TEST_F(game_readable_test, dudivid_evidur_shows_its_pictures_as_cards_on_the_dark_page)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(look(dark));
        globalvars::get().darkmode = dark;
        open(QStringLiteral("ALTEREDSTATES"));
        alteredstates& m = alteredstates::get();
        start(*m.game);
        advance(300);
        settle();
        const QImage img = shot();
        save_png(QStringLiteral("readable_alteredstates_%1.png").arg(look(dark)));
        const QList<rt::image_view*> pictures = {m.imageview1, m.imageview2, m.imageview3,
                                                 m.imageview4, m.imageview5, m.imageview6};
        QRect all;
        for (rt::image_view* v : pictures) {
            ASSERT_NE(v, nullptr);
            ASSERT_FALSE(v->bitmap().isNull());
            all = all.united(rect_of(v));
        }
        if (!dark) {
            EXPECT_GT(white_share(img, all), 0.5);  // the pictures as drawn
        } else {
            EXPECT_LT(white_share(img, all), 0.02);
            // Where two pictures meet, and where the rows meet, the page shows.
            const QRgb page = panelhelper::getcolorbackground();
            const QRect a = rect_of(m.imageview1), b = rect_of(m.imageview4);
            const QPoint between_columns(a.right() + 1, a.center().y());
            const QPoint between_rows(a.center().x(), b.top());
            for (const QPoint at : {between_columns, between_rows})
                EXPECT_LT(contrast(img.pixel(at) | 0xFF000000u, page), 1.1)
                    << at.x() << "," << at.y() << ": " << hex(img.pixel(at)).toStdString();
            // A right picture tapped is tinted on its card, the page around it stays.
            rt::image_view* right = nullptr;
            for (rt::image_view* v : pictures)
                if (m.game->extralistinfo.List2.contains(v->tag()))
                    right = v;
            ASSERT_NE(right, nullptr);
            click(right);
            settle();
            const QImage tinted = shot();
            save_png(QStringLiteral("readable_alteredstates_dark_tinted.png"));
            const QRect r = rect_of(right);
            EXPECT_LT(contrast(tinted.pixel(r.topLeft() + QPoint(1, 1)) | 0xFF000000u, page), 1.1);
            EXPECT_NE(tinted.pixel(r.center()), img.pixel(r.center()));
        }
        leave();
    }
}

}  // namespace qv::test
