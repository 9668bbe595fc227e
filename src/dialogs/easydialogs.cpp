// easydialogs: the object, the common close-out, the message, text, number and list dialogs.
#include "dialogs/easydialogs.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <memory>

#include "dialogs/inputtemplate2.h"
#include "dialogs/listtemplate.h"
#include "helpers/player_name.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/action_sheet.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/msgbox_turns.h"
#include "platform_ui/text_field.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"

namespace qv {

namespace {
constexpr int log_id = 5001;

const rt::layout_bindings<easydialogs> regular_views("dialog_regular",
                                                     {{"titlelabel", &easydialogs::titlelabel},
                                                      {"messagelabel", &easydialogs::messagelabel},
                                                      {"dialogimageview", &easydialogs::dialogimageview}});
const rt::layout_script_registrar regular_script("dialog_regular", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});

// A template can close its dialog from its own handler (Enter in its field), and the caller may
// go on to the next dialog within that call: the template is deleted once the call is over.
struct delete_later {
    void operator()(QObject* o) const { o->deleteLater(); }
};
template <class T>
using template_ptr = std::unique_ptr<T, delete_later>;

// A title too long for one line of the input dialog wraps over at most five lines at a
// readable size, and the field moves down below it.
void wrap_long_title(rt::label* title, rt::view* field, const QString& text)
{
    constexpr double wrapped_size = 18, most_lines = 5, gap = 6;
    if (!title || !field || title->width() <= 0)
        return;
    const QFont one_line = rt::fonts::make(title->font_family(), 20, title->bold());
    if (QFontMetricsF(one_line).horizontalAdvance(text) <= title->width())
        return;
    title->set_lines(0);
    title->set_text_size(wrapped_size);
    const QFontMetricsF fm(title->text_font());
    const double needed =
        fm.boundingRect(QRectF(0, 0, title->width(), 1e6), Qt::TextWordWrap, title->laid_out_text()).height() + gap;
    const double height = std::ceil(std::min(needed, most_lines * fm.lineSpacing() + gap));
    field->set_top(field->top() + std::max(0.0, height - title->height()));
    title->set_height(height);
}

// A message too long for its label even at its smallest size makes the label and the dialog's
// content taller (as far as the covered panel allows, with the dialog's title and buttons), so no
// line is cut.
void grow_to_fit(rt::label* l, rt::view* content, double panel_height)
{
    constexpr double title_and_buttons = 140;
    const QFontMetricsF fm(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic()));
    const QRectF need = fm.boundingRect(QRectF(0, 0, l->width(), 1e6), Qt::TextWordWrap, l->laid_out_text());
    const double room = panel_height - title_and_buttons - content->height();
    const double extra = std::min(std::ceil(need.height()) - l->height(), room);
    if (extra <= 0)
        return;
    l->set_height(l->height() + extra);
    content->set_height(content->height() + extra);
}

// A message takes the room its content has below it (its side margin kept at the foot): larger
// where its lines, broken where they read best (words whole, Japanese between its phrases), fit so;
// else, at its size, the lines those breaks need, as far as the covered panel allows. Only past
// that does a line break inside a phrase.
void take_the_room(rt::label* l, rt::view* content, double panel_height)
{
    constexpr double title_and_buttons = 140;
    if (!l->multiline() || l->text().isEmpty())
        return;
    const double foot = content->height() - std::max(0.0, l->left());
    if (foot > l->bottom())
        l->set_height(foot - l->top());
    const double drawn = l->drawn_text_size();
    for (double size = std::floor(l->text_size() * 2) / 2; size >= drawn; size -= 0.5)
        if (l->reading_need(size, l->width()).height() <= l->height() + 0.01) {
            l->set_text_size(size);
            return;
        }
    const double room = panel_height - title_and_buttons - content->height();
    const double extra = std::min(std::ceil(l->reading_need(drawn, l->width()).height()) - l->height(), room);
    if (extra <= 0)
        return;
    l->set_text_size(drawn);
    l->set_height(l->height() + extra);
    content->set_height(content->height() + extra);
}

}  // namespace

QVariant easydialogs::caption_for(int code, const QString& yes, const QString& no, const QString& cancel)
{
    switch (code) {
        case rt::dialog_host::positive:
            return yes;
        case rt::dialog_host::negative:
            return no;
        case rt::dialog_host::cancel:
            return cancel;
        default:
            return {};
    }
}

easydialogs::easydialogs(QObject* parent) : rt::sub_host(parent)
{
    // Raised by the rating prompt's message box, whose answer comes through its handle.
    def(QStringLiteral("msgbox_result"), [](const QVariant&) {});
    def(QStringLiteral("cbhour_selectedindexchanged"), [this](int) { follow_hour(); });
}

easydialogs::~easydialogs()
{
    // Waiting callers get their cancel record while this object still exists.
    if (dialog && dialog->showing())
        dialog->close(rt::dialog_host::cancel);
}

void easydialogs::initialize(rt::view* parentpanel)
{
    showing = false;
    theparentpanel = parentpanel;
    if (dialog) {
        if (dialog->showing())
            dialog->close(rt::dialog_host::cancel);
        dialog->deleteLater();
    }
    dialog = new rt::dialog_host(parentpanel, this);
}

void easydialogs::resize(double width, double height)
{
    if (dialog)
        dialog->resize(width, height);
}

void easydialogs::follow_panel(rt::view* panel)
{
    if (!panel)
        return;
    theparentpanel = panel;
    if (dialog)
        dialog->set_parent_panel(panel);
}

// The message dialog's content (this width less 30) is as wide as a message box's, so the
// module's dialogs keep the message boxes' margins to the panel's sides (the host adds its
// padding around the content) and their width on a wide page.
double easydialogs::parent_width() const
{
    return rt::msgbox::content_width(theparentpanel ? theparentpanel->width() : 320) + 30;
}

rt::view* easydialogs::new_panel(double width, double height) const
{
    if (!theparentpanel || !dialog)
        return nullptr;
    auto* panel = new rt::view;
    panel->set_name(QStringLiteral("dialogcontent"));
    panel->set_frame(0, 0, width, height);
    return panel;
}

QCoro::Task<dialogresult> easydialogs::show_for_result(rt::view* content, const QString& yes, const QString& no,
                                                       const QString& cancel)
{
    const int code = co_await show_content(content, yes, no, cancel);
    dialogresult r;
    r.Initialize();
    r.ButtonResponse = code;
    r.ButtonValue = caption_for(code, yes, no, cancel);
    co_return r;
}

QCoro::Task<int> easydialogs::show_content(rt::view* content, const QString& yes, const QString& no,
                                           const QString& cancel)
{
    if (!dialog || !content) {
        delete content;
        co_return rt::dialog_host::cancel;
    }
    co_return co_await while_showing(dialog->show(content, yes, cancel, no));
}

// ---- message dialog ----

rt::handle<dialogresult> easydialogs::showdialog(const QString& title, const QString& message, const QString& yes,
                                                 const QString& no, const QString& cancel, const QImage& bmp)
{
    return rt::start(run_dialog(title, message, yes, no, cancel, bmp));
}

QCoro::Task<dialogresult> easydialogs::run_dialog(QString title, QString message, QString yes, QString no,
                                                  QString cancel, QImage bmp)
{
    // One message at a time: it waits while a dialog is on screen.
    if (!co_await rt::msgbox_turns::wait_turn(theparentpanel, this)) {
        dialogresult gone;
        gone.Initialize();
        gone.ButtonResponse = rt::dialog_host::cancel;
        co_return gone;
    }
    rt::view* panel = new_panel(parent_width() - 30, 220);
    if (panel) {
        try {
            rt::layout::load(panel, QStringLiteral("dialog_regular"), this, regular_views.of(*this));
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("easydialogs: ") + QString::fromUtf8(e.what()));
        }
        for (rt::label* l : {titlelabel.data(), messagelabel.data()})
            if (l && l->parent_view() == panel)
                l->set_text_color(0xFFFFFFFF);
        if (titlelabel && titlelabel->parent_view() == panel)
            labelsextra::get().autosizetext(titlelabel, title);
        if (messagelabel && messagelabel->parent_view() == panel) {
            labelsextra::get().autosizetext(messagelabel, message);
            grow_to_fit(messagelabel, panel, theparentpanel->height());
            take_the_room(messagelabel, panel, theparentpanel->height());
        }
        if (dialogimageview && dialogimageview->parent_view() == panel) {
            if (!bmp.isNull()) {
                dialogimageview->set_bitmap(bmp);
            } else {
                if (titlelabel && messagelabel) {
                    titlelabel->set_left(messagelabel->left());
                    titlelabel->set_width(messagelabel->width());
                }
                dialogimageview->set_visible(false);
            }
        }
    }
    // A message for the turns of the others (the host's other dialogs are none).
    const QPointer<rt::dialog_host> host = dialog;
    if (host)
        host->setProperty(rt::msgbox_turns::message_property, true);
    dialogresult r = co_await show_for_result(panel, yes, no, cancel);
    if (host)
        host->setProperty(rt::msgbox_turns::message_property, false);
    co_return r;
}

// ---- text and number dialogs ----

rt::handle<inputdialogresult> easydialogs::showtextinputdialog(const QString& title, const QString& yes,
                                                               const QString& no, const QString& cancel,
                                                               const QString& regexpattern)
{
    return rt::start(run_input(title, yes, no, cancel, false, false, false, regexpattern));
}

rt::handle<inputdialogresult> easydialogs::shownumberinputdialog(const QString& title, const QString& yes,
                                                                 const QString& no, const QString& cancel,
                                                                 bool allowdecimals, bool allownegative,
                                                                 const QString& regexpattern)
{
    return rt::start(run_input(title, yes, no, cancel, true, allowdecimals, allownegative, regexpattern));
}

QCoro::Task<inputdialogresult> easydialogs::run_input(QString title, QString yes, QString no, QString cancel,
                                                      bool numbers, bool allowdecimals, bool allownegative,
                                                      QString regexpattern)
{
    const template_ptr<inputtemplate2> tpl(new inputtemplate2);
    tpl->initialize();
    if (tpl->lbltitle)
        labelsextra::get().autosizetext(tpl->lbltitle, title);
    if (rt::view* panel = tpl->getpanel()) {
        panel->set_width(parent_width() - 50);
        // The title and the field keep their side margins in the wider panel.
        for (rt::view* v :
             {static_cast<rt::view*>(tpl->lbltitle.data()), static_cast<rt::view*>(tpl->textfield1.data())})
            if (v)
                v->set_width(panel->width() - 2 * v->left());
        wrap_long_title(tpl->lbltitle, tpl->textfield1, title);
        if (tpl->textfield1)
            panel->set_height(tpl->textfield1->top() + tpl->textfield1->height());
    }
    if (numbers)
        tpl->configurefornumbers(allowdecimals, allownegative);
    tpl->regexpattern = regexpattern;

    int code = rt::dialog_host::cancel;
    if (dialog && theparentpanel)
        code = co_await while_showing(dialog->show_template(tpl.get(), yes, cancel, no));
    inputdialogresult r;
    r.Initialize();
    r.TextResponse = tpl->text;
    r.ButtonResponse = code;
    r.ButtonValue = caption_for(code, yes, no, cancel);
    co_return r;
}

// ---- lists ----

rt::handle<inputlistresult> easydialogs::showinputlistdialog(const QString& title, const QVariantList& theinputlist,
                                                             bool cancelable)
{
    return rt::start(run_sheet_list(title, theinputlist, cancelable));
}

QCoro::Task<inputlistresult> easydialogs::run_sheet_list(QString title, QVariantList list, bool cancelable)
{
    QStringList texts;
    for (const QVariant& v : list)
        texts << rt::to_text(v);
    inputlistresult r;
    r.Initialize();
    r.Cancelled = true;
    do {
        if (!theparentpanel)
            break;  // no page to show it over: a cancel
        // The row picked, never a row found again by its text: entries of one text stay apart.
        // Watched as a widget: the page may be inside its destructor when the sheet completes.
        const QPointer<QWidget> page = theparentpanel.data();
        const int index = co_await while_showing(rt::action_sheet::show_index(title, texts, theparentpanel));
        // The sheet completes without a row when it is closed with Escape (a cancel, shown again
        // when the list cannot be cancelled) and when its page goes away (a cancel, never shown again).
        // A row is always a choice, whatever its text ("Cancel" too: a player may be named so).
        const bool dismissed = index < 0;
        const QString chosen = texts.value(index);
        const bool page_gone = !page || !page->isVisible();
        rt::log(log_id, QStringLiteral("Name selected ") + cut_player_name(chosen));
        r.Initialize();
        r.ListItemText = chosen;
        r.ListItemIndex = index;
        r.Cancelled = dismissed;
        if (dismissed && page_gone)
            break;
    } while (!cancelable && r.Cancelled);
    co_return r;
}

rt::handle<inputlistresult> easydialogs::showxpinputlistdialog(const QString& title, const QVariantList& theinputlist,
                                                               const QString& cancel, bool)
{
    return rt::start(run_xp_list(title, theinputlist, cancel));
}

QCoro::Task<inputlistresult> easydialogs::run_xp_list(QString title, QVariantList list, QString cancel)
{
    const template_ptr<listtemplate> tpl(new listtemplate);
    const double ph = theparentpanel ? theparentpanel->height() : 568;
    tpl->initialize(300, std::max(160.0, ph - 40));
    tpl->set_options(list);
    if (dialog)
        dialog->set_title(title);
    if (tpl->base())
        tpl->resize(int(parent_width() - 10), int(tpl->base()->height() - 100));
    inputlistresult r;
    r.Initialize();
    int code = rt::dialog_host::cancel;
    if (dialog && theparentpanel)
        code = co_await while_showing(dialog->show_template(tpl.get(), QString(), cancel, QString()));
    if (code == rt::dialog_host::cancel) {
        r.Cancelled = true;
    } else {
        r.ListItemText = tpl->selecteditem();
        r.ListItemIndex = tpl->selectedindex();
    }
    co_return r;
}

}  // namespace qv
