#include "app/test_triggers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <functional>
#include <memory>

#include "accounts/account_deletion.h"
#include "accounts/dbuseraccount.h"
#include "engine/stepgame_page.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/page_module.h"
#include "pages/pagestack.h"
#include "platform/coro.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/stop_point.h"
#include "platform_ui/web_view.h"
#include "settings/gamedb_backup.h"

namespace qv {

namespace {
constexpr int log_id = 3;
}  // namespace

namespace {
// The work runs once, posted, when the first main menu is made.
void on_first_main_menu(std::function<void()> work)
{
    pagestack& stack = pagestack::get();
    auto done = std::make_shared<bool>(false);
    QObject::connect(&stack, &pagestack::page_created, &stack, [work = std::move(work), done](const QString& key) {
        if (key != QLatin1String("Main2") || *done)
            return;
        *done = true;
        rt::post(work);
    });
}

// QUORVEL_TEST_RESTORE: the restore runs once over the first main menu, in the background as the
// settings page runs it, without the question; its progress is logged.
QCoro::Task<void> restore_in_test(QString file)
{
    // Started apart from its co_await: g++ 12 may destroy a temporary of a co_await's own
    // expression twice (here the progress function).
    auto restoring = gamedb_backup::restore_in_background(file, QCoreApplication::instance(), [](int percent) {
        rt::log(log_id, QStringLiteral("Test trigger: restore at %1%").arg(percent));
    });
    const auto outcome = co_await std::move(restoring);
    rt::log(log_id, QStringLiteral("Test trigger: restore outcome %1").arg(int(outcome)));
}

void install_restore_trigger()
{
    const QString file = qEnvironmentVariable("QUORVEL_TEST_RESTORE");
    if (file.isEmpty())
        return;
    rt::log(log_id, QStringLiteral("Test trigger: %1 is restored once the main menu shows").arg(file));
    on_first_main_menu([file] { rt::start(restore_in_test(file)); });
}

// QUORVEL_TEST_CLEAR=1: the data is cleared once over the first main menu, as Clear Data does it
// after its question, and the application restarts.
void install_clear_trigger()
{
    if (qEnvironmentVariable("QUORVEL_TEST_CLEAR") != QLatin1String("1"))
        return;
    rt::log(log_id, QStringLiteral("Test trigger: the data is cleared once the main menu shows"));
    on_first_main_menu([] {
        bool cleared = false;
        try {
            cleared = misc::get().clearthedatanow();
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Test trigger: clearing failed: ") + e.message());
        }
        rt::log(log_id, QStringLiteral("Test trigger: data cleared (ok: %1)")
                            .arg(cleared ? QStringLiteral("yes") : QStringLiteral("no")));
        pagestack::get().exitapplication();
    });
}

// QUORVEL_TEST_SIGNIN=<e-mail> with QUORVEL_TEST_PASSWORD: that account signs in once over the
// first main menu, its scores downloaded as the sign-in page has them.
void install_signin_trigger()
{
    const QString email = qEnvironmentVariable("QUORVEL_TEST_SIGNIN");
    if (email.isEmpty())
        return;
    rt::log(log_id, QStringLiteral("Test trigger: %1 signs in once the main menu shows").arg(email));
    on_first_main_menu([email] {
        rt::start(dbuseraccount::instance().remote_attemptlogin(email, qEnvironmentVariable("QUORVEL_TEST_PASSWORD"),
                                                                nullptr));
    });
}

// QUORVEL_TEST_DELETE_ACCOUNT=1: the stored account's deletion runs once over the first main menu, as
// after the person's Yes on the account page.
void install_delete_account_trigger()
{
    if (qEnvironmentVariable("QUORVEL_TEST_DELETE_ACCOUNT") != QLatin1String("1"))
        return;
    rt::log(log_id, QStringLiteral("Test trigger: the account is deleted once the main menu shows"));
    on_first_main_menu([] {
        // Its waits are the menu's it runs over, as a page's deletion: a quit while it tells its
        // answer ends it there, not in a restart.
        auto* menu = dynamic_cast<page_module*>(pagestack::find_page(QStringLiteral("Main2")));
        if (!menu) {
            rt::log(log_id, QStringLiteral("Test trigger: no main menu to delete the account over"));
            return;
        }
        rt::start(account_deletion::run(menu->page_life()));
    });
}

// QUORVEL_TEST_PLAY_GAME=<page key>: that game opens over the first main menu and its play starts,
// then the stop point "game-playing" comes.
void install_play_trigger()
{
    const QString game = qEnvironmentVariable("QUORVEL_TEST_PLAY_GAME").toUpper();
    if (game.isEmpty())
        return;
    rt::log(log_id, QStringLiteral("Test trigger: the game %1 is played once the main menu shows").arg(game));
    on_first_main_menu([game] { pagestack::get().startactivity(game); });
    pagestack& stack = pagestack::get();
    auto started = std::make_shared<bool>(false);
    QObject::connect(&stack, &pagestack::page_created, &stack, [game, started](const QString& key) {
        if (key.toUpper() != game || *started)
            return;
        *started = true;
        rt::post([game] {
            auto* page = dynamic_cast<stepgame_page*>(pagestack::find_page(game));
            if (!page || !page->game) {
                rt::log(log_id, QStringLiteral("Test trigger: %1 is no game page").arg(game));
                return;
            }
            page->game->start_click();
            rt::log(log_id, QStringLiteral("Test trigger: %1 in play").arg(game));
            rt::stop_point("game-playing");
        });
    });
}

// QUORVEL_TEST_OPEN_PAGE=<page key>: that page opens over the first main menu, and each web view it
// holds logs when its page has loaded. With QUORVEL_TEST_SURVEY=<address> the survey page opens
// with that address, as the results page opens it.
void install_open_trigger()
{
    const QString key = qEnvironmentVariable("QUORVEL_TEST_OPEN_PAGE");
    if (key.isEmpty())
        return;
    rt::log(log_id, QStringLiteral("Test trigger: the page %1 opens once the main menu shows").arg(key));
    const QString survey = qEnvironmentVariable("QUORVEL_TEST_SURVEY");
    on_first_main_menu([key, survey] {
        if (survey.isEmpty())
            pagestack::get().startactivity(key);
        else
            pagestack::get().open(key, surveydata{survey});
    });
    pagestack& stack = pagestack::get();
    auto opened = std::make_shared<bool>(false);
    QObject::connect(&stack, &pagestack::page_created, &stack, [key, opened](const QString& created) {
        if (created.compare(key, Qt::CaseInsensitive) != 0 || *opened)
            return;
        *opened = true;
        rt::post([key] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (rt::web_view* v : top->findChildren<rt::web_view*>())
                    QObject::connect(v, &rt::web_view::page_finished, v, [key](bool ok, const QString&) {
                        rt::log(log_id, QStringLiteral("Test trigger: a web page of %1 loaded (ok: %2)")
                                            .arg(key, ok ? QStringLiteral("yes") : QStringLiteral("no")));
                    });
        });
    });
}
}  // namespace

void install_test_triggers()
{
    if (!rt::test_triggers_allowed()) {
        for (const char* name :
             {"QUORVEL_TEST_RESTORE", "QUORVEL_TEST_END_GAME", "QUORVEL_TEST_PLAY_GAME", "QUORVEL_TEST_SIGNIN",
              "QUORVEL_TEST_STOP", "QUORVEL_TEST_OPEN_PAGE", "QUORVEL_TEST_CLEAR", "QUORVEL_TEST_DELETE_ACCOUNT"})
            if (qEnvironmentVariableIsSet(name))
                rt::log(log_id, QStringLiteral("Test trigger %1 ignored: this is not a test run (QUORVEL_TESTING)")
                                    .arg(QString::fromLatin1(name)));
        return;
    }
    install_restore_trigger();
    install_clear_trigger();
    install_signin_trigger();
    install_delete_account_trigger();
    install_play_trigger();
    install_open_trigger();
    const QString game = qEnvironmentVariable("QUORVEL_TEST_END_GAME").toUpper();
    if (game.isEmpty())
        return;
    rt::log(log_id, QStringLiteral("Test trigger: the game %1 ends once the main menu shows").arg(game));
    pagestack& stack = pagestack::get();
    QObject::connect(&stack, &pagestack::page_created, &stack, [game](const QString& key) {
        static bool opened = false;  // over the first main menu only
        if (key == QLatin1String("Main2") && !opened) {
            opened = true;
            rt::post([game] { pagestack::get().startactivity(game); });
        } else if (key.toUpper() == game) {
            rt::post([game] {
                auto* page = dynamic_cast<stepgame_page*>(pagestack::find_page(game));
                if (page && page->game)
                    page->game->gamecompleted();
                else
                    rt::log(log_id, QStringLiteral("Test trigger: %1 is no game page").arg(game));
            });
        }
    });
}

}  // namespace qv
