#pragma once
// A label: one line or as many as the text needs, alignment, text shadow, HTML text, and
// shrink-to-fit. The text size that was set is kept apart from the size the label draws
// with: shrink-to-fit draws smaller, in half points, down to the minimum scale of the set size.
#include <QFont>
#include <QList>
#include <memory>
#include <optional>
#include <utility>

class QTextDocument;

#include "platform_ui/view.h"
#include "platform_ui/word_breaks.h"

namespace qv::rt {

class label : public view {
    Q_OBJECT
public:
    explicit label(QWidget* parent = nullptr);
    ~label() override;
    QString kind() const override { return QStringLiteral("label"); }

    bool has_text() const override { return true; }
    QString text() const override { return text_; }
    void set_text(const QString& text) override;
    // HTML shown as formatted text in the label's font; text() gives its plain text.
    void set_html(const QString& html);
    bool is_html() const { return html_; }
    QString html() const { return html_text_; }

    QRgb text_color() const override { return text_color_; }
    void set_text_color(QRgb argb) override;
    double text_size() const override { return text_size_; }
    void set_text_size(double size) override;
    // The size the text is drawn with (the set size unless shrink-to-fit made it smaller).
    double drawn_text_size() const;
    // Labels drawn at one size: each shrinking label of the group draws at the smallest size that
    // shrink-to-fit gives any of them, not below its own minimum scale; the set sizes stay. A label
    // is in one group at most (joining a new one leaves the old); a label alone is in none.
    static void draw_at_one_size(const QList<label*>& labels);

    // A text inside a rounded outline keeps room from it (text_room): the outline is the label's
    // own rounded background when it shows one, or one its holder draws (a depth button's face:
    // radius >= 0; negative goes back to the label's own).
    void set_outline_radius(double radius);
    // The radius of the outline the text keeps room from; 0: none, the text has the whole box.
    double room_radius() const;

    QString font_family() const { return family_; }
    bool bold() const { return bold_; }
    bool italic() const { return italic_; }
    void set_font(const QString& family, double size, bool bold = false, bool italic = false);
    void set_font_family(const QString& family);
    void set_bold(bool on);
    // The font at the set text size.
    QFont text_font() const;

    bool shrink_to_fit() const { return shrink_; }
    void set_shrink_to_fit(bool on);
    double minimum_scale() const { return min_scale_; }
    void set_minimum_scale(double s);

    // 1: a single line; 0: as many lines as the text needs.
    int lines() const { return lines_; }
    // Lines break only between words: the letters of a word written without spaces (Japanese,
    // Chinese) stay on one line, as a name or title needs; running text breaks as usual (off).
    bool whole_words() const { return whole_words_; }
    void set_whole_words(bool on);
    // The text as it is laid out on lines: with whole words, the letters of a word joined.
    QString laid_out_text() const;
    // The same without the marks where a long word may break: its words whole.
    QString unmarked_text() const;
    // The text as it is drawn at the drawn size: without the marks where a long word may break
    // (soft hyphens, zero-width spaces) when it fits its room broken between words only.
    QString shown_text() const;
    // The room the text takes at that size, its lines wrapped at that width where it reads best:
    // its words whole (without the marks where a long word may break) and Japanese between its
    // phrases. What a box that keeps the text from breaking inside a word or a phrase needs.
    QSizeF reading_need(double size, double width) const;
    // The width the lines are wrapped at: a centred text of several lines takes the narrowest width
    // at which it keeps its count of lines (its lines balanced), centred in the label; otherwise
    // the label's width.
    double wrap_width() const;
    // The labels drawn at one size with this one (itself included); empty when it is in no group.
    QList<const label*> one_size_group() const;
    void set_lines(int n);
    bool multiline() const { return lines_ != 1; }
    void set_multiline(bool on) { set_lines(on ? 0 : 1); }

    Qt::Alignment alignment() const { return halign_ | valign_; }
    void set_alignment(Qt::Alignment a);
    // Words as layouts and pages write them: "TOP"/"CENTER"/"BOTTOM" and "LEFT"/"CENTER"/"RIGHT".
    void set_text_alignment(const QString& vertical, const QString& horizontal);
    QString horizontal_alignment() const;  // "LEFT", "CENTER" or "RIGHT"

    void set_shadow(QRgb color, double dx, double dy, double opacity = 1.0);
    void clear_shadow()
    {
        shadow_ = false;
        update();
    }
    bool has_shadow() const { return shadow_; }
    QRgb shadow_color() const { return shadow_color_; }
    QPointF shadow_offset() const { return {shadow_dx_, shadow_dy_}; }
    double shadow_opacity() const { return shadow_opacity_; }

protected:
    void paint_content(QPainter& p, const QRectF& r) override;
    bool paints_content() const override { return !text_.isEmpty(); }
    bool clips_content_to_corners() const override;

    void resizeEvent(QResizeEvent* e) override;

private:
    struct size_group;
    // The size shrink-to-fit gives this label on its own.
    double fitted_size() const;
    // The others of the group draw again (this one's fit changed).
    void group_changed() const;
    // need: the text's size at that size (wrapped to the box's width).
    bool fits(const QString& text, double size, const QSizeF& box, QSizeF* need = nullptr) const;
    struct fitted {
        double size;
        QSizeF need;  // the text's size at that size
        bool fits;    // false: taken at the minimum scale without fitting
    };
    // fit_text of the laid-out text, its Japanese words kept whole where they fit so.
    fitted fit_kept_words(const QSizeF& box) const;
    // The largest half point down to the minimum scale at which the text fits the box.
    fitted fit_text(const QString& text, const QSizeF& box) const;
    // Whether the text fits its room at that size in the box (lines wrapped at its width).
    bool text_fits(const QString& text, double size, const QSizeF& box) const;
    // The room of the text at that size in the box (the whole box without an outline).
    QRectF room(const QString& text, double size, const QSizeF& box) const;
    void changed();
    // The laid-out HTML document, kept between paints while text, font and width stay.
    QTextDocument& html_document(const QFont& f, double width);

    QString text_;
    bool html_ = false;
    QString html_text_;
    QRgb text_color_ = 0xFF000000;
    QString family_;
    bool bold_ = false;
    bool italic_ = false;
    double text_size_ = 17.0;
    bool shrink_ = false;
    double min_scale_ = 0.5;
    double outline_radius_ = -1;
    int lines_ = 1;
    bool whole_words_ = false;
    Qt::Alignment halign_ = Qt::AlignLeft;
    Qt::Alignment valign_ = Qt::AlignVCenter;
    bool shadow_ = false;
    QRgb shadow_color_ = 0xFF000000;
    double shadow_dx_ = 0, shadow_dy_ = 0, shadow_opacity_ = 1.0;

    mutable double cached_size_ = -1;
    mutable QSizeF cached_box_;
    mutable double cached_radius_ = 0;
    mutable QSizeF cached_need_;  // the text's size at cached_size_
    // shown_text() with the drawn size and box it was made for.
    struct shown_key {
        double size;
        QSizeF box;
        double radius;
        bool operator==(const shown_key&) const = default;
    };
    mutable std::optional<std::pair<shown_key, QString>> shown_;
    std::shared_ptr<size_group> group_;
    std::unique_ptr<QTextDocument> doc_;
    QFont doc_font_;
    double doc_width_ = -1;
};

// The direction a plain text is laid out in by labels and buttons: its first strong letter's, left
// to right when it has none (a bare "-3" keeps its sign on the left).
Qt::LayoutDirection text_direction(const QString& text);
// The room of a text inside a rounded box: pad (a tenth of the box's smaller side, at least 2) from
// the outline all round. A single line of the given height, centred, runs out to where the rounded
// ends come within pad of its corners; a block of lines (line <= 0) keeps inside the corner arcs.
// Empty when a line of that height does not fit the box's height.
QRectF text_room(const QRectF& box, double radius, double line = 0);
// Whether a rounded box is a circle: its corner radius at least half its longer side.
bool is_round(const QSizeF& box, double radius);
// The room of a text at the font inside a rounded box, as a label lays it out: a single line
// (wrap false) takes the room of a line; lines in a circle take the widest room of as many lines
// as they take there (a second line narrows it), empty when no count of lines holds them; other
// lines keep inside the corner arcs.
QRectF text_room(const QRectF& box, double radius, const QString& text, const QFont& font, bool wrap);
// A caption that names its round button (a Start or Resume circle) drawn whole: at its size on as
// many lines as the circle holds (words whole), else smaller down to the floor (fonts::floor_size).
void fit_round_caption(label* l);
// That pad of a box.
double room_pad(const QSizeF& box);

// Drawing of a text in a box with the label rules (shared by labels and buttons); fits: a single
// line already known to fit the box's width (not measured again for eliding).
void draw_text_in_box(QPainter& p, const QRectF& box, const QString& text, const QFont& font, QRgb color,
                      Qt::Alignment align, bool wrap, bool fits = false);

}  // namespace qv::rt
