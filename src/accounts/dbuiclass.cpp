#include "accounts/dbuiclass.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "data/appstate.h"
#include "helpers/comparisonhelper.h"
#include "helpers/isolated.h"
#include "helpers/player_name.h"
#include "helpers/stringhelper.h"
#include "misc/misc.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/sql.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 15110;
const QString guest = QStringLiteral("Guest");
const QString default_user = QStringLiteral("Default user");
const QString skip = QStringLiteral("Skip");

dbclass& db() { return appstate::get().db; }
QString translated(const QString& english) { return db().translate(english); }

// The texts the chooser shows, one an entry, each its own. A name longer than a person can type
// (an older file's) is shown cut; the entry still stands for its row. The first `fixed` entries
// (adding a player, the guest) read as they are; every other entry whose text is not the only one
// of the list is numbered in front, where a row cut at its end still shows the number, with the
// next number whose text no entry shows: "(1) Ann" of a player so named is never a number of "Ann".
QStringList chooser_texts(const QStringList& names, qsizetype fixed)
{
    // The players' names as a page shows them (isolated, nothing in them turns their letters
    // around); entries are told apart by what they read, the isolates' marks drawing nothing.
    QStringList shown, reads;
    shown.reserve(names.size());
    reads.reserve(names.size());
    QHash<QString, int> alike;
    bool numbered = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        shown << (i < fixed ? names[i] : shown_player_name(names[i]));
        QString read = shown.last();
        read.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
        numbered |= ++alike[reads.emplace_back(read)] > 1;
    }
    if (!numbered)
        return shown;
    QSet<QString> taken(reads.begin(), reads.end());
    QHash<QString, int> last_number;
    for (qsizetype i = fixed; i < shown.size(); ++i) {
        if (alike.value(reads[i]) < 2)
            continue;
        int& number = last_number[reads[i]];
        QString text;
        do
            text = QStringLiteral("(%1) ").arg(++number) + reads[i];
        while (taken.contains(text));
        taken.insert(text);
        shown[i] = QStringLiteral("(%1) ").arg(number) + shown[i];
    }
    return shown;
}

// A text read as a whole number, else -1.
int year_or_unknown(const QVariant& v) { return rt::read_int_or(v, -1); }

// The current player's keys in the settings store as they are (null: missing).
QList<std::pair<QString, QVariant>> stored_player_keys()
{
    QList<std::pair<QString, QVariant>> out;
    const rt::kvstore& kvs = appstate::get().globalkvs;
    for (const char* key : {"playername", "uniqueid", "age", "yob"}) {
        const QString k = QString::fromLatin1(key);
        out.append({k, kvs.get(k)});
    }
    return out;
}
}  // namespace

dbuiclass::player_before::player_before(dbclass& d)
    : d(d), name(d.playername), id(d.uniqueid), age(d.age), age2(d.age2), yob(d.yob), stored(stored_player_keys())
{
}

void dbuiclass::player_before::put_back()
{
    if (std::exchange(chosen, true))
        return;
    d.playername = name;
    d.uniqueid = id;
    d.age = age;
    d.age2 = age2;
    d.yob = yob;
    rt::kvstore& kvs = appstate::get().globalkvs;
    for (const auto& [key, value] : stored) {
        try {
            if (value.isNull())
                kvs.remove(key);
            else
                kvs.put(key, value);
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("The player's key %1 not put back: %2").arg(key, e.message()), 0xFFFF0000);
        }
    }
}

dbuiclass::dbuiclass(QObject* parent) : rt::sub_host(parent) {}

dbuiclass::~dbuiclass()
{
    if (before_)
        before_->put_back();
}

int dbuiclass::latest_year() { return rt::datetime::to_local(rt::clock::now()).date().year(); }

void dbuiclass::initialize(rt::view* activity, rt::sub_host* module)
{
    callingactivity = activity;
    callingmodule = module;
    agelist = dbclass::player_age_ranges();
    agelist[0] = translated(skip);
    delete easydialogs.data();
    easydialogs = new qv::easydialogs(this);
    easydialogs->initialize(activity);
}

void dbuiclass::follow_panel(rt::view* panel)
{
    if (!panel || panel == callingactivity)
        return;
    setParent(panel);
    callingactivity = panel;
    if (easydialogs)
        easydialogs->follow_panel(panel);
}

rt::handle<QString> dbuiclass::set_name2(bool loaddefault) { return rt::start(run_set_name2(loaddefault)); }
rt::handle<bool> dbuiclass::loaddefaultuser() { return rt::start(run_loaddefaultuser()); }
rt::handle<bool> dbuiclass::loaduserfromdb() { return rt::start(run_loaduserfromdb()); }
rt::handle<bool> dbuiclass::promptusertoselectname() { return rt::start(run_promptusertoselectname()); }
rt::handle<bool> dbuiclass::promptusertoenternickname() { return rt::start(run_promptusertoenternickname()); }
rt::handle<bool> dbuiclass::getyob() { return rt::start(run_getyob()); }
rt::handle<bool> dbuiclass::getage() { return rt::start(run_getage()); }

bool dbuiclass::page_gone() const
{
    for (const rt::view* v = callingactivity; v; v = v->parent_view())
        if (v->removed())
            return true;
    return callingactivity.isNull();
}

QCoro::Task<void> dbuiclass::tell(QString message, QString title)
{
    if (!easydialogs)
        co_return;
    co_await answer(easydialogs->showdialog(title, message, translated(QStringLiteral("OK")), QString(), QString()));
}

// ---- the whole choice ----

QCoro::Task<QString> dbuiclass::run_set_name2(bool loaddefault)
{
    if (!easydialogs)  // nothing could ask: no player is made up
        throw rt::error(QStringLiteral("dbuiclass: set_name2 before initialize"));
    // A choice given up (its page gone, a quit) leaves the player that was current, in this run and
    // in the settings store: a player saved before a later question was given up is not kept as
    // the current one there either. The object puts it back when it goes with its page (a quit
    // deletes the window and runs no event after it, so this coroutine never resumes there).
    const put_back_unless_chosen keep{remember_player()};
    offer_players(loaddefault);
    bool defaultloaded = false;
    if (loaddefault)
        defaultloaded = co_await run_loaddefaultuser();
    if (!defaultloaded) {
        co_await run_ask_for_player();
        save_chosen_player();
    }
    ensure_row();
    co_await run_settle_age();
    keep.before->chosen = true;
    // A copy: QCoro moves from a non-const lvalue given to co_return (the player's name stays).
    co_return QString(db().playername);
}

dbuiclass::put_back_unless_chosen::~put_back_unless_chosen() { before->put_back(); }

std::shared_ptr<dbuiclass::player_before> dbuiclass::remember_player()
{
    before_ = std::make_shared<player_before>(db());
    return before_;
}

void dbuiclass::offer_players(bool loaddefault)
{
    dbclass& d = db();
    if (!loaddefault) {
        d.playername.clear();
        d.uniqueid.clear();
        d.yob = -1;
    }
    d.player1 = translated(QStringLiteral("Add player name"));
    d.player2 = translated(QStringLiteral("Play as guest"));
    populateuserchoices();
}

QCoro::Task<void> dbuiclass::run_ask_for_player()
{
    dbclass& d = db();
    bool back = true;
    while (back) {
        const bool success = co_await run_promptusertoselectname();
        back = !success;
        if (!success)
            continue;
        if (chosenrow_ == add_entry) {
            const bool named = co_await run_promptusertoenternickname();
            back = !named;
            if (named)
                co_await run_getyob();
        } else if (chosenrow_ == guest_entry) {
            d.playername = guest;
            d.uniqueid = QStringLiteral("0");
            d.timesplayed = 0;
            co_await run_getyob();
        } else {
            back = !(co_await run_loaduserfromdb());
        }
    }
}

void dbuiclass::save_chosen_player()
{
    dbclass& d = db();
    // A player the disk does not take (full, read-only, another program's lock, an I/O error)
    // still plays: this run keeps it in memory, and the person is told.
    try {
        d.saveusertodb();
    } catch (const rt::error& e) {
        keep_for_this_run(e, [&d] { d.saveusertodb(); });
    }
}

QCoro::Task<void> dbuiclass::run_settle_age()
{
    dbclass& d = db();
    if (d.yob > 0 && d.age.isEmpty())
        d.setagerangefromage(latest_year() - d.yob);
    if (d.yob == -1) {
        if (d.age == QLatin1String("70+"))
            d.age = QStringLiteral("71+");
        else
            co_await run_getyob();
        co_await d.update_age();
    }
    if (d.yob == 0 && !(d.age == skip && d.age2 == skip)) {
        d.age = skip;
        d.age2 = skip;
    }
    d.setage2();
}

QCoro::Task<void> dbuiclass::tell_name_not_checked(QString name, QString why)
{
    dbclass& d = db();
    const QString file = d.sql1.path().isEmpty() ? QStringLiteral("gamedb.db") : d.sql1.path();
    co_await tell(d.translate(QStringLiteral("Quorvel could not read the players in %1, so it cannot tell whether the "
                                             "name %2 is taken, and no player was added. Try again, or choose a "
                                             "player from the list. The reason given: %3"))
                      .arg(misc::shown_path(file), isolated_left_to_right(name), isolated_left_to_right(why)),
                  d.translate(QStringLiteral("Your data could not be opened")));
}

void dbuiclass::tell_players_not_read(const std::exception& e, bool on_menu)
{
    dbclass& d = db();
    const auto* refused = dynamic_cast<const rt::sql_error*>(&e);
    const QString why = refused ? refused->reason() : QString::fromUtf8(e.what());
    const QString file = d.sql1.path().isEmpty() ? QStringLiteral("gamedb.db") : d.sql1.path();
    const QString text =
        on_menu ? d.translate(QStringLiteral("Quorvel could not read the players in %1, so no player was chosen now. "
                                             "It asks again when you come back to the main menu. The reason given: %2"))
                : d.translate(QStringLiteral(
                      "Quorvel could not read the players in %1, so the player was not changed. The reason given: %2"));
    rt::msgbox::show(text.arg(misc::shown_path(file), isolated_left_to_right(why)),
                     d.translate(QStringLiteral("Your data could not be opened")), d.translate(QStringLiteral("OK")),
                     QString(), QString());
}

void dbuiclass::keep_for_this_run(const rt::error& e, const std::function<void()>& write)
{
    dbclass& d = db();
    rt::log(log_id, QStringLiteral("The player was not saved: ") + e.message(), 0xFFFF0000);
    const auto* refused = dynamic_cast<const rt::sql_error*>(&e);
    if (refused && d.keep_in_memory_after(*refused)) {
        try {
            write();  // into this run's data in memory
            return;
        } catch (const rt::error& again) {
            rt::log(log_id, QStringLiteral("The player was not kept in memory either: ") + again.message(), 0xFFFF0000);
        }
    }
    // Not kept at all (the tables refused it, the settings store, or another program holds the
    // file this run stays on): the run goes on with the player it chose, and the person hears what
    // was not saved. A held file lets go later: the settings store names the player, so the menu's
    // next pass (or the next start) writes its row.
    if (d.held_by_another_program(e)) {
        try {
            d.persistcurrentplayer();
        } catch (const rt::error& again) {
            rt::log(log_id, QStringLiteral("The player's keys not stored: ") + again.message(), 0xFFFF0000);
        }
    }
    d.tell_not_kept(e);
}

void dbuiclass::ensure_row()
{
    dbclass& d = db();
    if (d.playername.isEmpty() || has_row(d))
        return;
    try {
        const rowlist rows = dbutils2::get().executelistofmaps(
            d.sql1, QStringLiteral("SELECT NAME, UNIQUEID, AGE, YOB FROM GAMERS WHERE UPPER(NAME)=UPPER(?)"),
            {d.playername}, 1);
        if (rows.isEmpty()) {
            rt::log(log_id, QStringLiteral("The player has no row; saving it"));
            try {
                d.saveusertodb();
            } catch (const rt::error& e) {
                keep_for_this_run(e, [&d] { d.saveusertodb(); });
            }
            return;
        }
        // The player of that name is the current player, with its own id and age.
        const rowmap& row = rows.first();
        rt::log(log_id, QStringLiteral("The player's id has no row; taking the row of its name"));
        d.playername = rt::to_text(row.value(QStringLiteral("name")));
        d.uniqueid = rt::to_text(row.value(QStringLiteral("uniqueid")));
        if (!dbclass::isnull(row.value(QStringLiteral("age"))))
            d.age = rt::to_text(row.value(QStringLiteral("age")));
        if (!dbclass::isnull(row.value(QStringLiteral("yob"))))
            d.yob = year_or_unknown(row.value(QStringLiteral("yob")));
        d.persistcurrentplayer();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("ensure_row: ") + e.message(), 0xFFFF0000);
    }
}

// ---- loading a player ----

// Whether the player has its GAMERS row. A file another program holds is taken as without one (the
// row's write then keeps the player for this run); any other failed read is thrown, and told by the
// caller, never taken for a missing row.
bool dbuiclass::has_row(dbclass& d)
{
    try {
        return d.check_id(d.uniqueid);
    } catch (const rt::error& e) {
        if (!d.held_by_another_program(e))
            throw;
        rt::log(log_id, QStringLiteral("The player's row not read: ") + e.message(), 0xFFFF0000);
        return false;
    }
}

QCoro::Task<bool> dbuiclass::run_loaddefaultuser()
{
    dbclass& d = db();
    const rt::kvstore& kvs = appstate::get().globalkvs;
    bool loaded = true;
    d.playername = rt::to_text(kvs.getdefault(QStringLiteral("playername"), QString()));
    d.uniqueid = rt::to_text(kvs.getdefault(QStringLiteral("uniqueid"), QString()));
    if (d.playername.isEmpty() || d.uniqueid.isEmpty()) {
        chosenrow_ = no_entry;
        co_await run_loaduserfromdb();
        if ((d.playername.isEmpty() || d.uniqueid.isEmpty()) && d.usercount() == 1) {
            const rowlist rows =
                dbutils2::get().executelistofmaps(d.sql1, QStringLiteral("select * from gamers limit 1"));
            if (!rows.isEmpty()) {
                const rowmap& row = rows.first();
                d.playername = rt::to_text(row.value(QStringLiteral("name")));
                d.uniqueid = rt::to_text(row.value(QStringLiteral("uniqueid")));
                d.age = rt::to_text(row.value(QStringLiteral("age")));
                d.yob = year_or_unknown(row.value(QStringLiteral("yob")));
            }
        }
        if (d.age == QLatin1String("70+"))
            d.age = QStringLiteral("71+");
        loaded = has_row(d);
    } else {
        d.age = rt::to_text(kvs.getdefault(QStringLiteral("age"), QString()));
        d.yob = year_or_unknown(kvs.getdefault(QStringLiteral("yob"), -1));
    }
    if (d.playername.isEmpty())
        loaded = false;
    co_return loaded;
}

int dbuiclass::row_named(const QString& name) const
{
    for (int i = 0; i < usersfromdblist.size(); ++i)
        if (usersfromdblist[i].name == name)
            return i;
    for (int i = 0; i < usersfromdblist.size(); ++i)
        if (usersfromdblist[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QCoro::Task<bool> dbuiclass::run_loaduserfromdb()
{
    dbclass& d = db();
    // The row of the entry chosen in the list, else the row of the player's name.
    const int index = chosenrow_ >= 0 ? chosenrow_ : row_named(d.playername);
    chosenrow_ = no_entry;
    if (index < 0 || index >= usersfromdblist.size())
        co_return false;
    const stored_player row = usersfromdblist[index];
    d.playername = row.name;
    d.age = row.age;
    d.uniqueid = row.uniqueid;
    const QVariant year = row.yob;
    if (rt::to_text(dbclass::isnull2(year, QString())).isEmpty()) {
        co_await run_getyob();
        co_await d.update_age();
    } else {
        // A stored year that cannot be read counts as never asked (set_name2 asks for it).
        d.yob = year_or_unknown(year);
    }
    co_return true;
}

// ---- the player list ----

void dbuiclass::populateuserchoices()
{
    dbclass& d = db();
    // Only what the list uses is kept, so that a table of very many players stays light.
    usersfromdblist.clear();
    rt::resultset rs =
        d.sql1.exec_query(QStringLiteral("SELECT NAME, UNIQUEID, AGE, EDUC, TIMESPLAYED, YOB FROM GAMERS"));
    while (rs.next())
        usersfromdblist << stored_player{rt::to_text(rs.value(0)), rt::to_text(rs.value(1)), rt::to_text(rs.value(2)),
                                         rs.value(5)};
    namechoiceslist.clear();
    choicerows.clear();
    d.player1 = translated(QStringLiteral("Add player name"));
    namechoiceslist << d.player1;
    choicerows << add_entry;
    if (!d.userexists(guest)) {
        d.player2 = translated(QStringLiteral("Play as guest"));
        namechoiceslist << d.player2;
        choicerows << guest_entry;
    }
    for (int i = 0; i < usersfromdblist.size(); ++i) {
        const QString& name = usersfromdblist[i].name;
        namechoiceslist << (name == guest || name == default_user ? translated(name) : name);
        choicerows << i;
    }
}

QCoro::Task<bool> dbuiclass::run_promptusertoselectname()
{
    chosenrow_ = no_entry;
    if (!easydialogs)  // the object is going with its page
        throw rt::cancelled{};
    const qsizetype fixed = std::count_if(choicerows.cbegin(), choicerows.cend(), [](int row) { return row < 0; });
    QVariantList items;
    items.reserve(namechoiceslist.size());
    for (const QString& text : chooser_texts(namechoiceslist, fixed))
        items << text;
    const inputlistresult r = co_await answer(
        easydialogs->showinputlistdialog(translated(QStringLiteral("Select Player Name")), items, false));
    if (r.Cancelled)
        co_return false;
    db().playername = namechoiceslist.value(r.ListItemIndex, r.ListItemText);
    chosenrow_ = choicerows.value(r.ListItemIndex, no_entry);
    co_return chosenrow_ != no_entry;
}

QCoro::Task<bool> dbuiclass::run_promptusertoenternickname()
{
    dbclass& d = db();
    bool value = false;
    while (easydialogs) {
        const inputdialogresult r = co_await answer(easydialogs->showtextinputdialog(
            translated(QStringLiteral("Type your player name (nickname) then press Continue.")),
            translated(QStringLiteral("Continue")), QString(), translated(QStringLiteral("Cancel")),
            QStringLiteral("^.{2,50}$")));
        if (r.ButtonResponse != rt::dialog_host::positive || r.TextResponse.isEmpty())
            break;
        QString name = r.TextResponse;
        name.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        name = name.trimmed();
        // What is left of the typed text must still be a name.
        if (name.size() < 2)
            continue;
        bool taken = false;
        QString unknown;  // why whether it is taken is not known
        try {
            taken = d.userexists(name);
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Whether the name is taken is not known: ") + e.message(), 0xFFFF0000);
            const auto* refused = dynamic_cast<const rt::sql_error*>(&e);
            unknown = refused ? refused->reason() : e.message();
        }
        if (!unknown.isEmpty()) {
            // The list cannot be read now (held past the wait, an I/O error): a name not known to be
            // free never makes a player (a later save would take the row of a player of that name).
            co_await tell_name_not_checked(name, unknown);
            continue;
        }
        if (taken) {
            co_await tell(
                translated(QStringLiteral("This player name is already taken. Choose it from the list or type "
                                          "another name.")));
            continue;
        }
        d.playername = name;
        d.uniqueid.clear();  // a new player: saving gives it a new id
        value = true;
        break;
    }
    rt::log(log_id, QStringLiteral("Starter.Db.playername ") + cut_player_name(d.playername));
    co_return value;
}

// ---- year of birth and age ----

QCoro::Task<bool> dbuiclass::run_getyob()
{
    dbclass& d = db();
    rt::log(log_id, QStringLiteral("DBUIClass GetYOB"));
    bool value = false;
    while (!value && easydialogs) {
        const inputdialogresult r = co_await answer(easydialogs->shownumberinputdialog(
            translated(
                QStringLiteral("Please enter your year of birth. This is needed to provide you accurate scores. Enter "
                               "the full year (for example: 1986).")),
            translated(QStringLiteral("Continue")), QString(), translated(skip), false, false,
            QStringLiteral(R"(^(19|[2-9][0-9])\d{2}$|^[\x{0660}-\x{0669}]{4}$)")));
        if (r.ButtonResponse == rt::dialog_host::positive && !r.TextResponse.isEmpty()) {
            d.set_yob_update_needed(d.playername, true);
            // Arabic-Indic digits are read in every language.
            const int year = stringhelper::get().convertarabicnumberstoenglish(r.TextResponse).toInt();
            const int now = latest_year();
            if (year < earliest_year || year > now) {
                co_await tell(translated(QStringLiteral("Please enter a year between 1900 and %1.")).arg(now));
                continue;
            }
            const int age = now - year;
            if (comparisonhelper::get().betweenlowerinclusive(age, 5, 116)) {
                d.setagerangefromage(age);
                d.yob = year;
                value = true;
            }
        } else {
            d.yob = 0;
            d.setagerangefromage(-1);
            value = true;
        }
        rt::log(log_id, QStringLiteral("Starter.Db.playername ") + cut_player_name(d.playername));
    }
    co_return true;
}

QCoro::Task<bool> dbuiclass::run_getage()
{
    if (!easydialogs)
        co_return true;
    QVariantList items;
    for (const QString& a : agelist)
        items << a;
    const inputlistresult r =
        co_await answer(easydialogs->showinputlistdialog(translated(QStringLiteral("Select Age")), items, false));
    dbclass& d = db();
    // The range by the row picked: the first row skips, whatever its translation reads.
    d.age = r.Cancelled ? QString() : dbclass::player_age_ranges().value(r.ListItemIndex);
    if (d.age == skip)
        d.age2 = skip;
    co_return true;
}

}  // namespace qv
