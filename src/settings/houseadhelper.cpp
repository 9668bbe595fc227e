/*
 * Hands out rows of the houseads table in rotation and arranges the views of a native ad.
 * populatehouseaddatalist fills the shared list, and getnextaddata walks it with a position kept
 * between calls, so without a filled list it gives an empty map. The layout script works apart
 * from both and reads no ad data.
 */
#include "settings/houseadhelper.h"

#include <algorithm>

#include "data/appstate.h"
#include "helpers/comparisonhelper.h"
#include "platform/log.h"
#include "platform_ui/desktop.h"
#include "platform_ui/layout.h"
#include "settings/crosspromotional.h"

namespace qv {

namespace {
constexpr int log_id = 16080;

// A native ad's views: the picture square on the left (at most 0.4 of the width), the headline,
// the body and the call to action beside it, the ad mark in the corner.
const rt::layout_script_registrar native_ad("nativeunifiedad", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
    const double W = s.W(), H = s.H();
    auto image = s["imagemain"], headline = s["headline"], body = s["body"], action = s["calltoactionlabel"];
    auto ad = s["adlabel"];
    double size = 0.4 * W;
    // Height limits the square too: with W = 320 and H = 100, 0.4 * W is 128 but H - 17.5 is 82.5,
    // so the side is 82.5.
    if (H - 17.5 < size)
        size = H - 17.5;
    image.set_width(size);
    image.set_height(size);
    image.set_top(0.5 * H - image.height() / 2);
    for (auto v : {headline, body}) {
        v.set_left(image.right() + 5);
        v.set_width((W - 5) - (image.right() + 5));
    }
    action.set_width(std::min(body.width() * 0.7, 250.0));
    action.set_left(body.left() + body.width() / 2 - action.width() / 2);
    headline.set_height(0.2 * H);
    body.set_top(headline.bottom());
    body.set_height((headline.bottom() + 0.45 * H) - headline.bottom());
    action.set_top(body.bottom() + 0.02 * H);
    action.set_height((body.bottom() + 0.33 * H - 5) - (body.bottom() + 0.02 * H));
    // Where the mark reaches into the picture, the picture moves 5 below it and keeps an equal
    // margin at the bottom: H = 100 and a mark ending at 20 give top 25 and height 50.
    if (ad.bottom() > image.top()) {
        image.set_top(ad.bottom() + 5);
        image.set_height((H - (ad.bottom() + 5)) - (ad.bottom() + 5));
    }
    image.set_width(image.height());
    // The smaller of the two gaps limits the mark: gaps of 30 and 60 give a side of 25.
    if (image.top() > 40 && headline.left() > 40) {
        ad.set_width(40);
        ad.set_height(40);
    } else {
        ad.set_width(std::min(image.top(), headline.left()) - 5);
        ad.set_height(ad.width());
    }
});

QString text_of(const rowmap& row, const char* column) { return row.value(QString::fromLatin1(column)).toString(); }
}  // namespace

houseadhelper::houseadhelper() : rt::code_module(QStringLiteral("houseadhelper")) { globals(); }

houseadhelper& houseadhelper::get()
{
    static houseadhelper instance;
    return instance;
}

void houseadhelper::globals()
{
    houseaddatalist.clear();
    index = 0;
}

void houseadhelper::populatehouseaddatalist()
{
    rt::log(log_id, QStringLiteral("------------->PopulateHouseAdDataList"));
    dbclass& db = appstate::get().db;
    // The '%' is compared with =, so it is a stored marker and not a pattern.
    houseaddatalist = dbutils2::get().executelistofmaps(
        db.sqlnorms,
        QStringLiteral("select * from houseads where (languages=? or languages='%') and storeidios!='' "
                       "order by priorityios"),
        {QString::number(db.langno)});
}

rowmap houseadhelper::getnextaddata()
{
    const int size = int(houseaddatalist.size());
    rt::log(log_id, QStringLiteral("GetNextAdData Index=%1, HouseAdDataList.Size=%2").arg(index).arg(size));
    // The position equals the size after the last ad was given, and can exceed it after a shorter
    // list is loaded.
    if (index > size - 1)
        index = 0;
    rowmap result;
    if (size == 0)
        return result;
    const comparisonhelper& ch = comparisonhelper::get();
    int i = index;
    result = houseaddatalist.at(i);
    rt::log(log_id, text_of(result, "languages"));
    // One lap at most: with three ads, index 2 and only ad 0 matching, i goes 2, 0 and index
    // becomes 1. When none matches, the lap ends on the starting ad, which is returned anyway.
    while (!ch.inrange(result.value(QStringLiteral("languages")), QStringLiteral("1, %"))) {
        i = i + 1 > size - 1 ? 0 : i + 1;
        result = houseaddatalist.at(i);
        rt::log(log_id, text_of(result, "languages") + QLatin1Char(' ') + text_of(result, "headline"));
        if (i == index)
            break;
    }
    index = i + 1;
    return result;
}

void houseadhelper::openappinstore(const QString& package_or_id)
{
    rt::log(log_id, QStringLiteral("OpenAppInStore(PackageOrId=") + package_or_id);
    const QString address = crosspromotional::store_address(package_or_id);
    rt::log(log_id, address);
    rt::desktop::open_url(address);
}

QString houseadhelper::t(const QString& s) { return appstate::get().db.translate(s); }

}  // namespace qv
