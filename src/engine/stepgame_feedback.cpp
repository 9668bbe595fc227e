// Feedback marks: the check and cross of the stimulus panel, and marks on a panel a game names.
#include <QPointer>
#include <utility>

#include "engine/stepgame.h"
#include "platform/recent.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
// Shows whether an answer was right in two ways: with the shared check and cross pictures, which
// are moved and made visible, or with a new picture added to a panel the game names. feedbackonly
// and feedbackonpanel take their mark away after FeedbackMs or when the wait is cancelled, while
// the nosound and persisting forms leave it in place. Both timed waits run on steps_.
const QString feedback_tag = QStringLiteral("Feedback");
}

// A right answer without withcorrectcount uses the separate correct_nocount sound; the flag has no
// effect on a wrong one.
void stepgame::playmark(bool correct, bool withcorrectcount)
{
    if (!correct)
        gamesounds.incorrect();
    else if (withcorrectcount)
        gamesounds.correct();
    else
        gamesounds.correct_nocount();
}

rt::handle<void> stepgame::feedbackonly(bool correct, bool withcorrectcount)
{
    return rt::start(feedbackonly_task(correct, withcorrectcount));
}

QCoro::Task<void> stepgame::feedbackonly_task(bool correct, bool withcorrectcount)
{
    const rt::life_guard alive(alive_);
    playmark(correct, withcorrectcount);
    if (rt::image_view* img = correct ? correctimg.data() : incorrectimg.data()) {
        img->bring_to_front();
        img->set_visible(true);
    }
    try {
        co_await rt::sleep(steps_, configdata->FeedbackMs);
    } catch (const rt::cancelled&) {
        // A pause or a newer engine: the mark does not stay up.
        if (alive.alive())
            feedbackonlytmr_tick();
        throw;
    }
    feedbackonlytmr_tick();
}

rt::handle<void> stepgame::feedbackonlyover(rt::view* v, bool correct, bool withcorrectcount)
{
    // Placed before the mark is shown. The position is copied as it is, so v must lie in the same
    // parent as the marks for them to line up, and the pictures keep this place until something
    // moves them.
    positionfeedbackover(v);
    return feedbackonly(correct, withcorrectcount);
}

void stepgame::feedbackonlytmr_tick()
{
    for (rt::image_view* img : {correctimg.data(), correctimg_darkmode.data(), incorrectimg.data()})
        if (img)
            img->set_visible(false);
}

void stepgame::positionfeedbackover(rt::view* v)
{
    for (rt::image_view* img : {correctimg_darkmode.data(), correctimg.data(), incorrectimg.data()}) {
        if (!img)
            continue;
        img->set_left(v->left());
        img->set_width(v->width());
        img->set_top(v->top());
        img->set_height(v->height());
    }
}

void stepgame::setfeedbackoverview(rt::view* v, bool samesize)
{
    if (samesize) {
        if (correctimg)
            setviewdimensionstoanotherview(correctimg, v);
        if (incorrectimg)
            setviewdimensionstoanotherview(incorrectimg, v);
        return;
    }
    // Keeps the pictures' own size and centres them over v: with v at left 20 and 100 wide, a mark
    // 60 wide goes to 20 + 20 = 40.
    for (rt::image_view* img : {correctimg.data(), incorrectimg.data()})
        if (img)
            img->set_left(v->left() + (v->width() - img->width()) / 2);
    for (rt::image_view* img : {correctimg.data(), incorrectimg.data()})
        if (img)
            img->set_top(v->top() + (v->height() - img->height()) / 2);
}

void stepgame::setviewdimensionstoanotherview(rt::view* target, rt::view* source)
{
    target->set_layout_animated(0, source->left(), source->top(), source->width(), source->height());
}

void stepgame::setadjustfeedback()
{
    for (rt::image_view* img : {correctimg.data(), incorrectimg.data(), correctimg_darkmode.data()}) {
        if (!img || img->removed() || !img->parent_view())
            continue;
        panelhelper::centerviewinparent(img);
    }
}

rt::image_view* stepgame::newfeedbackimage(rt::view* p, int margin)
{
    auto* img = new rt::image_view;
    // clearpanelfeedback finds a mark by this tag.
    img->set_tag(feedback_tag);
    img->set_content_mode(rt::image_view::mode::fit);
    p->add_view(img, margin, margin, p->width() - margin, p->height() - margin);
    return img;
}

// The mark at the panel's size; the marks of a grid's tiles share one scaled copy.
static QImage fitted(const QImage& bmp, const rt::view* v)
{
    if (bmp.isNull())
        return bmp;
    // At least one pixel each way, so that a panel without a size yet does not ask for an empty
    // picture.
    const QSize size(std::max(1, int(v->width())), std::max(1, int(v->height())));
    static rt::recent<std::pair<qint64, QSize>, QImage> marks(8);
    // cacheKey changes with the image's content, so a replaced check or cross gets a fresh copy
    // instead of the one kept for the old picture.
    const std::pair<qint64, QSize> key{bmp.cacheKey(), size};
    if (const QImage* mark = marks.find(key))
        return *mark;
    return marks.keep(key, rt::bitmap::resized(bmp, size.width(), size.height(), true));
}

rt::handle<void> stepgame::feedbackonpanel(rt::view* p, bool correct, bool withcorrectcount, int margin)
{
    return rt::start(feedbackonpanel_task(p, correct, withcorrectcount, margin));
}

// Panel and mark are held weakly: the panel may be gone before the mark is made, and the mark may
// go during the wait, hence the tests before use and removal. On cancellation the mark is removed
// at once, so a pause does not leave it up.
QCoro::Task<void> stepgame::feedbackonpanel_task(QPointer<rt::view> p, bool correct, bool withcorrectcount, int margin)
{
    if (!p)
        co_return;
    QPointer<rt::image_view> img = newfeedbackimage(p, margin);
    playmark(correct, withcorrectcount);
    img->set_bitmap(fitted(correct ? bitmapcorrect : bitmapincorrect, img));
    try {
        co_await rt::sleep(steps_, configdata->FeedbackMs);
    } catch (const rt::cancelled&) {
        if (img)
            img->remove_view();
        throw;
    }
    if (img)
        img->remove_view();
}

// No wait is started, so the mark stays until other code removes it.
void stepgame::feedbackonpanelnosound(rt::view* p, bool correct)
{
    rt::image_view* img = newfeedbackimage(p, 0);
    img->set_bitmap(fitted(correct ? bitmapcorrect : bitmapincorrect, img));
}

// Stays up like the nosound form; withcorrectcount matters only together with playsound.
void stepgame::feedbackonpanelpersisting(rt::view* p, bool correct, bool withcorrectcount, bool playsound)
{
    rt::image_view* img = newfeedbackimage(p, 0);
    if (playsound)
        playmark(correct, withcorrectcount);
    img->set_bitmap(fitted(correct ? bitmapcorrect : bitmapincorrect, img));
}

void stepgame::clearpanelfeedback(const QList<rt::view*>& panels_to_clear)
{
    if (panels_to_clear.isEmpty() || !panels_to_clear.first())
        return;
    if (rt::view* v = panelhelper::get_view_by_tag(feedback_tag, panels_to_clear.first()))
        v->remove_view();
}

}  // namespace qv
