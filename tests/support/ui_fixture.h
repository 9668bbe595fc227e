#pragma once
// UI tests: the main window shown offscreen with a temporary QUORVEL_HOME and virtual time.
// Views are found by name on the current page (and the window's overlays) and clicked with
// real mouse events; save_png() keeps a picture of the window for a person to look at.
#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "fixtures.h"
#include "platform/modules.h"
#include "platform_ui/main_window.h"
#include "platform_ui/page.h"
#include "platform_ui/view.h"

class QListView;

// Texts as text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qv::test {

// Saves a picture of the widget as PNG in the tests' picture folder; returns its path.
QString save_widget_png(const QString& file_name, QWidget* w);

// A plain text as a label draws it in the font: its characters in the order they stand on the
// page, left to right, line by line ("3-" for a minus drawn right of its digit); characters
// drawn without a glyph (direction marks) are left out.
QString drawn_order(const QString& text, const QFont& font);

class ui_test : public app_test {
protected:
    void SetUp() override;
    void TearDown() override;

    rt::main_window& window() const { return *window_; }
    rt::page* current_page() const;
    // Pushes a new page and runs its first layout event.
    rt::page* push_page(rt::sub_host* owner = nullptr, const QString& event_name = QStringLiteral("Page"));

    // The first view of that name on the current page or in the window's overlays.
    rt::view* find(const QString& name) const;
    template <class T>
    T* find_as(const QString& name) const
    {
        return qobject_cast<T*>(find(name));
    }
    // A press and release at the view's centre (fails the test when the view is missing).
    void click(const QString& name);
    void click(QWidget* w);
    // The entries of the action sheet showing (empty when none shows): its buttons, or the rows of
    // its scrolling list.
    QStringList choices() const;
    // The scrolling list of an action sheet too long for its buttons, when one shows.
    QListView* sheet_list() const;
    // Taps the action sheet's entry with that text (fails the test when there is none), then
    // moves virtual time on by ms.
    void choose_action(const QString& text, qint64 ms);
    // A press held for ms of virtual time, then released.
    void press_for(QWidget* w, qint64 ms);
    // Runs Qt events, posted work and deferred deletions (no time passes).
    void settle();
    // Moves virtual time on, then settles.
    void advance(qint64 ms);
    // Resizes the window's client area and lets the page settle.
    void resize_window(int w, int h);

    // The texts of the message boxes as they come (without break opportunities), each answered OK;
    // five at the most.
    QStringList told_boxes();
    // The text of the message box shown (without break opportunities); empty when none is.
    QString shown_box_text();

    // Saves a picture of the window's client area (or of w) as PNG; returns its path.
    QString save_png(const QString& file_name, QWidget* w = nullptr) const;
    static QString png_dir();

private:
    std::unique_ptr<rt::main_window> window_;
};

}  // namespace qv::test
