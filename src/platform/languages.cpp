#include "platform/languages.h"

#include <QLocale>

namespace qv::rt::languages {

static QStringList& override_list()
{
    static QStringList tags;
    return tags;
}

QStringList preferred()
{
    if (!override_list().isEmpty())
        return override_list();
    QStringList tags = QLocale::system().uiLanguages();
    if (tags.isEmpty())
        tags << QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    return tags;
}

void set_preferred(const QStringList& tags) { override_list() = tags; }

}  // namespace qv::rt::languages
