#pragma once
// A read-only table of text columns shown a page of rows at a time, with a bar under it to move
// between pages ("Previous", "rows a-b of n", "Next"). set_data raises "DataUpdated".
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform_ui/view.h"

class QTableView;
class QPushButton;
class QLabel;

namespace qv::rt {

class table_view : public view {
    Q_OBJECT
public:
    explicit table_view(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("table_view"); }

    void add_column(const QString& title);
    void clear_columns();
    QStringList columns() const { return columns_; }
    // Takes the rows (each as many texts as there are columns; missing cells show empty) and
    // shows the first page.
    void set_data(QList<QStringList> rows);
    int row_count() const { return int(rows_.size()); }
    QStringList row(int index) const { return rows_.value(index); }

    int rows_per_page() const { return rows_per_page_; }
    void set_rows_per_page(int n);
    int page() const { return page_; }
    int page_count() const;
    void show_page(int index);
    // Rows on screen now (at most rows_per_page).
    int shown_rows() const;

    QTableView* grid() const { return grid_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class page_model;
    void refresh_bar();
    QStringList columns_;
    QList<QStringList> rows_;
    int rows_per_page_ = 100;
    int page_ = 0;
    page_model* model_;
    QTableView* grid_;
    QPushButton* previous_;
    QPushButton* next_;
    QLabel* position_;
};

}  // namespace qv::rt
