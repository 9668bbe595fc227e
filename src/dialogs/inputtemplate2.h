#pragma once
// inputtemplate2: the content of the text and number dialogs, a title above one text field
// (layout "inputtemplate2"), driven by the dialog host. Every change of the field is checked
// against `regexpattern` ("" accepts everything; otherwise the first match must span the whole
// text, and an empty text never matches): an invalid text disables the positive button and,
// when not empty, gives the field a red border; return confirms only a valid text. For
// numbers with decimals a typed "," becomes ".". A positive close keeps the typed text in
// `text`.
#include <QPointer>

#include "platform/coro.h"
#include "platform/modules.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/label.h"
#include "platform_ui/text_field.h"

namespace qv {

class inputtemplate2 : public rt::sub_host, public rt::dialog_template {
    Q_OBJECT
public:
    static constexpr QRgb valid_border = 0xFFFFFFFF;
    static constexpr QRgb invalid_border = 0xFFFF0000;

    inputtemplate2();
    ~inputtemplate2() override;

    // The base panel (300 x 80) with the layout loaded; the field's text white.
    void initialize();
    // Keyboard, number pattern and the comma rewrite for numbers.
    void configurefornumbers(bool allowdecimals, bool allownegative);
    // The number pattern for the two flags.
    static QString number_pattern(bool allowdecimals, bool allownegative);
    bool isvalid(const QString& text) const;
    void validate(const QString& text);

    rt::view* getpanel() const { return mbase; }
    rt::view* get_panel(rt::dialog_host&) override { return mbase; }
    void show(rt::dialog_host& host) override;
    void dialog_closed(int result) override;

    void textfield1_textchanged(const QString& old, const QString& now);
    void textfield1_enterpressed();

    QPointer<rt::view> mbase;
    QPointer<rt::label> lbltitle;
    QPointer<rt::text_field> textfield1;
    QString text;
    QString regexpattern;
    bool mallowdecimals = false;
    QPointer<rt::dialog_host> xdialog;

private:
    QCoro::Task<void> show_task();
};

}  // namespace qv
