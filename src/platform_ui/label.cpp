/*
 * Lays out and paints a text in a view's box: plain or HTML, on one line or wrapped, at a set size
 * or shrunk to fit. Setters that alter the layout pass through changed(), which drops the cached
 * size, shown text and HTML document; the work is then redone on demand, mostly by painting.
 * Painting first settles the size (own fit, then the smallest in the label's group), then which
 * variant of the text to show at that size, then the room inside a rounded outline or a balanced
 * wrap width, and last draws the shadow and the text. Size and shown text are cached by box and
 * outline radius, so a resize needs no reset.
 */
#include "platform_ui/label.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/recent.h"
#include "platform_ui/fonts.h"
#include "platform_ui/interface_direction.h"
#include "platform_ui/word_breaks.h"

namespace qv::rt {

label::label(QWidget* parent) : view(parent) { pass_touches_by_default(); }

label::~label() = default;

// A new setter whose value affects measuring or wrapping must end here, or stale results stay in
// use. The -1 marks the fitted size as unknown, and the group is told because its common size may
// depend on this label.
void label::changed()
{
    cached_size_ = -1;
    shown_.reset();
    doc_.reset();
    update();
    group_changed();
}

// The document is kept while font and width stay the same. Text, line count and alignment are not
// compared here: their setters reset doc_ instead.
QTextDocument& label::html_document(const QFont& f, double width)
{
    if (doc_ && doc_font_ == f && doc_width_ == width)
        return *doc_;
    doc_ = std::make_unique<QTextDocument>();
    doc_->setDefaultFont(f);
    doc_->setDocumentMargin(0);
    doc_->setTextWidth(width);
    QTextOption opt(halign_);
    opt.setWrapMode(lines_ == 1 ? QTextOption::NoWrap : QTextOption::WordWrap);
    doc_->setDefaultTextOption(opt);
    doc_->setHtml(html_text_);
    doc_font_ = f;
    doc_width_ = width;
    return *doc_;
}

void label::set_text(const QString& text)
{
    html_ = false;
    html_text_.clear();
    text_ = text;
    changed();
}

// The plain text is kept beside the HTML because the emptiness checks and the shrink-to-fit
// measuring work on text_.
void label::set_html(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    html_ = true;
    html_text_ = html;
    text_ = doc.toPlainText();
    changed();
}

// A repaint is enough: colour changes no measure, and the HTML document gets it through the
// palette at paint time.
void label::set_text_color(QRgb argb)
{
    text_color_ = argb;
    update();
}

// A negative size becomes 0, and fitted_size() hands a size of 0 back without trying to fit it.
void label::set_text_size(double size)
{
    text_size_ = std::max(0.0, size);
    changed();
}

// The fields are set directly so that the caches are dropped once, by set_text_size() at the end.
void label::set_font(const QString& family, double size, bool bold, bool italic)
{
    family_ = family;
    bold_ = bold;
    italic_ = italic;
    set_text_size(size);
}

void label::set_font_family(const QString& family)
{
    family_ = family;
    changed();
}

void label::set_bold(bool on)
{
    bold_ = on;
    changed();
}

QFont label::text_font() const { return fonts::make(family_, text_size_, bold_, italic_); }

void label::set_shrink_to_fit(bool on)
{
    shrink_ = on;
    changed();
}

void label::set_minimum_scale(double s)
{
    min_scale_ = std::clamp(s, 0.0, 1.0);
    changed();
}

// Layout tells only 1 (a single line, never wrapped) from the other values, so 2 wraps just as 0
// does. Negative counts become 0.
void label::set_lines(int n)
{
    lines_ = std::max(0, n);
    changed();
}

void label::set_whole_words(bool on)
{
    whole_words_ = on;
    changed();
}

QString label::laid_out_text() const
{
    if (lines_ == 1)
        return text_;
    return whole_words_ ? join_words(text_) : kept_line_ends(text_);
}

// Measures wrapped text whatever lines_ says. The height of 1e6 leaves the line count unbounded,
// so the result can be compared with the space; the width is compared too because a word longer
// than the line makes the measured rectangle wider than asked. The 0.01 absorbs rounding.
bool label::text_fits(const QString& text, double size, const QSizeF& box) const
{
    const QFontMetricsF fm(fonts::make(family_, size, bold_, italic_));
    const QRectF space = room(text, size, box);
    if (room_radius() > 0 && space.isEmpty())
        return false;
    const QRectF r = fm.boundingRect(QRectF(0, 0, space.width(), 1e6), Qt::TextWordWrap, text);
    return r.height() <= space.height() + 0.01 && r.width() <= space.width() + 0.01;
}

QString label::shown_text() const
{
    if (html_ || lines_ == 1)
        return laid_out_text();
    const QSizeF box(QWidget::width(), QWidget::height());
    const double size = drawn_text_size();
    // The size belongs in the key because another label of the group can change it without
    // changed() being called here.
    const shown_key key{size, box, room_radius()};
    if (shown_ && shown_->first == key)
        return shown_->second;
    QString shown = laid_out_text();
    // A break between words where one fits; a long word breaks at its marks only where none does.
    if (has_break_marks(text_)) {
        const QString plain = unmarked_text();
        if (text_fits(plain, size, box))
            shown = plain;
    }
    // Japanese lines break between phrases where they fit so; else a katakana word and a number
    // with its counter at least stay whole.
    if (!whole_words_) {
        const double width = room(shown, size, box).width();
        const QString phrased = whole_phrases(shown, fonts::make(family_, size, bold_, italic_), width);
        // The phrased text is tried first, as it keeps more together. A candidate equal to the
        // present text is skipped, and when neither fits the text stays as it was.
        for (const QString& kept : {phrased, kept_words(shown)})
            if (kept != shown && text_fits(kept, size, box)) {
                shown = kept;
                break;
            }
    }
    shown_ = std::make_pair(key, shown);
    return shown;
}

// The size the text takes at this font size when wrapped at this width, without break marks and
// with phrases kept whole. Unlike shown_text() it does not test whether that fits a box, so the
// result may be wider than the width given.
QSizeF label::reading_need(double size, double width) const
{
    const QFont font = fonts::make(family_, size, bold_, italic_);
    QString text = has_break_marks(text_) ? unmarked_text() : laid_out_text();
    if (!whole_words_ && lines_ != 1 && !html_)
        text = whole_phrases(text, font, width);
    const int flags = lines_ == 1 ? int(Qt::TextSingleLine) : int(Qt::TextWordWrap);
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), flags, text).size();
}

QString label::unmarked_text() const
{
    const QString plain = without_break_marks(text_);
    return whole_words_ ? join_words(plain) : kept_line_ends(plain);
}

// The full width comes back for HTML, single lines, outlined or empty text and boxes under 2 wide.
// Left- or right-aligned text is balanced only if it holds a character that allows breaks inside
// words, which spares other texts the search.
double label::wrap_width() const
{
    const double width = QWidget::width();
    if (html_ || lines_ == 1 || room_radius() > 0 || text_.isEmpty() || width < 2)
        return width;
    const bool centred = halign_ & Qt::AlignHCenter;
    if (!centred && std::none_of(text_.begin(), text_.end(), [](QChar c) { return breaks_inside_words(c.unicode()); }))
        return width;
    const QFont font = fonts::make(family_, drawn_text_size(), bold_, italic_);
    const QString text = shown_text();
    struct balance_key {
        QString text;
        QFont font;
        double width;
        bool centred;
        bool operator==(const balance_key&) const = default;
    };
    // Shared by all labels, so the same text in a box of the same width is searched once while its
    // entry is kept.
    static recent<balance_key, double> balanced(64);
    const balance_key key{text, font, width, centred};
    if (const double* found = balanced.find(key))
        return *found;
    // The narrowest whole width at which the lines stay as many, none running over: centred lines,
    // and Japanese or Chinese lines whose last would hold a letter or two alone.
    const fonts::wrapped full = fonts::wrap(text, font, width);
    double result = width;
    // A text on one line, or with a line already running over, keeps the full width. Otherwise one
    // is added to the width found and the sum is capped: in a width of 200.4, a result of 139
    // gives 140, and 200 gives 200.4.
    if (full.lines >= 2 && full.widest <= width + 0.01 && (centred || short_last_line(text, font, width)))
        result = std::min(width, double(fonts::narrowest_width(text, font, full.lines, int(std::floor(width)))) + 1);
    balanced.keep(key, result);
    return result;
}

// A missing half gets a default: left, or vertically centred. The HTML document is dropped because
// its text option holds the horizontal alignment; the fitted size does not depend on alignment and
// stays.
void label::set_alignment(Qt::Alignment a)
{
    halign_ = a & Qt::AlignHorizontal_Mask;
    valign_ = a & Qt::AlignVertical_Mask;
    if (!halign_)
        halign_ = Qt::AlignLeft;
    if (!valign_)
        valign_ = Qt::AlignVCenter;
    doc_.reset();
    update();
}

// Case does not matter. An unknown vertical word centres the text and an unknown horizontal one
// puts it on the left.
void label::set_text_alignment(const QString& vertical, const QString& horizontal)
{
    const QString v = vertical.toUpper(), h = horizontal.toUpper();
    Qt::Alignment a;
    a |= v == QLatin1String("TOP") ? Qt::AlignTop : v == QLatin1String("BOTTOM") ? Qt::AlignBottom : Qt::AlignVCenter;
    a |= h == QLatin1String("CENTER") ? Qt::AlignHCenter : h == QLatin1String("RIGHT") ? Qt::AlignRight : Qt::AlignLeft;
    set_alignment(a);
}

QString label::horizontal_alignment() const
{
    if (halign_ & Qt::AlignHCenter)
        return QStringLiteral("CENTER");
    if (halign_ & Qt::AlignRight)
        return QStringLiteral("RIGHT");
    return QStringLiteral("LEFT");
}

void label::set_shadow(QRgb color, double dx, double dy, double opacity)
{
    shadow_ = true;
    shadow_color_ = color;
    shadow_dx_ = dx;
    shadow_dy_ = dy;
    shadow_opacity_ = std::clamp(opacity, 0.0, 1.0);
    update();
}

// A tenth of the shorter side, but at least 2: a box of 100 x 40 gives 4, one of 30 x 12 gives 2.
double room_pad(const QSizeF& box) { return std::max(2.0, 0.1 * std::min(box.width(), box.height())); }

// The part of a rounded box a text may use; empty when nothing is left. With line at 0 or less the
// block's height is unknown and all sides move in equally. For 100 x 40 and radius 20, pad is 4
// and inner 16: d = 20 - 16 / 1.414 = 8.7, leaving about 82.6 x 22.6. A known line of height 16
// gets more: reach is 8, dx = 20 - sqrt(256 - 64) = 6.1, leaving about 87.7 x 32.
QRectF text_room(const QRectF& box, double radius, double line)
{
    const double w = box.width(), h = box.height();
    const double pad = room_pad(box.size());
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2.0);
    const double inner = r - pad;  // how far from an arc's centre the text's corners may lie
    if (line <= 0) {
        // The corner (d, d) of the block lies within r - pad of the arc's centre (r, r).
        const double d = inner > 0 ? std::max(pad, r - inner / std::sqrt(2.0)) : pad;
        if (w <= 2 * d || h <= 2 * d)
            return {};
        return box.adjusted(d, d, -d, -d);
    }
    // The line and its padding above and below must fit the height; the tiny margin lets an exact
    // fit pass.
    if (line / 2 + pad > h / 2 + 1e-9)
        return {};
    // How far the line's corners reach above the straight sides into the rounded ends.
    const double reach = line / 2 - (h / 2 - r);
    // When reach is not positive the line lies wholly between the arcs, beside the straight sides,
    // and the padding alone keeps it clear.
    double dx = pad;
    if (reach > 0 && inner > 0)
        dx = std::max(pad, r - std::sqrt(std::max(0.0, inner * inner - reach * reach)));
    if (w <= 2 * dx)
        return {};
    return box.adjusted(dx, pad, -dx, -pad);
}

void label::set_outline_radius(double radius)
{
    if (radius == outline_radius_)
        return;
    outline_radius_ = radius;
    changed();
}

// A radius set for the outline wins, and 0 there means no outline at all. A negative one falls
// back to the view's own corners, which count only while the view shows a box.
double label::room_radius() const
{
    if (outline_radius_ >= 0)
        return outline_radius_;
    return shows_box(color(), border_width(), border_color()) ? corner_radius() : 0;
}

// The radius must reach half the longer side, within half a point: 40 x 40 with radius 20 is
// round, 100 x 40 with radius 20 is not.
bool is_round(const QSizeF& box, double radius)
{
    return radius > 0 && radius >= std::max(box.width(), box.height()) / 2 - 0.5;
}

QRectF text_room(const QRectF& box, double radius, const QString& text, const QFont& font, bool wrap)
{
    const QFontMetricsF fm(font);
    if (!wrap)
        return text_room(box, radius, fm.height());
    if (!is_round(box.size(), radius))
        return text_room(box, radius);
    // One line, then two, ...: the block of lines is as high as the painter lays them out.
    double block = fm.height();
    for (int lines = 1;; ++lines) {
        const QRectF room = text_room(box, radius, block);
        if (room.isEmpty())
            return {};
        const fonts::wrapped w = fonts::wrap(text, font, room.width());
        if (w.lines <= lines && w.widest <= room.width() + 0.01)
            return room;
        block = std::ceil(block + fm.leading()) + fm.height();
    }
}

// Call it after the font and size are set, as the minimum scale comes from them: a floor size of
// 12 for a text of 20 gives 0.6. A floor above the text size gives 1, so the text is not shrunk.
void fit_round_caption(label* l)
{
    l->set_lines(0);
    l->set_whole_words(true);
    l->set_shrink_to_fit(true);
    const double size = l->text_size();
    if (size > 0)
        l->set_minimum_scale(std::min(1.0, fonts::floor_size(l->font_family(), l->bold()) / size));
}

// The room can depend on the text and its size, so it has to be asked for again at each size
// tried.
QRectF label::room(const QString& text, double size, const QSizeF& box) const
{
    const QRectF whole(QPointF(0, 0), box);
    const double r = room_radius();
    if (r <= 0 || html_)
        return whole;
    return text_room(whole, r, text, fonts::make(family_, size, bold_, italic_), lines_ != 1);
}

// need is filled in before any return, so the caller learns the measured size of a text that does
// not fit as well. A single line is measured by its advance, a wrapped text by its bounding
// rectangle.
bool label::fits(const QString& text, double size, const QSizeF& box, QSizeF* need) const
{
    const QFont f = fonts::make(family_, size, bold_, italic_);
    const QFontMetricsF fm(f);
    const QRectF space = room(text, size, box);
    const bool outlined = room_radius() > 0 && !html_;
    if (lines_ == 1) {
        const double w = fm.horizontalAdvance(text);
        if (need)
            *need = QSizeF(w, fm.height());
        if (outlined && space.isEmpty())
            return false;
        // The line's height within the box too (a pixel over at each side is the glyphs' slack).
        return w <= space.width() + 0.01 && fm.height() <= space.height() + 2;
    }
    const QRectF r = fm.boundingRect(QRectF(0, 0, space.width(), 1e6), Qt::TextWordWrap, text);
    if (need)
        *need = r.size();
    if (outlined && space.isEmpty())
        return false;
    return r.height() <= space.height() + 0.01 && r.width() <= space.width() + 0.01;
}

// Owned jointly by its members through group_. A deleted label leaves a null QPointer behind,
// which is why every walk over the members tests for null.
struct label::size_group {
    QList<QPointer<label>> members;
};

// A label leaves its former group before joining the new one. A list of one label makes no group,
// so it serves to take that label out of its group. Null entries are skipped.
void label::draw_at_one_size(const QList<label*>& labels)
{
    auto group = labels.size() > 1 ? std::make_shared<size_group>() : nullptr;
    for (label* l : labels) {
        if (!l)
            continue;
        if (l->group_)
            l->group_->members.removeAll(l);
        l->group_ = group;
        if (group)
            group->members << l;
        l->update();
    }
}

QList<const label*> label::one_size_group() const
{
    QList<const label*> out;
    if (group_)
        for (const QPointer<label>& m : group_->members)
            if (m)
                out << m.data();
    return out;
}

// The others only repaint: their own fitted sizes still hold, and the common size is worked out
// again as they draw.
void label::group_changed() const
{
    if (group_)
        for (const QPointer<label>& m : group_->members)
            if (m && m != this)
                m->update();
}

void label::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    group_changed();
}

double label::drawn_text_size() const
{
    const double own = fitted_size();
    if (!group_ || !shrink_ || text_.isEmpty() || text_size_ <= 0)
        return own;
    // The other labels are asked for fitted_size(), not drawn_text_size(), which would call back
    // here without end. Hidden or empty labels and those that do not shrink have no say.
    double common = own;
    for (const QPointer<label>& m : group_->members)
        if (m && m != this && m->shrink_ && !m->isHidden() && !m->text_.isEmpty() && m->text_size_ > 0)
            common = std::min(common, m->fitted_size());
    // Not below the smallest size shrink-to-fit would give this label itself.
    return std::max(common, std::min(own, std::ceil(text_size_ * min_scale_ * 2.0) / 2.0));
}

// Looks first in the label's own last result, then in a store shared by all labels, and searches
// only if both fail. It also sets cached_need_, which clipping and painting read, so they must
// have the size worked out first.
double label::fitted_size() const
{
    if (!shrink_ || text_.isEmpty() || text_size_ <= 0)
        return text_size_;
    const QSizeF box(QWidget::width(), QWidget::height());
    const double outline = room_radius();
    if (cached_size_ >= 0 && cached_box_ == box && cached_radius_ == outline)
        return cached_size_;
    // The same text is often fitted again in the same box (a game's prompt, trial after trial).
    struct fit_key {
        QString text, family;
        bool bold, italic, whole_words;
        int lines;
        double size, min_scale, outline;
        QSizeF box;
        bool operator==(const fit_key&) const = default;
    };
    static recent<fit_key, fitted> fits_found(64);
    const fit_key key{text_, family_, bold_, italic_, whole_words_, lines_, text_size_, min_scale_, outline, box};
    const fitted* found = fits_found.find(key);
    const fitted fit = found ? *found : fit_kept_words(box);
    if (!found)
        fits_found.keep(key, fit);
    cached_size_ = fit.size;
    cached_box_ = box;
    cached_radius_ = outline;
    cached_need_ = fit.need;
    return cached_size_;
}

label::fitted label::fit_kept_words(const QSizeF& box) const
{
    // Running Japanese text is fitted with its katakana words and counted numbers whole, where
    // they fit so down to the minimum scale (shown_text keeps them so then).
    const QString laid = laid_out_text();
    // If the kept words do not fit even at the smallest size, the search is repeated with the text
    // as laid out; when both texts are the same, the first result stands.
    const QString kept = whole_words_ || html_ || lines_ == 1 ? laid : kept_words(laid);
    const fitted fit = fit_text(kept, box);
    return fit.fits || kept == laid ? fit : fit_text(laid, box);
}

label::fitted label::fit_text(const QString& text, const QSizeF& box) const
{
    double size = text_size_;
    QSizeF need;
    bool fit = fits(text, size, box, &need);
    if (!fit) {
        // The largest half point below the size that fits, down to the smallest half point not
        // below the minimum scale (taken whether it fits or not); found by halving the range.
        const double smallest = std::ceil(text_size_ * min_scale_ * 2.0) / 2.0;
        double top = std::floor(text_size_ * 2.0) / 2.0;
        if (top == text_size_)
            top -= 0.5;
        const int steps = std::max(0, int(std::ceil((top - smallest) * 2.0 - 1e-9)));
        auto candidate = [&](int k) { return k >= steps ? smallest : top - 0.5 * k; };
        int lo = 0, hi = steps;
        QSizeF found;
        // Counts on a text that fits at one size also fitting at smaller ones. Candidates before
        // lo have failed; hi is the last one that fitted, with its measure in found, or still the
        // smallest size, not yet tried.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            QSizeF n;
            if (fits(text, candidate(mid), box, &n)) {
                hi = mid;
                found = n;
                fit = true;
            } else {
                lo = mid + 1;
            }
        }
        size = candidate(lo);
        // The halving never measures the smallest size itself, so reaching it means that nothing
        // above fitted and it is measured now.
        if (lo >= steps)
            fit = fits(text, size, box, &found);
        need = found;
    }
    return {size, need, fit};
}

// Rounded corners clip the text only where it may reach them: a fitted text that keeps clear of
// the corner squares is drawn without the clip.
bool label::clips_content_to_corners() const
{
    if (!shrink_ || html_ || shadow_ || text_.isEmpty() || text_size_ <= 0)
        return true;
    // Called for its effect on cached_need_, which may still belong to an earlier box or text; the
    // size returned is not needed.
    drawn_text_size();
    const QRectF r(0, 0, QWidget::width(), QWidget::height());
    const QSizeF need = cached_need_;
    if (need.isEmpty() || need.width() > r.width() || need.height() > r.height())
        return true;
    double x = r.left(), y = r.top();
    if (halign_ & Qt::AlignHCenter)
        x += (r.width() - need.width()) / 2.0;
    else if (halign_ & Qt::AlignRight)
        x += r.width() - need.width();
    if (valign_ & Qt::AlignVCenter)
        y += (r.height() - need.height()) / 2.0;
    else if (valign_ & Qt::AlignBottom)
        y += r.height() - need.height();
    constexpr double slack = 2;  // glyphs may reach a little past their advance
    // A need of 120 x 20 centred in 200 x 60 covers 38..162 by 18..42 with the slack; corner
    // squares of 10 end at 10 and begin again at 50 down the box, so no clip is needed.
    const QRectF text = QRectF(x, y, need.width(), need.height()).adjusted(-slack, -slack, slack, slack);
    const double c = corner_radius();
    for (const QRectF& corner : {QRectF(r.left(), r.top(), c, c), QRectF(r.right() - c, r.top(), c, c),
                                 QRectF(r.left(), r.bottom() - c, c, c), QRectF(r.right() - c, r.bottom() - c, c, c)})
        if (text.intersects(corner))
            return true;
    return false;
}

namespace {
// A static inside a function is made on first use, so the source can be set or read during
// start-up in any order.
std::function<bool()>& interface_direction_source()
{
    static std::function<bool()> source;
    return source;
}

// A right-to-left letter outside the isolates the text holds (an isolated name decides nothing).
bool has_right_to_left_letter(const QString& text)
{
    // Counts how deep the isolates are nested. A closing mark without an opening one is ignored,
    // as a negative count would hide the letters after it.
    int isolates = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar::Direction d = text.at(i).direction();
        if (d == QChar::DirLRI || d == QChar::DirRLI || d == QChar::DirFSI)
            ++isolates;
        else if (d == QChar::DirPDI && isolates > 0)
            --isolates;
        else if (isolates == 0 && (d == QChar::DirR || d == QChar::DirAL))
            return true;
    }
    return false;
}
}  // namespace

// The source is asked anew for every text that needs it, but setting it repaints nothing. An empty
// function means left to right.
void set_interface_direction_source(std::function<bool()> right_to_left)
{
    interface_direction_source() = std::move(right_to_left);
}

// The text's own direction comes first; the interface matters only for a text that starts left to
// right and holds a right-to-left letter further on.
Qt::LayoutDirection text_direction(const QString& text)
{
    if (text.isRightToLeft())
        return Qt::RightToLeft;
    const auto& right_to_left = interface_direction_source();
    return right_to_left && right_to_left() && has_right_to_left_letter(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

namespace {
// Lines of right-to-left text against the box's right edge. QPainter::drawText puts each line
// that ends at a break a space further left, so a full line ran past the box's left edge. Laid
// out as drawText lays it out: lines until they fill the box's height, on whole pixels.
void draw_right_aligned_lines(QPainter& p, const QRectF& box, QString text, const QFont& font, Qt::Alignment align)
{
    // QTextLayout does not break lines at a newline character; the line separator makes it do so.
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::RightToLeft);
    // The lines are laid from the left edge so that the drawing below can shift each by its own
    // natural width, which leaves out the space at the break. Without AlignAbsolute, left would
    // mean right in this text direction.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    const double leading = QFontMetricsF(font).leading();
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        // The line that reaches the box's height is still kept, so the block may be taller than
        // the box; centred or bottom-aligned text then starts above its top.
        if (height >= box.height())
            break;
    }
    layout.endLayout();
    double y = box.top();
    if (align & Qt::AlignBottom)
        y += box.height() - height;
    else if (align & Qt::AlignVCenter)
        y += (box.height() - height) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        line.draw(&p, QPointF(box.right() - line.naturalTextWidth(), y));
    }
}
}  // namespace

// fits tells that a single line is known to fit, which saves measuring it; otherwise a line too
// wide ends in an ellipsis. Wrapped text is never shortened so.
void draw_text_in_box(QPainter& p, const QRectF& box, const QString& text, const QFont& font, QRgb color,
                      Qt::Alignment align, bool wrap, bool fits)
{
    p.setFont(font);
    p.setPen(QColor::fromRgba(color));
    // The text's own direction orders it (an Arabic sentence's "!" ends it on the left); the
    // alignment stays as set.
    const int direction = Qt::AlignAbsolute | (text_direction(text) == Qt::RightToLeft ? Qt::TextForceRightToLeft
                                                                                       : Qt::TextForceLeftToRight);
    if (wrap && direction & Qt::TextForceRightToLeft && align & Qt::AlignRight) {
        draw_right_aligned_lines(p, box, text, font, align);
        return;
    }
    if (wrap) {
        p.drawText(box, int(align | Qt::TextWordWrap) | direction, text);
        return;
    }
    const QFontMetricsF fm(font);
    const QString shown = !fits && fm.horizontalAdvance(text) > box.width() + 0.01
                              ? fm.elidedText(text, Qt::ElideRight, box.width())
                              : text;
    p.drawText(box, int(align | Qt::TextSingleLine) | direction, shown);
}

void label::paint_content(QPainter& p, const QRectF& r)
{
    if (text_.isEmpty())
        return;
    set_hint(p, QPainter::TextAntialiasing, true);
    // Must come before known_fit below, which reads the cache this call fills.
    const double size = drawn_text_size();
    const QFont f = fonts::make(family_, size, bold_, italic_);
    const Qt::Alignment align = halign_ | valign_;
    if (html_) {
        QTextDocument& doc = html_document(f, r.width());
        const double h = doc.size().height();
        double y = 0;
        if (valign_ & Qt::AlignVCenter)
            y = (r.height() - h) / 2.0;
        else if (valign_ & Qt::AlignBottom)
            y = r.height() - h;
        p.save();
        p.translate(0, y);
        QAbstractTextDocumentLayout::PaintContext ctx;
        // The palette colours the text for which the HTML names no colour of its own.
        ctx.palette.setColor(QPalette::Text, QColor::fromRgba(text_color_));
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        return;
    }
    const bool wrap = lines_ != 1;
    const QString shown = wrap ? shown_text() : laid_out_text();
    // Inside a rounded outline the text keeps its room where it fits there; a text too large for
    // it keeps the whole box.
    QRectF box = r;
    // The test uses the text as laid out, while the room is worked out for the variant really
    // drawn.
    if (room_radius() > 0 && fits(laid_out_text(), size, r.size()))
        box = room(shown, size, r.size()).translated(r.topLeft());
    // Balanced lines: wrapped at the narrowest width that keeps them as many, on the side they
    // are aligned to.
    if (wrap && box == r) {
        const double balanced = wrap_width();
        if (balanced < box.width()) {
            // In a box 200 wide, a balanced width of 140 starts 30 from the left when centred and
            // 60 when right-aligned.
            const double x = halign_ & Qt::AlignHCenter ? box.center().x() - balanced / 2
                             : halign_ & Qt::AlignRight ? box.right() - balanced
                                                        : box.left();
            box = QRectF(x, box.top(), balanced, box.height());
        }
    }
    // A fitted single line measured at this size and box needs no second measure for eliding.
    const bool known_fit = !wrap && shrink_ && cached_size_ >= 0 && cached_box_ == r.size() &&
                           cached_need_.width() > 0 && cached_need_.width() <= box.width() + 0.01;
    // Drawn first so that the text lies over it. The opacity multiplies the one already on the
    // painter, and restoring keeps it off the text itself.
    if (shadow_) {
        p.save();
        p.setOpacity(p.opacity() * shadow_opacity_);
        draw_text_in_box(p, box.translated(shadow_dx_, shadow_dy_), shown, f, shadow_color_, align, wrap, known_fit);
        p.restore();
    }
    draw_text_in_box(p, box, shown, f, text_color_, align, wrap, known_fit);
}

}  // namespace qv::rt
