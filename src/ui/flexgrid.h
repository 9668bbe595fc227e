#pragma once
// flexgrid: equal cells in rows and columns inside a vertically scrolling view on a page's
// panel, sized from the panel and from minimum and maximum item sizes. The page fills each
// cell through a sub called by name (index, cell panel) and may put a header above the cells
// ("FlexGrid_CreateHeader", returning a panel). The scroll position is saved and restored by
// item index in the temporary store, so a page rebuilt with another number of columns comes
// back to the same items.
#include <QPointer>
#include <QString>
#include <utility>

#include "platform/modules.h"

namespace qv {

namespace rt {
class view;
class scroll_view;
}  // namespace rt

class flexgrid : public rt::sub_host {
    Q_OBJECT
public:
    // Stores the arguments and builds the grid at once (createflexgrid).
    void initialize(int itemcount, rt::sub_host* callingmodule, rt::view* panelholder, const QString& itemlayout,
                    const QString& griditemcreateevent, int minitemheight, int minitemwidth, int maxitemheight,
                    int itemmargin);
    // Adds a new scroll view with the grid to the holder (an earlier one stays).
    void createflexgrid();
    // Keys: key + player id + "itemposition" (first item of the row at the offset) and "savetime".
    void savescrollposition(const QString& key);
    void restorescrollposition(const QString& key);
    // The offset of the row holding the item: whole part of index x itemheight / gridcols.
    void setscrollposition(int index);
    // Steps the vertical offset by the amount (within 0 and the content height).
    void scrollup(int amount);
    void scrolldown(int amount);

    int itemcount = 0;
    QPointer<rt::sub_host> callingmodule;
    QPointer<rt::view> panelholder;
    QString itemlayout;
    QString griditemcreateevent;
    int minitemheight = 0;
    int minitemwidth = 0;
    int maxitemheight = 0;
    int itemmargin = 0;
    int gridcols = 0;
    int gridrows = 0;
    int itemwidth = 0;
    int itemheight = 0;
    QPointer<rt::scroll_view> sv;

    // The columns and rows for a holder of w x h (steps 2 to 5 of the build), at least one each.
    static std::pair<int, int> grid_size(int itemcount, double w, double h, int minitemwidth, int minitemheight);
};

}  // namespace qv
