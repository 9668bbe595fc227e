/*
 * Provides two pages for looking after the local data: one with switches and buttons that act on
 * it, and one that lists a database table. The admin page writes menu choices straight into the
 * shared remote configuration and runs SQL on the shared database connection. Its longer jobs,
 * sharing a database copy and deleting an account, are coroutines started from click handlers.
 * show_table links the pages by sending a tableviewdata record, which the viewer keeps in
 * take_input and reads in activity_create. Both pages are single instances whose view pointers are
 * cleared by globals.
 */
#include "settings/adminactivity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "accounts/account_deletion.h"
#include "accounts/scoresync.h"
#include "data/appstate.h"
#include "dialogs/floattextfield2.h"
#include "globals/globalvars.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/failure_cause.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/desktop.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/table_view.h"
#include "settings/gamedb_backup.h"

namespace qv {

namespace {
constexpr int log_id = 16090;
const page_registrar<adminactivity> admin_registered(QStringLiteral("AdminActivity"));
const page_registrar<dbtableviewer> viewer_registered(QStringLiteral("DbTableViewer"));

// Each entry joins a view's name in the "Admin" layout to the field that receives it. A name
// changed on one side must be changed on the other, or the field stays unset.
const rt::layout_bindings<adminactivity> admin_views(
    "Admin", {{"xpcombobox_menutype", &adminactivity::xpcombobox_menutype},
              {"xpswitch_swaptcgl", &adminactivity::xpswitch_swaptcgl},
              {"swiftbutton_senddb", &adminactivity::swiftbutton_senddb},
              {"swiftbutton_deleteaccount", &adminactivity::swiftbutton_deleteaccount},
              {"swiftbutton_getscores", &adminactivity::swiftbutton_getscores},
              {"button_send", &adminactivity::button_send},
              {"xpfloattextfield_remoteid", &adminactivity::xpfloattextfield_remoteid},
              {"xpfloattextfield_emailtodelete", &adminactivity::xpfloattextfield_emailtodelete}});
const rt::layout_bindings<dbtableviewer> table_views("dbtable", {{"xptable1", &dbtableviewer::xptable1}});

// Shared by the three layouts below, which need proportional scaling and no placement of their
// own.
void scale_all(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
}
const rt::layout_script_registrar admin_script("Admin", "", scale_all);
const rt::layout_script_registrar table_script("dbtable", "", scale_all);
const rt::layout_script_registrar table_sv_script("table_sv", "", scale_all);

// A number from a text; a text that is not one raises an error nobody here catches.
double number_of(const QString& text)
{
    // Spaces around the number are accepted: " 4 " gives 4, while "d" or an empty text raises the
    // error.
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (!ok)
        throw rt::error(QStringLiteral("\"%1\" is not a number").arg(text));
    return n;
}

// The page's title bar and a panel under it for the rest.
rt::view* add_frame(page_module& page, title_bar& title, const QString& text)
{
    // Dereferenced without a test, so callers check activity and activitypanel first, as both
    // activity_create methods do.
    activityclass& a = *page.activity;
    title = page_frame::add_title_bar(page, a.getwidth());
    title.titlelbl->set_text(text);
    page_frame::colour_title_bar(title, qRgb(0x26, 0x32, 0x38), qRgb(255, 255, 255));
    auto* panel = new rt::view;
    // The panel starts where the title bar ends and takes the rest of the height, so the two do
    // not overlap. The caller names it and loads a layout into it.
    page.activitypanel->add_view(panel, 0, page_frame::title_height, a.getwidth(),
                                 a.getheight() - page_frame::title_height);
    return panel;
}
}  // namespace

// ---- admin page ----

adminactivity::adminactivity() : page_module(QStringLiteral("adminactivity"))
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("xpcombobox_menutype_SelectedIndexChanged"),
        [this](int index) { xpcombobox_menutype_selectedindexchanged(index); });
    def(QStringLiteral("xpswitch_swaptcgl_ValueChanged"), [this](bool v) { xpswitch_swaptcgl_valuechanged(v); });
    // The click handler starts the coroutine and returns at once; the rest of the work runs on
    // from the event loop.
    def(QStringLiteral("swiftbutton_senddb_Click"), [this] { rt::start(senddatabase()); });
    // Runs the same coroutine as the button above, so a change to senddatabase affects both.
    def(QStringLiteral("button_send_Click"), [this] { rt::start(senddatabase()); });
    def(QStringLiteral("swiftbutton_sendscores_Click"), [this] { swiftbutton_sendscores_click(); });
    def(QStringLiteral("swiftbutton_dellocalscores_Click"), [this] { swiftbutton_dellocalscores_click(); });
    def(QStringLiteral("swiftbutton_markunsyncd_Click"), [this] { swiftbutton_markunsyncd_click(); });
    def(QStringLiteral("swiftbutton_showscores_Click"), [this] { show_table(QStringLiteral("SCORES")); });
    def(QStringLiteral("swiftbutton_showgamers_Click"), [this] { show_table(QStringLiteral("GAMERS")); });
    def(QStringLiteral("swiftbutton_showusers_Click"), [this] { show_table(QStringLiteral("USERS")); });
    def(QStringLiteral("swiftbutton_deleteaccount_Click"), [this] { rt::start(swiftbutton_deleteaccount_click()); });
    def(QStringLiteral("swiftbutton_testcrash_Click"), [this] { swiftbutton_testcrash_click(); });
    def(QStringLiteral("buttontestcrash2_Click"), [this] { buttontestcrash2_click(); });
    // Buttons of the layout that do nothing.
    for (const char* nothing : {"swiftbutton_getscores_Click", "swiftbutton_test_Click", "buttontestcrash1_Click"})
        def(QString::fromLatin1(nothing), [] {});
    def(QStringLiteral("avc_Complete"), [this](bool success, const QString& type) { avc_complete(success, type); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

adminactivity& adminactivity::get()
{
    static adminactivity instance;
    return instance;
}

// Run by the constructor too. It resets the pointers and leaves the remote configuration alone, so
// choices made on the page outlive its views.
void adminactivity::globals()
{
    page_module::globals();
    title = {};
    toppanel = nullptr;
    adminpanel = nullptr;
    xpcombobox_menutype = nullptr;
    xpswitch_swaptcgl = nullptr;
    swiftbutton_senddb = nullptr;
    swiftbutton_deleteaccount = nullptr;
    swiftbutton_getscores = nullptr;
    button_send = nullptr;
    xpfloattextfield_remoteid = nullptr;
    xpfloattextfield_emailtodelete = nullptr;
}

void adminactivity::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    adminpanel = add_frame(*this, title, QStringLiteral("Admin"));
    toppanel = title.panel;
    adminpanel->set_name(QStringLiteral("adminpanel"));
    rt::layout::load(adminpanel, QStringLiteral("Admin"), this, admin_views.of(*this));
    const remoteconfigdata& cfg = globalvars::get().remotecfgdata;
    // The items are the digits 0 to 3 in order, so an item's index equals the menu type it stands
    // for. They must be set before the index is selected, and a new type has to be added at the
    // matching position.
    xpcombobox_menutype->set_items(
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    xpcombobox_menutype->set_selected_index(cfg.MenuType);
    xpswitch_swaptcgl->set_value(cfg.SwapTCAndGamesList);
    activity->setcolor(qRgb(0, 0, 0));
}

void adminactivity::btnback_click()
{
    if (activity)
        activity->finish();
}

void adminactivity::xpcombobox_menutype_selectedindexchanged(int index)
{
    // The index is stored as the menu type without conversion, which holds as long as the items
    // stay in numeric order.
    globalvars::get().remotecfgdata.MenuType = index;
}

void adminactivity::xpswitch_swaptcgl_valuechanged(bool value)
{
    globalvars::get().remotecfgdata.SwapTCAndGamesList = value;
}

QUrl adminactivity::createfileurl(const QString& dir, const QString& file_name)
{
    return QUrl::fromLocalFile(rt::files::combine(dir, file_name));
}

// Shares a compacted copy of the database, or the live file if the copy cannot be made. Each path
// reports through avc_complete, and a failure to save is also shown to the person.
QCoro::Task<void> adminactivity::senddatabase()
{
    // Taken once and handed to both waits below, which ties them to this page.
    const rt::lifetime& life = page_life();
    QString source = createfileurl(rt::folders::documents(), QStringLiteral("gamedb.db")).toLocalFile();
    const bool exists = QFile::exists(source);
    rt::log(log_id, QStringLiteral("database exists? ") + (exists ? QStringLiteral("true") : QStringLiteral("false")));
    // Checked before anything is copied. The outcome is reported as a failure and no message box
    // follows.
    if (gamedb_backup::data_in_memory()) {
        // This run's memory is not the data, and the file is held by another program.
        rt::log(log_id, QStringLiteral("database not shared: this run keeps its data in memory"));
        avc_complete(false, QString());
        co_return;
    }
    // The live file may have changes only in its journal: share a consistent copy of it.
    const QString copy = rt::files::combine(rt::folders::temporary(), QStringLiteral("gamedb.db"));
    try {
        // VACUUM INTO refuses a target that already has content, so the copy left by an earlier
        // share has to go first.
        QFile::remove(copy);
        appstate::get().db.sql1.exec(QStringLiteral("VACUUM INTO ?"), {copy});
        // Switched only after the copy has succeeded. If VACUUM raises an error, source still
        // names the live file and that is shared instead.
        source = copy;
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("database copy failed: ") + e.message());
    }
    // Started apart from its co_await (g++ 12 may destroy a temporary of the co_await's expression twice).
    const rt::handle<QString> shared = rt::desktop::share_file(source, QStringLiteral("gamedb.db"), {}, activitypanel);
    // Two texts tell three outcomes apart: a path means saved, an empty path with no words means
    // nothing was saved and no error was raised, and words mean it failed.
    QString path, not_copied;
    try {
        path = co_await shared.wait(life);
    } catch (const rt::error& e) {
        // The words are only collected here, because C++ does not allow co_await inside a catch
        // handler; the box is shown further down.
        not_copied = not_copied_words(e);
    }
    if (!path.isEmpty())
        rt::log(log_id, QStringLiteral("database saved as ") + path);
    // Reports success with the type "save", or failure with an empty type, before any message box
    // opens, so the log does not wait for an answer.
    avc_complete(!path.isEmpty(), path.isEmpty() ? QString() : QStringLiteral("save"));
    if (not_copied.isEmpty())
        co_return;
    dbclass& db = appstate::get().db;
    co_await rt::msgbox::show(not_copied, db.translate(QStringLiteral("Error")), db.translate(QStringLiteral("OK")),
                              QString(), QString(), {}, nullptr, activitypanel)
        .wait(life);
}

// Joins a translated sentence saying what failed to the cause in words. It needs the error object
// itself, since the place is read from its dynamic type.
QString adminactivity::not_copied_words(const rt::error& e)
{
    // Where it failed, as the person reads it: the folder of the file the system refused.
    const auto* refused = dynamic_cast<const rt::files::io_error*>(&e);
    // A refused "/home/x/gamedb.db" gives the folder "/home/x". Errors of other types, or without
    // a path, leave the place empty.
    const QString place =
        refused && !refused->path().isEmpty() ? misc::shown_path(QFileInfo(refused->path()).absolutePath()) : QString();
    return appstate::get().db.translate(QStringLiteral("The copy of the database was not saved.")) + QLatin1Char(' ') +
           cause_words::told(rt::cause_of(e), place, e.message());
}

void adminactivity::avc_complete(bool success, const QString& activity_type)
{
    rt::log(log_id, QStringLiteral("Success: %1, ActivityType: %2")
                        .arg(success ? QStringLiteral("true") : QStringLiteral("false"), activity_type));
}

void adminactivity::swiftbutton_sendscores_click() { scoresync::get().service_create(); }

void adminactivity::swiftbutton_dellocalscores_click()
{
    // There is no condition, so all rows of the local table go, whether or not they were uploaded.
    appstate::get().db.sql1.exec(QStringLiteral("delete from scores"));
}

void adminactivity::swiftbutton_markunsyncd_click()
{
    // Touches all rows, including those already sent, so each counts as unsent afterwards.
    appstate::get().db.sql1.exec(QStringLiteral("update scores set synced='NO'"));
}

void adminactivity::show_table(const QString& table)
{
    // The table name travels as a page input record; dbtableviewer::take_input unpacks it. Names
    // other than the three the viewer knows give an empty table.
    pagestack::get().open(QStringLiteral("DbTableViewer"), tableviewdata{table});
}

QCoro::Task<void> adminactivity::swiftbutton_deleteaccount_click()
{
    const rt::lifetime& life = page_life();
    // The page's coroutine is suspended here until the box is answered. The last argument makes
    // Cancel the default button.
    const int answer = co_await rt::msgbox::show(QStringLiteral("Delete the signed-in account on the server, with "
                                                                "its scores? This cannot be undone."),
                                                 QStringLiteral("Delete account"), QStringLiteral("Delete"),
                                                 QStringLiteral("Cancel"), QString(), {}, nullptr, nullptr,
                                                 rt::dialog_host::cancel)  // Enter keeps the account
                           .wait(life);
    // Anything but the Delete button ends the coroutine before the server is contacted.
    if (answer != rt::dialog_host::positive)
        co_return;
    rt::log(log_id, QStringLiteral("deleting the account"));
    co_await account_deletion::run(life);
}

void adminactivity::swiftbutton_testcrash_click()
{
    // number_of raises its error on "d" before the addition, so neither the sum nor the log line
    // is reached.
    rt::log(log_id, QString::number(number_of(QStringLiteral("d")) + 4));
}

void adminactivity::buttontestcrash2_click() { number_of(QStringLiteral("Test")); }

// ---- table viewer ----

dbtableviewer::dbtableviewer() : page_module(QStringLiteral("dbtableviewer"))
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("xptable1_DataUpdated"), [] { rt::log(log_id, QStringLiteral("xptable1_DataUpdated")); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

dbtableviewer& dbtableviewer::get()
{
    static dbtableviewer instance;
    return instance;
}

// A record of another type is refused with false and leaves the current table name as it was.
bool dbtableviewer::take_input(const page_input& input)
{
    const auto* r = input.get<tableviewdata>();
    if (!r)
        return false;
    tabletoview = r->tabletoview;
    return true;
}

// Goes through take_input with a default record, so clearing and setting follow one path.
void dbtableviewer::clear_input() { take_input(page_input(tableviewdata{})); }

// tabletoview is left out on purpose of this reset: it is the page's input, and take_input and
// clear_input look after it.
void dbtableviewer::globals()
{
    page_module::globals();
    title = {};
    tableholderpanel = nullptr;
    xptable1 = nullptr;
}

void dbtableviewer::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    // With no table chosen the title is "Tables"; otherwise it is the table's own name.
    tableholderpanel = add_frame(*this, title, tabletoview.isEmpty() ? QStringLiteral("Tables") : tabletoview);
    tableholderpanel->set_name(QStringLiteral("tableholderpanel"));
    QList<QStringList> rows;
    // Must come before the rows are loaded, because load adds its columns to xptable1, which this
    // call sets.
    rt::layout::load(tableholderpanel, QStringLiteral("dbtable"), this, table_views.of(*this));
    if (tabletoview == QLatin1String("SCORES"))
        rows = loadscoresdata();
    else if (tabletoview == QLatin1String("GAMERS"))
        rows = loadgamerdata();
    else if (tabletoview == QLatin1String("USERS"))
        rows = loaduserdata();
    // If no name matched, rows is still empty and no columns were added, so the table shows
    // nothing.
    xptable1->set_data(std::move(rows));
}

// Adds the columns to the view and returns the rows as text, in the same column order. For GAMERS
// the query is "SELECT NAME, UNIQUEID, YOB, AGE FROM GAMERS". SQL cannot bind column or table
// names as parameters, so they are pasted into the text; callers must keep passing fixed names, as
// the three below do.
QList<QStringList> dbtableviewer::load(const QStringList& columns, const QString& table)
{
    QList<QStringList> rows;
    for (const QString& c : columns)
        xptable1->add_column(c);
    rt::resultset rs = appstate::get().db.sql1.exec_query(
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table));
    const int n = int(columns.size());
    while (rs.next()) {
        QStringList row;
        row.reserve(n);
        // The cell index equals the column's place in the SELECT list, which keeps cells under
        // their headings.
        for (int i = 0; i < n; ++i)
            row << rs.value(i).toString();
        rows << std::move(row);
    }
    rs.close();
    return rows;
}

// The column names serve both as the headings and as the query's fields, so each must exist in the
// table.
QList<QStringList> dbtableviewer::loadscoresdata()
{
    return load({QStringLiteral("GAME"), QStringLiteral("NAME"), QStringLiteral("GAMENAME"), QStringLiteral("SCORE1"),
                 QStringLiteral("UNIQUEID"), QStringLiteral("REACTIONTIME"), QStringLiteral("GAMEDATE")},
                QStringLiteral("SCORES"));
}

QList<QStringList> dbtableviewer::loadgamerdata()
{
    return load({QStringLiteral("NAME"), QStringLiteral("UNIQUEID"), QStringLiteral("YOB"), QStringLiteral("AGE")},
                QStringLiteral("GAMERS"));
}

QList<QStringList> dbtableviewer::loaduserdata()
{
    return load({QStringLiteral("NAME"), QStringLiteral("EMAIL"), QStringLiteral("ACCOUNTID"), QStringLiteral("YOB")},
                QStringLiteral("USERS"));
}

void dbtableviewer::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
