/*
 * Keeps an ordered vector of rows, each a panel with its height and value, and places them by hand
 * inside the scroll view's panel. Adding, removing, clearing and resizing end in relayout(), which
 * derives each position from the heights before it. A tap goes from the panel's clicked signal to
 * row_tapped(), which looks up the row's present index and reports it with the value.
 */
#include "platform_ui/list_view.h"

#include "platform_ui/label.h"

namespace qv::rt {

list_view::list_view(QWidget* parent) : scroll_view(parent) {}

void list_view::add(view* row, double height, const QVariant& value) { insert_at(size(), row, height, value); }

void list_view::insert_at(int index, view* r, double height, const QVariant& value)
{
    // Out of range is clamped: with 3 rows, -2 inserts first and 9 appends.
    index = std::clamp(index, 0, size());
    panel()->add_view(r, 0, 0, width(), height);
    r->set_clickable(true);
    // Holds the panel, not the index, which later inserts and removals shift.
    connect(r, &view::clicked, this, [this, r] { row_tapped(r); });
    rows_.insert(rows_.begin() + index, row{r, height, value});
    relayout();
}

label* list_view::add_text(const QString& text, const QVariant& value, double height)
{
    auto* r = new view;
    auto* l = new label;
    l->set_text(text);
    l->set_text_color(default_text_color_);
    l->set_text_size(default_text_size_);
    l->set_name(QStringLiteral("label"));
    add(r, height, value);
    r->add_view(l, 10, 0, std::max(0.0, width() - 20), height);
    return l;
}

void list_view::remove_at(int index)
{
    if (index < 0 || index >= size())
        return;
    if (rows_[size_t(index)].panel)
        rows_[size_t(index)].panel->remove_view();
    rows_.erase(rows_.begin() + index);
    relayout();
}

void list_view::clear()
{
    for (auto& r : rows_)
        if (r.panel)
            r.panel->remove_view();
    rows_.clear();
    relayout();
}

view* list_view::panel_at(int index) const
{
    return index >= 0 && index < size() ? rows_[size_t(index)].panel.data() : nullptr;
}

QVariant list_view::value_at(int index) const
{
    return index >= 0 && index < size() ? rows_[size_t(index)].value : QVariant();
}

void list_view::scroll_to_row(int index)
{
    // With rows of 50, index 2 gives 100; a negative index gives the top.
    double y = 0;
    for (int i = 0; i < index && i < size(); ++i)
        y += rows_[size_t(i)].height;
    scroll_to(0, int(y));
}

void list_view::relayout()
{
    double y = 0;
    for (auto& r : rows_) {
        if (r.panel)
            r.panel->set_frame(0, y, width(), r.height);
        y += r.height;
    }
    set_content_size(width(), y);
}

void list_view::resizeEvent(QResizeEvent* e)
{
    scroll_view::resizeEvent(e);
    relayout();
}

void list_view::row_tapped(view* panel)
{
    for (int i = 0; i < size(); ++i) {
        if (rows_[size_t(i)].panel == panel) {
            // Copied first, as a handler of item_clicked may remove the row or delete the list.
            const QVariant value = rows_[size_t(i)].value;
            QPointer<list_view> self(this);
            emit item_clicked(i, value);
            if (self)
                fire(QStringLiteral("ItemClick"), {i, value});
            return;
        }
    }
}

}  // namespace qv::rt
