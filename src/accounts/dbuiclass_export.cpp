// The score export of dbuiclass: the stored scores with their standard scores and percentiles
// as a CSV file, saved where the person chooses.
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "accounts/dbuiclass.h"
#include "data/appstate.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/desktop.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/hud.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/toast.h"
#include "platform_ui/view.h"

namespace qv {

const QString dbuiclass::export_file_name = QStringLiteral("quorvel_scores.csv");

namespace {
constexpr int log_id = 15111;
constexpr float no_score = -1000.0f;
// The columns of a stored score as the query reads them.
constexpr int stored_name = 0, stored_score1 = 1, stored_accuracy = 2, stored_gamedate = 3, stored_game = 4,
              stored_level = 5, stored_uniqueid = 6, stored_columns = 7;

dbuiclass::save_path_chooser& chooser()
{
    static dbuiclass::save_path_chooser c;
    return c;
}

dbclass& db() { return appstate::get().db; }
QString translated(const QString& english) { return db().translate(english); }

// A title whose translation carries a colon (any width), without it.
QString without_colons(QString title) { return title.remove(QLatin1Char(':')).remove(QChar(0xFF1A)).trimmed(); }

// A stored value as the file shows it: NULL is an empty cell.
QString cell(const QVariant& v) { return rt::is_null(v) ? QString() : rt::to_text(v); }

// Whether a text reads as a number the way the export writes numbers (a sign, digits with ","
// between groups, a fraction): a spreadsheet takes it as a number, never as a formula.
bool reads_as_number(const QString& v)
{
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?\d[\d,]*(\.\d+)?$)"));
    return number.match(v).hasMatch();
}

// The norms ranges and the comparison setting of one player.
struct norms_player {
    QString uniqueid, age, age2;
    bool scoreson = true;
};

// Lends the data object another player's id and age ranges, for the look-ups that read the
// current player's (norms, comparison setting, the norms range of an age range), and gives
// the current player's back when it goes.
class lent_player {
public:
    lent_player(const QString& uniqueid, const QString& age, const QString& age2)
        : d_(db()), uniqueid_(d_.uniqueid), age_(d_.age), age2_(d_.age2)
    {
        d_.uniqueid = uniqueid;
        d_.age = age;
        d_.age2 = age2;
    }
    ~lent_player()
    {
        d_.uniqueid = uniqueid_;
        d_.age = age_;
        d_.age2 = age2_;
    }
    lent_player(const lent_player&) = delete;
    lent_player& operator=(const lent_player&) = delete;

private:
    dbclass& d_;
    const QString uniqueid_, age_, age2_;
};

norms_player player_of(const QString& uniqueid)
{
    dbclass& d = db();
    norms_player p;
    p.uniqueid = uniqueid;
    if (uniqueid == d.uniqueid) {
        p.age = d.age;
        p.age2 = d.age2;
    } else {
        // A failed read is no "no age": it reaches the export, which tells it.
        p.age = cell(
            d.sql1.exec_query_single_result(QStringLiteral("SELECT AGE FROM GAMERS WHERE UNIQUEID=?"), {uniqueid}));
        lent_player lent(uniqueid, p.age, QStringLiteral("Skip"));
        d.setage2();
        p.age = d.age;
        p.age2 = d.age2;
    }
    lent_player lent(uniqueid, p.age, p.age2);
    p.scoreson = misc::get().scores_on();
    return p;
}

// The player's norms of a game at a level (unset when there are none).
std::optional<rowmap> norms_of(const norms_player& p, const QString& game, const QString& level)
{
    lent_player lent(p.uniqueid, p.age, p.age2);
    return db().get_game_norms(game, level);
}

// 100 + 15 z of a raw score against a norms row within the bounds, as the results page computes
// it (-1000: none).
float standard_score(const QVariant& raw, const std::optional<rowmap>& norms)
{
    if (!norms || norms->isEmpty())
        return no_score;
    try {
        const float mean = rt::read_float(norms->value(QStringLiteral("mean")));
        const float sd = rt::read_float(norms->value(QStringLiteral("sd")));
        if (sd == 0.0f)
            return no_score;
        const float ss = 100.0f + 15.0f * float(double(rt::read_float(raw) - mean) / double(sd));
        return std::isfinite(ss) ? misc::bound_standard_score(ss) : no_score;
    } catch (const rt::error&) {
        return no_score;  // a raw score or a norm that is not a number
    }
}

// The scores that could not be read for the export: Quorvel's own data, told by its cause.
cause_words::story scores_not_read(const rt::error& e)
{
    const auto* refused = dynamic_cast<const rt::sql_error*>(&e);
    cause_words::story story;
    story.add(translated(QStringLiteral("The scores were not exported: Quorvel could not read its own data.")),
              rt::cause_of(e), misc::shown_path(db().sql1.path()), refused ? refused->reason() : e.message());
    return story;
}

// A box of the export: the message box every other refusal and message takes (one style, one size).
rt::handle<int> box(const QString& message, const QString& title, rt::view* over)
{
    return rt::msgbox::show(message, title, translated(QStringLiteral("OK")), QString(), QString(), {}, nullptr, over);
}
}  // namespace

void dbuiclass::set_save_path_chooser(save_path_chooser c) { chooser() = std::move(c); }

rt::handle<QString> dbuiclass::ask_save_path(QWidget* parent)
{
    if (chooser())
        return chooser()(export_file_name, parent);
    return rt::desktop::ask_save_path(export_file_name, QStringLiteral("CSV (*.csv)"), parent);
}

QUrl dbuiclass::createfileurl(const QString& dir, const QString& file_name)
{
    return QUrl::fromLocalFile(rt::files::combine(dir, file_name));
}

void dbuiclass::avc_complete(bool success, const QString& activitytype)
{
    rt::log(log_id, QStringLiteral("Success: %1, ActivityType: %2")
                        .arg(success ? QStringLiteral("true") : QStringLiteral("false"), activitytype));
}

QString dbuiclass::csv_field(const QString& value)
{
    QString v = value;
    // A tab or carriage return first is a way around the formula signs in some spreadsheets.
    if (!v.isEmpty() && QStringLiteral("=+-@\t\r").contains(v.front()) && !reads_as_number(v))
        v.prepend(QLatin1Char('\''));
    if (v.contains(QLatin1Char('"')) || v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('\r')) ||
        v.contains(QLatin1Char('\n')))
        return QLatin1Char('"') + v.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return v;
}

void dbuiclass::savelistofmapstocsv(const QString& dir, const QString& file_name, const QList<QStringList>& rows,
                                    const QStringList& titles)
{
    const auto line = [](const QStringList& values) {
        QString out;
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out += csv_field(values[i]);
        }
        return out + QLatin1Char('\n');
    };
    QString text = line(titles);
    for (const QStringList& row : rows)
        text += line(row);
    rt::files::write_string(dir, file_name, text);
}

QList<QStringList> dbuiclass::score_rows(const QList<QVariantList>& stored)
{
    dbclass& d = db();
    misc& m = misc::get();
    QHash<QString, QString> names;                      // game key -> name shown
    QHash<QString, norms_player> players;               // unique id -> ranges and setting
    QHash<QString, std::optional<rowmap>> norms_cache;  // game, level, ranges -> norms row
    QHash<qint64, QString> percentiles;                 // see percentile_key
    // calc_percentile reads its table at the rounded score and, without an entry, tells below 51
    // and above 149 apart: scores alike in these give the same percentile.
    const auto percentile_key = [](float ss) {
        return qint64(std::nearbyint(double(ss))) * 4 + (ss < 51 ? 1 : 0) + (ss > 149 ? 2 : 0);
    };
    QList<QStringList> out;
    out.reserve(stored.size());
    for (const QVariantList& row : stored) {
        const QVariant& game_value = row[stored_game];
        const QString game = rt::to_text(game_value);
        if (rt::is_null(game_value) || game == QLatin1String("null"))
            continue;
        const QString level = cell(row[stored_level]);
        const QString id = cell(row[stored_uniqueid]);
        auto p = players.constFind(id);
        if (p == players.constEnd())
            p = players.insert(id, player_of(id));
        float ss = no_score;
        if (p->scoreson) {
            const QString key = QStringList{game, level, p->age, p->age2}.join(QChar(0x1F));
            auto n = norms_cache.constFind(key);
            if (n == norms_cache.constEnd())
                n = norms_cache.insert(key, norms_of(*p, game, level));
            ss = standard_score(row[stored_score1], *n);
        }
        auto name = names.constFind(game);
        if (name == names.constEnd()) {
            // A game the catalogue no longer lists keeps its key.
            QString shown = game;
            try {
                const QString english = cell(d.gamenametotopscorestrmap.getbyvalue(game));
                if (!english.isEmpty() && english != QLatin1String("null"))
                    shown = d.gamename(english);
            } catch (const rt::error&) {
            }
            name = names.insert(game, shown);
        }
        QString percentile;
        if (ss != no_score) {
            if (std::abs(ss) < 1e6f) {
                auto pc = percentiles.constFind(percentile_key(ss));
                if (pc == percentiles.constEnd())
                    pc = percentiles.insert(percentile_key(ss), m.round2xp(double(int(m.calc_percentile(ss))), 2));
                percentile = *pc;
            } else {
                percentile = m.round2xp(double(int(m.calc_percentile(ss))), 2);
            }
        }
        out << QStringList{cell(row[stored_name]),
                           *name,
                           cell(row[stored_gamedate]),
                           cell(row[stored_score1]),
                           cell(row[stored_accuracy]),
                           misc::standard_score_text(ss, m.round2xp(double(int(ss)), 2)),
                           percentile};
    }
    return out;
}

rt::handle<void> dbuiclass::sendscoredata(activityclass* parentpage)
{
    return rt::start(run_sendscoredata(parentpage));
}

QCoro::Task<void> dbuiclass::run_sendscoredata(QPointer<activityclass> parentpage)
{
    dbclass& d = db();
    QString query = QStringLiteral("SELECT NAME,SCORE1,ACCURACY,GAMEDATE, GAME, LEVEL, UNIQUEID FROM SCORES");
    QVariantList args;
    QList<QVariantList> stored;
    std::optional<cause_words::story> unread;
    try {
        if (d.usercount() > 1) {
            const int choice = co_await answer(rt::msgbox::ask(
                translated(QStringLiteral("Export data for all players or just the current player?")),
                translated(QStringLiteral("Data Export")), translated(QStringLiteral("Current Player")),
                translated(QStringLiteral("All Players")), translated(QStringLiteral("Cancel")), {}, callingactivity));
            if (choice == rt::dialog_host::positive) {
                query += QStringLiteral(" WHERE UNIQUEID=?");
                args << d.uniqueid;
            } else if (choice != rt::dialog_host::cancel) {
                co_return;  // Cancel, or the question closed without an answer
            }
        }
        rt::resultset rs = d.sql1.exec_query(query + QStringLiteral(" ORDER BY NAME,GAME,GAMEDATE"), args);
        while (rs.next()) {
            QVariantList row;
            row.reserve(stored_columns);
            for (int i = 0; i < stored_columns; ++i)
                row << rs.value(i);
            stored << row;
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("export: reading the scores: ") + e.message());
        unread = scores_not_read(e);
    }
    if (unread) {
        unread->mark_told();
        co_await answer(box(unread->text(), translated(QStringLiteral("Error")), callingactivity));
        co_return;
    }
    const QString message = translated(QStringLiteral("Message"));
    const QString none = translated(QStringLiteral("No scores found to export."));
    if (stored.isEmpty()) {
        co_await answer(box(none, message, callingactivity));
        co_return;
    }
    const QString dir = rt::folders::temporary();
    QString not_written;
    {
        rt::hud::scope loading(translated(QStringLiteral("Loading")));
        co_await rt::sleep(this, 10);  // the progress display is drawn
        const QStringList titles{without_colons(translated(QStringLiteral("Player:"))),
                                 translated(QStringLiteral("Games")),
                                 translated(QStringLiteral("Date")),
                                 translated(QStringLiteral("Raw Score")),
                                 translated(QStringLiteral("Percent Accuracy")),
                                 without_colons(translated(QStringLiteral("Standard Score:"))),
                                 translated(QStringLiteral("Percentile"))};
        QList<QStringList> rows;
        QString norms_unread;
        try {
            rows = score_rows(stored);
        } catch (const norms_read_error& e) {
            // Standard scores left blank would read as none: nothing is exported.
            rt::log(log_id, QStringLiteral("export: the norms: ") + e.message());
            norms_unread = translated(QStringLiteral("The scores could not be saved.")) + QLatin1Char(' ') +
                           misc::norms_not_read_text() + QLatin1Char(' ') + misc::norms_not_read_cause(e, true);
        } catch (const rt::error& e) {
            // A player's age that could not be read: that player's rows would be scored at another range.
            rt::log(log_id, QStringLiteral("export: a player's age: ") + e.message());
            unread = scores_not_read(e);
        }
        if (!norms_unread.isEmpty()) {
            loading.end();
            co_await answer(box(norms_unread, QString(), callingactivity));
            co_return;
        }
        if (unread) {
            loading.end();
            unread->mark_told();
            co_await answer(box(unread->text(), translated(QStringLiteral("Error")), callingactivity));
            co_return;
        }
        if (rows.isEmpty()) {
            loading.end();
            co_await answer(box(none, message, callingactivity));
            co_return;
        }
        try {
            savelistofmapstocsv(dir, export_file_name, rows, titles);
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("export: ") + e.message());
            if (!misc::change_stands(e))
                not_written = misc::not_kept_words(unkept::export_file, e);
        }
    }
    if (!not_written.isEmpty()) {
        co_await answer(box(not_written, QString(), callingactivity));
        co_return;
    }

    // The share sheet's part on the desktop: save a copy where the person chooses.
    const QString source = createfileurl(dir, export_file_name).toLocalFile();
    QWidget* parent = parentpage ? static_cast<QWidget*>(parentpage->root()) : callingactivity.data();
    const QString target = co_await answer(ask_save_path(parent));
    if (target.isEmpty()) {
        avc_complete(false, QString());
        co_return;
    }
    // The dialog asked before replacing it; a copy that fails leaves it as it was.
    QString not_saved;
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(source).absoluteFilePath()) {
        try {
            rt::files::copy_checked(QString(), source, QString(), target, 0666);
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("export: could not save a copy as %1: %2").arg(target, e.message()));
            if (!misc::change_stands(e))
                not_saved = misc::not_kept_words(unkept::export_file, e);
        }
    }
    avc_complete(not_saved.isEmpty(), QStringLiteral("save"));
    if (!not_saved.isEmpty()) {
        co_await answer(box(not_saved, QString(), callingactivity));
        co_return;
    }
    rt::toast::show(translated(QStringLiteral("Scores saved as %1.")).arg(misc::shown_path(target)), true);
}

}  // namespace qv
