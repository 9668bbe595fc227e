#include "app/pending_page.h"

#include <QHash>
#include <memory>

#include "app/activityclass.h"
#include "app/globalvars.h"
#include "app/pagestack.h"
#include "data/appstate.h"
#include "platform/log.h"
#include "platform/ui/depth_button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 51;
constexpr double bar_height = 60;

const rt::layout_bindings<pending_page> title_views(QStringLiteral("titlenav"),
                                                    {{"btnback", &pending_page::btnback},
                                                     {"btninfo", &pending_page::btninfo},
                                                     {"titlelbl", &pending_page::titlelbl}});

QHash<QString, std::shared_ptr<pending_page>>& pages()
{
    static QHash<QString, std::shared_ptr<pending_page>> p;
    return p;
}
}  // namespace

void pending_page::add_missing(const QStringList& keys)
{
    for (const QString& key : keys)
        pagestack::register_standin(key, [key] { return static_cast<rt::sub_host*>(&pending_page::of(key)); });
}

pending_page& pending_page::of(const QString& key)
{
    std::shared_ptr<pending_page>& p = pages()[key.toLower()];
    if (!p)
        p.reset(new pending_page(key));
    return *p;
}

QString pending_page::title_of(const QString& key)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("trainingcenter"), QStringLiteral("Training Center")},
        {QStringLiteral("settingspage"), QStringLiteral("Settings")},
        {QStringLiteral("about"), QStringLiteral("About")},
        {QStringLiteral("learninglist"), QStringLiteral("Learning Center")},
        {QStringLiteral("scoresbyarea2"), QStringLiteral("Scores by Area")},
        {QStringLiteral("schedule"), QStringLiteral("Schedule")},
    };
    return titles.value(key.toLower(), key);
}

pending_page::pending_page(const QString& page_key)
    : page_module(QStringLiteral("pending_") + page_key.toLower()), key(page_key)
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    globals();
}

void pending_page::globals()
{
    page_module::globals();
    pnltitle = nullptr;
    btnback = nullptr;
    btninfo = nullptr;
    titlelbl = nullptr;
    lblmessage = nullptr;
}

void pending_page::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    dbclass& db = appstate::get().db;
    const double w = activity->getwidth(), h = activity->getheight();
    activity->setcolor(panelhelper::getcolorbackground());

    pnltitle = new rt::view;
    pnltitle->set_name(QStringLiteral("pnltitle"));
    activitypanel->add_view(pnltitle, 0, 0, w, bar_height);
    rt::layout::load(pnltitle, QStringLiteral("titlenav"), this, title_views.of(*this));
    if (titlelbl)
        titlelbl->set_text(db.translate(title_of(key)));
    if (btninfo)
        btninfo->set_visible(false);

    lblmessage = new rt::label;
    lblmessage->set_name(QStringLiteral("lblmessage"));
    lblmessage->set_text(db.translate(QStringLiteral("This page is not available yet.")));
    lblmessage->set_font(QString(), 20);
    lblmessage->set_lines(0);
    lblmessage->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    lblmessage->set_shrink_to_fit(true);
    activitypanel->add_view(lblmessage, 24, bar_height, w - 48, h - 2 * bar_height);

    // Plain page colours of the theme (the base-panel look would grey the whole page).
    const QRgb text = panelhelper::getcolortext();
    for (rt::view* v : {static_cast<rt::view*>(titlelbl.data()), static_cast<rt::view*>(btnback.data()),
                        static_cast<rt::view*>(lblmessage.data())})
        if (v)
            v->set_text_color(text);
    if (rt::view* divider = pnltitle->find(QStringLiteral("pnltitledivider")))
        divider->set_color(globalvars::get().darkmode ? 0xFF505050 : 0xFFD2D2D2);
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(activitypanel, true);
    rt::log(log_id, QStringLiteral("Stand-in page shown for ") + key);
}

void pending_page::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
