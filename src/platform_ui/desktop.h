#pragma once
// Services of the desktop: opening an address outside the application, and the file dialogs
// that stand for the share sheet (save a copy of a file where the user chooses) and the
// document picker (choose a file to open). The dialogs do not block: their handles complete
// with the chosen path, or "" when the user cancels.
#include <QString>
#include <functional>

#include "platform/coro.h"

class QWidget;

namespace qv::rt::desktop {

// Opens http, https and mailto addresses with the system; other schemes are refused.
bool open_url(const QString& url);
// Tests replace the system (nullptr restores it); the opener's answer is returned.
void set_url_opener(std::function<bool(const QString& url)> opener);
// Hands a mailto: address to the desktop's mail program and tells whether one took it: the
// launcher ("xdg-open") ended with success, or still runs after mail_settle_ms (it then waits
// for the mail program it started). false when the address is refused, no launcher starts, or
// it ends with a failure (no mail program for the address). A test's opener answers at once.
// The wait is cancelled when the owner goes first.
inline constexpr qint64 mail_settle_ms = 3000;
handle<bool> hand_to_mail(const QString& url, owner_ref owner);
// Shows an existing folder in the desktop's file manager (through the opener above as a file
// address); false for anything that is not a folder.
bool reveal_folder(const QString& path);

// Asks where to save a copy of source_path (proposing suggested_name) and copies it there. A copy
// that fails (files::write_error for the target, rt::error for the source) fails the handle.
handle<QString> share_file(const QString& source_path, const QString& suggested_name, const QString& filter = {},
                           QWidget* parent = nullptr);
// Asks where to save a file (proposing suggested_name); "" when the user cancels.
handle<QString> ask_save_path(const QString& suggested_name, const QString& filter = {}, QWidget* parent = nullptr);
// Asks for a file to open.
handle<QString> pick_file(const QString& filter = {}, QWidget* parent = nullptr);

}  // namespace qv::rt::desktop
