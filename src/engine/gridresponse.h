#pragma once
// gridresponse: the answer grid. Lays out numcols x numrows tiles (griditem) in one panel of a
// page, row by row, fits the tile texts, and reports a tapped tile to its owner as
// "Grid_Response_Click"(tile, tag) while responseenabled is on. The geometry is fixed at
// initialisation from the panel's size; tiles added past the last cell go on below the grid.
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QSize>
#include <QString>

#include "platform/modules.h"

namespace qv {

namespace rt {
class label;
class view;
}  // namespace rt

class griditem;

// The top-left corner of a cell in the grid panel's coordinates.
struct location {
    int left = 0;
    int top = 0;
};

class gridresponse : public rt::sub_host {
    Q_OBJECT
public:
    gridresponse();
    ~gridresponse() override;

    // Starts the grid over (the old tiles are dropped, no view is removed: call removegrid
    // first to reuse a grid) and computes the geometry; square mode adds a clear holder panel
    // framing the tiles with one gap on every side.
    void initialize(rt::view* parentactivity, rt::sub_host* parentmodule, rt::view* parentpanel, int numcols,
                    int numrows, int itempadding, bool squareitems);
    bool is_initialized() const { return initialized_; }
    // Picture tiles of a removed grid are built again in their own views (when the new tile has
    // the same size, padding and corners) instead of new ones; the cells of removed tiles wait
    // hidden until the next grid. For owners that change tiles only through griditem and the
    // engine's marks. Off by default.
    void set_reuse_tiles(bool on);

    // Adding tiles: each goes into the next cell, row by row. The unnamed arguments are not read.
    griditem* addtextitem(const QString& text, QRgb labelcolor, QRgb textcolor, const QString& tag, bool, bool rounded);
    void addimgitem(const QString& imagefile, QRgb backcolor, const QString& tag);
    void addimgitem2(const QString& imagefile, QRgb backcolor, bool rounded, const QString& tag);
    griditem* addimgitem3(const QImage& bitmap, QRgb backcolor, const QString& tag);
    void addboth(const QString&, QRgb backcolor, QRgb textcolor, const QString& text, const QString& tag,
                 bool sameasfirst, bool rounded);
    // Calls eventname(layered view, "row,column") of the owner for the new tile (0-based).
    void addcustomitem(const QString& eventname, QRgb backcolor, const QString& tag);

    // Every tile's text at the fitted size of the tile that fits least, in "Courier".
    void adjusttextsize();
    // The fitted sizes brought to two levels by their z-scores (outliers below -factor).
    void adjusttextsizestatistical(float factor, bool autofit);
    // Centres the tiles of the last row across the panel.
    void adjustbottomrow();

    // The first tile with that tag, or nullptr.
    griditem* getitembytag(const QString& tag) const;
    // The tile at row x, column y (list position y + x * numcols), or nullptr (logged).
    griditem* getitembyxy(int x, int y) const;

    void griditem_click(griditem* item, const QString& tag);
    void griditem_longclick(griditem* item, const QString& tag);
    // Removes every view of the grid panel, the owner's too; the tiles stay listed.
    void removegrid();
    // The holder panel's colour in square mode, else the grid panel's.
    void setgridcolor(QRgb color);

    void calculatedimensions();
    // The picture layer's size of the tiles of a grid of that shape in panel (for reading pictures ahead).
    static QSize picturesize(const rt::view* panel, int numcols, int numrows, int itempadding, bool squareitems);
    // Reads a picture ahead at that picture size (and, for rounded tiles, cuts its corners as the
    // tile's picture layer will), so that a tile showing it later finds the work done.
    static void read_picture_ahead(const QString& file, QSize size, bool rounded);
    location getnextlocation() const;

    QPointer<rt::view> parentactivity;
    QPointer<rt::sub_host> parentmodule;
    QPointer<rt::view> parentpanel;
    QPointer<rt::view> squareholderpanel;
    int numcols = 0;
    int numrows = 0;
    int itemsidehoriz = 0;
    int itemsidevert = 0;
    bool responseenabled = false;
    QList<griditem*> itemslist;  // owned by the grid, in the order added
    int xstart = 0;
    int ystart = 0;
    int itempadding = 0;
    bool squareitems = false;

private:
    // A cell panel at the next location and a tile initialised in it.
    griditem* add_tile(const QString& imagefile, QRgb backcolor, QRgb textcolor, const QString& text,
                       const QString& tag, int textsize, bool rounded);
    void append(griditem* item);
    void drop_tiles();
    // Deletes the tiles kept from the grid before that were not built again.
    void release_spares();
    // A tile of no further use goes later, with its cell when that is removed (a cell still shown
    // stays until it is removed).
    static void let_go(griditem* item, rt::view* cell);
    // The kept tile at the next position built again, or nullptr.
    griditem* renewed_tile(const QString& imagefile, QRgb backcolor, QRgb textcolor, const QString& tag, int textsize,
                           bool rounded);
    void forward(const QString& sub, griditem* item, const QString& tag);
    QList<rt::label*> fitted_labels();
    bool initialized_ = false;
    bool reuse_tiles_ = false;
    struct spare {
        QPointer<griditem> item;
        QPointer<rt::view> cell;
    };
    QList<spare> spares_;  // by position; taken ones are cleared
};

}  // namespace qv
