// The data object: languages, translation maps and translating views in place.
#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QRegularExpression>
#include <QWidget>

#include "app/starter.h"
#include "data/dbclass.h"
#include "platform/languages.h"
#include "platform/log.h"

namespace qv {

namespace {

enum class view_kind { label, button, panel, other };

// Views say what they are through the "qv_kind" property ("label", "button", "panel");
// otherwise Qt's own labels, buttons and plain containers count as such.
view_kind kind_of(const QWidget* w)
{
    const QVariant k = w->property("qv_kind");
    if (k.isValid()) {
        const QString s = k.toString();
        if (s == QLatin1String("label"))
            return view_kind::label;
        if (s == QLatin1String("button"))
            return view_kind::button;
        if (s == QLatin1String("panel"))
            return view_kind::panel;
        return view_kind::other;
    }
    if (w->inherits("QLabel"))
        return view_kind::label;
    if (w->inherits("QAbstractButton"))
        return view_kind::button;
    const QMetaObject* mo = w->metaObject();
    if (mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject)
        return view_kind::panel;
    return view_kind::other;
}

QString text_of(const QWidget* w) { return w->property("text").toString(); }
void set_text(QWidget* w, const QString& t) { w->setProperty("text", t); }

QList<QWidget*> direct_children(QWidget* panel) { return panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }

// Device codes of the thirteen languages, position + 1 = language number.
const char* const device_codes[] = {"en", "es", "pt", "fr", "de", "ar", "ru", "ja", "tr", "it", "in", "zh", "el"};

bool no_text(const QVariant& v)
{
    if (rt::is_null(v))
        return true;
    const QString s = rt::to_text(v);
    return s.isEmpty() || s == QLatin1String("null");
}

}  // namespace

QString dbclass::getpreferredlanguage()
{
    return rt::languages::preferred().value(0).left(2);
}

int dbclass::getdevicelangno()
{
    QString code = getpreferredlanguage();
    rt::log(2230, QStringLiteral("SETTING LANGUAGE AUTOMATICALLY TO ") + code);
    code = code.left(2).toLower();
    if (code == QLatin1String("id"))  // Indonesian, as most systems report it
        return 11;
    for (int i = 0; i < 13; ++i)
        if (code == QLatin1String(device_codes[i]))
            return i + 1;
    return -1;
}

int dbclass::lang_code_to_langno(const QString& code)
{
    try {
        bool ok = false;
        const int n = rt::to_text(sqlnorms.exec_query_single_result(
                                      QStringLiteral("select langno from langs where code=? LIMIT 1"), {code}))
                          .toInt(&ok);
        return ok ? n : -1;
    } catch (const rt::error& e) {
        rt::log(2231, QStringLiteral("lang_code_to_langno: ") + e.message());
        return -1;
    }
}

rt::list dbclass::getlanguages()
{
    rt::list out = rt::list::make();
    rt::resultset rs = sqlnorms.exec_query(QStringLiteral("select lang from langs order by langno"));
    while (rs.next())
        out.add(rs.value(0));
    return out;
}

void dbclass::set_lang_from_device()
{
    langno = getdevicelangno();
    update_language();
}

void dbclass::update_language()
{
    sql1.exec(QStringLiteral("UPDATE GAMERS SET langno=? WHERE UNIQUEID=?"), {langno, uniqueid});
    loadlanguagemaps();
}

void dbclass::loadlanguagemaps()
{
    if (!sqlnorms.is_initialized())
        local_db_init();
    if (langno == -1)
        langno = 1;
    const QString n = QString::number(langno);
    const QString column = QStringLiteral("lang") + n;
    auto& u = dbutils2::get();
    rowlist rows;
    try {
        rows = u.executelistofmaps(sqlnorms,
                                   QStringLiteral("SELECT STRID, LANG1, LANG") + n + QStringLiteral(" FROM translationdata"));
    } catch (const rt::error&) {
        rows = u.executelistofmaps(sqlnorms, QStringLiteral("SELECT str\u0131d, LANG1, LANG") + n +
                                                 QStringLiteral(" FROM translationdata"));
    }
    QHash<QString, QVariant> strings, values;
    strings.reserve(rows.size());
    values.reserve(rows.size());
    const QString strid = QStringLiteral("strid"), strid_dotless = QStringLiteral("str\u0131d");
    for (const rowmap& row : rows) {
        const QVariant text = row.value(column);
        strings.insert(rt::to_text(row.value(QStringLiteral("lang1"))), text);
        if (row.contains(strid))
            values.insert(rt::to_text(row.value(strid)), text);
        else if (row.contains(strid_dotless))
            values.insert(rt::to_text(row.value(strid_dotless)), text);
    }
    langdatastringsmap = std::move(strings);
    langdatavalmap = std::move(values);
}

void dbclass::checklangdatavalmap()
{
    if (!langdatastringsmap || !langdatavalmap)
        loadlanguagemaps();
    if (langdatastringsmap && langdatavalmap && langdatavalmap->size() == 1)
        loadlanguagemaps();
}

QString dbclass::translate(const QString& english)
{
    if (langno == -1)
        langno = 1;
    try {
        checklangdatavalmap();
    } catch (const rt::error& e) {
        rt::log(2232, QStringLiteral("translate: ") + e.message());
    }
    if (langno == 1 || !langdatastringsmap)
        return english;
    const auto it = langdatastringsmap->constFind(english);
    if (it == langdatastringsmap->constEnd() || no_text(*it))
        return english;
    const QString t = rt::to_text(*it);
    if (langno == 6 && t == QLatin1String("?"))
        return QStringLiteral("\u061F");
    return t;
}

QString dbclass::translater(const QVariant& value, const QString& english)
{
    return translate(english).replace(QStringLiteral("%s"), rt::to_text(value));
}

void dbclass::translatepanel(QWidget* panel)
{
    if (!panel)
        return;
    for (QWidget* v : panel->findChildren<QWidget*>()) {
        try {
            const QVariant tag = v->property("tag");
            if (tag.isValid() && !tag.isNull()) {
                QObject* field = tag.value<QObject*>();
                if (field && (field->inherits("qv::floattextfield2") || field->inherits("qv::borderfloattextfield"))) {
                    field->setProperty("hinttext", translate(field->property("hinttext").toString()));
                    QMetaObject::invokeMethod(field, "update");
                } else if (rt::to_text(tag).contains(QLatin1String("has_icon"))) {
                    const QString t = text_of(v);
                    set_text(v, t.left(2) + translate(t.mid(2)));
                }
            }
        } catch (const std::exception& e) {
            rt::log(2233, QStringLiteral("translatepanel: ") + QString::fromUtf8(e.what()));
        }
        const view_kind k = kind_of(v);
        if (k != view_kind::label && k != view_kind::button)
            continue;
        const QString t = text_of(v);
        QString out = translate(QString(t).remove(QLatin1Char('*')));
        if (t.startsWith(QLatin1Char('*')))
            out.prepend(QLatin1Char('*'));
        if (t.endsWith(QLatin1Char('*')))
            out.append(QLatin1Char('*'));
        set_text(v, out);
    }
}

void dbclass::changetextlangact(QWidget* panel, const QString& unused)
{
    if (!panel)
        return;
    for (QWidget* v : direct_children(panel)) {
        const view_kind k = kind_of(v);
        if (k == view_kind::label)
            set_text(v, translate(text_of(v)));
        else if (k == view_kind::panel)
            changetextlangact(v, unused);
    }
}

void dbclass::changetextlangtab(QWidget* panel, const QString& unused) { changetextlangact(panel, unused); }

void dbclass::changetextlangtabp1(QWidget* panel, const QString& unused)
{
    if (!panel)
        return;
    const QString prev = QStringLiteral("lang") + QString::number(langnoprev);
    const QString cur = QStringLiteral("lang") + QString::number(langno);
    for (QWidget* v : direct_children(panel)) {
        const view_kind k = kind_of(v);
        if (k == view_kind::panel) {
            changetextlangtabp1(v, unused);
            continue;
        }
        if (k != view_kind::label || text_of(v).trimmed().isEmpty())
            continue;
        QString text = text_of(v);
        QString remaining = text;
        for (int pass = 0; pass < 4; ++pass) {
            const QString table = pass == 0 ? QStringLiteral("gameseq") : QStringLiteral("stronly");
            const QString key = pass == 0 ? QStringLiteral("gameid") : QStringLiteral("strid");
            try {
                const rowlist rows = dbutils2::get().executelistofmaps(
                    sqlnorms,
                    QStringLiteral("select ifnull(") + key + QStringLiteral(",'') AS k, ") + prev +
                        QStringLiteral(" AS prevtext, ") + cur + QStringLiteral(" AS curtext from ") + table +
                        QStringLiteral(" where length(") + prev + QStringLiteral(") >= 2 and instr(upper(?), upper(") +
                        prev + QStringLiteral(")) > 0"),
                    {remaining}, 1);
                if (rows.isEmpty())
                    continue;
                const QString from = rt::to_text(rows.first().value(QStringLiteral("prevtext")));
                const QVariant to = rows.first().value(QStringLiteral("curtext"));
                text.replace(from, rt::is_null(to) ? QString() : to.toString());
                remaining.remove(from, Qt::CaseInsensitive);
            } catch (const rt::error& e) {
                rt::log(2234, QStringLiteral("changetextlangtabp1: ") + e.message());
            }
        }
        set_text(v, text);
    }
}

void dbclass::changetextmainmenu(QWidget* panel)
{
    if (!panel)
        return;
    for (QWidget* v : panel->findChildren<QWidget*>())
        if (kind_of(v) == view_kind::label)
            set_text(v, translate(rt::to_text(v->property("tag")).trimmed()));
}

QString dbclass::numbered(const QString& prefix, const QVariant& number)
{
    try {
        checklangdatavalmap();
        if (!langdatavalmap)
            return QString();
        const auto it = langdatavalmap->constFind(prefix + rt::to_text(number));
        return it == langdatavalmap->constEnd() ? QStringLiteral("null") : rt::to_text(*it);
    } catch (const rt::error& e) {
        rt::log(2235, QStringLiteral("numbered string: ") + e.message());
        return QString();
    }
}

QString dbclass::getvalstronly(const QVariant& number) { return numbered(QStringLiteral("STR"), number); }
QString dbclass::getvalhowto(const QVariant& number) { return numbered(QStringLiteral("HOWTO"), number); }
QString dbclass::getvalgoal(const QVariant& number) { return numbered(QStringLiteral("GOAL"), number); }
QString dbclass::getvalinstruction(const QVariant& number) { return numbered(QStringLiteral("INSTRUCT"), number); }
QString dbclass::getvalgame(const QVariant& number) { return numbered(QStringLiteral("GAME"), number); }

QString dbclass::getvalbyfullid(const QString& id)
{
    if (!langdatavalmap)
        return QString();
    const auto it = langdatavalmap->constFind(id);
    return it == langdatavalmap->constEnd() || no_text(*it) ? QString() : rt::to_text(*it);
}

QString dbclass::getvalstronly_fromstring(const QString& english)
{
    if (!langdatastringsmap)
        return QString();
    const auto it = langdatastringsmap->constFind(english);
    return it == langdatastringsmap->constEnd() ? QStringLiteral("null") : rt::to_text(*it);
}

QString dbclass::getvalstronly_fromstring_reteng(const QString& english)
{
    if (!langdatastringsmap)
        return english;
    const auto it = langdatastringsmap->constFind(english);
    return it == langdatastringsmap->constEnd() ? english : rt::to_text(*it);
}

QVariant dbclass::getlayval(const QString& layoutid)
{
    try {
        rt::resultset rs = sqlnorms.exec_query(QStringLiteral("select ifnull(lang") + QString::number(langno) +
                                                   QStringLiteral(",'') from layoutdtls where layoutid = ?"),
                                               {layoutid});
        return rs.next() ? rs.value(0) : QVariant();
    } catch (const rt::error& e) {
        rt::log(2236, QStringLiteral("getlayval: ") + e.message());
        return QString();
    }
}

QVariant dbclass::getvalset(const QString& column)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(column).hasMatch())
        return QString();
    try {
        rt::resultset rs =
            sqlnorms.exec_query(QStringLiteral("select ifnull(") + column + QStringLiteral(",'') from gamesettings"));
        return rs.next() ? rs.value(0) : QVariant();
    } catch (const rt::error& e) {
        rt::log(2237, QStringLiteral("getvalset: ") + e.message());
        return QString();
    }
}

void dbclass::setinstructionpath()
{
    instrpath = QStringLiteral("file:///android_asset/instructions/") + QString::number(langno) + QLatin1Char('/');
}

void dbclass::setaccessibilitydescriptionsfromtag(QWidget*) {}

}  // namespace qv
