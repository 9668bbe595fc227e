// easydialogs: the time-of-day dialog (hour, minute, AM/PM) and its layouts.
#include <QComboBox>
#include <cmath>

#include "dialogs/easydialogs.h"
#include "dialogs/floattextfield2.h"
#include "helpers/stringhelper.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/text_field.h"
#include "platform_ui/view.h"
#include "ui/button_colours.h"

namespace qv {

namespace {
constexpr int log_id = 5001;

const QStringList hour_list = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                               QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"),
                               QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};

constexpr QRgb time_background = 0xC87D7D7D;
constexpr QRgb time_buttons = 0xFF7D7D7D;  // darkened to read its white caption (4.12:1 as it is)
// As the drop-downs' boxes: a shade darker than the dialog, so that their white texts read 4.5:1 (on
// a lighter box they read 3.36:1).
constexpr QRgb minute_box = 0x26000000;

// The row: hour, colon, minute, half of the day, each a third of what the colon leaves.
void time_row(rt::layout_script& s, const QString& hour)
{
    s.set_scale_rate(0.3);
    s.scale_all();
    const double w = s.W();
    s["lblcolon"].set_width(30);
    s[hour].set_width((w - 90) / 3);
    s["ftfminute"].set_width(s[hour].width());
    s["cbampm"].set_width(s[hour].width());
    s["lblcolon"].set_left(s[hour].left() + s[hour].width());
    s["ftfminute"].set_left(s["lblcolon"].left() + s["lblcolon"].width());
    s["cbampm"].set_left(s["ftfminute"].left() + s["ftfminute"].width());
}

const rt::layout_script_registrar time_script("TimeDialogBox", "",
                                              [](rt::layout_script& s) { time_row(s, QStringLiteral("cbhour")); });
// The same row with a typed hour in place of the hour list (layout "customdialog").
const rt::layout_script_registrar custom_script("customdialog", "",
                                                [](rt::layout_script& s) { time_row(s, QStringLiteral("ftfhour")); });

const rt::layout_bindings<easydialogs> time_views("TimeDialogBox", {{"cbhour", &easydialogs::cbhour},
                                                                    {"lblcolon", &easydialogs::lblcolon},
                                                                    {"ftfminute", &easydialogs::ftfminute},
                                                                    {"cbampm", &easydialogs::cbampm}});

// A part of the preset, or the fallback when the preset has no such part.
template <class F>
QString preset_part(F part, const QString& fallback)
{
    try {
        return part();
    } catch (const rt::error&) {
        return fallback;
    }
}

}  // namespace

int easydialogs::minute_value(const QString& text)
{
    if (text.isEmpty())
        return 0;
    double v = 0;
    try {
        v = rt::read_double(text);
    } catch (const rt::error&) {
        return 0;  // not a number
    }
    if (!std::isfinite(v))
        return 0;
    const double whole = std::trunc(v);
    return whole < 0 || whole > 59 ? 0 : int(whole);
}

rt::handle<timedialogresult> easydialogs::showtimedialog(const QString& title, const QString& time, const QString& yes,
                                                         const QString& no, const QString& cancel)
{
    return rt::start(run_time(title, time, yes, no, cancel));
}

QCoro::Task<timedialogresult> easydialogs::run_time(QString title, QString time, QString yes, QString no,
                                                    QString cancel)
{
    if (dialog)
        dialog->set_title(title);
    rt::view* panel = new_panel(parent_width() - 40, 150);
    if (panel) {
        try {
            rt::layout::load(panel, QStringLiteral("TimeDialogBox"), this, time_views.of(*this));
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("easydialogs: ") + QString::fromUtf8(e.what()));
        }
        const stringhelper& sh = stringhelper::get();
        // The hours and the half of the day go round with the arrows, as on a clock.
        if (cbhour) {
            cbhour->set_wraps(true);
            cbhour->set_items(hour_list);
            cbhour->set_selected_index(int(hour_list.indexOf(preset_part([&] { return sh.gethour(time); }, {}))));
        }
        if (ftfminute) {
            if (auto* tf = qobject_cast<rt::text_field*>(ftfminute->gettextfield())) {
                tf->set_hint(QStringLiteral("00"));
                tf->set_hint_color(0x99FFFFFF);
                tf->set_color_and_border(minute_box, 0, 0, 6);
                tf->set_text(preset_part([&] { return sh.getminute(time); }, {}));
            }
        }
        if (cbampm) {
            cbampm->set_wraps(true);
            cbampm->set_items({QStringLiteral("AM"), QStringLiteral("PM")});
            const bool am = preset_part([&] { return sh.getampm(time); }, {}) == QLatin1String("AM");
            cbampm->set_selected_index(am ? 0 : 1);
        }
    }
    if (dialog) {
        dialog->set_put_at_top(true);
        dialog->set_background_color(time_background);
        const button_look buttons = readable_button(time_buttons);
        dialog->set_buttons_color(buttons.face);
        dialog->set_buttons_text_color(buttons.caption);
    }
    int code = rt::dialog_host::cancel;
    QString chosen;
    if (panel && dialog) {
        const rt::handle<int> h = dialog->show(panel, QStringLiteral("OK"), QStringLiteral("CANCEL"), QString());
        // OK needs an hour: it waits for one when the preset gave none.
        follow_hour();
        if (cbhour && dialog->showing())
            cbhour->editor()->setFocus(Qt::OtherFocusReason);  // the first field
        code = co_await while_showing(h);
        if (code == rt::dialog_host::positive)
            chosen = read_time();
    } else {
        delete panel;
    }
    timedialogresult r;
    r.Initialize();
    r.Time = chosen;  // null unless positive
    r.ButtonResponse = code;
    r.ButtonValue = caption_for(code, yes, no, cancel);
    co_return r;
}

void easydialogs::follow_hour()
{
    if (dialog && dialog->showing() && cbhour)
        dialog->set_button_state(rt::dialog_host::positive, cbhour->selected_index() >= 0);
}

QString easydialogs::read_time()
{
    if (!cbhour || !ftfminute || !cbampm || cbhour->selected_index() < 0)
        return {};
    const int minute = minute_value(ftfminute->gettext());
    if (auto* tf = qobject_cast<rt::text_field*>(ftfminute->gettextfield()))
        tf->set_text(minute < 10 ? QStringLiteral("0") + QString::number(minute) : QString::number(minute));
    return hour_list.value(cbhour->selected_index()) + QLatin1Char(':') + ftfminute->gettext() + QLatin1Char(' ') +
           cbampm->items().value(cbampm->selected_index());
}

}  // namespace qv
