// Every designed layout the application ships, checked as its pages use it: loaded at each of
// its variants with the registered scripts, and every name a script uses or a page binds
// found in the file with the kind bound (rt::layout_check).
#include "platform_ui/layout.h"
#include "platform_ui/layout_check.h"
#include "support/ui_fixture.h"
#include "ui/autotextsizelabel.h"

using namespace qv;

namespace {

class layout_file_test : public qv::test::ui_test, public ::testing::WithParamInterface<QString> {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        // The ui layer's kinds, as the application registers them at start.
        autotextsizelabel::register_kind();
    }
};

std::vector<QString> shipped_layouts()
{
    const QStringList all = rt::layout_check::layouts();
    return {all.begin(), all.end()};
}

}  // namespace

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(layout_file_test);

TEST_P(layout_file_test, loads_at_every_variant_with_the_names_its_scripts_and_pages_use)
{
    const QStringList problems = rt::layout_check::check(GetParam());
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(shipped, layout_file_test, ::testing::ValuesIn(shipped_layouts()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             QString n = info.param;
                             for (QChar& c : n)
                                 if (!c.isLetterOrNumber())
                                     c = QLatin1Char('_');
                             return n.toStdString();
                         });

TEST(layouts, every_layout_that_code_registers_has_its_file)
{
    const QStringList files = rt::layout_check::layouts(false);
    for (const QString& name : rt::layout::registered_layouts())
        EXPECT_TRUE(files.contains(name)) << name.toStdString() << ": scripts or bindings without a layout file";
}
