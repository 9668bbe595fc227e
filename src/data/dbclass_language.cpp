// The data object: languages, translation maps and translating views in place.
#include <QMetaObject>
#include <QRegularExpression>

#include "data/appstate.h"
#include "data/dbclass.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_language_set = 2230;
constexpr int log_lang_code = 2231;
constexpr int log_translate = 2232;
constexpr int log_translatepanel = 2233;
constexpr int log_changetext = 2234;
constexpr int log_numbered_string = 2235;
constexpr int log_getlayval = 2236;
constexpr int log_getvalset = 2237;

bool is_label(const rt::view* v) { return qobject_cast<const rt::label*>(v) != nullptr; }

// Plain buttons and depth buttons.
bool is_button(const rt::view* v)
{
    return qobject_cast<const rt::button*>(v) || qobject_cast<const rt::depth_button*>(v);
}

// A plain panel: the base kind (composite views and scroll views are not entered).
bool is_panel(const rt::view* v) { return v->kind() == QLatin1String("panel"); }

// A depth button's caption label: its text is the button's, translated with the button.
bool is_caption(const rt::view* v)
{
    // The parent must be a depth button and its xlbl() must be this very view: other labels below
    // such a button, and views without a parent, are no captions.
    const auto* b = qobject_cast<const rt::depth_button*>(v->parent_view());
    return b && b->xlbl() == v;
}

// The tag the page gave the view (a depth button holds itself in tag()).
QVariant designer_tag(const rt::view* v)
{
    const auto* b = qobject_cast<const rt::depth_button*>(v);
    return b ? b->button_tag() : v->tag();
}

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

QString dbclass::getpreferredlanguage() { return rt::languages::preferred().value(0).left(2); }

int dbclass::getdevicelangno()
{
    QString code = getpreferredlanguage();
    rt::log(log_language_set, QStringLiteral("SETTING LANGUAGE AUTOMATICALLY TO ") + code);
    code = code.left(2).toLower();
    // The table holds the older code "in" at position 11, which "id" would miss in the loop below.
    if (code == QLatin1String("id"))  // Indonesian, as most systems report it
        return 11;
    // The position counts from 0 and languages from 1: "fr" stands at 3 and gives 4. A code
    // outside the table falls through to -1, which loadlanguagemaps() and translate() turn into 1.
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
        rt::log(log_lang_code, QStringLiteral("lang_code_to_langno: ") + e.message());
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
    write_or_keep_in_memory([this] {
        sql1.exec(QStringLiteral("UPDATE GAMERS SET langno=? WHERE UNIQUEID=?"), {langno, uniqueid});
    });
    // The two maps hold the texts of one language, so a new langno shows in translate() after this
    // reload and not before.
    loadlanguagemaps();
}

void dbclass::loadlanguagemaps()
{
    if (!sqlnorms.is_initialized())
        local_db_init();
    // The number becomes part of a column name below, and LANG-1 is no column. Settled before
    // use_qt_catalogue(), which would return without a change for -1.
    if (langno == -1)
        langno = 1;
    use_qt_catalogue();
    // A column name cannot be bound as a value, so the number is written into the text. For langno
    // 4 the query reads STRID, LANG1 and LANG4.
    const QString n = QString::number(langno);
    // Straight from the rows into the two maps (read at every start).
    const QString columns = QStringLiteral(", LANG1, LANG") + n + QStringLiteral(" FROM translationdata");
    rt::resultset rs;
    try {
        rs = sqlnorms.exec_query(QStringLiteral("SELECT STRID") + columns);
    } catch (const rt::error&) {
        // Data may spell the column with a dotless i, and SQLite folds case for ASCII letters
        // alone, so STRID does not find it. If this query fails too, its error reaches the caller.
        rs = sqlnorms.exec_query(QStringLiteral("SELECT str\u0131d") + columns);
    }
    // Filled apart and moved into the members at the end: an error while reading leaves the
    // earlier maps whole. Of rows with the same English text or id, the last one read wins.
    QHash<QString, QVariant> strings, values;
    while (rs.next()) {
        const QVariant text = rs.value(2);
        strings.insert(rt::to_text(rs.value(1)), text);
        values.insert(rt::to_text(rs.value(0)), text);
    }
    langdatastringsmap = std::move(strings);
    langdatavalmap = std::move(values);
}

void dbclass::use_qt_catalogue() const
{
    if (langno < 1 || langno > 13)
        return;
    const QString code = QLatin1String(device_codes[langno - 1]);
    // Indonesian's device code is the old one; Qt knows the language as "id".
    rt::languages::use_qt_catalogue(code == QLatin1String("in") ? QStringLiteral("id") : code);
}

void dbclass::checklangdatavalmap()
{
    if (!langdatastringsmap || !langdatavalmap)
        loadlanguagemaps();
    // A value map with a single entry counts as not properly loaded and is read again. An empty
    // one is left alone, since just the size 1 is tested.
    if (langdatastringsmap && langdatavalmap && langdatavalmap->size() == 1)
        loadlanguagemaps();
}

QString dbclass::translate(const QString& english)
{
    if (langno == -1)
        langno = 1;
    // A catalogue that cannot be read gives the English text: a message still reaches the person.
    try {
        checklangdatavalmap();
    } catch (const std::exception& e) {
        rt::log(log_translate, QStringLiteral("translate: ") + QString::fromUtf8(e.what()));
    }
    if (langno == 1 || !langdatastringsmap)
        return english;
    // The key is the exact LANG1 text: another case or one more space finds nothing and gives the
    // English back.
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
    // The template is looked up with its %s still in place, as that is the text the map is keyed
    // by. Each %s then gets the same value.
    return translate(english).replace(QStringLiteral("%s"), rt::to_text(value));
}

void dbclass::translatepanel(rt::view* panel)
{
    if (!panel)
        return;
    for (rt::view* v : panel->views_below()) {
        if (is_caption(v))
            continue;
        try {
            const QVariant tag = designer_tag(v);
            if (!rt::is_null(tag)) {
                QObject* field = tag.value<QObject*>();
                // The tag may hold a text field object. It is recognised by class name and changed
                // through its properties, so this code needs no header of those classes;
                // "hinttext" and "update" must stay reachable by name.
                if (field && (field->inherits("qv::floattextfield2") || field->inherits("qv::borderfloattextfield"))) {
                    field->setProperty("hinttext", translate(field->property("hinttext").toString()));
                    QMetaObject::invokeMethod(field, "update");
                } else if (rt::to_text(tag).contains(QLatin1String("has_icon"))) {
                    // The first two characters stay as they are; what follows them is the key for
                    // translate().
                    const QString t = v->text();
                    v->set_text(t.left(2) + translate(t.mid(2)));
                }
            }
        } catch (const std::exception& e) {
            rt::log(log_translatepanel, QStringLiteral("translatepanel: ") + QString::fromUtf8(e.what()));
        }
        if (!is_label(v) && !is_button(v))
            continue;
        const QString t = v->text();
        // Stars are no part of the key: "*Age" is looked up as "Age" and gets its leading star
        // back below.
        QString out = translate(QString(t).remove(QLatin1Char('*')));
        if (t.startsWith(QLatin1Char('*')))
            out.prepend(QLatin1Char('*'));
        if (t.endsWith(QLatin1Char('*')))
            out.append(QLatin1Char('*'));
        v->set_text(out);
    }
}

void dbclass::changetextlangact(rt::view* panel, const QString& unused)
{
    if (!panel)
        return;
    // Labels are translated and plain panels entered; buttons keep their text here, unlike in
    // translatepanel().
    for (rt::view* v : panel->child_views()) {
        // The text on display is the key, so this works from English. A label already in another
        // language finds no entry, as a rule, and keeps its text.
        if (is_label(v))
            v->set_text(translate(v->text()));
        else if (is_panel(v))
            changetextlangact(v, unused);
    }
}

void dbclass::changetextlangtab(rt::view* panel, const QString& unused) { changetextlangact(panel, unused); }

void dbclass::changetextlangtabp1(rt::view* panel, const QString& unused)
{
    if (!panel)
        return;
    // Both numbers become column names, so langnoprev must still hold the language the labels are
    // shown in when this runs.
    const QString prev = QStringLiteral("lang") + QString::number(langnoprev);
    const QString cur = QStringLiteral("lang") + QString::number(langno);
    for (rt::view* v : panel->child_views()) {
        if (is_panel(v)) {
            changetextlangtabp1(v, unused);
            continue;
        }
        if (!is_label(v) || v->text().trimmed().isEmpty())
            continue;
        QString text = v->text();
        QString remaining = text;
        // A label may be put together from several phrases. The first pass looks for one in
        // gameseq, the other three for up to three more in stronly.
        for (int pass = 0; pass < 4; ++pass) {
            const QString table = pass == 0 ? QStringLiteral("gameseq") : QStringLiteral("stronly");
            const QString key = pass == 0 ? QStringLiteral("gameid") : QStringLiteral("strid");
            try {
                // Finds a phrase of the earlier language that occurs somewhere in the remaining
                // text, case ignored. Phrases under two characters are left out, as they would
                // match nearly anywhere.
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
                // What was found leaves the search text: "Best score: 12" without "Best score" is
                // ": 12". The next pass can then find neither the same phrase again nor words of
                // the new language, which go into text alone.
                remaining.remove(from, Qt::CaseInsensitive);
            } catch (const rt::error& e) {
                rt::log(log_changetext, QStringLiteral("changetextlangtabp1: ") + e.message());
            }
        }
        v->set_text(text);
    }
}

void dbclass::changetextmainmenu(rt::view* panel)
{
    if (!panel)
        return;
    // The English key comes from the tag, not from the text on display, so the menu can go from
    // one language to another any number of times.
    for (rt::view* v : panel->views_below())
        if (is_label(v) && !is_caption(v))
            v->set_text(translate(rt::to_text(v->tag()).trimmed()));
}

QString dbclass::numbered(const QString& prefix, const QVariant& number)
{
    try {
        checklangdatavalmap();
        if (!langdatavalmap)
            return QString();
        // Prefix "STR" and number 12 give the key "STR12". An unknown key answers the word "null",
        // while missing maps or an error answer empty text.
        const auto it = langdatavalmap->constFind(prefix + rt::to_text(number));
        return it == langdatavalmap->constEnd() ? QStringLiteral("null") : rt::to_text(*it);
    } catch (const rt::error& e) {
        rt::log(log_numbered_string, QStringLiteral("numbered string: ") + e.message());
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
    // Unlike numbered(), this does not load the maps, and it answers empty text for an unknown id
    // as well as for a null or blank translation.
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
    // Falls back to the English just when there is no entry; an entry with a blank translation
    // comes back as it is, which translate() would not do.
    return it == langdatastringsmap->constEnd() ? english : rt::to_text(*it);
}

QVariant dbclass::getlayval(const QString& layoutid)
{
    try {
        rt::resultset rs = sqlnorms.exec_query(QStringLiteral("select ifnull(lang") + QString::number(langno) +
                                                   QStringLiteral(",'') from layoutdtls where layoutid = ?"),
                                               {layoutid});
        // No row gives an invalid variant; a null column or a failed query gives empty text.
        return rs.next() ? rs.value(0) : QVariant();
    } catch (const rt::error& e) {
        rt::log(log_getlayval, QStringLiteral("getlayval: ") + e.message());
        return QString();
    }
}

QVariant dbclass::getvalset(const QString& column)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The column name goes into the SQL text and cannot be bound, so just letters, digits and
    // underscores are let through, with no digit first. "2x" or "a b" gives empty text without a
    // query.
    if (!plain.match(column).hasMatch())
        return QString();
    try {
        rt::resultset rs =
            sqlnorms.exec_query(QStringLiteral("select ifnull(") + column + QStringLiteral(",'') from gamesettings"));
        return rs.next() ? rs.value(0) : QVariant();
    } catch (const rt::error& e) {
        rt::log(log_getvalset, QStringLiteral("getvalset: ") + e.message());
        return QString();
    }
}

void dbclass::setinstructionpath()
{
    // The path is built from langno at this moment and does not follow it: after a change of
    // language this has to run again.
    instrpath = QStringLiteral("file:///android_asset/instructions/") + QString::number(langno) + QLatin1Char('/');
}

void dbclass::setaccessibilitydescriptionsfromtag(rt::view*) {}

}  // namespace qv
