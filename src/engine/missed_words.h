#pragma once
// The results page's list of the words a player missed (the word games): one entry a word with
// its definition, under the heading "Words to review"; every text escaped for HTML.
#include <QString>
#include <QStringList>

namespace qv::missed_words {

QString entry(const QString& word, const QString& definition);
// The page of the entries, the breaks after the heading and after each entry as the game has
// them; "" without entries.
QString page(const QStringList& entries, const QString& heading_break, const QString& entry_break);

}  // namespace qv::missed_words
