// Qt's own texts (its file dialog, a text field's menu) in the language chosen on the settings page,
// and English again when English is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "settingspage_fixture.h"

namespace qv::test {
namespace {

using qt_words = settings_page_test;

// Finds the open file dialog among the application's top-level widgets. A dialog that was closed
// but not deleted yet is skipped by the visibility check, so null means that none is on the
// screen.
QFileDialog* open_file_dialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The entries of a text field's own menu, as Qt draws them (without their keys).
QStringList context_menu_entries()
{
    QLineEdit edit;
    edit.setText(QStringLiteral("text"));
    edit.selectAll();
    // Qt hands this menu to the caller, so the unique_ptr deletes it with its actions.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList out;
    // Separators have no words. The text before the tab is kept: "&Copy" of "&Copy", a tab and
    // "Ctrl+C".
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            out << a->text().section(QLatin1Char('\t'), 0, 0);
    return out;
}

// Reads the filters from the combo box inside Qt's own dialog widget. Without that box the list
// stays empty and the caller's comparison fails.
QStringList filter_entries(QFileDialog* dlg)
{
    QStringList out;
    if (auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    return out;
}

TEST_F(qt_words, a_text_fields_menu_speaks_each_language_qt_has_words_for_and_english_elsewhere)
{
    open_settings();
    // The drop-down lists the thirteen languages in their number's order. Qt ships no catalogue for
    // Indonesian and Greek: its texts stay English there.
    const struct {
        int index;
        const char* copy;
        const char* select_all;
    } cases[] = {
        {1, "&Copiar", "Seleccionar todo"},  {2, "&Copiar", "Selecionar tudo"}, {3, "Cop&ier", "Tout sélectionner"},
        {4, "&Kopieren", "Alles auswählen"}, {5, "ا&نسخ", "حدّد الكلّ"},          {6, "&Копировать", "Выделить всё"},
        {7, "コピー(&C)", "すべてを選択"},   {8, "&Kopyala", "Tümünü Seç"},     {9, "&Copia", "Seleziona tutto"},
        {10, "&Copy", "Select All"},         {11, "复制(&C)", "全选"},          {12, "&Copy", "Select All"},
        {0, "&Copy", "Select All"},
    };
    // The order matters: the indexes 10 and 12, which have no catalogue, follow Italian and
    // Chinese, so English words there show that the words of the language before were taken out
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        choose_language(c.index);
        // The drop-down counts from 0 and langno from 1: index 4 is language 5.
        ASSERT_EQ(appstate::get().db.langno, c.index + 1);
        const QStringList entries = context_menu_entries();
        EXPECT_TRUE(entries.contains(QString::fromUtf8(c.copy))) << entries.join(u'|').toStdString();
        EXPECT_TRUE(entries.contains(QString::fromUtf8(c.select_all))) << entries.join(u'|').toStdString();
    }
}

TEST_F(qt_words, the_backups_file_dialog_speaks_spanish_and_english_again)
{
    open_settings();
    const struct {
        int index;
        const char* look_in;
        QStringList filters;
        const char* png;
    } cases[] = {
        {1,
         "Ver en:",
         {QStringLiteral("Base de datos SQLite (*.db)"), QStringLiteral("Todos los ficheros (*)")},
         "backup_dialog_spanish.png"},
        {0,
         "Look in:",
         {QStringLiteral("SQLite database (*.db)"), QStringLiteral("All Files (*)")},
         "backup_dialog_english.png"},
    };
    // Spanish comes first, so the English pass also shows that the dialog's words and filters go
    // back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        choose_language(c.index);
        click(QStringLiteral("btnbackup"));
        advance(50);
        QFileDialog* dlg = open_file_dialog();
        ASSERT_NE(dlg, nullptr);
        auto* look_in = dlg->findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(look_in, nullptr);
        EXPECT_EQ(look_in->text(), QString::fromUtf8(c.look_in));
        EXPECT_EQ(filter_entries(dlg), c.filters);
        save_png(QString::fromLatin1(c.png), dlg);
        // The dialog is closed before the next pass; left open, open_file_dialog() could find this
        // one instead of the next.
        dlg->reject();
        advance(50);
        EXPECT_EQ(open_file_dialog(), nullptr);
    }
}

}  // namespace
}  // namespace qv::test
