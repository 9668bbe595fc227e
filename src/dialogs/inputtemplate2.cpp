/*
 * Runs a one-field input dialog whose positive button follows the validity of the text.
 * initialize() builds the panel and has to come first; configurefornumbers() then sets the
 * keyboard and pattern, before show() checks the first text. From there each reported change goes
 * through validate(), and dialog_closed() copies the field back into text.
 */
#include "dialogs/inputtemplate2.h"

#include <QRegularExpression>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/text_field.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 5002;
const rt::layout_bindings<inputtemplate2> template_views("inputtemplate2",
                                                         {{"lbltitle", &inputtemplate2::lbltitle},
                                                          {"textfield1", &inputtemplate2::textfield1}});
}  // namespace

inputtemplate2::inputtemplate2()
{
    def(QStringLiteral("textfield1_textchanged"),
        [this](const QString& old, const QString& now) { textfield1_textchanged(old, now); });
    def(QStringLiteral("textfield1_enterpressed"), [this] { textfield1_enterpressed(); });
    def(QStringLiteral("textfield1_action"), [this] { textfield1_enterpressed(); });
}

inputtemplate2::~inputtemplate2()
{
    // Never shown: the base panel is still ours.
    if (mbase && !mbase->parent())
        delete mbase.data();
}

void inputtemplate2::initialize()
{
    mbase = new rt::view;
    mbase->set_name(QStringLiteral("inputtemplate"));
    mbase->set_frame(0, 0, 300, 80);
    // A layout that fails to load is logged and the bare panel stays. textfield1 may then be null,
    // which is why the other methods test it before use.
    try {
        rt::layout::load(mbase, QStringLiteral("inputtemplate2"), this, template_views.of(*this));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("inputtemplate2: ") + QString::fromUtf8(e.what()));
    }
    if (textfield1)
        textfield1->set_text_color(0xFFFFFFFF);
}

QString inputtemplate2::number_pattern(bool allowdecimals, bool allownegative)
{
    // Both the whole part and the fraction are optional here, so the lookbehind demands a digit at
    // the end. It accepts "7", ".5" and "0.25" but refuses "", "-" and "5."; "05" fails because a
    // leading 0 must stand alone.
    if (allowdecimals)
        return allownegative ? QStringLiteral(R"(^-?(0|[1-9]\d*)?(\.\d+)?(?<=\d)$)")
                             : QStringLiteral(R"(^(0|[1-9]\d*)?(\.\d+)?(?<=\d)$)");
    return allownegative ? QStringLiteral(R"(^-?(0|[1-9]\d*)$)") : QStringLiteral(R"(^(0|[1-9]\d*)$)");
}

void inputtemplate2::configurefornumbers(bool allowdecimals, bool allownegative)
{
    // Negative numbers decide first, because the minus sign is needed whether or not decimals are
    // allowed.
    if (textfield1)
        textfield1->set_keyboard_type(allownegative   ? rt::text_field::keyboard::numbers_and_punctuation
                                      : allowdecimals ? rt::text_field::keyboard::decimal_pad
                                                      : rt::text_field::keyboard::number_pad);
    regexpattern = number_pattern(allowdecimals, allownegative);
    mallowdecimals = allowdecimals;
}

bool inputtemplate2::isvalid(const QString& t) const
{
    // This test comes before the one for empty text, so without a pattern an empty text is valid
    // too.
    if (regexpattern.isEmpty())
        return true;
    if (t.isEmpty())
        return false;
    const QRegularExpression re(regexpattern);
    if (!re.isValid()) {
        rt::log(log_id, QStringLiteral("inputtemplate2: the pattern cannot be read: ") + re.errorString());
        return false;
    }
    // The span is compared as well because a pattern need not be anchored: \d+ finds "12" in "a12"
    // but starts at 1. It also refuses "12" followed by a newline, which $ alone would let
    // through.
    const QRegularExpressionMatch m = re.match(t);
    return m.hasMatch() && m.capturedStart(0) == 0 && m.capturedEnd(0) == t.size();
}

void inputtemplate2::validate(const QString& t)
{
    QRgb border = valid_border;
    bool enabled = true;
    if (!isvalid(t)) {
        enabled = false;
        // An empty text disables the button but keeps the normal border, so an untouched field
        // does not look like an error.
        if (!t.isEmpty())
            border = invalid_border;
    }
    if (xdialog)
        xdialog->set_button_state(rt::dialog_host::positive, enabled);
    if (textfield1)
        textfield1->set_color_and_border(0x00000000, 1, border, 2);
}

void inputtemplate2::textfield1_textchanged(const QString&, const QString& now)
{
    QString t = now;
    if (mallowdecimals && t.contains(QLatin1Char(',')) && textfield1) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        // The field reports the change with the caret already after the typed character.
        const int caret = textfield1->selection_start();
        // One character replaces one character, so the saved caret still fits. Should set_text()
        // report a change in turn, the new text has no comma and the rewrite does not repeat.
        textfield1->set_text(t);
        textfield1->set_selection(caret, 0);
    }
    validate(t);
}

void inputtemplate2::textfield1_enterpressed()
{
    if (textfield1 && xdialog && isvalid(textfield1->text()))
        xdialog->close(rt::dialog_host::positive);
}

void inputtemplate2::show(rt::dialog_host& host)
{
    // Stored before the first validate(), which needs the host to set the button.
    xdialog = &host;
    host.set_put_at_top(true);
    // The positive button follows the first text from the start.
    if (textfield1)
        textfield1->set_text(text);
    validate(text);
    rt::start(show_task());
}

QCoro::Task<void> inputtemplate2::show_task()
{
    co_await rt::sleep(this, 20);  // the host shows the dialog meanwhile
    if (!textfield1)
        co_return;
    textfield1->request_focus();
    textfield1->select_all();
}

void inputtemplate2::dialog_closed(int result)
{
    // After a cancel, text still holds what it held when the dialog opened.
    if (result == rt::dialog_host::positive && textfield1)
        text = textfield1->text();
}

}  // namespace qv
