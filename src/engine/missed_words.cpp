/*
 * Builds the results page's HTML in two steps: entry() escapes a word and its definition into a
 * paragraph, and page() joins finished entries under a heading from the string table.
 */
#include "engine/missed_words.h"

#include "data/appstate.h"

namespace qv::missed_words {

QString entry(const QString& word, const QString& definition)
{
    return QStringLiteral("<p><B>") + word.toHtmlEscaped() + QStringLiteral("</B> - ") + definition.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString page(const QStringList& entries, const QString& heading_break, const QString& entry_break)
{
    if (entries.isEmpty())
        return {};
    QString html = QStringLiteral("<html><body><p><b>") + appstate::get().db.getvalstronly(85).toHtmlEscaped() +
                   QStringLiteral("</b></p>") + heading_break;
    // Entries go in unescaped because entry() already escaped their text; escaping here would show
    // the tags.
    for (const QString& e : entries)
        html += e + entry_break;
    return html + QStringLiteral("</body></html>");
}

}  // namespace qv::missed_words
