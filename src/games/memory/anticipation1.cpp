/*
 * Runs a row of five pictures in which the player judges whether the two leftmost are alike. The
 * row lives in the engine's List1 as "category,number" texts, and trialdata holds for each
 * neighbouring pair whether it matches (1) or differs (2). game_trial picks the category from the
 * time left, then builds the row or moves it on by one, draws it and sets the right button. New
 * entries are planned three trials ahead, so a pair's relation is settled before it reaches the
 * left end. The pictures must be loaded and the category chosen before a row is drawn.
 */
#include "games/memory/anticipation1.h"

#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 8101;

// One picture set: its files are named prefix, number from 1 to count, extension.
struct category_info {
    const char* prefix;
    const char* extension;
    int count;
};
// Categories are numbered from 1 in this order, so category 2 is entry 1 here and slot 1 of
// pictures_. Reordering the entries changes which set a stored "category,number" text means.
const category_info categories[] = {
    {"categoryshapes", ".png", 4}, {"category_cars", ".jpg", 15}, {"categoryart", ".jpg", 12}};

const rt::layout_bindings<anticipation1> anticipation_views("anticipation",
                                                            {{"stimuliholderpanel", &anticipation1::stimuliholderpanel},
                                                             {"feedbackpanel", &anticipation1::feedbackpanel},
                                                             {"imageview1", &anticipation1::imageview1},
                                                             {"imageview2", &anticipation1::imageview2},
                                                             {"imageview3", &anticipation1::imageview3},
                                                             {"imageview4", &anticipation1::imageview4},
                                                             {"imageview5", &anticipation1::imageview5}});

// Five squares in a row under the feedback panel, centred. Side and offset stay fractional; only
// the written positions are whole points.
const rt::layout_script_registrar anticipation_script("anticipation", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double W = s.W(), H = s.H();
    // With W = 521 the side is 100, the row takes 5 * 103 + 3 = 518 points and the offset becomes
    // 1.5.
    double side = (W - 21) / 5;
    // The height limits the side too: with W = 521 and H = 150 it drops from 100 to 65, and the
    // narrower row gets an offset of 89.
    if (2 * side > H - 20)
        side = (H - 20) / 2;
    double offset = 0;
    if ((side + 3) * 5 + 3 < W)
        offset = (W - (side + 3) * 5 - 3) / 2;
    auto fb = s["feedbackpanel"];
    fb.set_left(3 + offset);
    fb.set_top(H / 2 - fb.height());
    // The pictures stand where the panel ends before it is kept on screen.
    const double top = fb.top() + fb.height();
    // A panel higher than half the page would start above it. With a top of -12 and a height of 80
    // it is cut to 0 and 68, so it still ends where the pictures begin.
    if (fb.top() < 0) {
        fb.set_top(0);
        fb.set_height(top);
    }
    double left = 3 + offset;
    for (int i = 1; i <= 5; ++i) {
        auto v = s[QStringLiteral("imageview%1").arg(i)];
        v.set_left(left);
        v.set_top(top);
        v.set_width(side);
        v.set_height(side);
        // The next position is taken from the view as written, not from the fractional sum, so the
        // gap is measured from where the picture really stands.
        left = v.left() + v.width() + 3;
    }
});

const game_declaration declared = anticipation_game::declaration(
    QStringLiteral("ANTICIPATION1"), QStringLiteral("ANTICIPATION"), QStringLiteral("Zizivededuru Level 1"));
const game_registrar<anticipation1> registered(declared.page_key);

}  // namespace

anticipation1::anticipation1() : anticipation_game(declared) {}

anticipation1& anticipation1::get()
{
    static anticipation1 m;
    return m;
}

// With the panel pointers null, the next create_stimuli_views loads the layout again.
void anticipation1::globals()
{
    stepgame_page::globals();
    stimuliholderpanel = nullptr;
    feedbackpanel = nullptr;
}

// Picture n of category c lands in pictures_[c - 1][n - 1]. The old sets are dropped first, as
// appending to them would shift the category slots.
void anticipation1::loadfilenames()
{
    pictures_.clear();
    const QString dir = rt::folders::assets();
    for (const category_info& c : categories) {
        QVector<QImage> set;
        for (int n = 1; n <= c.count; ++n)
            set << rt::bitmap::load(
                dir, QString::fromLatin1(c.prefix) + QString::number(n) + QString::fromLatin1(c.extension));
        pictures_ << set;
    }
}

// The pictures are loaded before the engine starts, so that a trial finds them when it draws the
// row.
void anticipation1::activity_create(bool first_time)
{
    loadfilenames();
    stimuliholderpanel = nullptr;
    feedbackpanel = nullptr;
    start_engine(first_time, QStringLiteral("No"), QStringLiteral("Yes"));
}

// The layout is loaded only while no holder panel is known; a second call with the panel alive
// just renews the prompt.
void anticipation1::create_stimuli_views(bool)
{
    message(QStringLiteral("Do the two leftmost images match?"));
    if (!stimuliholderpanel)
        rt::layout::load(game->panels.StimuliPanel, QStringLiteral("anticipation"), this, anticipation_views.of(*this));
}

int anticipation1::category_for(int timeleft, int current) { return set_for_time_left(timeleft, current); }

// category must be 1 to 3, as it indexes the table without a check. The count set here is the
// upper limit for the random picture numbers, so this has to run before a new entry is drawn.
void anticipation1::choose_category(int category) { totalshapes_ = categories[category - 1].count; }

// 1 means that the picture at this step equals the one before it, 2 that it differs.
int anticipation1::condition(int index) const
{
    const rt::list& t = game->trialdata;
    // Past the end of the list a picture simply differs.
    return index < t.size() ? rt::read_int(t.get(index)) : 2;
}

// ExtraNum1 keeps the category between trials; 0 stands for not yet set and becomes 1. On resume
// the stored row is kept and merely drawn again.
void anticipation1::game_trial(int trial, bool resume)
{
    extradata& x = game->extragameinfo;
    rt::list& row = game->extralistinfo.List1;
    if (x.ExtraNum1 == 0)
        x.ExtraNum1 = 1;
    x.ExtraNum1 = category_for(game->ongoinggameinfo.TimeLeft, int(x.ExtraNum1));
    const int category = int(x.ExtraNum1);
    choose_category(category);
    if (!resume) {
        if (row.empty()) {
            int n = rt::rnd(1, totalshapes_ + 1);
            row.add(QStringLiteral("%1,%2").arg(category).arg(n));
            // Five pictures have four neighbouring pairs, which follow the conditions trial to
            // trial + 3. For the conditions 1, 2, 2, 1 the numbers could be 3, 3, 1, 4, 4.
            for (int i = 0; i < 4; ++i) {
                if (condition(trial + i) != 1)
                    n = getnewrandnumber(n, 1, totalshapes_ + 1);
                row.add(QStringLiteral("%1,%2").arg(category).arg(n));
            }
        } else {
            addimage(trial);
        }
    }
    showcurrentimages();
    // Button 1 is "No" and button 2 is "Yes", so a matching pair needs button 2.
    game->setcorrect2button(1);
    if (condition(trial) == 1)
        game->setcorrect2button(2);
}

// After the first entry is gone, the new last pair is the fourth of the row, hence trial + 3.
void anticipation1::addimage(int trial)
{
    game->extralistinfo.List1.remove_at(0);
    additem(condition(trial + 3));
}

// A match is possible only within one category. If the last entry is "1,3" and the category is now
// 2, a planned match becomes a new picture such as "2,7", and trialdata is set to 2 so that the
// right button still fits when the pair reaches the left end.
void anticipation1::additem(int value)
{
    rt::list& row = game->extralistinfo.List1;
    const QStringList last = rt::to_text(row.get(row.size() - 1)).split(QLatin1Char(','));
    const int c = last.value(0).toInt(), n = last.value(1).toInt();
    const int category = int(game->extragameinfo.ExtraNum1);
    const int entry = game->ongoinggameinfo.CurrentTrial + 3;
    rt::list& t = game->trialdata;
    // The list is filled up with "differs" so that the slot written below exists.
    while (t.size() <= entry)
        t.add(2);
    if (value == 1 && c == category) {
        row.add(QStringLiteral("%1,%2").arg(c).arg(n));
        t.set(entry, 1);
    } else {
        // Never the picture before, also when it was of another category.
        const int m = getnewrandnumber(n, 1, totalshapes_ + 1);
        row.add(QStringLiteral("%1,%2").arg(category).arg(m));
        t.set(entry, 2);
    }
}

void anticipation1::showcurrentimages()
{
    rt::image_view* const views[] = {imageview1, imageview2, imageview3, imageview4, imageview5};
    const rt::list& row = game->extralistinfo.List1;
    for (int i = 0; i < 5; ++i) {
        rt::image_view* v = views[i];
        if (!v)
            continue;
        v->set_color(panelhelper::getcolorbackground());
        // The last five entries are shown, the oldest on the left; a row with fewer leaves the
        // leftmost views without a new picture.
        const int at = row.size() - 5 + i;
        if (at < 0)
            continue;
        const QStringList entry = rt::to_text(row.get(at)).split(QLatin1Char(','));
        const int c = qBound(1, entry.value(0).toInt(), 3), n = entry.value(1).toInt();
        // value() yields an empty set when the slot does not exist, and the range check below then
        // draws no picture.
        const QVector<QImage>& set = pictures_.value(c - 1);
        if (n >= 1 && n <= set.size())
            v->set_bitmap(rt::bitmap::resized(set[n - 1], int(v->width()), int(v->height()), true));
    }
}

// The panel is checked again after the pause, in clearfeedback, because the view may be gone by
// then.
QCoro::Task<void> anticipation1::answered_task(bool correct)
{
    if (!feedbackpanel)
        co_return;
    game->feedbackonpanelnosound(feedbackpanel, correct);
    co_await rt::sleep(page_life(), 160);
    clearfeedback();
}

void anticipation1::clearfeedback()
{
    rt::log(log_id, QStringLiteral("anticipation1 clearfeedback"));
    if (feedbackpanel)
        game->clearpanelfeedback({feedbackpanel.data()});
}

// The pictures are released with the page; activity_create loads them anew.
void anticipation1::page_closed()
{
    anticipation_game::page_closed();
    pictures_.clear();
}

}  // namespace qv
