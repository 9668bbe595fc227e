#pragma once
// gamepanel2: one tile of the games lists. It shows a game's icon, name and area, and the
// current player's best and today's (or most recent) standard scores as percentile bars. A tap
// on the tile opens the game's how-to page; a tap on the score area opens its score history.
// The tile tells its list page about both with the delayed call "GamePanel_Play_Click".
// The tile is a child object of its item panel and goes with the list's views.
#include <QImage>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <optional>

#include "platform/coro.h"
#include "platform/modules.h"
#include "ui/percentilebar.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
}  // namespace rt

class activityclass;

// The tile's game record.
struct appinformation {
    bool IsInitialized = false;
    QString icon;            // icon asset; empty when the page supplies the bitmap
    QString thedescription;  // the game's name in the interface language
    QString activitystr;     // the game's page name; the list pages key their tiles by it
    QPointer<activityclass> activity;
    QString topscore;  // the game key
    QString Tag;
    QString gameid;  // selects the how-to and goal texts
    QString instfile;
    QString gamecolor;  // "r,g,b"
    bool SquareImage = false;

    void Initialize()
    {
        *this = appinformation{};
        IsInitialized = true;
    }
};

class gamepanel2 : public rt::sub_host {
    Q_OBJECT
public:
    explicit gamepanel2(QObject* parent = nullptr);
    ~gamepanel2() override;

    // Builds the tile inside the item panel. The parameters follow the list pages' call; the
    // ones marked unused are passed by them and not read.
    void initialize(rt::sub_host* parentmodule, const QString& icon, const QString& description,
                    const QString& activitystr, activityclass* activity, const QString& topscore, const QString& tag,
                    bool unused9, rt::view* itempanel, int unused11, int unused12, const QString& area, QRgb areacolor,
                    const QString& gameid, const QString& instfile, const QString& gamecolor, QRgb unused18,
                    rt::view* pnlparent, bool squareimage, QObject* unused21, bool forfilteredlist);

    // Rebuilds the score display from the data object's score summaries.
    void get_local_scores();
    // Opens the game's how-to page.
    void play();
    // The icon this tile loaded itself (null when the page supplied it).
    QImage geticon() const { return gameicon; }
    // Shows the bitmap in the icon view (gameicon stays).
    void seticon(const QImage& bmp);
    // The size the caption is drawn at, and the largest the list allows it (its row's), fitted again.
    double caption_size() const;
    void limit_caption(std::optional<double> size);
    // The points of height the caption lacks to be drawn at the size (a word wider than the text
    // column may take down to `floor`); 0 when it fits or when more height would not help.
    double room_needed(double size, double floor) const;
    // Makes the tile taller (or shorter again) by the points: the text column and the white part
    // grow, the area strip moves down.
    void grow(double by);
    double grown() const { return grown_; }

    // Whether a tap's wait before play is running (on any tile): one play at a time.
    static bool play_pending();
    // Whether the current player's tiles take the extended layout, and the height its lines need.
    static bool extended_chosen();
    static constexpr int extended_height = 240;

    appinformation gameappdata;
    QPointer<rt::sub_host> parentmodule;
    QPointer<rt::view> pnlparent;
    bool forfilteredlist = false;
    bool extended = false;
    QImage gameicon;
    percentilebar bestpercentile;
    percentilebar todaypercentile;
    QPointer<rt::view> pnlbattery;
    QPointer<rt::label> lblclickbattery;

    // The tile panel and the views of its layout.
    QPointer<rt::view> tilepanel;
    QPointer<rt::view> panelbackground;
    QPointer<rt::view> coverpanel1;
    QPointer<rt::view> panelclick;
    QPointer<rt::image_view> imgicon;
    QPointer<rt::label> lblgamename;
    QPointer<rt::label> lblpercentile;
    QPointer<rt::view> panel2;
    QPointer<rt::label> lblarea;
    QPointer<rt::label> lbltrial;
    QPointer<rt::label> lbldescription;
    QPointer<rt::label> lbldescription2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> panelclick_touch(int action, double x, double y);
    void pnlbattery_click();
    void set_percentile(float percentile);
    void set_percentile_today(float percentile);
    void set_percentile_recent(float percentile);
    void addpnlbattery();
    void second_bar(const QString& prefix, float percentile);
    // Creates pnlbattery over the caption and shows the caption and, when due, the hint.
    void prepare_battery();
    // The tap area over the percentile (opens the score history), made anew, `height` high.
    void new_battery(int height);
    void show_hint();
    void style_caption();
    // The score display of get_local_scores.
    void show_local_scores();
    // The caption (the name and the line under it: the status, or "Percentile:" over the bars) at
    // one size, the largest at which the name, on as many lines as its words need, and that line
    // fit the tile's text column: a long name takes another line before its type gets smaller.
    void fit_name();
    // The bars and the score-history area under "Percentile:", where fit_name put it.
    void place_bars();
    struct caption_fit {
        bool wide = false;       // a word or the line under the name is wider than the column
        double over = 0;         // points the caption ends below its room (none when <= 0)
        double name_height = 0;  // the name's label height and the gap under it
        double gap = 0;
    };
    caption_fit measure(double size) const;
    // Whether fit_name sizes the caption (a status line shows and no tap area covers it).
    bool caption_fits() const;
    double grown_ = 0;                     // points the list made the tile taller
    double fitted_grown_ = 0;              // grown_ when fit_name last ran
    std::optional<double> caption_limit_;  // the largest caption size the list allows
    // A bar drawn after the tile was mirrored (a later score display) is mirrored inside itself.
    void mirror_later_bar(const percentilebar& bar);

    // The name's and the status line's places as the layout put them, and the name's size (fit_name).
    struct text_places {
        double name_top, name_height, name_size, status_top, status_height;
    };
    std::optional<text_places> designed_texts_;
    bool released_ = false;
    bool mirrored_ = false;  // the tile's layout was mirrored (right to left)  // the last touch of panelclick ended
                             // with the pointer's release
};

}  // namespace qv
