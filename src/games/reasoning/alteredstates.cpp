/*
 * Plays a game of finding two pictures that differ only in the feature the prompt names.
 * game_trial draws three picture groups, saves the six pictures in List1 and the right pair in
 * List2, then shuffles and places them on a grid of three by two. response_click checks each tap
 * against List2; responseindex and ExtraNum5 remember a first right pick, so that a resumed trial
 * can show it again. Scaled pictures are cached until the page closes.
 */
#include "games/reasoning/alteredstates.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"

namespace qv {

namespace {

constexpr int log_id = 9504;

const rt::layout_bindings<alteredstates> grid_views("differenceslayout", {{"imageview1", &alteredstates::imageview1},
                                                                          {"imageview2", &alteredstates::imageview2},
                                                                          {"imageview3", &alteredstates::imageview3},
                                                                          {"imageview4", &alteredstates::imageview4},
                                                                          {"imageview5", &alteredstates::imageview5},
                                                                          {"imageview6", &alteredstates::imageview6}});

const rt::layout_script_registrar grid_script("differenceslayout", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
    // The frames come left to right with the top row first, which is the order of imageview1 to
    // imageview6.
    const QList<QRect> frames = alteredstates::grid_in(int(s.W()), int(s.H()));
    for (int i = 0; i < 6; ++i) {
        auto v = s[QStringLiteral("imageview%1").arg(i + 1)];
        v.set_height(frames[i].height());
        v.set_width(frames[i].width());
        v.set_top(frames[i].top());
        v.set_left(frames[i].left());
    }
});

const game_declaration declared{.page_key = QStringLiteral("ALTEREDSTATES"),
                                .score_key = QStringLiteral("ALTEREDSTATES"),
                                .record = {.GameName = QStringLiteral("Dudivid Evidur"),
                                           .Buttons = 0,
                                           .BaseColor = qRgb(234, 54, 59),
                                           .BackColor = 0xFFFFFFFF,
                                           .TextColor = 0xFFFFFFFF,
                                           .WithTime = true,
                                           .FeedbackMs = 150,
                                           .ISIMs = 2,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1,
                                           .GameTime = 120}};

const game_registrar<alteredstates> registered(declared.page_key);

}  // namespace

alteredstates::alteredstates() : stepgame_page(declared) {}

alteredstates& alteredstates::get()
{
    static alteredstates m;
    return m;
}

void alteredstates::globals()
{
    stepgame_page::globals();
    imageview1 = imageview2 = imageview3 = imageview4 = imageview5 = imageview6 = nullptr;
}

void alteredstates::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
}

// Group o owns the four pictures 4o + 1 to 4o + 4. Condition 1 pairs numbers two apart, condition
// 2 neighbours. Group 3 holds 13 to 16: condition 1 gives 13 and 15 or 14 and 16, condition 2
// gives 13 and 14 or 15 and 16, as s is 0 or 1.
QList<int> alteredstates::pair(int condition, int o, int s)
{
    if (condition == 1)
        return {4 * o + s + 1, 4 * o + s + 3};
    return {4 * o + 2 * s + 1, 4 * o + 2 * s + 2};
}

// The right pair must stay first, since game_trial saves entries 0 and 1 as the answer. The two
// wrong pairs use the other condition: condition 1 with groups 0, 5 and 9 and s = 1 gives 2, 4,
// then 23, 24, then 39, 40.
QList<int> alteredstates::trial_pictures(int condition, int right, int s, int wrong1, int wrong2)
{
    const int other = condition == 1 ? 2 : 1;
    return pair(condition, right, s) + pair(other, wrong1, s) + pair(other, wrong2, s);
}

// The list passed in is emptied on the way, so a caller that still needs it has to store the
// result back.
rt::list alteredstates::randomizelist(rt::list& list)
{
    rt::list out = rt::list::make();
    while (!list.empty()) {
        const int at = rt::rnd(0, list.size());
        out.add(list.get(at));
        list.remove_at(at);
    }
    return out;
}

// The two rows meet at half the height. An area of 300 by 500 gives squares of 100 with tops at
// 150 and 250; one of 900 by 300 also gives 100, with a left margin of 300 and tops at 50 and 150.
// Equal sides follow the second rule, with no margin.
QList<QRect> alteredstates::grid_in(int width, int height)
{
    const bool portrait = width < height;
    const int s = portrait ? width / 3 : height / 3;
    const int m = portrait ? 0 : (width - 3 * s) / 2;
    QList<QRect> out;
    for (int i = 0; i < 6; ++i)
        out << QRect(m + (i % 3) * s, i < 3 ? int(0.5 * height - s) : int(0.5 * height), s, s);
    return out;
}

// The pictures scaled to the squares are kept for the page's size and look: a trial only places
// them.
QImage alteredstates::scaled_picture(int k, int w, int h)
{
    const bool dark = globalvars::get().darkmode;
    // Size and look are part of the key, so a rotation or a change to the dark page does not bring
    // back an unsuitable picture.
    const QString key = QStringLiteral("%1@%2x%3%4").arg(k).arg(w).arg(h).arg(dark ? "d" : "");
    auto it = scaled.constFind(key);
    if (it != scaled.constEnd())
        return *it;
    // The 52 groups have 208 pictures, so one size in one look stays below the limit. Going past
    // it takes several sizes or looks, and then the whole cache is dropped.
    if (scaled.size() > 256)
        scaled.clear();
    const QString name = QStringLiteral("colorstate%1.jpg").arg(k);
    QImage img;
    if (!dark) {
        img = rt::bitmap::load_sized(rt::folders::assets(), name, w, h, true);
    } else {
        // The picture is loaded smaller by the margin on each side, so dark_card can draw it
        // without scaling.
        const int margin = card_margin(std::min(w, h));
        img = dark_card(rt::bitmap::load_sized(rt::folders::assets(), name, w - 2 * margin, h - 2 * margin, true), w, h,
                        margin);
    }
    scaled.insert(key, img);
    return img;
}

// Four percent of the side, but at least 2: a side of 100 gives 4, and a side of 30 gives 1,
// raised to 2. dark_card and tint both depend on this value to line up.
int alteredstates::card_margin(int side) { return std::max(2, int(std::lround(side * 0.04))); }

// On the dark page the white pictures would join into one bright band: each is a card of its own,
// dimmed, with rounded corners and the page showing between the cards.
QImage alteredstates::dark_card(const QImage& picture, int w, int h, int margin)
{
    // At least one pixel each way keeps the image valid for the painter even when a view has no
    // size yet.
    QImage card(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    // A picture that did not load leaves a transparent card of the right size.
    if (picture.isNull())
        return card;
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF inner((w - picture.width()) / 2.0, (h - picture.height()) / 2.0, picture.width(), picture.height());
    QPainterPath rounded;
    rounded.addRoundedRect(inner, 2.0 * margin, 2.0 * margin);
    // The clip has to be set before the picture and the dimming are drawn, so that both get the
    // rounded corners.
    p.setClipPath(rounded);
    p.drawImage(inner.topLeft(), picture);
    p.fillRect(inner, QColor(0, 0, 0, card_dimming));
    return card;
}

QList<rt::image_view*> alteredstates::views() const
{
    return {imageview1, imageview2, imageview3, imageview4, imageview5, imageview6};
}

void alteredstates::message(const QString& text)
{
    // The text is kept so that a resumed trial can set it again.
    currentmsg = text;
    const QRgb back = game->configdata->ButtonColor;
    game->setmessage(text, back, 0xFFFFFFFF);
    game->setmessage(text, back, 0xFFFFFFFF);
}

void alteredstates::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    extradata& x = g.extragameinfo;
    extralistdata& l = g.extralistinfo;
    // A missing or unreadable condition counts as 1, the colour question.
    const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    const QString text = condition == 1 ? QStringLiteral("Choose two that differ only by: COLOR")
                                        : QStringLiteral("Choose two that differ only by: STATE");
    message(text);
    message(text);
    // The grid is laid out in the stimulus panel as the message area leaves it.
    g.panels.StimuliPanel->remove_all_views();
    rt::layout::load(g.panels.StimuliPanel, QStringLiteral("differenceslayout"), this, grid_views.of(*this));
    // A resumed trial without its saved pictures is drawn anew.
    if (!resume || l.List1.size() != 6 || l.List2.size() != 2) {
        responseindex = 0;
        x.ExtraNum1 = rt::rnd(0, 52);
        x.ExtraNum2 = rt::rnd(0, 2);
        // The three groups must differ. A wrong pair from the right group could share pictures
        // with the right pair, and two wrong pairs from one group would show the same pictures
        // twice.
        do
            x.ExtraNum3 = rt::rnd(0, 52);
        while (x.ExtraNum3 == x.ExtraNum1);
        do
            x.ExtraNum4 = rt::rnd(0, 52);
        while (x.ExtraNum4 == x.ExtraNum1 || x.ExtraNum4 == x.ExtraNum3);
        // Picture numbers start at 1, so 0 is free to mean that no right picture has been picked
        // yet.
        x.ExtraNum5 = 0;
        l.List1 = rt::list::make();
        l.List2 = rt::list::make();
        for (int k : trial_pictures(condition, int(x.ExtraNum1), int(x.ExtraNum2), int(x.ExtraNum3), int(x.ExtraNum4)))
            l.List1.add(k);
        // The answer is saved before the shuffle below, while the right pair still stands first.
        l.List2.add(l.List1.get(0));
        l.List2.add(l.List1.get(1));
        rt::log(log_id,
                QStringLiteral("correct answers %1 %2").arg(rt::to_text(l.List2.get(0)), rt::to_text(l.List2.get(1))));
    } else {
        message(currentmsg);
        // The progress of a resumed trial is worked out from the saved pick, which counts only if
        // it belongs to the right pair.
        responseindex = x.ExtraNum5 != 0 && l.List2.contains(int(x.ExtraNum5)) ? 1 : 0;
    }
    // The shuffle runs for a resumed trial too: its six pictures stay the same, but their places
    // may change.
    l.List1 = randomizelist(l.List1);
    const QList<rt::image_view*> vs = views();
    const bool dark = globalvars::get().darkmode;
    for (int i = 0; i < 6; ++i) {
        rt::image_view* v = vs[i];
        if (dark)
            v->set_color_and_border(0x00000000, 0, 0x00000000, 0);  // the card is the picture's ground
        const int k = rt::read_int_or(l.List1.get(i), 0);
        v->set_bitmap(scaled_picture(k, int(v->width()), int(v->height())));
        // response_click reads the picture number from this tag, so it must match the bitmap set
        // above.
        v->set_tag(k);
        v->set_enabled(true);
        rt::set_answers_at_press(v, true);
        connect(v, &rt::view::clicked, this, [this, v] { response_click(v); });
        // The first right picture of a resumed trial stays marked and takes no second tap.
        if (responseindex == 1 && k == x.ExtraNum5) {
            tint(v);
            v->set_enabled(false);
        }
    }
}

// Lays a translucent green cover over a picture to show it as picked. The cover takes no taps
// itself.
void alteredstates::tint(rt::view* v)
{
    auto* cover = new rt::view;
    game->panels.StimuliPanel->add_view(cover, v->left(), v->top(), v->width(), v->height());
    cover->set_color(0x00000000);
    cover->bring_to_front();
    cover->set_user_interaction(false);
    if (globalvars::get().darkmode) {
        // Over the card only, not the page around it.
        const int margin = card_margin(int(std::min(v->width(), v->height())));
        // Inset and corner radius repeat those of dark_card: a tile of 100 has a margin of 4, so
        // the cover is 92 wide with corners of radius 8.
        cover->set_frame(v->left() + margin, v->top() + margin, v->width() - 2 * margin, v->height() - 2 * margin);
        cover->set_color_and_border(qRgba(0, 255, 0, 50), 0, 0, 2 * margin);
        return;
    }
    cover->set_color(qRgba(0, 255, 0, 50));
}

void alteredstates::response_click(rt::image_view* v)
{
    // A picture that is disabled, picked already or shut off after the trial's answer, ignores
    // further taps.
    if (!v || !v->isEnabled())
        return;
    stepgame& g = *game;
    v->set_enabled(false);
    const int k = rt::read_int_or(v->tag(), 0);
    rt::log(log_id, QStringLiteral("clicked - curranswer=%1").arg(k));
    const rt::list& right = g.extralistinfo.List2;
    // One wrong tap ends the trial, even after a first right pick; the point given for that pick
    // is not taken back here.
    if (!right.contains(k)) {
        rt::log(log_id, QStringLiteral("wrong answer"));
        for (rt::image_view* other : views())
            other->set_enabled(false);
        g.positionfeedbackover(v);
        g.answerincorrect();
        return;
    }
    rt::log(log_id, QStringLiteral("right answer"));
    tint(v);
    // The first right picture is disabled by now, so a second right tap can only be the other one
    // of the pair.
    if (responseindex == 1) {
        for (rt::image_view* other : views())
            other->set_enabled(false);
        g.positionfeedbackover(v);
        g.answercorrect();
        return;
    }
    // After the first right pick the trial goes on, so only the feedback is shown. The point is
    // added by hand because answercorrect is not called until the pair is complete.
    g.feedbackonlyover(v, true, true);
    g.ongoinggameinfo.currentscore += 1;
    // Saved in the engine's record so that a resumed trial can mark this picture again.
    g.extragameinfo.ExtraNum5 = k;
    ++responseindex;
}

void alteredstates::page_closed()
{
    stepgame_page::page_closed();
    // The page object is static and outlives the closed page, so the pictures would stay in memory
    // without this.
    scaled.clear();
}

}  // namespace qv
