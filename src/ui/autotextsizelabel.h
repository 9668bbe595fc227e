#pragma once
// autotextsizelabel: a label whose font size is searched so that its text fills the box as far
// as possible without overflowing, again whenever the text or the box changes, with a clear
// panel over it that reports taps and long taps to the owner as "<event>_Click" and
// "<event>_LongClick" (only when the owner has such a sub). Layouts name the kind
// "autotextsizelabel" once register_kind() ran; like other composite views it holds itself in
// its tag. The inner label keeps the designer's font, colours and alignment.
#include <QFont>
#include <QPointer>
#include <QString>

#include "platform/coro.h"
#include "platform/modules.h"
#include "platform_ui/view.h"

namespace qv {

namespace rt {
class label;
}

class autotextsizelabel : public rt::view {
    Q_OBJECT
public:
    explicit autotextsizelabel(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("autotextsizelabel"); }
    static void register_kind();

    void initialize(rt::sub_host* callback, const QString& eventname);
    rt::label* getbaselabel() const { return mlbl; }

    // Starts a fitting run (the text is set after one turn of the loop) and returns at once.
    void settext(const QVariant& value);
    QString gettext() const;
    void refreshview();
    // Sets the inner label's size to `size`; true when the text then overflows the label.
    bool checksize(double size, bool multiplelines);
    static int measuretextwidth(const QString& text, const QFont& font);
    static int measuretextheight(const QString& text, const QFont& font);
    // Lines split at line feeds (empty trailing lines dropped), each wrapped as
    // int(line width / width + 1) lines of the height of "大", plus one line more. A width of
    // zero or less fits nothing: the height is infinite.
    static double gettextheight(const QString& text, const QFont& font, double width);
    void base_resize(double width, double height);

    // The text kinds' setters reach the inner label; set_text starts a fitting run.
    bool has_text() const override { return true; }
    QString text() const override { return gettext(); }
    void set_text(const QString& t) override { settext(t); }
    QRgb text_color() const override;
    void set_text_color(QRgb c) override;
    double text_size() const override;
    void set_text_size(double s) override;

    QString meventname;
    QPointer<rt::sub_host> mcallback;
    rt::label* mlbl = nullptr;
    rt::view* mautopnl = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<void> fit(QString text);
    QString wanted_;  // the newest text asked for (shown once its run ends)
    quint64 fit_run_ = 0;
    void raise(const QString& event);
};

}  // namespace qv
