#pragma once
// listtemplate: the list content of the list dialog in the dialog host. The options are shown
// as rows (their text form); a tap on a row makes it the selected item and closes the dialog
// with the positive code. Up/Down move the highlighted row and Enter or Space choose it, so the
// list works from the keyboard too.
#include <QPointer>
#include <QVariantList>

#include "platform_ui/dialog_host.h"
#include "platform_ui/list_view.h"

namespace qv {

class listtemplate : public QObject, public rt::dialog_template {
    Q_OBJECT
public:
    static constexpr double row_height = 44;

    listtemplate();
    ~listtemplate() override;
    // The base view starts as wide as asked and as high as the rows need plus 100 points, at
    // most max_height.
    void initialize(double width, double max_height);
    void set_options(const QVariantList& options);
    QVariantList options() const { return options_; }
    void resize(double width, double height);
    rt::view* base() const { return base_; }
    QString selecteditem() const { return selected_; }
    int selectedindex() const { return selected_index_; }  // -1 before a row is chosen
    rt::list_view* list() const { return list_; }

    rt::view* get_panel(rt::dialog_host& host) override;
    void show(rt::dialog_host& host) override;
    void dialog_closed(int) override {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fill();
    void choose(int index);
    void highlight(int index);

    QPointer<rt::view> base_;
    QPointer<rt::list_view> list_;
    QPointer<rt::dialog_host> host_;
    QVariantList options_;
    QString selected_;
    int selected_index_ = -1;
    double max_height_ = 400;
    int highlighted_ = -1;
};

}  // namespace qv
