#pragma once
// The earlier edition's page, for the import's tests: its own script stores the players and the
// scores (each [id, JSON text]) in its web storage the first time it loads, as that edition left them.
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace qv::test {

inline QString earlier_edition_page(const QJsonArray& players, const QJsonArray& scores)
{
    const QString data = QString::fromUtf8(QJsonDocument(QJsonArray{players, scores}).toJson(QJsonDocument::Compact));
    return QStringLiteral(
               "<!doctype html><html><body><script>\n"
               "(function (data) {\n"
               "  if (localStorage.getItem('fixture') !== null) return;\n"
               "  function put(prefix, items) {\n"
               "    var ids = [];\n"
               "    items.forEach(function (it) { localStorage.setItem(prefix + '-' + it[0], it[1]); "
               "ids.push(it[0]); });\n"
               "    if (ids.length) localStorage.setItem(prefix, ids.join(','));\n"
               "  }\n"
               "  put('userData', data[0]);\n"
               "  put('scoreData', data[1]);\n"
               "  localStorage.setItem('fixture', '1');\n"
               "})(%1);\n"
               "</script></body></html>\n")
        .arg(data);
}

}  // namespace qv::test
