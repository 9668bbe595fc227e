#pragma once
// The learning exercise page ("Learning"): one item of the catalogue's learning table as a small
// HTML page (a lead sentence, the title, the description and a related item's title and
// description). In rotation mode every creation shows the next item the player has not hidden,
// with a "Show Again" switch that hides the item from later rotations; in single-item mode it
// shows the item of the title it was given. The results page opens it between games, the
// learning list for a tapped item (with a learningitemdata record: single-item mode).
#include <QPointer>
#include <QString>

#include "data/dbutils2.h"
#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class view;
class label;
class switch_view;
class web_view;
}  // namespace rt

class learning : public page_module {
    Q_OBJECT
public:
    static learning& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    // A learningitemdata record: single-item mode on that title. The mode stays for later openings
    // without a record (also from the results page) until the application starts anew, so the
    // page keeps its record fields (no clear_input).
    bool take_input(const page_input& input) override;

    // Rotation mode: the next item not hidden; the page closes when none is left and says so
    // when the items cannot be read.
    void showlearning();
    // Single-item mode on the first item of that title in the current language; the page closes
    // when no item has it and says so when the items cannot be read.
    void showlearningitem(const QString& title);
    // Loads the items not hidden and moves the rotation position ("lid") on by one, wrapping.
    // False when none is left, or (unreadable, the position unchanged) when they cannot be read.
    bool checkavailableandloaditems();
    // The hidden items; none (and the person told) when their file is there and cannot be read.
    rt::list hidden_items();
    void setupviews();
    // The page of item lid of itemcursor.
    QString buildhtml();
    // The switch's value: true shows the item again in later rotations, false hides it.
    void cb_checkedchange(bool value);
    void label_cb_click();
    void btnback_click();

    // The column of the text in the current language ("concept" or "description" followed by the
    // language number); a language number outside 1..13 falls back to English.
    static QString language_column(const QString& prefix);
    // The column value as the page shows it: "null" for a missing or NULL value.
    static QString text_of(const rowmap& row, const QString& column);

    // ---- module globals (kept for the run) ----
    bool showshowagain = true;
    int lid = 0;
    QString currentitem;
    rowlist itemcursor;
    // The index in itemcursor of the item on the page (lid moves when the switch changes).
    int shown = -1;
    // The items could not be read at the last opening: the page says so.
    bool unreadable = false;

    // ---- page globals ----
    QPointer<rt::view> holderpanel;
    QPointer<rt::view> bottompanel;
    title_bar title;
    QPointer<rt::web_view> wkwebview1;
    QPointer<rt::label> label_cb;
    QPointer<rt::switch_view> xpswitch_cb;

private:
    learning();
    void load_page();
    // The page's text says that the items could not be read; the page stays open.
    void show_unreadable();
    // The id of the item on the page, or -1.
    int current_id() const;
};

}  // namespace qv
