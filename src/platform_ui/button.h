#pragma once
// A plain button: a caption drawn centred, dimmed while pressed; raises "Click" and "LongClick".
// A button given a keyboard focus policy (a dialog's) shows a ring while it has the focus.
//
// A caption is drawn whole: at the set size on one line, else on two lines, else in half points
// smaller (one line, then two) down to the floor (fonts::floor_size); only a caption too long even
// there is elided. The buttons of a row (siblings at the same top and height with the same set
// size) draw at one size, the smallest any of them needs.
#include <QFont>
#include <QSizeF>

#include "platform_ui/view.h"

namespace qv::rt {

// How a caption fits a box: its size and whether it takes two lines; fits is false when even the
// floor's size does not hold it (it is then drawn at that size on one line, elided).
struct caption_fit {
    double size = 0;
    bool two_lines = false;
    bool fits = true;
};
// A caption as it is wrapped: its newlines read as spaces, a Japanese name's words kept whole.
QString caption_laid_out(QString text);
// The caption at the size if it fits the box on one line or on two (words whole), else nothing.
bool caption_fits(const QString& text, const QString& family, double size, bool bold, const QSizeF& box,
                  bool* two_lines);
// The largest size, from `size` down to the floor in half points, at which the caption fits.
caption_fit fit_caption(const QString& text, const QString& family, double size, bool bold, const QSizeF& box);

class button : public view {
    Q_OBJECT
public:
    explicit button(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("button"); }

    bool has_text() const override { return true; }
    QString text() const override { return text_; }
    void set_text(const QString& text) override;
    QRgb text_color() const override { return text_color_; }
    void set_text_color(QRgb argb) override;
    double text_size() const override { return text_size_; }
    void set_text_size(double size) override;
    QString font_family() const { return family_; }
    bool bold() const { return bold_; }
    void set_font(const QString& family, double size, bool bold = false);
    // The size the caption is drawn with (the row's one size) and whether it takes two lines.
    double drawn_text_size() const;
    bool caption_wraps() const;
    // Where the caption is drawn, in the button's own coordinates: a button that shows a box keeps
    // its caption clear of the outline.
    QRectF caption_room() const;
    // The other buttons of this one's row.
    QList<button*> row() const;

protected:
    void paint_content(QPainter& p, const QRectF& r) override;
    void on_pressed_changed(bool) override { update(); }
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    // The fit of this caption alone, kept while text, font and box stay.
    const caption_fit& own_fit() const;
    // The caption or its box changed: this button and its row draw again.
    void changed();

    mutable caption_fit fit_;
    mutable QSizeF fit_box_;
    mutable bool fit_known_ = false;
    QString text_;
    QRgb text_color_ = 0xFF007AFF;
    QString family_;
    bool bold_ = false;
    double text_size_ = 15.0;
};

}  // namespace qv::rt
