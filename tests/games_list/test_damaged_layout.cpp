// A layout file damaged while the program runs, before its page first opens: opening the page
// tells that the installation is damaged and names the file, and leaves the person on the page
// they came from, whose Back and Escape work as before; never a blank page.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "games_list/gamepanel2.h"
#include "games_list/gameresults.h"
#include "games_list/gameslist.h"
#include "games_list_fixture.h"
#include "math_flow_results.h"
#include "platform_ui/layout_file.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "support/build_paths.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

class damaged_layout_base : public games_list_test {
public:
    using games_list_test::advance;
    using games_list_test::open;

    void TearDown() override
    {
        rt::layout_file::remove_folder(layouts_.path());
        games_list_test::TearDown();
    }
    void escape()
    {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : &window(), Qt::Key_Escape);
        settle();
        advance(300);
    }
    // The file, as the layouts folder holds it, in the place of the installed one from now on.
    void damage(const QString& file, const QString& how)
    {
        QByteArray bytes;
        if (how == "random bytes") {
            quint32 x = 2463534242u;
            for (int i = 0; i < 500; ++i) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                bytes += char(x & 0xFF);
            }
        } else if (how == "an unterminated object") {
            QFile whole(test::built_assets_dir() + "/layouts/" + file);
            ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
            bytes = whole.readAll().chopped(2);
        } else {
            bytes = R"({"variants": ["320x568"], "views": {"name": "lbltitle"}})";
        }
        QFile f(layouts_.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        rt::layout_file::add_folder(layouts_.path());
    }

private:
    QTemporaryDir layouts_;
};

struct damaged_case {
    const char* name;
    const char* file;  // in the layouts folder
    const char* damage;
    std::function<void(damaged_layout_base&)> open;  // from the games list
};

void PrintTo(const damaged_case& c, std::ostream* os) { *os << c.name; }

class damaged_layout_test : public damaged_layout_base, public ::testing::WithParamInterface<damaged_case> {};

void open_results(damaged_layout_base&)
{
    // As at a game's end: the game's page has left the stack.
    qv::test::open_math_flow_results();
}

void open_howto(damaged_layout_base& t)
{
    gameslist::get().gamepnls.value(QStringLiteral("MATHFLOW"))->play();
    t.advance(200);
}

const damaged_case cases[] = {
    {"results_random_bytes", "resultsnew.json", "random bytes", open_results},
    {"results_unterminated", "resultsnew.json", "an unterminated object", open_results},
    {"results_other_shape", "resultsnew.json", "JSON of another shape", open_results},
    {"howto_random_bytes", "howto2.json", "random bytes", open_howto},
    {"howto_other_shape", "howto2.json", "JSON of another shape", open_howto},
};

}  // namespace

TEST_P(damaged_layout_test, the_page_tells_the_damaged_file_and_the_person_stays_where_they_were)
{
    const damaged_case& c = GetParam();
    start();
    open(QStringLiteral("GamesList"));
    ASSERT_EQ(pagestack::get().keys(), QStringList({"Main2", "GamesList"}));
    rt::page* came_from = current_page();
    damage(QString::fromLatin1(c.file), QString::fromLatin1(c.damage));

    c.open(*this);
    settle();
    advance(1000);
    EXPECT_EQ(pagestack::get().keys(), QStringList({"Main2", "GamesList"}));
    EXPECT_EQ(current_page(), came_from);
    rt::view* text = find(QStringLiteral("msgboxtext"));
    ASSERT_NE(text, nullptr);
    const QString shown = text->text().remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069));
    EXPECT_TRUE(shown.contains("its installation is damaged")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("/" + QString::fromLatin1(c.file))) << shown.toStdString();
    ASSERT_NE(find(QStringLiteral("dialogtitle")), nullptr);
    EXPECT_EQ(find(QStringLiteral("dialogtitle"))->text(), "The installation is damaged");
    save_png(QStringLiteral("damaged_layout_%1.png").arg(QString::fromLatin1(c.name)));

    // The box closes; the games list is as it was: its tiles, and Escape goes back.
    escape();
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
    EXPECT_EQ(pagestack::get().keys(), QStringList({"Main2", "GamesList"}));
    EXPECT_NE(gameslist::get().gamepnls.value(QStringLiteral("MATHFLOW")), nullptr);
    escape();
    EXPECT_EQ(pagestack::get().keys(), QStringList({"Main2"}));
}
INSTANTIATE_TEST_SUITE_P(pages, damaged_layout_test, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });
