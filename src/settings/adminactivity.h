#pragma once
// Developer pages, opened only when the application starts with "--admin": the admin page
// ("AdminActivity": main-menu design and tile swap for this run, the local database shared as
// a file, the local scores uploaded, deleted or marked unsent, the signed-in server account
// deleted after a confirmation, the table viewer, two buttons that raise errors) and the table
// viewer ("DbTableViewer": SCORES, GAMERS or USERS of the local database, read-only, a page of
// rows at a time).
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include "platform/task.h"

#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class error;
class view;
class dropdown;
class switch_view;
class depth_button;
class button;
class table_view;
}  // namespace rt
class floattextfield2;

class adminactivity : public page_module {
    Q_OBJECT
public:
    static adminactivity& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override {}
    void activity_pause(bool) override {}

    void btnback_click();
    void xpcombobox_menutype_selectedindexchanged(int index);
    void xpswitch_swaptcgl_valuechanged(bool value);
    // Saves a copy of the database where the person chooses; a copy that fails is told, with why.
    QCoro::Task<void> senddatabase();
    // What was not copied, and why, in the interface language.
    static QString not_copied_words(const rt::error& e);
    void swiftbutton_sendscores_click();
    void swiftbutton_dellocalscores_click();
    void swiftbutton_markunsyncd_click();
    void show_table(const QString& table);
    // Asks first; the deletion runs on without the page waiting for it.
    QCoro::Task<void> swiftbutton_deleteaccount_click();
    void swiftbutton_testcrash_click();
    void buttontestcrash2_click();
    void avc_complete(bool success, const QString& activity_type);
    // A file address of the joined path.
    static QUrl createfileurl(const QString& dir, const QString& file_name);

    title_bar title;
    QPointer<rt::view> toppanel;
    QPointer<rt::view> adminpanel;
    QPointer<rt::dropdown> xpcombobox_menutype;
    QPointer<rt::switch_view> xpswitch_swaptcgl;
    QPointer<rt::depth_button> swiftbutton_senddb;
    QPointer<rt::depth_button> swiftbutton_deleteaccount;
    QPointer<rt::depth_button> swiftbutton_getscores;
    QPointer<rt::button> button_send;
    QPointer<floattextfield2> xpfloattextfield_remoteid;
    QPointer<floattextfield2> xpfloattextfield_emailtodelete;

private:
    adminactivity();
};

class dbtableviewer : public page_module {
    Q_OBJECT
public:
    static dbtableviewer& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override {}
    void activity_pause(bool) override {}
    // A tableviewdata record: the table to show.
    bool take_input(const page_input& input) override;
    void clear_input() override;

    QList<QStringList> loadscoresdata();
    QList<QStringList> loadgamerdata();
    QList<QStringList> loaduserdata();
    void btnback_click();

    // "SCORES", "GAMERS" or "USERS" (kept for the run); anything else shows an empty table.
    QString tabletoview;

    title_bar title;
    QPointer<rt::view> tableholderpanel;
    QPointer<rt::table_view> xptable1;

private:
    dbtableviewer();
    QList<QStringList> load(const QStringList& columns, const QString& table);
};

}  // namespace qv
