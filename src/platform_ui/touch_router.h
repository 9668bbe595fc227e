#pragma once
// Touches through transforms. A view's transform (mirroring, rotation) turns its picture, not
// its widget, so Qt alone would deliver a press to whatever lies under the point untransformed.
// While any view shows a transform, the router hit-tests presses through the pictures (the
// view drawn at the point takes it, with the point in its own coordinates) and sends the
// moves and the release of that press to the same view.
#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace qv::rt {

class touch_router : public QObject {
public:
    // Counts the views whose picture is transformed (the router works only while there are any).
    static void view_transformed(bool on);
    // The widget drawn at a point of the window (window coordinates), and the point in its own.
    static QWidget* hit(QWidget* window, QPointF window_pos, QPointF* local = nullptr);
    // Where a point of w is drawn in its window, and the reverse.
    static QPointF map_to_window(const QWidget* w, QPointF p);
    static QPointF map_from_window(const QWidget* w, QPointF window_pos);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void deliver(QWidget* target, const QMouseEvent& e, QPointF local);
    QPointer<QWidget> grab_;
    bool delivering_ = false;
};

}  // namespace qv::rt
