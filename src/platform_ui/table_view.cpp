/*
 * Shows a list of text rows one page at a time in a grid, with a bar below for paging. The rows,
 * columns and page number live in table_view; page_model holds no data and reads them through its
 * owner when the grid asks. A change to them must therefore run between begin_reset() and
 * end_reset(), or the grid would keep using stale counts, and refresh_bar() follows where rows or
 * pages change.
 */
#include "platform_ui/table_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace qv::rt {

class table_view::page_model : public QAbstractTableModel {
public:
    // The owner is both the QObject parent, which deletes the model, and the source of the data.
    explicit page_model(table_view* owner) : QAbstractTableModel(owner), owner_(owner) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : owner_->shown_rows(); }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(owner_->columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        // The page offset turns a grid row into an index of the full list: on page index 2 with
        // 100 rows a page, row 5 is entry 205. value() gives an empty text where a row is short.
        const int at = owner_->page_ * owner_->rows_per_page_ + index.row();
        return owner_->rows_.value(at).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return owner_->columns_.value(section);
        // Row numbers count from 1 across pages, so page index 2 of 100 rows begins at 201.
        return owner_->page_ * owner_->rows_per_page_ + section + 1;
    }
    void begin_reset() { beginResetModel(); }
    void end_reset() { endResetModel(); }

private:
    table_view* owner_;
};

table_view::table_view(QWidget* parent)
    : view(parent),
      model_(new page_model(this)),
      grid_(new QTableView(this)),
      previous_(new QPushButton(tr("Previous"), this)),
      next_(new QPushButton(tr("Next"), this)),
      position_(new QLabel(this))
{
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setAlternatingRowColors(true);
    grid_->setWordWrap(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(24);
    position_->setAlignment(Qt::AlignCenter);
    connect(previous_, &QPushButton::clicked, this, [this] { show_page(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { show_page(page_ + 1); });
    refresh_bar();
}

void table_view::add_column(const QString& title)
{
    model_->begin_reset();
    columns_ << title;
    model_->end_reset();
}

void table_view::clear_columns()
{
    model_->begin_reset();
    columns_.clear();
    model_->end_reset();
}

void table_view::set_data(QList<QStringList> rows)
{
    model_->begin_reset();
    rows_ = std::move(rows);
    // A page number from the old rows might lie past the end of the new ones.
    page_ = 0;
    model_->end_reset();
    refresh_bar();
    fire(QStringLiteral("DataUpdated"));
}

void table_view::set_rows_per_page(int n)
{
    model_->begin_reset();
    // At least 1, because page_count() divides by it.
    rows_per_page_ = std::max(1, n);
    page_ = 0;
    model_->end_reset();
    refresh_bar();
}

// Rounds up: 250 rows at 100 a page give (250 + 99) / 100 = 3 pages. An empty table still has one
// page, which keeps the clamp range in show_page() valid.
int table_view::page_count() const { return std::max(1, int((rows_.size() + rows_per_page_ - 1) / rows_per_page_)); }

void table_view::show_page(int index)
{
    const int to = std::clamp(index, 0, page_count() - 1);
    if (to == page_)
        return;
    model_->begin_reset();
    page_ = to;
    model_->end_reset();
    grid_->scrollToTop();
    refresh_bar();
}

int table_view::shown_rows() const
{
    const int from = page_ * rows_per_page_;
    // The last page may be short: 250 rows less an offset of 200 leave 50.
    return std::clamp(int(rows_.size()) - from, 0, rows_per_page_);
}

void table_view::refresh_bar()
{
    const int from = page_ * rows_per_page_;
    position_->setText(rows_.isEmpty()
                           ? tr("No rows")
                           : tr("Rows %1-%2 of %3").arg(from + 1).arg(from + shown_rows()).arg(rows_.size()));
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < page_count());
}

void table_view::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    const int bar = 36, w = QWidget::width(), h = QWidget::height();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    grid_->setGeometry(0, 0, w, std::max(0, h - bar));
    const int button = std::min(110, w / 3);
    previous_->setGeometry(rtl ? w - button - 4 : 4, h - bar + 4, button, bar - 8);
    next_->setGeometry(rtl ? 4 : w - button - 4, h - bar + 4, button, bar - 8);
    position_->setGeometry(button + 8, h - bar, std::max(0, w - 2 * button - 16), bar);
}

void table_view::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_PageDown && (e->modifiers() & Qt::ControlModifier))
        show_page(page_ + 1);
    else if (e->key() == Qt::Key_PageUp && (e->modifiers() & Qt::ControlModifier))
        show_page(page_ - 1);
    else
        view::keyPressEvent(e);
}

}  // namespace qv::rt
