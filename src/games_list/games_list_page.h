#pragma once
// What the games list ("GamesList") and the area games list ("GamesListFiltered") share: a
// title bar over a scrolling grid of game tiles. The first resume after an opening or a
// rebuild builds the grid; a later resume (back from a game) refreshes only the tile of the
// game played last and puts the grid back at its saved place (the row that was at the top).
// Each page module has its own copy of these globals.
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/dbutils2.h"
#include "pages/page_module.h"
#include "platform/scheduler.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
class depth_button;
}  // namespace rt

class flexgrid;
class gamepanel2;

class games_list_page : public page_module {
    Q_OBJECT
public:
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    void activity_pause(bool user_closed) override;

    // The grid's item event: the tile of the item at the index, in its cell.
    void creategriditem(int index, rt::view* cell);
    // Starts again the game whose score history was opened last from a tile.
    void startfromscores();
    void rb_finished(bool rated);
    void tmrscrollposition_tick();
    void btnback_click();

    // ---- kept for the whole run ----
    QHash<QString, QImage> iconmap;  // score key -> icon, decoded once per run
    bool iconmap_initialized = false;
    bool iconmap_righttoleft = false;  // the direction the cached icons were chosen for
    rt::timer tmrscrollposition;
    int runcount = 0;  // list builds in this run

    // ---- reset at every opening and rebuild ----
    title_bar title;
    QPointer<rt::view> fgholder;
    QPointer<flexgrid> fg;
    QHash<QString, QPointer<gamepanel2>> gamepnls;  // page name -> tile of this build

protected:
    games_list_page(const QString& module_name, const QString& page_key);

    // What the two pages do differently.
    virtual QStringList allowed_pages() const;
    virtual QString scroll_key() const { return QStringLiteral("menu"); }
    virtual bool needs_build() const { return fgholder.isNull(); }
    virtual int item_count() const;
    virtual std::optional<rowmap> item_row(int index) const;
    virtual QString title_text() const;
    virtual int max_item_height() const { return 200; }
    virtual bool for_filtered_list() const { return false; }
    virtual void holder_added() {}
    virtual void built() {}
    // The tiles of one grid row draw their captions at one size: the smallest any of them fits at.
    void share_caption_sizes();

    void create_view_new();
    void check_refresh_view();
    // The list's place in the temporary store (per player and list): the game of the first row
    // whose lower half shows, and how far below the view's top that row's top stands. A return
    // shows that row where it stood, whatever the heights of the rows above it.
    void save_place();
    void restore_scrollposition();
    QString place_key(const char* what) const;
    void start_rating_prompt();
    // Decodes the icons of the items from the index on that the cache lacks, at the tile's size.
    void prefetch_icons(int from, const gamepanel2* tile);

private:
    QString page_key_;
};

}  // namespace qv
