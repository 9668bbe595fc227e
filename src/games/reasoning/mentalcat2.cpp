/*
 * Shows one picture and asks which of four categories it belongs to. The trial's condition decides
 * both the family the picture is drawn from and the number of the correct button, so the families
 * and the button texts must keep the same order. game_trial() chooses a file name, takes the
 * scaled picture from a cache or loads it, fits the view to its proportions and centres it. On a
 * resume the family and picture number are kept, while the size is worked out afresh.
 */
#include "games/reasoning/mentalcat2.h"

#include <algorithm>

#include "data/appstate.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

const game_declaration declared{.page_key = QStringLiteral("MENTALCAT2"),
                                .score_key = QStringLiteral("MENTALCATEGORIES"),
                                .record = {.GameName = QStringLiteral("Zezivo Rivodaduvo"),
                                           .Buttons = 4,
                                           .BaseColor = qRgb(232, 167, 11),
                                           .DarkButtonText = true,
                                           .WithTime = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .NumConditions = 4,
                                           .IncorrectDecrement = -1},
                                .howto = 22,
                                .game_time_setting = true,
                                .text_shadow = false};

const game_registrar<mentalcat2> registered(declared.page_key);

}  // namespace

mentalcat2::mentalcat2() : stepgame_page(declared) {}

mentalcat2& mentalcat2::get()
{
    static mentalcat2 m;
    return m;
}

void mentalcat2::globals()
{
    stepgame_page::globals();
    picture = nullptr;
}

void mentalcat2::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
    label_buttons();
}

// Button n names the family of condition n, so these four texts must stay in the order of the
// table in family_of().
void mentalcat2::label_buttons()
{
    dbclass& db = appstate::get().db;
    game->set4buttontext(db.getvalstronly(94), db.getvalstronly(95), db.getvalstronly(96), db.getvalstronly(97));
}

mentalcat2::family mentalcat2::family_of(int condition)
{
    static const family families[] = {
        {"category_cards", 12}, {"category_dice", 11}, {"category_cars", 9}, {"category_people", 14}};
    // The clamp keeps the index inside the table: condition 0 gives the first family, 7 the last.
    return families[std::clamp(condition, 1, 4) - 1];
}

// An 800 x 500 panel gives 300; 1000 x 900 would give 540 and is held at 400.
int mentalcat2::picture_size(int width, int height) { return std::min(int(std::min(width, height) * 0.6), 400); }

void mentalcat2::message(const QString& text)
{
    // White is unreadable on the game's amber strip: the text takes the strip's readable colour.
    const QRgb back = game->configdata->BackColor;
    const QRgb ink = panelhelper::iscolordark(back) ? 0xFFFFFFFF : 0xFF000000;
    game->setmessage(text, back, ink);
    game->setmessage(text, back, ink);
}

void mentalcat2::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    message(QStringLiteral("Choose the best fitting category."));
    rt::view* stimuli = g.panels.StimuliPanel;
    stimuli->remove_all_views();
    picture = new rt::image_view;
    const int W = int(stimuli->width()), H = int(stimuli->height());
    const int size = picture_size(W, H);
    stimuli->add_view(picture, W / 2.0 - size / 2.0, H / 2.0 - size / 2.0, size, size);
    const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    if (!resume || !drawn) {
        drawn = true;
        const family f = family_of(condition);
        catfileprefix = QString::fromLatin1(f.prefix);
        catcount = f.count;
        // The count is an exclusive bound: 12 yields pictures 1 to 11.
        imnum = rt::rnd(1, catcount);
    }
    // As the picture loader adjusts the width, with the scaled pictures kept for the page's size.
    const QString name = catfileprefix + QString::number(imnum) + ".jpg";
    // The size is part of the key, so a panel of another size gets its own scaled copy instead of
    // one made for the old size.
    const QString key = name + QLatin1Char('@') + QString::number(size);
    if (!scaled.contains(key)) {
        // Emptying the whole cache before an insert bounds it at 65 pictures.
        if (scaled.size() > 64)
            scaled.clear();
        scaled.insert(key, rt::bitmap::load_sized(rt::folders::assets(), name, size, size, true));
    }
    const QImage img = scaled.value(key);
    if (!img.isNull()) {
        // The height stays at size and the width follows the picture: 200 x 300 at size 300
        // becomes 200 wide. The cast to double avoids an integer division.
        picture->set_width(size * double(img.width()) / img.height());
        picture->set_bitmap(img);
    }
    // Centred only now, because the width may just have changed.
    picture->set_left((stimuli->width() - picture->width()) / 2);
    label_buttons();
    g.setcorrect4button(condition);
}

void mentalcat2::page_closed()
{
    stepgame_page::page_closed();
    // The page object is a static that lives until the program ends, so the pictures would
    // otherwise stay in memory after the page closes.
    scaled.clear();
}

}  // namespace qv
