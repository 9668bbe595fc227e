/*
 * Fills a dialog with selectable rows and reports the choice by closing the host. initialize()
 * makes the views and has to come first; set_options() stores the options and fill() turns them
 * into rows. show() keeps the host and gives the base view the focus, so that key presses reach
 * eventFilter(). Taps and keys both end in choose().
 */
#include "dialogs/listtemplate.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>

#include "platform/values.h"
#include "platform_ui/label.h"
#include "platform_ui/list_view.h"

namespace qv {

namespace {
constexpr QRgb row_color = 0x00000000;
constexpr QRgb highlight_color = 0x33FFFFFF;
constexpr QRgb separator_color = 0x33FFFFFF;
}  // namespace

listtemplate::listtemplate() = default;

listtemplate::~listtemplate()
{
    // Never shown: the base view is still ours.
    if (base_ && !base_->parent())
        delete base_.data();
}

void listtemplate::initialize(double width, double max_height)
{
    max_height_ = max_height;
    base_ = new rt::view;
    base_->set_name(QStringLiteral("listtemplate"));
    // With no options yet, the height is just the 100 points that set_options() adds to the rows,
    // or max_height if that is smaller.
    base_->set_frame(0, 0, width, std::min(max_height_, 100.0));
    base_->setFocusPolicy(Qt::StrongFocus);
    base_->installEventFilter(this);
    list_ = new rt::list_view;
    list_->set_name(QStringLiteral("listoptions"));
    list_->set_default_text_color(0xFFFFFFFF);
    list_->set_default_text_size(17);
    base_->add_view(list_, 0, 0, base_->width(), base_->height());
    list_->panel()->setAutoFillBackground(false);  // the scroll area fills its content by default
    // The base takes the keys (Up, Down, Enter); Tab goes from it to the dialog's buttons.
    for (QAbstractScrollArea* area : list_->findChildren<QAbstractScrollArea*>())
        area->setFocusPolicy(Qt::NoFocus);
    connect(list_.data(), &rt::list_view::item_clicked, this, [this](int index, const QVariant&) { choose(index); });
}

void listtemplate::set_options(const QVariantList& options)
{
    options_ = options;
    // Three options give 3 * 44 + 100 = 232 points. Ten would give 540, which a max_height of 400
    // cuts to 400, and the list then scrolls.
    if (base_)
        base_->set_height(std::min(max_height_, options_.size() * row_height + 100));
    fill();
}

void listtemplate::resize(double width, double height)
{
    if (!base_)
        return;
    base_->set_frame(0, 0, width, height);
    list_->set_frame(0, 0, width, height);
    // The separators get their width when the rows are made, so a new size means building the rows
    // again. This also drops the highlight.
    fill();
}

void listtemplate::fill()
{
    if (!list_)
        return;
    list_->clear();
    for (int i = 0; i < options_.size(); ++i) {
        const QString text = rt::to_text(options_[i]);
        rt::label* l = list_->add_text(text, i, row_height);
        l->set_shrink_to_fit(true);
        l->set_alignment((text.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        rt::view* row = l->parent_view();
        row->set_name(QStringLiteral("option%1").arg(i));
        // The last row has no line below it. In a list 300 wide the line runs from 10 to 290; the
        // lower bound of 0 covers lists narrower than 20.
        if (i + 1 < options_.size()) {
            auto* line = new rt::view;
            line->set_color(separator_color);
            row->add_view(line, 10, row_height - 1, std::max(0.0, list_->width() - 20), 1);
        }
    }
    highlighted_ = -1;
}

rt::view* listtemplate::get_panel(rt::dialog_host&) { return base_; }

void listtemplate::show(rt::dialog_host& host)
{
    host_ = &host;
    if (base_)
        base_->setFocus(Qt::OtherFocusReason);
}

void listtemplate::choose(int index)
{
    if (index < 0 || index >= options_.size())
        return;
    // The selection is stored before the host closes, so whoever handles the close can already
    // read it.
    selected_ = rt::to_text(options_[index]);
    selected_index_ = index;
    if (host_)
        host_->close(rt::dialog_host::positive);
}

void listtemplate::highlight(int index)
{
    if (!list_ || options_.isEmpty())
        return;
    // Clamping stops the highlight at both ends instead of wrapping. From -1, Down gives 0 and Up
    // gives -2, clamped to 0, so either key starts at the first row.
    highlighted_ = std::clamp(index, 0, int(options_.size()) - 1);
    // Recolours all rows, which also clears the previous highlight without having to remember it.
    for (int i = 0; i < list_->size(); ++i)
        if (rt::view* row = list_->panel_at(i))
            row->set_color(i == highlighted_ ? highlight_color : row_color);
    list_->scroll_to_row(highlighted_);
}

bool listtemplate::eventFilter(QObject* o, QEvent* e)
{
    // The kind first: other events reach the field also while it is being destroyed.
    if (e->type() != QEvent::KeyPress || o != base_)
        return false;
    switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Down:
            highlight(highlighted_ + 1);
            return true;
        case Qt::Key_Up:
            highlight(highlighted_ - 1);
            return true;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a highlighted row the key is not consumed and goes on to its normal
            // handling.
            if (highlighted_ < 0)
                return false;
            choose(highlighted_);
            return true;
        default:
            return false;
    }
}

}  // namespace qv
