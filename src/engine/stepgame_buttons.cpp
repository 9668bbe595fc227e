// Response buttons: their look, texts and tags, switching them on and off, and the start panel.
#include <algorithm>

#include "data/appstate.h"
#include "engine/stepgame.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "platform/log.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/button_colours.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
// Dresses the response buttons and builds the start panel that covers the page until play begins.
// setupbuttons gives the buttons their look, restores a paused game if one is stored, and puts a
// start or resume button on the cover with the answers switched off. Afterwards captions come from
// the text setters and the right button is marked by its tag, which the tap judgement reads. These
// setters go through present_buttons, so a layout with too few buttons is left untouched and
// logged.
constexpr int log_id = 6001;
constexpr QRgb black = 0xFF000000;
constexpr QRgb dark_text = 0xFF282828;  // RGB(40, 40, 40)
constexpr QRgb white = 0xFFFFFFFF;
// An answer's caption shrinks to half its set size at most (a label's own minimum scale).
constexpr double answer_minimum_scale = 0.5;
}  // namespace

// Returns the first count buttons in fixed order, at most four, and keeps null entries for those
// the layout lacks, so that an index still means the same button. Callers must test for null.
QList<rt::label*> stepgame::responsebuttons(int count) const
{
    QList<rt::label*> out;
    const rt::label* const all[] = {response1.data(), response2.data(), response3.data(), response4.data()};
    for (int i = 0; i < count && i < 4; ++i)
        out << const_cast<rt::label*>(all[i]);
    return out;
}

// All or nothing: the list comes back complete or empty, so a caller that gets one may use its
// entries unchecked. A count above 4 yields an empty list too, since responsebuttons stops at
// four.
QList<rt::label*> stepgame::present_buttons(int count, const char* call) const
{
    const QList<rt::label*> buttons = responsebuttons(count);
    if (buttons.size() == count && !buttons.contains(nullptr))
        return buttons;
    rt::log(log_id, QStringLiteral("stepgame: %1 needs %2 response buttons, the layout has fewer")
                        .arg(QLatin1String(call))
                        .arg(count));
    return {};
}

button_look stepgame::buttonlook() const
{
    // The OR forces full opacity, so a colour stored without alpha, such as 0x00336699, is drawn
    // as 0xFF336699 and not as transparent.
    const QRgb face = configdata->ButtonColor | 0xFF000000u;
    const QRgb caption = configdata->DarkButtonText ? black : panelhelper::getautotextcolor(face, dark_text, white);
    return readable_look(face, caption, panelhelper::text_ratio);
}

rt::label* stepgame::newstartlabel(const QString& eventname)
{
    auto* l = new rt::label;
    l->set_name(QStringLiteral("startbuttonlabel"));
    l->set_event(this, eventname);
    return l;
}

void stepgame::setupbuttons()
{
    const gamedatainfo& c = *configdata;
    const button_look look = buttonlook();
    const QRgb textcolor = look.caption;
    // Values other than 1, 2 and 4 give 0, and then no response button is dressed here.
    const int count = c.Buttons == 4 || c.Buttons == 2 || c.Buttons == 1 ? c.Buttons : 0;
    for (rt::label* b : responsebuttons(count)) {
        if (!b)
            continue;
        misc_theme::applybackground(b, look.face);
        b->set_text_color(textcolor);
        // With four buttons a TextSize of 0 means a size taken from the button's height: 80 high
        // gives 70.
        if (c.Buttons == 4 && c.TextSize == 0)
            b->set_text_size(int(b->height()) - 10);
        else
            b->set_text_size(c.TextSize);
    }

    dbclass& db = appstate::get().db;
    const QVariant stored =
        appstate::get().globalkvstemp.getdefault(snapshot_key(QStringLiteral("StatusData.Paused")), 0);
    statusdata.Paused = rt::read_bool(stored);
    // A place that cannot be resumed (told) offers Start.
    const bool resume = statusdata.Paused && data_restore();
    rt::label* start = newstartlabel(resume ? QStringLiteral("resume") : QStringLiteral("start"));
    startbuttonlabel = start;

    auto* cover = new rt::view;
    cover->set_name(QStringLiteral("StartPanel"));
    cover->set_color(panelhelper::getcolorbackground());
    panels.StartPanel = cover;
    const double t = panels.TopPanel->top() + panels.TopPanel->height();
    const int w = pagewidth(), h = pageheight();
    // The cover takes the page below the top panel: if that ends at 50 on a page 800 high, the
    // cover is 750 high. The start button, 150 each way, is centred in it, at left 125 on a page
    // 400 wide.
    panels.HolderPanel->add_view(cover, 0, t, w, h - t);
    cover->add_view(start, w / 2.0 - 75, (h - t) / 2 - 75, 150, 150);
    startbutton = start;
    misc_theme::applybackground(start, look.face);

    if (resume) {
        start->set_text_size(20);
        start->set_text_color(textcolor);
        start->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
        start->set_text(db.getvalstronly(QStringLiteral("26")));
    } else {
        labelsextra::get().autosizetextdontautofit(start, db.getvalstronly(QStringLiteral("25")), 0);
        start->set_text_color(textcolor);
        start->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    }
    rt::fit_round_caption(start);
    // Answers stay off while the cover is up; taps are refused until something calls
    // buttons_enabled(true).
    buttons_enabled(false);
}

void stepgame::buttons_enabled(bool enabled)
{
    // The flag is set whether or not a button exists, because response_click tests it on its own.
    ongoinggameinfo.ResponseEnabled = enabled;
    const int n = configdata->Buttons;
    const QList<rt::label*> buttons = responsebuttons(4);
    for (int i = 0; i < 4; ++i) {
        // The first button needs a count above 0, the second above 1, the third and fourth exactly
        // 4; with a count of 2 the last two keep their state.
        const bool used = i == 0 ? n > 0 : (i == 1 ? n > 1 : n == 4);
        if (used && buttons[i])
            buttons[i]->set_enabled(enabled);
    }
}

void stepgame::buttons_visible(bool visible)
{
    panels.ButtonPanel->set_visible(visible);
    setstimulipanelheight();
}

void stepgame::apply4buttonbackground()
{
    for (rt::label* b : responsebuttons(4))
        if (b)
            misc_theme::applybackground(b, buttonlook().face);
}

void stepgame::draw_answers_at_one_size(const QList<rt::label*>& buttons)
{
    // The answers of one question are read side by side: a long word ("People" beside "Cards") is
    // not set apart by a smaller size. They all take the sizing rule's common size (the largest it
    // gives) and are drawn at one size, the largest at which each fits its button, no smaller
    // than the smallest size the rule gave could shrink to.
    double common = 0, smallest = 0;
    // Empty captions are left out of the measure, so a blank button's size does not sway the
    // others; if no caption has text, nothing is changed.
    for (rt::label* b : buttons)
        if (b && !b->text().isEmpty()) {
            common = std::max(common, b->text_size());
            smallest = smallest > 0 ? std::min(smallest, b->text_size()) : b->text_size();
        }
    if (common <= 0)
        return;
    // Sizes 40, 36 and 32 give common 40, smallest 32 and least 16, so each label may shrink to 16
    // / 40 = 0.4 of the common size it is about to be given.
    const double least = smallest * answer_minimum_scale;
    for (rt::label* b : buttons)
        if (b) {
            b->set_text_size(common);
            b->set_minimum_scale(least / common);
            b->set_shrink_to_fit(true);
        }
    rt::label::draw_at_one_size(buttons);
}

void stepgame::set1buttontext(const QString& text)
{
    if (present_buttons(1, "set1buttontext").isEmpty())
        return;
    labelsextra::get().autosizetextwithmax(response1, text, 40);
}

void stepgame::set2buttontext(const QString& text1, const QString& text2)
{
    if (present_buttons(2, "set2buttontext").isEmpty())
        return;
    labelsextra& lx = labelsextra::get();
    lx.autosizetextwithmaxdontautofit(response1, text1, 40, 0);
    lx.autosizetextwithmaxdontautofit(response2, text2, 40, 0);
    misc_theme::normalizetext({response1.data(), response2.data()});
    // The one size stays one where a caption shrinks to keep room from its button's rounded ends.
    rt::label::draw_at_one_size({response1.data(), response2.data()});
}

void stepgame::set4buttontext(const QString& t1, const QString& t2, const QString& t3, const QString& t4)
{
    const QList<rt::label*> buttons = present_buttons(4, "set4buttontext");
    if (buttons.isEmpty())
        return;
    labelsextra& lx = labelsextra::get();
    const QString texts[] = {t1, t2, t3, t4};
    // Each caption is first sized alone, up to 50. The normalising and the single drawing size
    // come last because they compare the sizes the four buttons already have.
    for (int i = 0; i < 4; ++i)
        lx.autosizetextwithmaxdontautofit(buttons[i], texts[i], 50, 0);
    apply4buttonbackground();
    misc_theme::normalizetext2({buttons[0], buttons[1], buttons[2], buttons[3]}, 1.2f, true);
    draw_answers_at_one_size(buttons);
}

void stepgame::set4buttontextcourier(const QString& t1, const QString& t2, const QString& t3, const QString& t4)
{
    const QList<rt::label*> buttons = present_buttons(4, "set4buttontextcourier");
    if (buttons.isEmpty())
        return;
    labelsextra& lx = labelsextra::get();
    // The font goes on before the captions are sized, so that the fit is measured with Courier's
    // widths and not those of the previous font.
    for (rt::label* b : buttons)
        b->set_font(QStringLiteral("Courier"), b->text_size());
    const QString texts[] = {t1, t2, t3, t4};
    for (int i = 0; i < 4; ++i)
        lx.autosizetext(buttons[i], texts[i]);
    apply4buttonbackground();
    misc_theme::normalizetext2({buttons[0], buttons[1], buttons[2], buttons[3]}, 1.2f, true);
    draw_answers_at_one_size(buttons);
}

void stepgame::set4buttontextfontawesome(const QString& t1, const QString& t2, const QString& t3, const QString& t4)
{
    const QList<rt::label*> buttons = present_buttons(4, "set4buttontextfontawesome");
    if (buttons.isEmpty())
        return;
    // The icon font has to be available before a label is switched to it, or the icons could not
    // be drawn from it.
    rt::fonts::ensure_icon_fonts();
    labelsextra& lx = labelsextra::get();
    const QString texts[] = {t1, t2, t3, t4};
    for (int i = 0; i < 4; ++i) {
        lx.autosizetextdontautofit(buttons[i], texts[i], 0);
        buttons[i]->set_font(QStringLiteral("FontAwesome"), buttons[i]->text_size());
    }
    misc_theme::normalizetext({buttons[0], buttons[1], buttons[2], buttons[3]});
    // Arrows of one set size drew at 65 and 58 where an arrow's width made it shrink.
    draw_answers_at_one_size(buttons);
}

void stepgame::set4buttontags(const QVariant& t1, const QVariant& t2, const QVariant& t3, const QVariant& t4)
{
    const QList<rt::label*> buttons = present_buttons(4, "set4buttontags");
    if (buttons.isEmpty())
        return;
    const QVariant tags[] = {t1, t2, t3, t4};
    for (int i = 0; i < 4; ++i)
        buttons[i]->set_tag(tags[i]);
}

void stepgame::setcorrect2button(int index)
{
    const QList<rt::label*> buttons = present_buttons(2, "setcorrect2button");
    if (buttons.isEmpty())
        return;
    // index counts from 1: index 2 tags the second button and blanks the first, so no earlier
    // answer survives. Any other index than 1 or 2 blanks both, and then no tap is judged right by
    // its tag.
    for (int i = 0; i < 2; ++i)
        buttons[i]->set_tag(i + 1 == index ? QStringLiteral("correct") : QString());
}

void stepgame::setcorrect4button(int index)
{
    const QList<rt::label*> buttons = present_buttons(4, "setcorrect4button");
    if (buttons.isEmpty())
        return;
    // Every tag is rewritten, so values given earlier through set4buttontags are lost.
    for (int i = 0; i < 4; ++i)
        buttons[i]->set_tag(i + 1 == index ? QStringLiteral("correct") : QString());
}

}  // namespace qv
