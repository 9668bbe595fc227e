// The box of a change that was not saved, drawn at 360x640 in each of the 13 languages: the
// person's action first, then that it was not saved, then why; every line inside the box and
// the box inside the window (build/test-pngs/not_kept_<language>_<what>.png).
#include <cerrno>

#include "data/appstate.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/label.h"
#include "platform_ui/word_breaks.h"
#include "support/drawn_text.h"
#include "support/player_fixture.h"

using namespace qv;

namespace {

class not_kept_looks_test : public test::player_stack_test {
protected:
    // The view's frame in the window's coordinates.
    QRectF in_window(const rt::view* v) const
    {
        return QRectF(v->mapTo(&window(), QPoint(0, 0)), QSizeF(v->width(), v->height()));
    }
};

}  // namespace

TEST_F(not_kept_looks_test, each_unsaved_change_is_told_whole_in_every_language_on_a_small_screen)
{
    const struct {
        unkept what;
        const char* name;
        const char* row;  // its sentence's row in the catalogue
        const char* english;
    } cases[] = {
        {unkept::exclusion, "exclusion", "TXT15471",
         "You left this game out of the Training Center, but this change could not be saved."},
        {unkept::hidden_item, "hidden_item", "TXT15472",
         "You changed which items the Learning Center shows, but this change could not be saved."},
        {unkept::saved_place, "saved_place", "TXT15473",
         "You left this game before its end, and the point where you stopped could not be saved on the disk, but "
         "Resume finds it while Quorvel stays open."},
        {unkept::pool, "pool", "TXT15474",
         "You played this game, but the list of items it has shown could not be saved, so some may come again "
         "sooner."},
        {unkept::thirds, "thirds", "TXT15475",
         "You opened the Training Center, but its choice of games could not be saved, so it may choose again."},
        {unkept::export_file, "export", "TXT15476", "You exported your scores, but the file could not be saved."},
        {unkept::instructions, "instructions", "TXT15477",
         "You opened the instructions, but their page could not be prepared."},
        {unkept::crash_report, "crash_report", "TXT15478",
         "You chose to send the crash report, but it could not be made ready for your mail. It is offered again at "
         "the next start."},
    };
    resize_window(360, 640);
    push_page();
    dbclass& db = appstate::get().db;
    const rt::files::write_error full(rt::folders::documents() + QStringLiteral("/list-ID-1"),
                                      rt::files::write_step::write, ENOSPC);
    for (int lang = 1; lang <= 13; ++lang) {
        db.langno = lang;
        db.loadlanguagemaps();
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("language %1, %2").arg(lang).arg(c.name).toStdString());
            cause_words::forget_told();  // each box as the run's first of its cause
            misc::get().tell_not_kept(c.what, full);
            settle();
            auto* text = find_as<rt::label>(QStringLiteral("msgboxtext"));
            ASSERT_NE(text, nullptr);
            // The sentence of what the person did, in the language, then why.
            const QString did = db.sqlnorms
                                    .exec_query_single_result(
                                        QStringLiteral("SELECT LANG%1 FROM translationdata WHERE STRID=?").arg(lang),
                                        {QString::fromLatin1(c.row)})
                                    .toString();
            ASSERT_FALSE(did.isEmpty());
            if (lang == 1) {
                EXPECT_EQ(did, QString::fromUtf8(c.english));
            }
            const QString shown = rt::without_break_marks(text->text());
            EXPECT_TRUE(shown.startsWith(did + QLatin1Char(' '))) << shown.toStdString();
            // Nothing cut: each line inside the label, the lines inside its height at the size
            // asked, the box's text, title and button inside the window.
            const QFontMetricsF fm(test::drawn_font(text));
            for (const QString& line : test::drawn_lines(text))
                EXPECT_LE(fm.horizontalAdvance(line.trimmed()), text->width() + 0.01) << line.toStdString();
            EXPECT_LE(test::drawn_block(text).height(), text->height() + 1);
            EXPECT_EQ(text->drawn_text_size(), text->text_size());
            // The title reads at its size: a long one takes more lines, it is not drawn smaller.
            auto* title = find_as<rt::label>(QStringLiteral("dialogtitle"));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->drawn_text_size(), title->text_size());
            EXPECT_LE(test::drawn_block(title).height(), title->height() + 1);
            const QRectF page(0, 0, window().width(), window().height());
            for (const char* name : {"msgboxtext", "dialogtitle", "btnpositive"}) {
                const rt::view* v = find(QString::fromLatin1(name));
                ASSERT_NE(v, nullptr) << name;
                EXPECT_TRUE(page.contains(in_window(v))) << name;
            }
            EXPECT_LE(in_window(text).bottom(), in_window(find(QStringLiteral("btnpositive"))).top());
            save_png(QStringLiteral("not_kept_%1_%2.png").arg(lang).arg(QString::fromLatin1(c.name)));
            click(QStringLiteral("btnpositive"));
            settle();
        }
    }
}
