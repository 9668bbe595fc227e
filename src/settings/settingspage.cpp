/*
 * Shows the settings form and stores what is changed on it: player, age, language, sound,
 * comparisons and look. activity_create() builds and places the views, then activity_resume()
 * fills them from the database object and the key-value store, themes them and translates them.
 * Handlers registered by name in the constructor write changes to appstate and globalvars; a
 * language change then builds the page anew, while a change of look asks for a restart. Dialogs
 * are awaited under the page's lifetime, and view pointers are tested again before use after such
 * a wait.
 */
#include "settings/settingspage.h"

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <optional>

#include "accounts/dbuiclass.h"
#include "accounts/dbuseraccount.h"
#include "data/appstate.h"
#include "globals/globalvars.h"
#include "helpers/isolated.h"
#include "helpers/player_name.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/failure_cause.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/sql.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/form_keys.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/switch_view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 16101;
const page_registrar<settingspage> registered(QStringLiteral("SettingsPage"));

const rt::layout_bindings<settingspage> holder_views("SettingsScrollView",
                                                     {{"settings_scrollview", &settingspage::settings_scrollview}});
// Ties the names of views in the layout to the page's pointers. A view renamed on one side only
// would leave its pointer unbound, and much of the code below uses these pointers without a test
// once settingsformpanel is set.
const rt::layout_bindings<settingspage> form_views("settings",
                                                   {{"settingsformpanel", &settingspage::settingsformpanel},
                                                    {"lblplayertitle", &settingspage::lblplayertitle},
                                                    {"lblagetitle", &settingspage::lblagetitle},
                                                    {"lbllanguagetitle", &settingspage::lbllanguagetitle},
                                                    {"lblcomparisontitle", &settingspage::lblcomparisontitle},
                                                    {"lblplayer", &settingspage::lblplayer},
                                                    {"labelsound", &settingspage::labelsound},
                                                    {"labeldarkmode", &settingspage::labeldarkmode},
                                                    {"lblcomparisons", &settingspage::lblcomparisons},
                                                    {"btnchangeplayer", &settingspage::btnchangeplayer},
                                                    {"buttonage", &settingspage::buttonage},
                                                    {"btnaccount", &settingspage::btnaccount},
                                                    {"btnbackup", &settingspage::btnbackup},
                                                    {"btnrestore", &settingspage::btnrestore},
                                                    {"btnsenddata", &settingspage::btnsenddata},
                                                    {"btncleardata", &settingspage::btncleardata},
                                                    {"xpcombobox_language", &settingspage::xpcombobox_language},
                                                    {"xpswitch_sound", &settingspage::xpswitch_sound},
                                                    {"xpswitch_darkmode", &settingspage::xpswitch_darkmode},
                                                    {"xpswitch_comparisons", &settingspage::xpswitch_comparisons}});

void scale_all(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
}
// The form centred across the page.
void centre_form(rt::layout_script& s)
{
    auto form = s["settingsformpanel"];
    form.set_left(0.5 * s.W() - form.width() / 2);
}
const rt::layout_script_registrar holder_script("SettingsScrollView", "", scale_all);
// Sets the rate only. Whether the form is scaled is left to the scripts for single page sizes, as
// the 320x568 one keeps the designed size.
const rt::layout_script_registrar form_script("settings", "", [](rt::layout_script& s) { s.set_scale_rate(0.3); });
const rt::layout_script_registrar form_portrait("settings", "375x667", [](rt::layout_script& s) {
    // Scaling comes before centring because the left edge is worked out from the form's width: on
    // a page 375 wide, a form 300 wide starts at 187.5 - 150 = 37.5. Centred first, it would sit
    // off the middle once its width changed.
    s.scale_all();
    centre_form(s);
});
const rt::layout_script_registrar form_landscape("settings", "667x375", [](rt::layout_script& s) {
    s.scale_all();
    centre_form(s);
});
// Small pages: the narrower form as designed, not scaled, the player's and the data buttons in
// two columns (positions truncated to whole points).
const rt::layout_script_registrar form_small("settings", "320x568", [](rt::layout_script& s) {
    centre_form(s);
    // With a form 300 wide, the left column starts at 10 and is trunc(150 - 5 - 10) = 135 wide, so
    // it ends at 145. The right column starts at 155 and is trunc(285 - 155) = 130 wide, ending at
    // 285. That leaves a gap of 10 between the columns and 15 at the right edge.
    const double w = s["settingsformpanel"].width();
    for (const char* left : {"btnchangeplayer", "btncleardata", "btnsenddata"}) {
        auto v = s[left];
        v.set_left(10);
        v.set_width(std::trunc(0.5 * w - 5 - 10));
    }
    for (const char* right : {"btnaccount", "btnbackup", "btnrestore"}) {
        auto v = s[right];
        v.set_left(std::trunc(0.5 * w + 5));
        v.set_width(std::trunc((w - 15) - (0.5 * w + 5)));
    }
});

// The word "null" held as text counts as no value, just like an empty string.
bool blank(const QString& s) { return s.isEmpty() || s == QLatin1String("null"); }

// Whether no server account is signed in (an unreadable account counts as none).
bool no_account_signed_in()
{
    try {
        const userrecord& u = dbuseraccount::instance().currentuser;
        // Both are needed for a signed-in account: an initialised record and an e-mail that is not
        // blank. A record without an e-mail counts as signed out.
        return !u.IsInitialized || blank(u.UserEmail);
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("account not read: ") + QString::fromUtf8(e.what()));
        return true;
    }
}

QString tr_text(const QString& english) { return appstate::get().db.translate(english); }

}  // namespace

settingspage::settingspage() : page_module(QStringLiteral("settingspage"))
{
    // The lambdas are plain functions and cannot await, so handlers that are coroutines go through
    // rt::start and the sub returns without their result. The names are looked up as text, so
    // renaming one here without its caller breaks the link with no compile error.
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("btnchangeplayer_Click"), [this] { rt::start(btnchangeplayer_click()); });
    def(QStringLiteral("buttonage_Click"), [this] { rt::start(buttonage_click()); });
    def(QStringLiteral("xpcombobox_language_SelectedIndexChanged"),
        [this](int index) { xpcombobox_language_selectedindexchanged(index); });
    def(QStringLiteral("xpswitch_sound_ValueChanged"), [this](bool v) { xpswitch_sound_valuechanged(v); });
    def(QStringLiteral("xpswitch_comparisons_ValueChanged"), [this](bool v) { xpswitch_comparisons_valuechanged(v); });
    def(QStringLiteral("xpswitch_darkmode_ValueChanged"),
        [this](bool v) { rt::start(xpswitch_darkmode_valuechanged(v)); });
    // A tap on a switch's label is a tap on the switch.
    def(QStringLiteral("labelsound_Click"), [this] {
        // Null until the form has been built, and again after globals(), so a tap that comes
        // without a form does nothing.
        if (xpswitch_sound)
            xpswitch_sound->click();
    });
    def(QStringLiteral("labeldarkmode_Click"), [this] {
        if (xpswitch_darkmode)
            xpswitch_darkmode->click();
    });
    def(QStringLiteral("lblcomparisons_Click"), [this] {
        if (xpswitch_comparisons)
            xpswitch_comparisons->click();
    });
    def(QStringLiteral("btnaccount_Click"), [this] { btnaccount_click(); });
    def(QStringLiteral("btnbackup_Click"), [this] { rt::start(senddatabase()); });
    def(QStringLiteral("btnrestore_Click"), [this] { rt::start(btnrestore_click()); });
    def(QStringLiteral("btnsenddata_Click"), [this] { btnsenddata_click(); });
    def(QStringLiteral("btncleardata_Click"), [this] { rt::start(cleardata()); });
    def(QStringLiteral("avc_Complete"), [this](bool success, const QString& type) { avc_complete(success, type); });
    def(QStringLiteral("create_view"), [this] { create_view(); });
    // Subs of check boxes and lists that the shipped layout does not have (kept for layouts that do).
    def(QStringLiteral("togglesound_CheckedChange"), [this](bool v) { xpswitch_sound_valuechanged(v); });
    def(QStringLiteral("togglescores_CheckedChange"), [this](bool v) { xpswitch_comparisons_valuechanged(v); });
    def(QStringLiteral("dbui_playerchanged"), [this] {
        if (lblplayer)
            lblplayer->set_text(shown_player_name(appstate::get().db.playername));
    });
    def(QStringLiteral("spinner1_ItemClick"),
        [this](int, const QString& value) { rt::start(spinner1_itemclick(value)); });
    def(QStringLiteral("spinner2_ItemClick"), [this](int, const QString& value) { spinner2_itemclick(value); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

settingspage& settingspage::get()
{
    static settingspage instance;
    return instance;
}

void settingspage::globals()
{
    page_module::globals();
    title = {};
    settingsholderpanel = nullptr;
    settings_scrollview = nullptr;
    settingsformpanel = nullptr;
    lblplayertitle = lblagetitle = lbllanguagetitle = lblcomparisontitle = lblplayer = labelsound = labeldarkmode =
        lblcomparisons = nullptr;
    btnchangeplayer = buttonage = btnaccount = btnbackup = btnrestore = btnsenddata = btncleardata = nullptr;
    xpcombobox_language = nullptr;
    xpswitch_sound = xpswitch_darkmode = xpswitch_comparisons = nullptr;
    // With no dbui, the next activity_create() makes and initialises a new one; otherwise it keeps
    // the old one and only moves it to the panel.
    dbui = nullptr;
}

// Puts the uniqueid in use before the name: with uniqueid "7", "soundon" is kept as "7soundon".
// DarkMode, lang and languageoverride are stored without this prefix, so they hold for whichever
// player is chosen.
QString settingspage::player_key(const QString& name) { return appstate::get().db.uniqueid + name; }

void settingspage::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    // dbui outlives a rebuild of the page, so a second pass must not make another; it is told
    // which panel to follow instead.
    if (!dbui) {
        dbui = new dbuiclass(activitypanel.data());
        dbui->initialize(activitypanel, this);
    } else {
        dbui->follow_panel(activitypanel.data());
    }
    if (globalvars::get().runcount == 0) {
        // Reached without the start-up's main menu: nothing to show.
        activity->finish();
        return;
    }
    // activity_create() can run again on the same panel. The former holder and title bar are taken
    // off first, or the new build would lie over the old one.
    if (settingsholderpanel)
        settingsholderpanel->remove_view();
    if (title.panel)
        title.panel->remove_view();

    const double w = activity->getwidth(), h = activity->getheight();
    const double avail = h - page_frame::title_height;
    activity->setcolor(panelhelper::getcolorbackground());
    title = page_frame::add_title_bar(*this, w);
    title.panel->set_color(panelhelper::getcolorbackground());

    settingsholderpanel = new rt::view;
    settingsholderpanel->set_name(QStringLiteral("settingsholderpanel"));
    settingsholderpanel->set_color(panelhelper::getcolorbackground());
    activitypanel->add_view(settingsholderpanel, 0, page_frame::title_height, w, avail);
    title.btninfo->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("settingstop.png"),
                                                     int(title.btninfo->width()), int(title.btninfo->height()), true));

    // The order of the next steps matters. This load binds settings_scrollview, whose panel then
    // receives the form; the form's load binds settingsformpanel, and only then can place_form()
    // read its height.
    rt::layout::load(settingsholderpanel, QStringLiteral("SettingsScrollView"), this, holder_views.of(*this));
    settings_scrollview->set_frame(0, 0, w, avail);  // the scaled scroller still fills its holder
    settings_scrollview->set_content_size(w, avail);
    rt::layout::load(settings_scrollview->panel(), QStringLiteral("settings"), this, form_views.of(*this));
    place_form();
    labelsextra::get().autosizetext(title.titlelbl, QStringLiteral("Settings"));

    if (globalvars::get().righttoleft) {
        // Mirrored, with the texts following the direction of the writing.
        panelhelper::fliplayout(title.panel, false);
        // Mirroring comes after the form is placed, and before the keyboard order is worked out,
        // since that order reads the final left positions.
        panelhelper::fliplayout(settingsformpanel, true);
    }
    // set_keyboard_order() picks views by this focus policy, so it has to be set before that call.
    // A new kind of control that should be reached with Tab has to be added to this test, unless
    // it is a dropdown, which is handled there through its editor.
    for (rt::view* v : settingsformpanel->views_below())
        if (v->kind() == QLatin1String("button") || v->kind() == QLatin1String("switch"))
            v->setFocusPolicy(Qt::StrongFocus);
    rt::form_keys(activitypanel);
    set_keyboard_order();
}

void settingspage::place_form()
{
    // A form shorter than the room is centred, a taller one keeps its designed top, and neither
    // starts above 10. With 600 available, a form of 500 gets top 50 and content height 50 + 500 +
    // 20 = 570, so it fits. A form of 590 would be centred at 5, is moved to 10, and needs 620, so
    // the page scrolls.
    const double avail = activity->getheight() - page_frame::title_height;
    double top = settingsformpanel->top();
    if (settingsformpanel->height() < avail)
        top = (avail - settingsformpanel->height()) / 2;
    top = std::max(top, 10.0);
    settingsformpanel->set_top(top);
    const double inner = top + settingsformpanel->height() + 20;
    settings_scrollview->set_content_size(activity->getwidth(), inner);
    // A form taller than the page says so: the buttons below the fold are easy to miss.
    settings_scrollview->set_indicator_kept(true);
}

void settingspage::set_keyboard_order()
{
    // A dropdown is entered through its editor, the widget that takes the typing, so the editor
    // stands in the order in its place.
    QList<QWidget*> order;
    for (rt::view* v : settingsformpanel->views_below()) {
        if (v->focusPolicy() == Qt::StrongFocus)
            order << v;
        else if (auto* d = qobject_cast<rt::dropdown*>(v))
            order << d->editor();
    }
    const bool rtl = globalvars::get().righttoleft;
    // Sorts by top, then by left, in the direction of reading. In right-to-left, left is negated:
    // of two buttons at 10 and 155, the keys are -10 and -155, so the one at 155 comes first. Tops
    // are compared exactly, so controls even one point apart count as separate rows. A widget that
    // is not an rt::view is placed by its parent, which therefore has to be one.
    auto key = [rtl](QWidget* w) {
        auto* v = qobject_cast<rt::view*>(w);
        if (!v)
            v = qobject_cast<rt::view*>(w->parentWidget());
        return std::pair<double, double>(v->top(), rtl ? -v->left() : v->left());
    };
    std::stable_sort(order.begin(), order.end(), [&](QWidget* a, QWidget* b) { return key(a) < key(b); });
    // Each call puts one widget after another, so the pairs must be linked from first to last to
    // give one unbroken chain.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void settingspage::activity_resume() { rt::start(resume()); }

QCoro::Task<void> settingspage::resume()
{
    const rt::lifetime& life = page_life();
    if (!activity || !settingsformpanel)
        co_return;
    // btnaccount_click() sets the flag. It stays set while nobody is signed in, so each return to
    // the page checks again, until a player has been chosen or the back button clears it.
    if (openingaccountwithoutbeingloggedin && !no_account_signed_in() && dbui) {
        // Signed in on the account page opened from here: the local player is chosen again.
        co_await choose_player().wait(life);
        openingaccountwithoutbeingloggedin = false;
    }
    // Tested a second time because the wait above can last as long as a dialog is open, and the
    // form may be gone by then.
    if (!settingsformpanel)
        co_return;
    loadsettingsvaluestoui();
    apply_theme();
    appstate::get().db.translatepanel(activitypanel);
    try {
        // Fitted again because activity_create() sized the title for the English word, and the
        // translated one may be longer or shorter. A failure here costs only the fit, so it is
        // logged and the page goes on.
        labelsextra::get().autosizetext(title.titlelbl, title.titlelbl->text());
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("title not fitted: ") + QString::fromUtf8(e.what()));
    }
    // The first control has the keyboard unless a control of the page has it already.
    QWidget* focus = QApplication::focusWidget();
    // resume() also runs when the person comes back to the page, so focus that is already inside
    // the form is left where it is.
    if (btnchangeplayer && (!focus || !settingsformpanel->isAncestorOf(focus)))
        btnchangeplayer->setFocus(Qt::OtherFocusReason);
}

void settingspage::apply_theme()
{
    rt::view* inner = settings_scrollview->panel();
    QRgb page_colour;
    if (globalvars::get().darkmode) {
        panelhelper::applydefaultdarktheme(title.panel, false);
        panelhelper::applydefaultdarktheme(inner, true);
        page_colour = panelhelper::getcolorbackgrounddarker();
    } else {
        panelhelper::applydefaultlighttheme(title.panel, false);
        panelhelper::applydefaultlighttheme(inner, true);
        page_colour = qRgb(180, 180, 180);
    }
    activity->setcolor(page_colour);
    // The title in the text colour of the look (the bar's own theme leaves it as designed).
    const QRgb text = panelhelper::getcolortext();
    title.titlelbl->set_text_color(text);
    title.btnback->xlbl()->set_text_color(text);
    // The colour is read back from the scroller's panel after theming and given to the scroller,
    // the holder and the page, so no strip of another shade shows around the form. It takes the
    // place of the colour chosen in the branches above.
    page_colour = inner->color();
    settings_scrollview->set_color(page_colour);
    settingsholderpanel->set_color(page_colour);
    activity->setcolor(page_colour);
}

void settingspage::loadsettingsvaluestoui()
{
    if (!settingsformpanel)
        return;
    dbclass& db = appstate::get().db;
    rt::kvstore& kvs = appstate::get().globalkvs;
    buttonage->set_text(db.age);
    QStringList languages;
    // If the list cannot be read, the person is told and the rest of the form is still filled,
    // with whatever names were gathered before the error.
    try {
        for (const QVariant& name : db.getlanguages().items())
            languages << rt::to_text(name);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("languages not read: ") + e.message());
        misc::get().tell_not_read(unkept::languages, e);
    }
    xpcombobox_language->set_items(languages);
    // Language numbers start at 1 and rows at 0, so langno 6 is row 5. This holds only while
    // getlanguages() gives the names in number order without gaps, as the change handler turns a
    // row back into a number by adding 1.
    xpcombobox_language->set_selected_index(db.langno - 1);
    xpswitch_darkmode->set_value(globalvars::get().darkmode);
    // A player with nothing stored gets 1, so sound starts switched on; comparisons work the same
    // way.
    xpswitch_sound->set_value(rt::read_bool(kvs.getdefault(player_key(QStringLiteral("soundon")), 1), true));
    // These two names are the application's own words and are translated; a name a person typed
    // must not be, so it goes through shown_player_name() instead.
    const bool generic = db.playername == QLatin1String("Guest") || db.playername == QLatin1String("Default user");
    lblplayer->set_text(generic ? db.translate(db.playername) : shown_player_name(db.playername));
    xpswitch_comparisons->set_value(rt::read_bool(kvs.getdefault(player_key(QStringLiteral("scoreson")), 1), true));
}

rt::handle<void> settingspage::choose_player() { return rt::start(run_choose_player()); }

// Errors derived from std::exception end here, so a caller waiting on choose_player() goes on as
// after a normal choice and shows whichever player is then in use.
QCoro::Task<void> settingspage::run_choose_player()
{
    if (!dbui)
        co_return;
    try {
        co_await dbui->set_name2(false).wait(page_life());
    } catch (const std::exception& e) {
        // The players could not be read (the file held past the wait, an I/O error): the player as
        // it was is put back, and the person is told.
        rt::log(log_id, QStringLiteral("Player not chosen: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
        dbuiclass::tell_players_not_read(e, false);
    }
}

void settingspage::btnback_click()
{
    // Leaving the page drops the pending choice; otherwise signing in elsewhere would bring up the
    // player dialog at the next visit here.
    openingaccountwithoutbeingloggedin = false;
    if (activity)
        activity->finish();
}

QCoro::Task<void> settingspage::btnchangeplayer_click()
{
    // The marks below are set before the dialog opens, so they stand even when the same player is
    // kept.
    const rt::lifetime& life = page_life();
    // The progress pages compute their data again when next shown.
    for (const char* module : {"scoresbyarea2", "scoringhelper"})
        if (rt::code_module* m = rt::find_module(QString::fromLatin1(module)))
            m->setProperty("playerchanged", true);
    if (!dbui)
        co_return;
    co_await choose_player().wait(life);
    appstate::get().db.changetextlangact(activitypanel, QStringLiteral("2"));
    // Sound and comparisons are stored under the uniqueid in use, so the switches have to be read
    // again after the choice.
    loadsettingsvaluestoui();
}

QCoro::Task<void> settingspage::buttonage_click()
{
    const rt::lifetime& life = page_life();
    dbclass& db = appstate::get().db;
    const int before = db.yob;
    if (!dbui)
        co_return;
    co_await dbui->getyob().wait(life);
    if (buttonage)
        buttonage->set_text(db.translate(db.age));
    // The year of birth is compared with the one from before the dialog, so closing it unchanged
    // marks nothing for update. The mark is set before save_age(), which starts the remote update.
    if (db.yob != before)
        db.set_yob_update_needed(db.playername, true);
    save_age();
}

void settingspage::save_age()
{
    dbclass& db = appstate::get().db;
    try {
        db.save_age();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("age not stored: ") + e.message(), 0xFFFF0000);
        tell_not_saved(rt::cause_of(e), e.message());
        // An age that could not be stored here is not sent on: update_remote_yob() starts only
        // after a local save that succeeded.
        return;
    }
    rt::start(db.update_remote_yob());
}

void settingspage::tell_not_saved(rt::failure_cause why, const QString& reason)
{
    cause_words::story story;
    story.add(tr_text(QStringLiteral("This change could not be saved.")), why,
              misc::shown_path(appstate::get().db.sql1.path()), reason);
    story.mark_told();
    rt::start(tell(story.text(), QString()));
}

void settingspage::xpcombobox_language_selectedindexchanged(int index)
{
    // Row 2 means language 3; -1, no row chosen, is ignored. Filling the form also sets the row,
    // and the comparison with langno keeps that from starting another rebuild, because
    // change_language() has already set langno by then.
    if (index >= 0 && index + 1 != appstate::get().db.langno)  // the language in use: nothing changes
        change_language(index + 1, true);
}

void settingspage::spinner2_itemclick(const QString& name)
{
    // The language by its display name (bound: a name is never SQL).
    const QVariant number =
        appstate::get().db.getvalue(QStringLiteral("select langno from langs where lang = ?"), {name});
    const int langno = rt::read_int_or(number, -1);
    // Language numbers start at 1, so the fallback of -1, like anything else below 1, leaves the
    // language as it is.
    if (langno < 1)
        return;
    change_language(langno, false);
}

QCoro::Task<void> settingspage::spinner1_itemclick(QString value)
{
    const rt::lifetime& life = page_life();
    dbclass& db = appstate::get().db;
    // setage2() and save_age() take no argument and work from what db holds, so the new age has to
    // be put there first.
    db.age = value;
    db.setage2();
    save_age();
    if (life.ended())
        co_return;
    create_view();
}

void settingspage::change_language(int langno, bool set_direction)
{
    dbclass& db = appstate::get().db;
    db.langnoprev = db.langno;
    db.langno = langno;
    // A refusal is kept and told only at the end, because rebuild() removes all views of the page
    // and the message should appear over the new build.
    std::optional<std::pair<rt::failure_cause, QString>> refused;
    try {
        db.update_language();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("language not stored for the player: ") + e.message(), 0xFFFF0000);
        refused = {rt::cause_of(e), e.message()};
    }
    // The run goes on in the language chosen, stored or not.
    if (refused)
        db.loadlanguagemaps();
    rt::kvstore& kvs = appstate::get().globalkvs;
    kvs.put(QStringLiteral("languageoverride"), 1);
    kvs.put(QStringLiteral("lang"), db.langno);
    // Of all the languages, only number 6 switches right-to-left on. This must be set before
    // rebuild(), as activity_create() mirrors the form by it. A call with set_direction false
    // leaves the direction as it was.
    if (set_direction)
        globalvars::get().righttoleft = db.langno == 6;
    rebuild();
    rt::call_sub(QStringLiteral("starter"), QStringLiteral("LoadDBItems"));
    if (refused)
        tell_not_saved(refused->first, refused->second);
}

void settingspage::rebuild()
{
    if (!activity)
        return;
    // Texts, mirroring and keyboard order are settled while the page is built, so it is taken down
    // and sent through the same two steps as an opening, rather than changed in place.
    activity->removeallviews();
    activity_create(true);
    activity_resume();
    // The keyboard stays on the language list of the new build.
    if (xpcombobox_language)
        xpcombobox_language->editor()->setFocus(Qt::OtherFocusReason);
}

void settingspage::xpswitch_sound_valuechanged(bool value)
{
    rt::log(log_id, QStringLiteral("sound on: ") + (value ? QStringLiteral("true") : QStringLiteral("false")));
    appstate::get().globalkvs.put(player_key(QStringLiteral("soundon")), value);
}

void settingspage::xpswitch_comparisons_valuechanged(bool value)
{
    appstate::get().globalkvs.put(player_key(QStringLiteral("scoreson")), value);
}

QCoro::Task<void> settingspage::xpswitch_darkmode_valuechanged(bool value)
{
    const rt::lifetime& life = page_life();
    rt::kvstore& kvs = appstate::get().globalkvs;
    // Whether the key existed is kept apart from its value, so that undoing removes a key that was
    // not there instead of storing an empty value. For example, with no key and a light look,
    // switching on stores true; closing the question then removes the key and sets darkmode and
    // the switch back to false.
    const bool was_stored = kvs.containskey(QStringLiteral("DarkMode"));
    const QVariant stored_before = kvs.get(QStringLiteral("DarkMode"));
    const bool dark_before = globalvars::get().darkmode;
    kvs.put(QStringLiteral("DarkMode"), value);
    globalvars::get().darkmode = value;
    const int answer = co_await rt::msgbox::show(tr_text(QStringLiteral("Restart app now to change appearance?")),
                                                 tr_text(QStringLiteral("Question")), tr_text(QStringLiteral("Yes")),
                                                 QString(), tr_text(QStringLiteral("No")), {}, nullptr, activitypanel)
                           .wait(life);
    if (answer == rt::dialog_host::cancel) {
        // Closed without an answer: the change is taken back, stored value and switch alike.
        if (!was_stored)
            kvs.remove(QStringLiteral("DarkMode"));
        else
            kvs.put(QStringLiteral("DarkMode"), stored_before);
        globalvars::get().darkmode = dark_before;
        if (xpswitch_darkmode)
            xpswitch_darkmode->set_value(dark_before);
        co_return;
    }
    // "No" keeps the new look stored and in globalvars, but does not redraw this page now; only
    // "Yes" goes on to close it and start Main2.
    if (answer != rt::dialog_host::positive)
        co_return;
    if (activity)
        activity->finish();
    pagestack::get().startactivity(QStringLiteral("Main2"));
}

void settingspage::btnaccount_click()
{
    // Set only when nobody is signed in, so that resume() can tell a fresh sign-in from a visit to
    // an account that was already open.
    if (no_account_signed_in())
        openingaccountwithoutbeingloggedin = true;
    pagestack::get().open(QStringLiteral("Login"), logindata{true, QStringLiteral("iconpro100.png")});
}

void settingspage::create_view()
{
    try {
        appstate::get().db.get_score_data();
    } catch (const rt::error& e) {
        // A failed read stops here, so spinner1_itemclick() and other callers of the sub are not
        // interrupted by an rt::error.
        rt::log(log_id, QStringLiteral("score data not read: ") + e.message());
    }
}

// Both texts are taken by value because the coroutine goes on after its caller has returned:
// tell_not_saved() passes text from a local story that is gone while the box is still open.
QCoro::Task<void> settingspage::tell(QString message, QString title_text)
{
    co_await rt::msgbox::show(message, title_text, tr_text(QStringLiteral("OK")), QString(), QString(), {}, nullptr,
                              activitypanel)
        .wait(page_life());
}

}  // namespace qv
