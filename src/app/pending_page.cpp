/*
 * Registers placeholder pages with standin_page: add_missing hands over the keys with a callback
 * that builds each page's look, and title_of supplies the title that callback translates.
 */
#include "app/pending_page.h"

#include <QHash>

#include "data/appstate.h"
#include "ui/page_frame.h"

namespace qv {

void pending_page::add_missing(const QStringList& keys)
{
    standin_page::add(keys, [](const QString& key) {
        dbclass& db = appstate::get().db;
        return standin_page::look{
            db.translate(title_of(key)), db.translate(QStringLiteral("This page is not available yet.")), 0, {}};
    });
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
    // Letter case is ignored, so "About" finds "about"; an unlisted key comes back as given and
    // serves as its own title.
    return titles.value(key.toLower(), key);
}

}  // namespace qv
