#pragma once
// The stand-ins of the pages the main menu opens that are not built yet (standin_page, titled
// by the page's name, saying that the page is not available yet).
#include <QString>
#include <QStringList>

namespace qv {

class pending_page {
public:
    // Registers a stand-in under each key; a page module registered under a key outranks it.
    static void add_missing(const QStringList& keys);
    // The English name shown in the title bar for the key.
    static QString title_of(const QString& key);
};

}  // namespace qv
