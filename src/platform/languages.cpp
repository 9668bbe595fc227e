/*
 * Answers which interface languages the user prefers, from a process-wide override or else from
 * the system, and swaps Qt's own translation catalogue to suit a tag. The two parts share no
 * state, so a changed preference has no effect on the catalogue until use_qt_catalogue() is called
 * with a tag. That call needs the application object, which owns the translator.
 */
#include "platform/languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "platform/log.h"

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
    // A system that gives no list still has a locale name, so "pt_BR" becomes the single tag
    // "pt-BR".
    if (tags.isEmpty())
        tags << QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    return tags;
}

void set_preferred(const QStringList& tags) { override_list() = tags; }

bool use_qt_catalogue(const QString& tag)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The catalogue in use belongs to the application and goes with it.
    static QPointer<QTranslator> installed;
    static QString installed_tag;
    if (installed && installed_tag == tag)
        return true;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // Cleared ahead of the early returns below, so the tag never names a catalogue that was just
    // removed.
    installed_tag.clear();
    const QLocale locale(tag);
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return false;
    // "qt" names the catalogue that brings in each module's own (qtbase, qtmultimedia...).
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* t = new QTranslator(app);
    if (!t->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        log(0, QStringLiteral("No Qt catalogue for %1 in %2: Qt's own texts stay English").arg(tag, folder));
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    installed_tag = tag;
    return true;
}

}  // namespace qv::rt::languages
