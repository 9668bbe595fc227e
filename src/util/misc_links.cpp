// The start panel, store links and the heights reserved for an ad strip.
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include "app/globalvars.h"
#include "app/starter.h"
#include "platform/log.h"
#include "util/misc.h"

namespace qv {

namespace {
constexpr int log_id = 3006;
constexpr QRgb deeppink = 0xFFFF1493;

QString css_colour(QRgb c)
{
    // Qt style sheets take the alpha as 0 to 255 too, so deeppink becomes rgba(255,20,147,255).
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}
}  // namespace

// Covers the parent with a new panel at each call but keeps one label, which moves from panel to
// panel. Both pointers belong to the caller and turn null when their widgets are deleted. The
// parent must not be null.
void misc::add_start_panel(QWidget* parent, QPointer<QLabel>& label, const QString& text, QPointer<QWidget>& panel,
                           QRgb labelcolor, QRgb panelcolor, const QString& eventname)
{
    if (!label) {
        label = new QLabel;
        // Set only when the label is made; a later call with another name leaves the first in
        // place.
        label->setProperty("event_name", eventname);
    }
    label->setText(starter::get().db.translate(text));
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(30);
    label->setFont(f);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);

    if (panel) {
        panel->hide();
        panel->setParent(nullptr);
        // Deletion waits for the event loop, and by then the label, a child of the old panel, has
        // been moved to the new one. Deleting at once would take the label along.
        panel->deleteLater();
    }
    panel = new QWidget(parent);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(css_colour(panelcolor)));
    panel->setGeometry(0, 0, parent->width(), parent->height());

    const int page_width = links.current_page_size ? links.current_page_size().width() : parent->window()->width();
    label->setParent(panel);
    // Centred across the page but down the parent: a 400 wide page gives x = 200 - 75 = 125.
    label->setGeometry(page_width / 2 - 75, (parent->height() - 150) / 2, 150, 150);
    // A round caption: corner radius half the height.
    label->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border: 0px solid %1; border-radius: %2px; "
                                        "color: white; }")
                             .arg(css_colour(labelcolor))
                             .arg(label->height() / 2));
    // Fit the text within the circle, at most 30.
    for (int size = 30; size > 6; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(label->text()) <= label->width())
            break;
    }
    label->setFont(f);
    panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(css_colour(getcolorbackground())));
    panel->show();
    // setParent hides a widget, so the reused label has to be shown again.
    label->show();
}

static bool open_address(const misc_links& links, const QString& url)
{
    // A handler in links takes the place of the desktop's browser.
    if (links.open_url)
        return links.open_url(url);
    return QDesktopServices::openUrl(QUrl(url));
}

void misc::rateapp()
{
    rt::log(log_id, QStringLiteral("misc.RateApp"), deeppink);
    // Noted when the store page is asked for, whatever becomes of the review.
    starter::get().globalkvstemp.put(QStringLiteral("rated"), QStringLiteral("yes"));
    open_address(links, links.store_app_url + links.store_app_id + QStringLiteral("?action=write-review"));
}

void misc::store_open_app(const QString& storeid, bool review)
{
    if (review)
        starter::get().globalkvstemp.put(QStringLiteral("rated"), QStringLiteral("yes"));
    open_address(links, links.store_app_url + storeid + (review ? QStringLiteral("?action=write-review") : QString()));
}

void misc::moreapps() { open_address(links, links.developer_page_url); }

void misc::openprivacyurl() { open_address(links, links.privacyurl); }

int misc::adbannerheight()
{
    // Without a page-size function the height counts as 0, which ends in 50.
    const int h = links.current_page_size ? links.current_page_size().height() : 0;
    if (h >= 728)
        return 90;
    if (h >= 468)
        return 60;
    return 50;
}

// The width plays no part. The limits fall so that 400 gives 32, 401 to 719 give 50, and 720 gives
// 100.
int misc::calc_ad_height(int, int height)
{
    if (height <= 400)
        return 32;
    if (height < 720)
        return 50;
    return 100;
}

int misc::adheight_allow_native(int width, int height, bool allow_native)
{
    // Heights up to 500 fall through to the plain strip even when native ones are allowed: 500
    // gives 50, 501 gives 120 and 801 gives 150.
    if (allow_native) {
        if (height > 800)
            return 150;
        if (height > 500)
            return 120;
    }
    return calc_ad_height(width, height);
}

int misc::adheight_allow_native(int width, int height)
{
    return adheight_allow_native(width, height, links.native_instead_of_banner);
}

bool misc::adapicheck() const
{
    const QString os = globalvars::get().os;
    // Both limits are exclusive, so Android passes from 21 and iOS from 9; another system fails.
    return (links.api > 20 && os == QLatin1String("android")) || (links.api > 8 && os == QLatin1String("ios"));
}

QString misc::adclick(const QString&) const { return QString(); }

}  // namespace qv
