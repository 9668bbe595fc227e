/*
 * Brings the players and scores of an older edition, kept in a page's web storage, into the
 * database. A start asks import_due, then checktry_dataimportfromoldapp loads the page into a web
 * view and returns a handle to the outcome. From there run awaits the page and the stored ids,
 * processscoreanduserids collects players and score batches in memory, and finish writes them
 * together. A failure, or a page with nothing stored, goes through handover to the sign-in
 * instead. Waits on the web view are bound to steps_, the wait for the outcome to session_, and a
 * timer hands over when progress stops.
 */
#include "dataimport/dataimport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <utility>

#include "accounts/dbuseraccount.h"
#include "accounts/server_config.h"
#include "containers/orderedmap.h"
#include "data/appstate.h"
#include "data/held_text.h"
#include "helpers/player_name.h"
#include "helpers/stringhelper.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "platform/errors.h"
#include "platform/file_place.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/sql_whole.h"
#include "platform/values.h"
#include "platform_ui/hud.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox_turns.h"
#include "platform_ui/view.h"
#include "platform_ui/web_view.h"
#include "ui/webviewextras.h"

namespace qv {

namespace {

constexpr int log_id = 900;
constexpr int log_id_records = 901;
constexpr int log_id_players = 902;
constexpr QRgb log_red = 0xFFFF0000;

const QString page_name = QStringLiteral("index.html");
const QString layout_name = QStringLiteral("wkwebviewholder");
// end() raises this event with its name in two parts, "dataimport" and "ended"; the name waited
// for here is the two joined by an underscore, so a change to one needs the other.
const QString ended_event = QStringLiteral("dataimport_ended");
// The same name serves twice: as a key in the settings store and as the mark in the database that
// is written along with the rows.
const QString complete_key = QStringLiteral("ImportComplete");
const QString attempts_key = QStringLiteral("ImportAttempts");
const QString failure_key = QStringLiteral("ImportFailure");

// Whether a later start tries the import again: attempts unread count as none left (no promise).
bool attempts_left()
{
    try {
        return rt::read_int_or(appstate::get().globalkvs.getdefault(attempts_key, 0), 0) < dataimport::max_attempts;
    } catch (const rt::error&) {
        return false;
    }
}

const rt::layout_bindings<dataimport> holder_views(layout_name, {{"wkwebview1", &dataimport::wkwebview1}});

// Reads the older edition's web storage. Stored ids and values stay data inside the page: the
// script is fixed, only the two whole numbers vary, and the answer is one JSON text.
const char* const read_script_text = R"JS((function (first, count) {
  function ids(text) {
    return text === null ? [] : String(text).split(',').filter(function (id) { return id !== ''; });
  }
  var u = localStorage.getItem('userData'), s = localStorage.getItem('scoreData');
  var uids = ids(u), sids = ids(s);
  var out = { userData: u !== null, scoreData: s !== null, scoreCount: sids.length, users: [], scores: [] };
  if (count === 0)
    for (var i = 0; i < uids.length; i++) out.users.push(localStorage.getItem('userData-' + uids[i]));
  for (var j = first; j < sids.length && j < first + count; j++)
    out.scores.push(localStorage.getItem('scoreData-' + sids[j]));
  return JSON.stringify(out);
})(%1, %2))JS";

// A stored field as the text a SCORES column keeps (numbers in the runtime's form).
QVariant field_value(const QJsonValue& v)
{
    // A field that is absent from the object arrives as Undefined and ends as a null value, just
    // like a stored null. Arrays and objects are kept as compact JSON text, so a nested value
    // still fits one column.
    switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return {};
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double:
            return rt::number_text(v.toDouble());
        case QJsonValue::String:
            return v.toString();
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        case QJsonValue::Object:
            return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

// Throws instead of giving back an empty object, so a caller can tell damaged text from an object
// without fields. Text such as [1] parses without an error but is no object, which is why it has a
// message of its own.
QJsonObject parse_object(const QString& json)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &err);
    if (!doc.isObject())
        throw rt::error(err.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object")
                                                              : err.errorString());
    return doc.object();
}

// The text "null" counts as blank too: a game lookup that yields it moves on to the next source,
// and a nickname of "null" gives the default user name.
bool blank(const QVariant& v)
{
    return rt::is_null(v) || v.toString().isEmpty() || v.toString() == QLatin1String("null");
}

}  // namespace

dataimport::dataimport() : rt::code_module(QStringLiteral("dataimport"))
{
    // The timer is only set up here; it stays disabled until a run enables it, and close_views
    // disables it again.
    importfailuretimer.set_interval(watchdog_interval);
    importfailuretimer.set_repeating(true);
    importfailuretimer.on_tick([this] { importfailuretimer_tick(); });
    // A completion no step waits for (a late answer) is only logged.
    def(QStringLiteral("wkwebview1_jscomplete"), [](bool ok, QVariant tag, QString result) {
        rt::log(log_id,
                QStringLiteral("webview result = %1 %2 (%3)")
                    .arg(result.left(200), rt::to_text(tag), ok ? QStringLiteral("ok") : QStringLiteral("failed")));
    });
    globals();
}

dataimport& dataimport::get()
{
    static dataimport instance;
    return instance;
}

// Puts the module into its idle state: no run, no views and empty collections. It drops the view
// pointers without removing the views, which is the work of close_views.
void dataimport::globals()
{
    session_.renew();
    steps_.renew();
    importfailuretimer.set_enabled(false);
    trydataimport = false;
    importchecked = false;
    timeoflastaction = 0;
    dataimportcompleted = false;
    scoreimportlist.clear();
    playertexts.clear();
    importwvholderpanel = nullptr;
    wkwebview1 = nullptr;
    start_root_ = nullptr;
    ids_by_name_.clear();
    running_ = false;
    names_cut_ = 0;
    texts_held_ = 0;
    attempts_before_ = 0;
}

// Answers whether a start should run the import. The page must be there, neither the settings nor
// the data file may say it is done, and attempts must be left. An error that leaves the answer
// unknown counts as not due.
bool dataimport::import_due() const
{
    try {
        // A page that could not be looked at is due: its read tells why it is not imported.
        const QString page = rt::files::combine(rt::folders::temporary(), page_name);
        try {
            if (rt::files::what_opens_at(page) == rt::files::place::missing)
                return false;
        } catch (const rt::files::read_error& e) {
            rt::log(log_id, e.message(), log_red);
        }
        const rt::kvstore& kvs = appstate::get().globalkvs;
        if (rt::read_bool(kvs.getdefault(complete_key, 0)))
            return false;
        // The mark kept with the imported rows: settings lost, damaged or older than the data never
        // bring them in twice.
        if (dbclass::has_mark(appstate::get().db.sql1, complete_key)) {
            rt::log(log_id, QStringLiteral("Import not due: the data file holds its rows"));
            return false;
        }
        const int attempts = rt::read_int_or(kvs.getdefault(attempts_key, 0), 0);
        // The count is raised as a run starts, so a stored count of max_attempts - 1 still allows
        // one more run, and a count of max_attempts allows none.
        if (attempts < max_attempts)
            return true;
        rt::log(log_id,
                QStringLiteral("Import not tried again after %1 attempts; the last failed: %2")
                    .arg(attempts)
                    .arg(rt::to_text(kvs.getdefault(failure_key, QString()))),
                log_red);
        return false;
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("ImportComplete not readable: ") + e.message(), log_red);
        return false;
    }
}

// Builds both kinds of request. A count of 0 asks for the player records and the number of scores;
// a count above 0 asks for score records alone, so read_script(200, 50) gives those at positions
// 200 to 249, or fewer where the list ends. The player list is empty in that second kind.
QString dataimport::read_script(int first, int count)
{
    return QString::fromLatin1(read_script_text).arg(qMax(0, first)).arg(qMax(0, count));
}

// Restarts the watchdog's measure. A step that takes time or runs in a loop must call this as it
// goes, or importfailuretimer_tick takes the run for a stalled one.
void dataimport::touch() { timeoflastaction = rt::clock::now(); }

// Starts one run and returns a handle that gives true when the rows were written and false when
// the run was handed over to the sign-in. Failures on the way do not throw to the caller; they end
// in handover, and the handle is returned all the same.
rt::handle<bool> dataimport::checktry_dataimportfromoldapp(rt::view* start_root)
{
    session_.renew();
    steps_.renew();
    // This must come before start_root_ is replaced below, since it clears the views of the page
    // the previous run was given.
    close_views();
    running_ = true;
    told_not_kept_ = false;
    dataimportcompleted = false;
    scoreimportlist.clear();
    playertexts.clear();
    ids_by_name_.clear();
    names_cut_ = 0;
    texts_held_ = 0;
    start_root_ = start_root;
    touch();
    // Counted before it runs, so an import that never ends (the process goes) counts too.
    try {
        rt::kvstore& kvs = appstate::get().globalkvs;
        // The count from before this start is kept so that leave_for_later can put it back. With 1
        // stored, the run stores 2, and a run that kept its rows in memory returns it to 1.
        attempts_before_ = rt::read_int_or(kvs.getdefault(attempts_key, 0), 0);
        kvs.put(attempts_key, attempts_before_ + 1);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Import attempt not counted: ") + e.message(), log_red);
    }
    // The wait is begun before any step that can call handover, because handover raises the ended
    // event at once and the event needs its waiter in place.
    rt::handle<bool> done = rt::start(wait_for_end());
    importfailuretimer.set_enabled(true);
    try {
        if (!start_root)
            throw rt::error(QStringLiteral("no start page"));
        auto* holder = new rt::view;
        holder->set_name(QStringLiteral("importwvholderpanel"));
        start_root->add_view(holder, 0, 0, 1, 1);
        importwvholderpanel = holder;
        webviewextras::register_layout_scripts();
        // Loading the layout fills wkwebview1 through holder_views, so the null check that follows
        // tests whether the layout really held a view of that name.
        rt::layout::load(holder, layout_name, this, holder_views.of(*this));
        if (!wkwebview1)
            throw rt::error(QStringLiteral("the layout holds no web view"));
        // The older edition's storage outlives the run; the page may fetch nothing but itself.
        wkwebview1->set_persistent(true);
        wkwebview1->set_confined(true);
        // The page is read first: one that is there and cannot be read fails this attempt, and is
        // never taken for a page with nothing stored.
        try {
            rt::files::read_bytes(rt::folders::temporary(), page_name);
        } catch (const rt::files::read_error& e) {
            handover(false, QStringLiteral("not started: ") + e.message());
            tell_page_not_read(&e);
            trydataimport = false;
            // Returning here leaves run() unstarted: handover has already raised the ended event,
            // closed the views and called the sign-in hook.
            return done;
        }
        // run() goes first so that it is already waiting for PageFinished when the load begins.
        rt::start(run());
        wkwebview1->load_file(rt::folders::temporary(), page_name);
        // The indicator is hidden again by close_views, which both finish and handover call.
        rt::hud::show(appstate::get().db.translate(QStringLiteral("Loading")));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Import not started: ") + e.message(), log_red);
        handover(false, QStringLiteral("not started: ") + e.message());
    }
    trydataimport = false;
    return done;
}

QCoro::Task<bool> dataimport::wait_for_end()
{
    // Bound to session_ and not to steps_, because handover renews steps_ before it raises the
    // event this waits for. The first argument is the flag end() was given.
    const QVariantList args = co_await rt::wait_for(this, ended_event, session_);
    co_return args.value(0).toBool();
}

// Runs a script in the page and waits for the answer carrying the same tag; answers with other
// tags are passed over. The score batches share one tag, which is enough because each is awaited
// before the next is asked for. There is no time limit here: when no answer comes, the watchdog
// hands the run over.
QCoro::Task<dataimport::script_reply> dataimport::evaluate(QString tag, QString script)
{
    if (!wkwebview1)
        throw rt::error(QStringLiteral("the web view is gone"));
    wkwebview1->run_script(tag, script);
    for (;;) {
        const QVariantList args = co_await rt::wait_for(this, QStringLiteral("wkwebview1_JSComplete"), steps_);
        if (rt::to_text(args.value(1)) == tag)
            co_return script_reply{args.value(0).toBool(), args.value(2).toString()};
    }
}

QCoro::Task<void> dataimport::run()
{
    // Page loaded: a page that does not load or cannot be read hands over at once.
    for (;;) {
        const QVariantList args = co_await rt::wait_for(this, QStringLiteral("wkwebview1_PageFinished"), steps_);
        // On a failed load the event's second argument goes into the recorded reason. No error
        // object exists in this case, hence the nullptr for the message.
        if (!args.value(0).toBool()) {
            handover(false, QStringLiteral("page not loaded: ") + rt::to_text(args.value(1)));
            tell_page_not_read(nullptr);
            co_return;
        }
        if (!importchecked)
            break;
        rt::log(log_id, QStringLiteral("Page not read: %1").arg(rt::to_text(args.value(1))), log_red);
    }
    touch();
    // A count of 0 asks for no score records, just the players and how many scores there are, so
    // the first answer stays small and the batches can be planned from it.
    const script_reply ids = co_await evaluate(QStringLiteral("GetScoreAndUserIDs"), read_script(0, 0));
    importchecked = true;
    if (!ids.ok) {
        handover(false, QStringLiteral("stored ids not read: ") + ids.text.left(200));
        co_return;
    }
    co_await processscoreanduserids(ids.text);
}

// Collects what the page holds, then calls finish. Players are kept as raw JSON and read later,
// once for the USERS row and once for the account in use; scores become table rows batch by batch.
// Nothing reaches the database before finish.
QCoro::Task<void> dataimport::processscoreanduserids(QString ids)
{
    touch();
    QJsonObject o;
    try {
        o = parse_object(ids);
    } catch (const rt::error& e) {
        handover(false, QStringLiteral("stored ids unreadable: ") + e.message());
        co_return;
    }
    // The page's own count and lists are not trusted: read at most max_scores and max_players.
    const double reported = o.value(QStringLiteral("scoreCount")).toDouble();
    // The bound is applied while the number is still a double, because converting one beyond the
    // range of int is undefined. A missing, zero or negative count gives 0, and the loop over the
    // batches does not run.
    const int count = reported > 0 ? int(std::min<double>(reported, max_scores)) : 0;
    const QJsonArray users = o.value(QStringLiteral("users")).toArray();
    rt::log(log_id, QStringLiteral("Result: %1 players, %2 scores").arg(users.size()).arg(rt::number_text(reported)));
    if (count < reported)
        rt::log(log_id, QStringLiteral("Only the first %1 scores are read").arg(count), log_red);
    // Neither list was ever stored, so there is nothing to import. The hand over carries true,
    // which marks the import complete and keeps later starts from trying again. A list that is
    // stored but empty does not end here.
    if (!o.value(QStringLiteral("userData")).toBool() && !o.value(QStringLiteral("scoreData")).toBool()) {
        handover(true, QStringLiteral("nothing stored"));
        co_return;
    }
    for (const QJsonValue& u : users) {
        touch();
        if (playertexts.size() >= max_players) {
            rt::log(log_id_players, QStringLiteral("Only the first %1 players are read").arg(max_players), log_red);
            break;
        }
        // The script sends null for an id that is listed but has no record, so an item that is not
        // text is a gap and not a player.
        if (u.isString())
            playertexts << u.toString();
        else
            rt::log(log_id_players, QStringLiteral("Player record skipped: missing item"), log_red);
    }
    for (int first = 0; first < count; first += batch_size) {
        touch();
        // The last batch takes what remains. With a count of 250 and batches of 100, first is 0,
        // 100 and 200 and n is 100, 100 and 50. Full batches are preceded by a short sleep bound
        // to steps_.
        const int n = qMin(batch_size, count - first);
        if (n == batch_size)
            co_await rt::sleep(steps_, 10);
        const script_reply batch = co_await evaluate(QStringLiteral("GetScoreAndUserData"), read_script(first, n));
        touch();
        if (!batch.ok) {
            rt::log(
                log_id,
                QStringLiteral("Batch of scores %1 to %2 not read: %3").arg(first + 1).arg(first + n).arg(batch.text),
                log_red);
            // One failed batch does not end the run; the loop goes on with the batches after it.
            continue;
        }
        processandsaveusersandscores(batch.text, first, n);
    }
    dataimportcompleted = true;
    finish();
}

// Reads one batch's answer into scoreimportlist. The parameter first counts from 0 while the log
// counts from 1, and asked limits how many items are taken, whatever the answer holds. An
// unreadable batch or record is logged and left out.
void dataimport::processandsaveusersandscores(const QString& batch, int first, int asked)
{
    touch();
    QJsonArray scores;
    try {
        scores = parse_object(batch).value(QStringLiteral("scores")).toArray();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Batch from score %1 unreadable: %2").arg(first + 1).arg(e.message()), log_red);
        return;
    }
    rt::log(log_id, QStringLiteral("Batch of %1 scores from score %2").arg(scores.size()).arg(first + 1));
    if (scores.size() > asked)
        rt::log(
            log_id,
            QStringLiteral("The batch held %1 scores for %2 asked; the rest are skipped").arg(scores.size()).arg(asked),
            log_red);
    int index = first;
    for (const QJsonValue& s : scores) {
        // The difference is the number of items already handled. With first 100 and 50 asked, the
        // loop stops when index reaches 150.
        if (index - first >= asked)
            break;
        // Raised before the checks, so that index is the record's number counted from 1: the first
        // item of a batch that starts at 100 is logged as score 101.
        ++index;
        if (!s.isString()) {
            rt::log(log_id_records, QStringLiteral("Score %1 skipped: missing item").arg(index), log_red);
            continue;
        }
        if (!checkaddscore(s.toString()))
            rt::log(log_id_records, QStringLiteral("Score %1 skipped").arg(index), log_red);
    }
}

// Turns one stored score into a SCORES row and appends it to scoreimportlist, returning true when
// it did. A record without a usable date is refused through the same catch as damaged JSON, so the
// log names the reason and the start of the text.
bool dataimport::checkaddscore(const QString& json)
{
    touch();
    dbclass& db = appstate::get().db;
    try {
        const QJsonObject o = parse_object(json);
        rt::hashmap plain;
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            plain.insert(it.key(), field_value(it.value()));
        orderedmap row = orderedmap::make();
        row.loadfrommap(plain);
        // The older names are replaced before anything is looked up, because all the code below
        // asks for the local column names, such as GAMENAME and GAMEDATE.
        row.replacekeys(db.fieldcrosswalkmap_remotetolocal, false);

        const QVariant gamename = row.get(QStringLiteral("GAMENAME"));
        // The game is looked for in crosswalkmap first and in gamenametotopscorestrmap when that
        // gives nothing. If both fail, the row is still imported, with the text "null" as its
        // game.
        QVariant game = db.crosswalkmap.is_initialized() ? db.crosswalkmap.get(gamename) : QVariant();
        if (blank(game) && db.gamenametotopscorestrmap.is_initialized())
            game = db.gamenametotopscorestrmap.get(gamename);
        if (blank(game))
            game = QStringLiteral("null");

        // The same checks as a restore's and a download's rows: a calendar date and clock time no
        // later than a play can be, a name no longer than a person types, each text held.
        const QVariant date = row.get(QStringLiteral("GAMEDATE"));
        if (blank(date))
            throw rt::error(QStringLiteral("no date"));
        const QString gamedate = dbclass::play_date(date.toString());
        if (gamedate.isEmpty())
            throw rt::error(QStringLiteral("its date"));
        // This compares texts, so it holds as long as play_date and latest_gamedate give dates in
        // one form whose letter order is the order in time.
        if (gamedate > db.latest_gamedate())
            throw rt::error(QStringLiteral("its date in the future"));

        row.put(QStringLiteral("GAME"), game);
        row.put(QStringLiteral("SYNCED"), QStringLiteral("YES"));
        // These values replace whatever the record brought along. The empty UNIQUEID matters:
        // checkfixlocaluniqueid2 leaves a filled one alone, so emptying it here makes it assign an
        // id of this installation.
        row.put(QStringLiteral("UNIQUEID"), QString());
        row.put(QStringLiteral("LEVEL"), QStringLiteral("0"));
        row.put(QStringLiteral("GAMEDATE"), gamedate);
        rowmap held;
        bool cut = false;
        for (auto it = row.m.constBegin(); it != row.m.constEnd(); ++it) {
            const QString column = rt::to_text(it.key().v);
            QVariant value = held_text::held(column, it.value(), &cut);
            if (column.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0 &&
                value.typeId() == QMetaType::QString && player_name_too_long(value.toString())) {
                value = cut_player_name(value.toString());
                // Cut names have a counter of their own, apart from the flag that held_text sets
                // for the other cuts.
                ++names_cut_;
            }
            held.insert(it.key(), value);
        }
        // Counts records, not texts: a row with three cut texts adds 1.
        texts_held_ += cut ? 1 : 0;
        scoreimportlist.append(held);
        return true;
    } catch (const rt::error& e) {
        rt::log(log_id_records, QStringLiteral("Score record unreadable: %1: %2").arg(e.message(), json.left(120)),
                log_red);
        return false;
    }
}

// Gives each row without an id the id of its player, found in GAMERS by name or else newly made.
// Rows that already have one are left as they are. A null name is treated as an empty one, so rows
// without a name share an id.
void dataimport::checkfixlocaluniqueid2(rowlist& rows)
{
    dbclass& db = appstate::get().db;
    for (rowmap& row : rows) {
        touch();
        const QVariant id = row.value(QStringLiteral("UNIQUEID"));
        if (!rt::is_null(id) && !id.toString().isEmpty())
            continue;
        const QVariant n = row.value(QStringLiteral("NAME"));
        const QString name = rt::is_null(n) ? QString() : n.toString();
        // Player names are one player in any letter case (as GAMERS keeps them).
        const QString key = name.toUpper();
        // The id chosen for a name is remembered, so "Ann" and "ANN" both use the key "ANN" and
        // get the same id, with one query for both. A failed or empty lookup gives a new id, and
        // remembering that one keeps the player's rows together.
        if (!ids_by_name_.contains(key)) {
            QString found;
            try {
                found = rt::to_text(dbclass::isnull2(
                    db.sql1.exec_query_single_result(
                        QStringLiteral("SELECT UNIQUEID FROM GAMERS WHERE UPPER(NAME)=UPPER(?) LIMIT 1"), {name}),
                    QString()));
            } catch (const rt::error& e) {
                rt::log(log_id, QStringLiteral("Player id not looked up: ") + e.message(), log_red);
            }
            ids_by_name_.insert(key, found.isEmpty() ? stringhelper::get().guid() : found);
        }
        row.insert(QStringLiteral("UNIQUEID"), ids_by_name_.value(key));
    }
}

// Makes GAMERS rows for the names in SCORES that have no player yet. It reads the table and not
// scoreimportlist, so it must run after the scores are inserted, within the same transaction. Id
// and year of birth come from one chosen play of that name.
rowlist dataimport::buildplayersfromscores()
{
    touch();
    dbclass& db = appstate::get().db;
    auto& u = dbutils2::get();
    rowlist players;
    const rowlist names =
        u.executelistofmaps(db.sql1, QStringLiteral("SELECT DISTINCT NAME FROM SCORES WHERE NAME IS NOT NULL"));
    for (const rowmap& r : names) {
        touch();
        const QString name = r.value(QStringLiteral("name")).toString();
        if (db.userexists(name))
            continue;
        // The newest play decides, unless it is dated in the future (a wrong clock): those come last.
        const rowlist latest = u.executelistofmaps(
            db.sql1,
            QStringLiteral("SELECT YOB, UNIQUEID FROM SCORES WHERE NAME=? ORDER BY %1, GAMEDATE DESC")
                .arg(dbclass::after_latest_gamedate(QStringLiteral("GAMEDATE"))),
            {name, db.latest_gamedate()}, 1);
        if (latest.isEmpty())
            continue;
        const int yob = rt::read_int_or(latest.first().value(QStringLiteral("yob")), 0);  // 0: not given
        rt::log(log_id_players, QStringLiteral("Player Name = ") + name);
        rt::log(log_id_players, QStringLiteral("Player YOB = ") + QString::number(yob));
        rowmap player;
        player.insert(QStringLiteral("uniqueid"), latest.first().value(QStringLiteral("uniqueid")));
        player.insert(QStringLiteral("educ"), QString());
        player.insert(QStringLiteral("age"), db.calcagerangefromyob(yob));
        player.insert(QStringLiteral("yob"), yob);
        player.insert(QStringLiteral("name"), name);
        players.append(player);
    }
    // With no name in SCORES to build from, the players come from the stored account, provided the
    // USERS table exists to read it from.
    if (names.isEmpty() && db.check_table(QStringLiteral("USERS")))
        players = dbuseraccount::instance().createplayerfromaccount();
    return players;
}

// Takes out of the list the rows that SCORES already holds and returns how many. Equal rows are
// matched one for one: with two equal rows stored and three in the list, two are dropped and the
// third is kept as a further play. It must run before the list is inserted, or the rows would
// match themselves.
int dataimport::drop_stored_rows(rowlist& rows)
{
    rt::sql& sql = appstate::get().db.sql1;
    QStringList columns = dbclass::columns_of(sql, QStringLiteral("SCORES")).values();
    // Conditions, bound values and keys all follow this one sorted list, so the three agree on the
    // order of the columns.
    columns.sort();
    QStringList where;
    // IS is used in place of = because in SQLite NULL = NULL is not true, and a row with an empty
    // column would never match its stored copy.
    for (const QString& c : std::as_const(columns))
        where << QLatin1Char('[') + c + QStringLiteral("] IS ?");
    const QString query = QStringLiteral("SELECT count(*) FROM SCORES WHERE ") + where.join(QStringLiteral(" AND "));
    // A row's values (as text) to the stored rows equal to it that no row of this list matched yet.
    QHash<QString, qint64> stored;
    rowlist kept;
    for (const rowmap& row : std::as_const(rows)) {
        touch();
        QHash<QString, QVariant> by_column;
        // Names are put in upper case for the lookup by table column. A column the row lacks gives
        // a null value and so matches a stored NULL.
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            by_column.insert(rt::to_text(it.key().v).toUpper(), it.value());
        QVariantList args;
        QString key;
        for (const QString& c : std::as_const(columns)) {
            const QVariant v = by_column.value(c);
            args << v;
            // The marker for null keeps it apart from an empty text, and the separator keeps "ab",
            // "c" apart from "a", "bc".
            key += (rt::is_null(v) ? QStringLiteral("\x01") : rt::to_text(v)) + QChar(0x1F);
        }
        auto found = stored.find(key);
        // The table is asked once per distinct row; later equal rows use up the remembered count.
        if (found == stored.end())
            found = stored.insert(key, rt::read_long(sql.exec_query_single_result(query, args)));
        if (*found > 0) {
            --*found;
            continue;
        }
        kept.append(row);
    }
    const int dropped = int(rows.size() - kept.size());
    rows = kept;
    return dropped;
}

namespace {
// A stored player object: its address, and the account when it was the signed-in one.
struct stored_player {
    QString email;
    bool placeholder = false;  // the address of "no account"
    // Set when the object was signed in under a real address; for other players it stays empty.
    std::optional<userrecord> account;
};

// nullopt (logged) for an object that is not a player's.
std::optional<stored_player> read_player(const QString& json)
{
    try {
        const QJsonObject o = parse_object(json);
        // Every text is held as the application's own tables hold it, so the settings store and
        // the database keep the same text.
        stored_player p;
        p.email = held_text::text(QStringLiteral("EMAIL"), rt::to_text(field_value(o.value(QStringLiteral("email")))));
        const QJsonValue current = o.value(QStringLiteral("currentuser"));
        // The flag may have been stored as a JSON boolean or as the text "true"; both count.
        const bool signed_in = current.toBool() || current.toString() == QLatin1String("true");
        p.placeholder = p.email == server_config::get().noaccountemail;
        if (signed_in && !p.placeholder) {
            // The stored field "age" is used as the year of birth and goes into YOB. For a
            // signed-in account, a value that is not a number refuses the whole record.
            const QVariant age = field_value(o.value(QStringLiteral("age")));
            if (rt::is_null(age) || !rt::is_numeric_text(age.toString()))
                throw rt::error(QStringLiteral("the year of birth is not a number"));
            const QVariant nick = field_value(o.value(QStringLiteral("nickname")));
            userrecord user;
            user.Initialize();
            user.UserEmail = p.email;
            user.AccountId =
                held_text::text(QStringLiteral("ACCOUNTID"), rt::to_text(field_value(o.value(QStringLiteral("id")))));
            user.UserName =
                blank(nick) ? QString::fromLatin1(dbuseraccount::default_user) : held_player_name(nick.toString());
            user.YOB = rt::read_int(age);
            p.account = user;
        }
        return p;
    } catch (const rt::error& e) {
        rt::log(log_id_players, QStringLiteral("Player record skipped: %1").arg(e.message()), log_red);
        return std::nullopt;
    }
}
}  // namespace

// Writes everything collected so far and returns false when none of it was kept. The order inside
// matters: stored rows are dropped before the insert, and players are built after it from the
// table. The list is emptied after a success.
bool dataimport::write_rows()
{
    dbclass& db = appstate::get().db;
    auto& u = dbutils2::get();
    checkfixlocaluniqueid2(scoreimportlist);
    // Taken before drop_stored_rows shortens the list, so the log can say how many of the rows
    // read were already stored.
    const qsizetype read = scoreimportlist.size();
    int already = 0;
    // The scores, their players and the import's mark are written together or not at all.
    try {
        rt::whole(db.sql1, [&] {
            already = drop_stored_rows(scoreimportlist);
            if (!scoreimportlist.isEmpty())
                u.insert_rows(db.sql1, QStringLiteral("SCORES"), scoreimportlist);
            const rowlist players = buildplayersfromscores();
            if (!players.isEmpty())
                u.insert_rows(db.sql1, QStringLiteral("GAMERS"), players);
            // The signed-in account's row is taken over with the rows: a start after a kill, or
            // with its settings lost, finds the account by it.
            for (const QString& text : std::as_const(playertexts))
                if (const std::optional<stored_player> p = read_player(text); p && p->account) {
                    db.sql1.exec(dbclass::create_statement(dbuseraccount::users_table()));
                    userrecord user = *p->account;
                    // The row takes the local id of the account in use now, since the stored
                    // object brings none.
                    user.LocalUniqueId = dbuseraccount::instance().currentuser.LocalUniqueId;
                    dbuseraccount::instance().save_user_row(db.sql1, user);
                }
            // Written in the same transaction as the rows, so the mark is in the data file exactly
            // when they are. import_due relies on this when the settings no longer say that the
            // import was done.
            dbclass::put_mark(db.sql1, complete_key);
        });
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Import not written: ") + e.message(), log_red);
        return false;
    }
    rt::log(log_id, QStringLiteral("Imported %1 scores").arg(scoreimportlist.size()));
    if (already > 0)
        rt::log(log_id, QStringLiteral("Scores already stored, not added again: %1 of %2").arg(already).arg(read));
    if (names_cut_ > 0)
        rt::log(log_id_records, QStringLiteral("Imported player names cut to %1 characters: %2")
                                    .arg(player_name_max_chars)
                                    .arg(names_cut_));
    if (texts_held_ > 0)
        rt::log(log_id_records, QStringLiteral("Imported records with texts cut to the longest this application "
                                               "writes: %1")
                                    .arg(texts_held_));
    scoreimportlist.clear();
    return true;
}

// Applies one stored player to the running application: the signed-in one becomes the current
// account, and the placeholder address sets AccountSkip. For another player nothing is stored, yet
// the result is true, as the record was readable.
bool dataimport::checkadduser(const QString& json)
{
    touch();
    const std::optional<stored_player> p = read_player(json);
    if (!p)
        return false;
    rt::log(log_id_players, QStringLiteral("email -> ") + p->email);
    try {
        dbuseraccount& account = dbuseraccount::instance();
        if (!account.currentuser.IsInitialized)
            account.currentuser.Initialize();
        if (p->account) {
            // The fields are copied one by one so that the rest of the current user, its
            // LocalUniqueId among them, stays as it is.
            userrecord& user = account.currentuser;
            user.UserEmail = p->account->UserEmail;
            user.AccountId = p->account->AccountId;
            user.UserName = p->account->UserName;
            user.YOB = p->account->YOB;
            // Its USERS row came with the imported rows; a later start finds the account by it.
            account.local_saveuserafterlogin();
            appstate::get().globalkvs.put(QStringLiteral("ServerAccountID"), user.AccountId);
            if (hooks.dbuseraccount_loginsucceeded)
                hooks.dbuseraccount_loginsucceeded();
        } else if (p->placeholder) {
            appstate::get().globalkvs.put(QStringLiteral("AccountSkip"), 1);
        }
        return true;
    } catch (const rt::error& e) {
        rt::log(log_id_players, QStringLiteral("Player record skipped: %1").arg(e.message()), log_red);
        return false;
    }
}

// Ends a run that read the page. The rows are written before the account is taken over, the views
// are closed before the ended event is raised, and the hook that starts the application comes
// last. If the write fails, none of this happens and the sign-in takes over.
void dataimport::finish()
{
    touch();
    if (!write_rows()) {
        handover(false, QStringLiteral("the rows were not written"));
        tell_rows_not_written();
        return;
    }
    // A run that keeps its data in memory takes no account over: the settings file would name an
    // account the data file lacks. The start that imports the rows into the file takes it over.
    const bool in_memory = appstate::get().db.kept_in_memory();
    if (!in_memory) {
        for (const QString& p : std::as_const(playertexts))
            checkadduser(p);
    } else if (!playertexts.isEmpty()) {
        rt::log(log_id, QStringLiteral("The earlier edition's players are left for the start that imports its rows"));
    }
    close_views();
    if (in_memory) {
        leave_for_later();
    } else {
        mark_complete();
        rt::log(log_id, QStringLiteral("Import complete"));
    }
    end(true);
    if (hooks.usersignedin_startapp)
        hooks.usersignedin_startapp();
}

void dataimport::mark_complete()
{
    try {
        // After a finished import the mark in the data file already prevents a second one, so a
        // failure to store this key is told to the user and does not undo anything.
        appstate::get().globalkvs.put(complete_key, 1);
    } catch (const rt::error& e) {
        not_kept(QStringLiteral("ImportComplete not stored: "), e);
    }
}

void dataimport::leave_for_later()
{
    rt::log(log_id, QStringLiteral("Import kept in this run's memory only: left for a start that can keep it"),
            log_red);
    // Not a failed attempt: the count goes back to what it was before this start.
    try {
        appstate::get().globalkvs.put(attempts_key, attempts_before_);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Import attempt not taken back: ") + e.message(), log_red);
    }
    dbclass& db = appstate::get().db;
    rt::msgbox_turns::show_unasked(
        db.translate(QStringLiteral("The scores of the earlier edition are shown, but Quorvel cannot save them now, "
                                    "so it keeps them only until it closes. It will import them again the next "
                                    "time it starts and can save them.")),
        db.translate(QStringLiteral("Your changes cannot be saved")), db.translate(QStringLiteral("OK")));
}

// Logs each setting that could not be stored but tells the user once a run: exchange returns the
// old value, false at the first call and true from then on. checktry_dataimportfromoldapp resets
// the flag.
void dataimport::not_kept(const QString& what, const rt::error& e)
{
    rt::log(log_id, what + e.message(), log_red);
    // Told once, in the start's words for the settings file; the import goes on to its next page.
    if (std::exchange(told_not_kept_, true))
        return;
    if (const auto& tell = appstate::get().links.tell_kept_in_memory)
        tell({dbclass::setup_problem::not_opened, appstate::get().globalkvs.path(), e.message(), rt::cause_of(e)});
}

void dataimport::tell_page_not_read(const rt::error* e)
{
    // Nothing was read; a later start reads it again while attempts are left.
    dbclass& db = appstate::get().db;
    // This start is already in the count, so on the last allowed attempt attempts_left gives false
    // and the text makes no promise of another try.
    const QString what = db.translate(
        attempts_left()
            ? QStringLiteral("The scores of the earlier edition could not be read, so they were not imported. Quorvel "
                             "will try again the next time it starts.")
            : QStringLiteral("The scores of the earlier edition could not be read, so they were not imported."));
    cause_words::story story;
    if (e) {
        // Where the error came from reading a file, its path is added to the message; other errors
        // have none to show.
        const auto* io = dynamic_cast<const rt::files::io_error*>(e);
        story.add(what, rt::cause_of(*e), io ? misc::shown_path(io->path()) : QString(), e->message());
    } else {
        story.add_plain(what);
    }
    story.mark_told();
    rt::msgbox_turns::show_unasked(story.text(), db.translate(QStringLiteral("Some of your data could not be read")),
                                   db.translate(QStringLiteral("OK")));
}

void dataimport::tell_rows_not_written()
{
    // Nothing of it was written; a later start imports again while attempts are left.
    dbclass& db = appstate::get().db;
    const QString text =
        attempts_left() ? QStringLiteral(
                              "The scores of the earlier edition could not be written to this computer’s data file, so "
                              "they were not imported. Quorvel will try again the next time it starts.")
                        : QStringLiteral(
                              "The scores of the earlier edition could not be written to this computer’s data file, so "
                              "they were not imported.");
    rt::msgbox_turns::show_unasked(db.translate(text), db.translate(QStringLiteral("Your changes cannot be saved")),
                                   db.translate(QStringLiteral("OK")));
}

// Ends the visible part of a run and stops the watchdog. With a start page known, all of that
// page's views are removed, not just the holder. The pointers are cleared afterwards, so a second
// call finds no holder, and evaluate throws instead of using a view that is gone.
void dataimport::close_views()
{
    importfailuretimer.set_enabled(false);
    if (start_root_)
        start_root_->remove_all_views();
    else if (importwvholderpanel)
        importwvholderpanel->remove_view();
    importwvholderpanel = nullptr;
    wkwebview1 = nullptr;
    rt::hud::hide();
}

// Ends a run without imported rows and passes control to the sign-in. A true mark means there was
// nothing to import and closes the matter for good; false means the attempt failed, so the reason
// is stored for import_due to log and the completion key is removed.
void dataimport::handover(bool mark, const QString& why)
{
    rt::log(log_id, QStringLiteral("Import handed over to the sign-in: ") + why);
    if (!mark) {
        try {
            appstate::get().globalkvs.put(failure_key, why);
        } catch (const rt::error& e) {
            not_kept(QStringLiteral("Import failure not recorded: "), e);
        }
    }
    // Renewed before the views go, so the waits of run and evaluate do not outlive the web view
    // they depend on. session_ is left alone: wait_for_end still needs the event raised below.
    steps_.renew();
    close_views();
    if (mark)
        mark_complete();
    end(false);
    if (hooks.initdbuser)
        hooks.initdbuser();
    if (!mark) {
        // Cut short: nothing of it was written, so a later start imports again.
        try {
            appstate::get().globalkvs.remove(complete_key);
        } catch (const rt::error& e) {
            not_kept(QStringLiteral("ImportComplete not cleared: "), e);
        }
    }
}

void dataimport::end(bool imported)
{
    // Keeps the event to one per run: after the first call running_ is false until another run
    // starts.
    if (!running_)
        return;
    running_ = false;
    rt::raise_event(this, QStringLiteral("dataimport"), QStringLiteral("ended"), {imported});
}

// Hands the run over when the time since the last touch exceeds watchdog_limit; a gap of exactly
// the limit is still allowed. The timer repeats, but handover disables it through close_views, so
// a stalled run is handed over once.
void dataimport::importfailuretimer_tick()
{
    if (rt::clock::now() - timeoflastaction <= watchdog_limit)
        return;
    handover(false, QStringLiteral("no progress for %1 ms").arg(rt::clock::now() - timeoflastaction));
}

}  // namespace qv
