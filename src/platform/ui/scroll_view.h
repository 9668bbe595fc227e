#pragma once
// A scroll view: a content panel of an explicit size shown through the view, scrolled with
// the wheel or by code. Raises "ScrollChanged" (offset x, offset y) when the offset changes.
#include "platform/ui/view.h"

class QScrollArea;

namespace qv::rt {

class scroll_view : public view {
    Q_OBJECT
public:
    explicit scroll_view(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("scroll_view"); }

    view* panel() const { return panel_; }
    double content_width() const;
    double content_height() const;
    void set_content_size(double w, double h);
    void set_content_width(double w) { set_content_size(w, content_height()); }
    void set_content_height(double h) { set_content_size(content_width(), h); }

    int offset_x() const;
    int offset_y() const;
    void scroll_to(int x, int y);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void offset_changed();
    // The scroll ranges from the sizes (the area updates them only once it shows).
    void update_ranges();
    QScrollArea* area_;
    view* panel_;
    bool scrolling_ = false;
};

}  // namespace qv::rt
