// The score-history page and the asset text helpers.
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

#include "data/appstate.h"
#include "data/dbutils2.h"
#include "helpers/stringhelper.h"
#include "helpers/text_parts.h"
#include "misc/misc.h"
#include "misc/no_scores.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 3003;

// The score-history templates live in the assets' "html" folder.
QString html_folder() { return rt::files::combine(rt::folders::assets(), QStringLiteral("html")); }

// A play's date-time as "yyyy-MM-dd HH:mm", or "yyyy-MM-dd" for a date stored without a time
// of day; throws for a text that is neither.
QString play_date(const QVariant& gamedate)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::\\d{1,2}(?:\\.\\d+)?)?)?\\s*$"));
    const auto m = re.match(rt::to_text(gamedate));
    const QDate d = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    const bool has_time = m.hasMatch() && m.capturedLength(4) > 0;
    const QTime t = has_time ? QTime(m.captured(4).toInt(), m.captured(5).toInt()) : QTime(0, 0);
    if (!d.isValid() || !t.isValid())
        throw rt::error(QStringLiteral("Not a play date: ") + rt::to_text(gamedate));
    const QString day = d.toString(QStringLiteral("yyyy-MM-dd"));
    return has_time ? day + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm")) : day;
}

// A raw score as stored ("31.50" stays "31.50") when the text is a number; a text that only
// begins with one gives that number; throws when there is none.
QString raw_score(const QVariant& score1)
{
    const QString text = rt::to_text(score1).trimmed();
    if (rt::is_numeric_text(text))
        return text;
    return rt::number_text(rt::read_double(score1));
}

// A series as a JavaScript string literal; "<" is escaped so that it cannot close a script.
QString json_text(const QStringList& items)
{
    QString s =
        QString::fromUtf8(QJsonDocument(QJsonArray{items.join(QLatin1Char('|'))}).toJson(QJsonDocument::Compact));
    s = s.mid(1, s.size() - 2);
    return s.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
}

// Every placeholder replaced in one pass, so a value is never read as a placeholder.
QString fill(const QString& page, const QHash<QString, QString>& values)
{
    QStringList keys = values.keys();
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& k : keys)
        k = QRegularExpression::escape(k);
    const QRegularExpression re(keys.join(QLatin1Char('|')));
    QString out;
    qsizetype at = 0;
    for (auto it = re.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        out += page.mid(at, m.capturedStart() - at) + values.value(m.captured());
        at = m.capturedEnd();
    }
    return out + page.mid(at);
}
}  // namespace

QString misc::ts_html(const QString& topscore, int /*height*/, int width, bool setwidth)
{
    dbclass& db = appstate::get().db;
    QString page;
    bool rawonly = false;
    try {
        const QString rawonlypage = rt::files::read_string(html_folder(), QStringLiteral("rawonly.html"));
        const bool scoreson = scores_on();
        if (scoreson) {
            const int n = db.langno >= 7 ? 0 : db.langno;
            page = rt::files::read_string(html_folder(), QStringLiteral("index%1.html").arg(n));
        } else {
            rawonly = true;
        }
        const rowlist rows = dbutils2::get().executelistofmaps(
            db.sql1,
            QStringLiteral(
                "SELECT SCORE1, GAME, LEVEL, GAMEDATE FROM SCORES WHERE GAME=? AND UNIQUEID=? ORDER BY GAMEDATE"),
            {topscore, db.uniqueid});

        QStringList data1, data2, data3, raw_all;
        for (const rowmap& row : rows) {
            try {
                const QString date = play_date(row.value(QStringLiteral("gamedate")));
                const QVariant score1 = row.value(QStringLiteral("score1"));
                const QString raw = raw_score(score1) + QLatin1Char(',') + date;
                raw_all << raw;
                const float ss =
                    calc_standard_score(rt::to_text(row.value(QStringLiteral("game"))),
                                        rt::to_text(row.value(QStringLiteral("level"))), rt::read_float(score1));
                if (ss == -1000.0f) {
                    rawonly = true;
                    data1 << raw;
                } else {
                    data1 << util::format_number(calc_percentile(ss), 0, 1, false) + QLatin1Char(',') + date;
                    data3 << raw;
                    data2 << rt::number_text(std::nearbyint(double(ss))) + QLatin1Char(',') + date;
                }
            } catch (const norms_read_error&) {
                throw;  // the page says it could not be read, never "raw scores only"
            } catch (const rt::error& e) {
                rt::log(log_id, QStringLiteral("ts_html: ") + e.message());
            }
        }
        if (!db.get_game_norms(topscore, QStringLiteral("%")))
            rawonly = true;
        if (rawonly) {
            page = rawonlypage;
            data1 = raw_all;  // a raw-only page charts raw scores throughout
        }
        if (data1.isEmpty())  // headings over nothing: the page says why instead
            return no_scores::html(QStringLiteral("*color"), QStringLiteral("*align*"), false);
        page.replace(QStringLiteral("&lt;"), QStringLiteral("<"));  // the template's own text only

        QHash<QString, QString> values;
        const auto str = [&](int number) { return db.getvalstronly(QString::number(number)); };
        values.insert(QStringLiteral("*TITLE1"), str(rawonly || data3.isEmpty() ? 120 : 121));
        if (!rawonly) {
            values.insert(QStringLiteral("*TITLE2"), str(122));
            values.insert(QStringLiteral("*TITLE3"), str(120));
            if (db.langno > 1)
                values.insert(QStringLiteral("*BODYTEXT"), str(168));
            if (scores_on()) {
                values.insert(QStringLiteral("*DATA2"), json_text(data2));
                values.insert(QStringLiteral("*DATA3"), json_text(data3));
            }
        }
        values.insert(QStringLiteral("*DATA1"), json_text(data1));
        values.insert(QStringLiteral("*GAME"), topscore.toHtmlEscaped());
        if (setwidth)
            values.insert(QStringLiteral("*WIDTH"), rt::number_text(double(width) * 0.9));
        values.insert(QStringLiteral("*HEIGHT"), QString::number(rows.size() * 25 + 50));
        page = fill(page, values);
        page = stringhelper::get().convertandroidfilereferenceshtmltoios(page);
    } catch (const rt::error& e) {
        // A template or the plays that cannot be read: the page says so, in the colour and
        // alignment its caller fills in.
        rt::log(log_id, QStringLiteral("ts_html: ") + e.message(), 0xFFFF0000);
        page = unreadable_html(QStringLiteral("*color"), QStringLiteral("*align*"));
    }
    return page;
}

namespace {
// A page of one sentence in the page's colour and alignment.
QString sentence_html(const QString& id, const QString& colour, const QString& align, const QString& english)
{
    const QString text = appstate::get().db.translate(english).toHtmlEscaped();
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n</head>\n"
               "<body data-align=\"%2\" style=\"margin: 0; padding: 6px 8px; background: transparent; color: %1; "
               "text-align: %2; font-family: 'DejaVu Sans', 'Helvetica Neue', Arial, sans-serif; "
               "font-size: 15px;\">\n<p id=\"%3\" dir=\"auto\">%4</p>\n</body>\n</html>\n")
        .arg(colour, align, id, text);
}
}  // namespace

QString misc::unreadable_html(const QString& colour, const QString& align)
{
    return sentence_html(QStringLiteral("unreadable"), colour, align, QString::fromLatin1(unreadable_text));
}

QString no_scores::html(const QString& colour, const QString& align, bool play_unsaved)
{
    return sentence_html(QStringLiteral("noscores"), colour, align,
                         QString::fromLatin1(play_unsaved ? unsaved_text : none_text));
}

bool no_scores::is_page(const QString& page) { return page.contains(QStringLiteral("<p id=\"noscores\"")); }

QString misc::without_placeholders(QString page)
{
    static const QRegularExpression placeholder(QStringLiteral("\\*(?:[A-Z][A-Z0-9]*|color|align\\*?)"));
    return page.remove(placeholder);
}

QString misc::replacevar(const QString& assetfile, const orderedmap& values)
{
    orderedmap ordered = orderedmap::make();
    if (values.is_initialized())
        for (int i = 0; i < values.count(); ++i)
            ordered.put(values.getkeyat(i), values.getvalueat(i));
    QString text = rt::files::read_string(rt::folders::assets(), assetfile);
    for (int i = 0; i < ordered.count(); ++i)
        text.replace(rt::to_text(ordered.getkeyat(i)), rt::to_text(ordered.getvalueat(i)));
    return text;
}

bool misc::assetsfileexists(const QString& filename)
{
    // A file that is there and cannot be read is there: its reader tells that it could not be read.
    if (QFileInfo(rt::files::combine(rt::folders::assets(), filename)).isFile())
        return true;
    rt::log(log_id, QStringLiteral("assetsfileexists: no file ") + filename);
    return false;
}

}  // namespace qv
