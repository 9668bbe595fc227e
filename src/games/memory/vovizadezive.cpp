/*
 * Runs a memory trial in two halves: a coroutine shows shapes with digits one by one, then a digit
 * pad and after it a shape pad ask for the two sequences in order. Control passes from game_trial
 * to showlist, getresponse1, judge, getresponse2 and judge again, which reports the result to the
 * engine. The engine's records hold what a resume needs: ExtraNum1 is the item being shown,
 * ExtraNum2 the position being asked, ExtraNum3 the phase (0 showing, 1 digits, 2 shapes), List1
 * the digits and List2 the shape numbers.
 */
#include "games/memory/vovizadezive.h"

#include <QFontMetricsF>
#include <algorithm>

#include "data/appstate.h"
#include "engine/griditem.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

// Indexed by shape number, in step with images: shape 0 takes the first colour and the first file.
// There must be totalshapes entries, because value() gives an empty string past the end.
const QStringList vovizadezive::colorsarr = {QStringLiteral("#FFB347"), QStringLiteral("#F49AC2"),
                                             QStringLiteral("#03C03C"), QStringLiteral("#C23B22"),
                                             QStringLiteral("#966FD6"), QStringLiteral("#0379c3")};

namespace {

const game_declaration declared{
    .page_key = QStringLiteral("VOVIZADEZIVE"),
    .score_key = QStringLiteral("VOVIZADEZIVE"),
    .record = {.GameName = QStringLiteral("Voviza Dezive"),
               .Buttons = 0,
               .BaseColor = 0xFF0379C3,
               .BackColor = 0xFFFFFFFF,
               .TextColor = 0xFFFFFFFF,
               .WithTime = false,
               .FeedbackMs = 200,
               .ISIMs = 10,
               .NumConditions = 2,
               .WithSequence = true,
               .IncorrectDecrement = 0,
               .HowToText = QStringLiteral("Pay attention to the sequences of numbers and shapes at the same "
                                           "time.<BR><BR><B>Helps Improve:</B> Working Memory"),
               .TrialCount = 10}};

// Reads declared during static initialisation, which runs in order of definition within a source
// file, so declared has to stay above this line.
const game_registrar<vovizadezive> registered(declared.page_key);

}  // namespace

vovizadezive& vovizadezive::get()
{
    static vovizadezive m;
    return m;
}

vovizadezive::vovizadezive() : stepgame_page(declared)
{
    // grid_response_click is no override here; this handler, registered under the event's name,
    // passes the tap on to it.
    def(QStringLiteral("Grid_Response_Click"),
        [this](griditem* item, const QString& tag) { grid_response_click(item, tag); });
}

void vovizadezive::globals()
{
    // The running presentation is ended first, so that it cannot wake up in the middle of the
    // reset.
    stop_presentation();
    stepgame_page::globals();
    grid.reset();
}

void vovizadezive::loadshapefilenames()
{
    // Without the clear, a second call would append six more names, and indices 0 to 5 would keep
    // pointing at the names of the earlier colour mode.
    images.clear();
    const bool dark = globalvars::get().darkmode;
    for (int k = 1; k <= totalshapes; ++k)
        images << (dark ? QStringLiteral("shapesblack%1.png") : QStringLiteral("shape%1.png")).arg(k);
}

void vovizadezive::activity_create(bool first_time)
{
    // Done before the early return below, since a page that is already configured also needs names
    // that fit the present dark mode.
    loadshapefilenames();
    if (activity)
        activity->setcolor(0xFFFFFFFF);
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
}

void vovizadezive::activity_pause(bool user_closed)
{
    stop_presentation();
    stepgame_page::activity_pause(user_closed);
}

void vovizadezive::stop_presentation()
{
    // A presentation carries the number it was started with; once this has moved on, its next
    // check fails and it leaves without touching the panel or opening a pad.
    ++generation_;
    presenting_.renew();
}

namespace {
// True when every pixel of the picture under the box is clear (the shape's inside, not its outline
// or the card around it).
bool clear_under(const QImage& picture, const QRectF& box)
{
    // Rounds outwards to whole pixels, so a box from 10.4 to 19.2 is tested from 10 up to 20 and a
    // partly covered pixel counts too.
    const QRect r = box.toAlignedRect();
    // A box that sticks out of the picture counts as not clear; this also keeps the pixel reads
    // below within bounds.
    if (!picture.rect().contains(r))
        return false;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                return false;
    return true;
}
}  // namespace

double vovizadezive::digit_size(const QImage& shape, const rt::label* l, double largest)
{
    // Points kept between the digit's glyph and the shape's outline.
    constexpr double clearance = 3, smallest = 8;
    const QSize box(int(l->width()), int(l->height()));
    if (shape.isNull() || box.isEmpty() || l->text().isEmpty())
        return largest;
    // Stretched to the label's box without keeping proportions, so that a picture pixel and a
    // label point share coordinates. The ARGB format gives each pixel an alpha value to test.
    const QImage picture =
        shape.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    double size = largest;
    // Tries sizes downwards in steps of one and stops at the first that fits. From 20 it tests 20
    // to 9; if none fits, the loop ends at 8, which is returned untested.
    for (; size > smallest; size -= 1) {
        // The glyph where the label draws it: its line centred in the box.
        const QFontMetricsF fm(rt::fonts::make(l->font_family(), size, l->bold(), l->italic()));
        // With a box 100 high, a line height of 40 and an ascent of 30, the line's top is at 30
        // and the baseline at 60. tightBoundingRect is relative to the baseline, hence the
        // translation.
        const QPointF baseline((box.width() - fm.horizontalAdvance(l->text())) / 2,
                               (box.height() - fm.height()) / 2 + fm.ascent());
        const QRectF glyph = fm.tightBoundingRect(l->text()).translated(baseline);
        if (clear_under(picture, glyph.adjusted(-clearance, -clearance, clearance, clearance)))
            break;
    }
    return size;
}

void vovizadezive::message(const QString& text) { game->setmessage(text, 0xFFCCCCCC, 0xFF000000); }

// The digits have to stay within the pad's keys 1 to 9, as a digit without a key could not be
// answered. Repeats are possible, since each draw is independent.
rt::list vovizadezive::createnumberlist(int count)
{
    rt::list out = rt::list::make();
    for (int i = 0; i < count; ++i)
        out.add(rt::rnd(1, 10));
    return out;
}

// The numbers are indices into images and colorsarr and also the tags of the shape pad, so all
// three have to cover the same range.
rt::list vovizadezive::createshapelist(int count)
{
    rt::list out = rt::list::make();
    for (int i = 0; i < count; ++i)
        out.add(rt::rnd(0, totalshapes));
    return out;
}

void vovizadezive::game_trial(int, bool resume)
{
    extradata& x = game->extragameinfo;
    ongoinggamedata& o = game->ongoinggameinfo;
    // A pause during an answering phase reopens that phase's pad at the position reached. In phase
    // 0 the code falls through and shows the stored lists again from item ExtraNum1.
    if (resume) {
        if (x.ExtraNum3 == 1) {
            getresponse1(true);
            return;
        }
        if (x.ExtraNum3 == 2) {
            getresponse2(true);
            return;
        }
    } else {
        x.ExtraNum3 = 0;
        x.ExtraNum1 = 0;
        // judge has already added one if the shape phase was completed. From length 4, a flawless
        // trial leads to 5; a missed digit with all shapes right goes to 5 and back to 4 here; a
        // missed shape leads to 3. The length does not drop below 1.
        if (o.CurrentSequence > 1 && wronganswer)
            --o.CurrentSequence;
        wronganswer = false;
    }
    // A presentation cut by a pause leaves its panel: the new one takes its place.
    item_view_.reset();
    if (presentation)
        presentation->remove_view();
    rt::view* stimuli = game->panels.StimuliPanel;
    const int W = int(stimuli->width()), H = int(stimuli->height());
    // Leaves 50 points free at the bottom. In a panel of 400 x 300, S is min(370, 220) = 220,
    // placed at left 90 and top (250 - 220) / 2 = 15.
    const int S = std::max(10, std::min(W - 30, H - 80));
    auto* p = new rt::view;
    if (globalvars::get().darkmode) {
        stimuli->set_color(0xFF000000);
        p->set_color(0xFF000000);
    }
    stimuli->add_view(p, W / 2 - S / 2, (H - 50 - S) / 2, S, S);
    presentation = p;
    message(QStringLiteral("Pay attention!"));
    if (!resume) {
        if (o.CurrentSequence == 0)
            o.CurrentSequence = 1;
        game->set_sequence(o.CurrentSequence);
        game->extralistinfo.List1 = createnumberlist(o.CurrentSequence);
        game->extralistinfo.List2 = createshapelist(o.CurrentSequence);
    }
    // Has to come before the start: the new presentation must receive the raised number and wait
    // on the renewed lifetime, or this call would end it as well.
    stop_presentation();
    rt::start(showlist(p, int(x.ExtraNum1), generation_));
}

// Shows the items from startnum on, each for 2000 ms with its digit and 500 ms without it, so a
// sequence of four takes about ten seconds. After a wait the panel may be gone or the trial
// replaced, so both are checked again before anything is touched.
QCoro::Task<void> vovizadezive::showlist(QPointer<rt::view> p, int startnum, quint64 generation)
{
    const bool dark = globalvars::get().darkmode;
    const rt::list digits = game->extralistinfo.List1;
    const rt::list shapes = game->extralistinfo.List2;
    for (int x = startnum; x < digits.size(); ++x) {
        if (!p || generation != generation_)
            co_return;
        p->remove_all_views();
        // Recorded before the wait, so that a pause in the middle of an item resumes with that
        // same item.
        game->extragameinfo.ExtraNum1 = x;
        const int shape = rt::read_int(shapes.get(x));
        item_view_ = std::make_unique<layeredimageview>();
        item_view_->initialize(this, p, QStringLiteral("liv"), misc::get().getcolor(colorsarr.value(shape)), shape);
        layerborderandcolorproperties style;
        style.Initialize();
        style.Color = 0x00000000;
        style.BorderColor = 0x00000000;
        style.Circular = false;
        style.Padding = 0;
        const rt::image_view* picture =
            item_view_->addbmplayer2(images.value(shape), false, style, QStringLiteral("stimuli"));
        const QString digit = rt::to_text(digits.get(x));
        rt::label* text = item_view_->addtextlayer(digit, 0xFF000000, int(p->height() / 2), style, digit);
        // On a narrow shape (the triangle, the star) the digit is made smaller to stay inside it.
        if (text && picture)
            text->set_text_size(digit_size(picture->bitmap(), text, text->text_size()));
        co_await rt::sleep(presenting_, show_ms);
        if (!p || generation != generation_ || game->statusdata.Paused)
            co_return;
        // Taking the digit away for the blank time lets the player see two equal digits in a row
        // as two items.
        if (text) {
            text->set_text(QString());
            text->set_color(dark ? 0xFF000000 : 0xFFFFFFFF);
        }
        co_await rt::sleep(presenting_, blank_ms);
    }
    if (!p || generation != generation_ || game->statusdata.Paused)
        co_return;
    item_view_.reset();
    p->remove_view();
    getresponse1(false);
}

// Reads the phase and position from the records, so both must be set before the call. Positions
// count from 0 there and from 1 in the text.
void vovizadezive::phase_message()
{
    const int position = int(game->extragameinfo.ExtraNum2) + 1;
    dbclass& db = appstate::get().db;
    if (game->extragameinfo.ExtraNum3 == 1)
        message(db.translater(position, QStringLiteral("Tap number %s in the sequence")));
    else
        message(db.translater(position, QStringLiteral("Tap shape %s in the sequence")));
}

void vovizadezive::getresponse1(bool resume)
{
    extradata& x = game->extragameinfo;
    game->set_sequence(game->ongoinggameinfo.CurrentSequence);
    // A resume keeps ExtraNum2: a player who had tapped two digits correctly is asked for number 3
    // again, not for number 1.
    if (!resume) {
        x.ExtraNum2 = 0;
        x.ExtraNum3 = 1;
    }
    phase_message();
    grid = std::make_unique<gridresponse>();
    grid->initialize(activitypanel, this, game->panels.StimuliPanel, 3, 3, 3, true);
    if (globalvars::get().darkmode)
        grid->setgridcolor(0xFF000000);
    for (int i = 1; i <= 9; ++i) {
        griditem* item =
            grid->addtextitem(QString::number(i), 0xFFCCCCCC, 0xFF000000, QString::number(i), false, false);
        if (item)
            item->settextsize(item->getheight() / 2);
    }
    // Taps are let in last, when all nine keys are in place.
    grid->responseenabled = true;
}

void vovizadezive::getresponse2(bool resume)
{
    extradata& x = game->extragameinfo;
    game->set_sequence(game->ongoinggameinfo.CurrentSequence);
    if (!resume) {
        x.ExtraNum2 = 0;
        // Takes the digit pad off the screen before the shape pad is built; on a resume this step
        // is skipped.
        game->panels.StimuliPanel->remove_all_views();
        game->loadstimuli();
        x.ExtraNum3 = 2;
    }
    phase_message();
    // Both layouts have six cells, one for each shape. Without an activity the upright one is
    // used.
    const bool wide = activity && activity->getheight() < activity->getwidth();
    const QRgb background = panelhelper::getcolorbackground();
    grid = std::make_unique<gridresponse>();
    grid->initialize(activitypanel, this, game->panels.StimuliPanel, wide ? 3 : 2, wide ? 2 : 3, 3, true);
    grid->setgridcolor(background);
    for (int k = 0; k < totalshapes; ++k) {
        grid->addimgitem(images.value(k), misc::get().getcolor(colorsarr.value(k)), QString::number(k));
        if (griditem* item = grid->itemslist.value(k))
            if (item->holderpanel)
                item->holderpanel->set_color(background);
    }
    grid->responseenabled = true;
}

void vovizadezive::grid_response_click(griditem* item, const QString& tag) { rt::start(judge(item, tag)); }

// Judges one tap. The tag is taken by value because a coroutine does not prolong the life of what
// a reference parameter points to.
QCoro::Task<void> vovizadezive::judge(griditem* item, QString tag)
{
    // Closed at once, so that a second tap cannot be judged for the same position; it opens again
    // only if the phase has more to ask.
    gridresponse* pad = grid.get();
    if (pad)
        pad->responseenabled = false;
    extradata& x = game->extragameinfo;
    ongoinggamedata& o = game->ongoinggameinfo;
    const int asked = int(x.ExtraNum2);
    const int phase = int(x.ExtraNum3);
    bool right = false;
    if (phase == 1 && asked < game->extralistinfo.List1.size())
        right = rt::to_text(game->extralistinfo.List1.get(asked)) == tag;
    else if (phase == 2 && asked < game->extralistinfo.List2.size())
        right = rt::read_int(game->extralistinfo.List2.get(asked)) == tag.toInt();
    rt::view* tap = item ? item->clickpanel.data() : nullptr;
    if (right) {
        ++o.currentscore;
        ++o.CurrentCorrect;
        game->set_score(o.currentscore);
        if (tap)
            game->feedbackonpanel(tap, true, true, 10);
        // At length 3, positions 0 and 1 move on to the next one; at position 2 the test 3 < 3
        // fails and the phase is complete.
        if (asked + 1 < o.CurrentSequence) {
            x.ExtraNum2 = asked + 1;
            if (pad)
                pad->responseenabled = true;
            phase_message();
            co_return;
        }
        // The phase's last answer: the pad takes no more taps.
        if (phase == 1) {
            co_await rt::sleep(page_life(), game->configdata->FeedbackMs);
            // The phase is checked again after the feedback time, because a pause or a new trial
            // may have come in between.
            if (x.ExtraNum3 == 1 && !game->statusdata.Paused)
                getresponse2(false);
        } else {
            // Raised even if a digit was missed earlier in the trial; wronganswer is then still
            // set and the next game_trial takes the step back.
            ++o.CurrentSequence;
            game->answercorrect();
        }
        co_return;
    }
    wronganswer = true;
    if (tap)
        game->feedbackonpanel(tap, false, true, 10);
    // A wrong shape ends the trial at once, whereas a wrong digit ends only the digit phase and
    // the shapes are still asked.
    if (phase == 2) {
        game->answerincorrect();
    } else {
        co_await rt::sleep(page_life(), game->configdata->FeedbackMs);
        if (x.ExtraNum3 == 1 && !game->statusdata.Paused)
            getresponse2(false);
    }
}

}  // namespace qv
