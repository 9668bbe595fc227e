// Designed layouts: variant choice, the scale factor, anchors, scripts, binding and events.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "platform/folders.h"
#include "platform_ui/button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "support/build_paths.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// Runs each test on a fresh page, with the folder of test layouts known to the loader. The tests
// load the "anchors" layout or files of their own into root, with scripts registered as needed.
class layout_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        rt::layout_file::add_folder(test::source_path(QStringLiteral("tests/platform_ui/layouts")));
        root = push_page()->root();
    }
    void TearDown() override
    {
        // Scripts are registered for the whole program and may capture a test's locals by
        // reference. Left in place, they would run in the next test's load with dead references.
        rt::layout::remove_scripts("anchors");
        ui_test::TearDown();
    }
    rt::view* root = nullptr;
};

// The order matters: choose_variant returns an index into this list, 0 for portrait and 1 for
// landscape.
const QList<QSize> menu_variants{{320, 568}, {568, 320}};

}  // namespace

TEST(layout_rules, variant_distances_follow_the_rule)
{
    const struct {
        QSize screen;
        // The distance adds the differences of both sides, plus 100 when the orientations differ.
        // For 768 by 1024, portrait gives 448 + 456 = 904 and landscape 200 + 704 + 100 = 1004. A
        // square screen counts as landscape, so there the portrait variant pays the 100.
        double portrait_d, landscape_d;
    } cases[] = {{{768, 1024}, 904, 1004}, {{1024, 768}, 1004, 904}, {{1000, 1000}, 680 + 432 + 100, 432 + 680}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(rt::layout::variant_distance({320, 568}, c.screen), c.portrait_d);
        EXPECT_DOUBLE_EQ(rt::layout::variant_distance({568, 320}, c.screen), c.landscape_d);
    }
    // A variant more than 1.2 times wider or taller than the screen cannot be used.
    EXPECT_TRUE(std::isinf(rt::layout::variant_distance({568, 320}, {375, 667})));
    // The height decides here: 568 / 375 is about 1.5, over the limit of 1.2.
    EXPECT_TRUE(std::isinf(rt::layout::variant_distance({320, 568}, {667, 375})));
    // Larger by at most 1.2: the larger side gains 50 (|370 - 320| + |568 - 500| + 50 + 50).
    EXPECT_DOUBLE_EQ(rt::layout::variant_distance({320, 568}, {370, 500}), 50 + 68 + 50);
}

TEST(layout_rules, portrait_screens_get_the_portrait_variant_and_others_the_landscape_one)
{
    const struct {
        QSize screen;
        // An index into menu_variants. At 500 by 500 both variants differ by 180 and 68, so the
        // 100 for the other orientation settles it in favour of landscape.
        int expected;
    } cases[] = {{{375, 667}, 0},  {{320, 568}, 0}, {{768, 1024}, 0}, {{375, 812}, 0}, {{667, 375}, 1},
                 {{1024, 768}, 1}, {{568, 320}, 1}, {{800, 800}, 1},  {{500, 500}, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::layout::choose_variant(menu_variants, c.screen), c.expected)
            << c.screen.width() << "x" << c.screen.height();
    // All unusable: the first declared variant.
    EXPECT_EQ(rt::layout::choose_variant({{1024, 768}, {768, 1024}}, {200, 200}), 0);
    // A tie: the first declared variant.
    EXPECT_EQ(rt::layout::choose_variant({{400, 600}, {400, 600}}, {400, 600}), 0);
}

TEST(layout_rules, scale_factor_matches_the_worked_examples)
{
    // The result equals the diagonal divided by 160: sqrt(375 * 375 + 667 * 667) is about 765.2,
    // and 765.2 / 160 is 4.7824.
    EXPECT_NEAR(rt::layout::approximate_size(375, 667), 4.7824, 5e-5);
    EXPECT_NEAR(rt::layout::approximate_size(320, 568) - 0.3, 3.7746, 5e-5);
    EXPECT_NEAR(rt::layout::scale_factor(0.3, {375, 667}, {375, 667}, {320, 568}), 1.0812, 5e-5);
    // A screen of exactly the designed size still gets a factor slightly above 1; only rate 0 is
    // expected to give exactly 1.
    EXPECT_NEAR(rt::layout::scale_factor(0.3, {320, 568}, {320, 568}, {320, 568}), 1.0242, 5e-5);
    // The page never counts as larger than the screen.
    EXPECT_NEAR(rt::layout::scale_factor(0.3, {2000, 2000}, {375, 667}, {320, 568}), 1.0812, 5e-5);
    // Rate 0: no scaling.
    EXPECT_DOUBLE_EQ(rt::layout::scale_factor(0.0, {768, 1024}, {768, 1024}, {320, 568}), 1.0);
}

TEST_F(layout_test, views_are_built_at_the_designed_frames_with_their_anchors)
{
    rt::layout l = rt::layout::load(root, "anchors");
    EXPECT_EQ(l.variant(), QSize(320, 568));
    // The page is 375 by 667 and the variant 320 wide, so a head 375 wide has been stretched by
    // its anchors.
    EXPECT_EQ(l.find("pnlhead")->frame(), QRectF(0, 0, 375, 60));
    // Views are found whatever the case of the name.
    EXPECT_EQ(l.find("LBLTITLE")->frame(), QRectF(10, 10, 355, 40));  // both edges keep 10
    // Left is 375 - 10 - 90 = 275 and top is 667 - 10 - 50 = 607.
    EXPECT_EQ(l.find("btnok")->frame(), QRectF(275, 607, 90, 50));    // right and bottom keep 10
    EXPECT_EQ(l.find("pnlbody")->frame(), QRectF(0, 60, 375, 547));   // stretched both ways
    // Frames are relative to the parent, here pnlbody, and not to the page.
    EXPECT_EQ(l.find("imgicon")->frame(), QRectF(10, 10, 50, 50));
    EXPECT_EQ(l.find("imgicon")->parent_view(), l.find("pnlbody"));
    EXPECT_EQ(l.find("lbltitle")->tag(), QVariant(QStringLiteral("Title")));
    EXPECT_EQ(root->find("btnok"), l.find("btnok"));
}

TEST_F(layout_test, landscape_screens_take_the_landscape_frames)
{
    resize_window(667, 375);
    // Asks the page for its root again after the resize instead of using the one stored in SetUp.
    rt::view* r = current_page()->root();
    rt::layout l = rt::layout::load(r, "Anchors");  // layout names ignore case
    EXPECT_EQ(l.variant(), QSize(568, 320));
    EXPECT_EQ(l.find("pnlhead")->frame(), QRectF(0, 0, 667, 50));
    // The button keeps its distance of 10 from the right and bottom edges, with the landscape
    // variant's own height of 40.
    EXPECT_EQ(l.find("btnok")->frame(), QRectF(667 - 10 - 90, 375 - 10 - 40, 90, 40));
}

TEST_F(layout_test, scale_all_multiplies_designed_values_and_text_sizes_by_f)
{
    rt::layout l = rt::layout::load(root, "anchors");
    const double f = l.scale_factor();
    EXPECT_NEAR(f, 1.0812, 5e-5);
    // No script is registered here, so loading left the designed values unscaled until this call.
    l.scale_all();
    EXPECT_EQ(l.find("imgicon")->frame(), QRectF(10, 10, 54, 54));  // trunc(10.81), trunc(54.06)
    EXPECT_EQ(l.find("pnlhead")->height(), std::trunc(60 * f));
    // The margin and the width are both scaled and only the result is truncated: 375 - 10.81 -
    // 97.31 = 266.88 gives 266.
    EXPECT_EQ(l.find("btnok")->left(), std::trunc(375 - 10 * f - 90 * f));
    EXPECT_EQ(l.find("btnok")->top(), std::trunc(667 - 10 * f - 50 * f));
    // Text sizes are scaled but, unlike frames, not truncated.
    EXPECT_DOUBLE_EQ(l.find("lbltitle")->text_size(), 20 * f);
    EXPECT_DOUBLE_EQ(l.find("btnok")->text_size(), 18 * f);

    // The page size counts in whole points, like W and H.
    auto* odd = new rt::view;
    root->add_view(odd, 0, 0, 1, 1);
    // The fractions must be dropped: 320.9 by 568.9 counts as 320 by 568 and gives the factor of
    // the designed size.
    odd->set_frame_exact(QRectF(0, 0, 320.9, 568.9));
    EXPECT_NEAR(rt::layout::load(odd, "anchors").scale_factor(), 1.0242, 5e-5);
}

TEST_F(layout_test, the_general_script_runs_before_the_variant_script_with_truncating_setters)
{
    QStringList order;
    // An empty variant name registers the general script, which runs for whichever variant is
    // chosen.
    rt::layout::add_script("anchors", "", [&](rt::layout_script& s) {
        order << "general";
        EXPECT_EQ(s.W(), 375);
        EXPECT_EQ(s.H(), 667);
        s.set_scale_rate(0.3);
        // 0.5 * 375 - 90 / 2 = 142.5, which the setter cuts to 142.
        s["btnok"].set_left(0.5 * s.W() - s["btnok"].width() / 2);  // 142.5
    });
    rt::layout::add_script("anchors", "320x568", [&](rt::layout_script& s) {
        order << "320x568";
        EXPECT_EQ(s["btnok"].left(), 142);  // reads the truncated value
        // 142 / 3 * 2 is about 94.67, and the added 0.99 makes it 95.66. Truncation then yields
        // 95, where without it the result would be 94.
        s["btnok"].set_top(s["btnok"].left() / 3.0 * 2.0 + 0.99);
    });
    // Registered only to show that the script of a variant not chosen stays silent.
    rt::layout::add_script("anchors", "568x320", [&](rt::layout_script&) { order << "568x320"; });
    rt::layout l = rt::layout::load(root, "anchors");
    EXPECT_EQ(order, (QStringList{"general", "320x568"}));
    EXPECT_EQ(l.find("btnok")->top(), 95);  // trunc(95.656...)
}

TEST_F(layout_test, a_layout_without_a_variant_script_runs_the_general_script_only)
{
    int general = 0;
    rt::layout::add_script("anchors", "", [&](rt::layout_script& s) {
        ++general;
        s.set_scale_rate(0.3);
        s.scale_all();
    });
    rt::layout l = rt::layout::load(root, "anchors");
    EXPECT_EQ(general, 1);
    // The script's own scale_all has worked: trunc(50 * 1.0812) = 54.
    EXPECT_EQ(l.find("imgicon")->width(), 54);
}

TEST_F(layout_test, a_missing_view_ends_the_loading_with_an_error)
{
    // The script looks up a view the layout does not have; the error must leave load itself and
    // name that view.
    rt::layout::add_script("anchors", "", [](rt::layout_script& s) { s["nosuchview"].set_left(1); });
    try {
        rt::layout::load(root, "anchors");
        FAIL() << "no error";
    } catch (const rt::error& e) {
        EXPECT_TRUE(e.message().contains("nosuchview")) << e.message().toStdString();
    }
    EXPECT_THROW(rt::layout::load(root, "no_such_layout"), rt::error);
}

// Whatever of the file makes a load fail is the installation's damage: layout_damaged names the
// file, and the damaged handler hears of it with the panel before the load throws.
TEST_F(layout_test, a_file_that_fails_its_load_is_told_as_damaged_with_its_path)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        // The file closes when the lambda returns, so its bytes are on disk before the load reads
        // them.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("garbled.json", "\x01\x02{not json");
    // Valid JSON that fails later than the garbled file: the text can be parsed, but no view can
    // be built for its kind.
    write("odd_kind.json", R"({"views": [{"name": "a", "kind": "no_such_kind", "frame": [0,0,1,1]}]})");
    rt::layout_file::add_folder(dir.path());
    rt::layout::add_script("odd_kind", "", [](rt::layout_script&) {});
    QList<QPair<rt::view*, QString>> told;
    rt::layout::set_damaged_handler([&](rt::view* panel, const rt::layout_damaged& e) {
        told.append({panel, e.file()});
    });
    const struct {
        const char* name;
        // For a layout found in no folder, the path told is the one it would have under the assets
        // folder.
        QString file;
    } cases[] = {{"garbled", dir.filePath("garbled.json")},
                 {"odd_kind", dir.filePath("odd_kind.json")},
                 {"no_such_layout", QDir(rt::folders::assets()).filePath("layouts/no_such_layout.json")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the size check below means exactly one call per failed load.
        told.clear();
        try {
            rt::layout::load(root, c.name);
            ADD_FAILURE() << "no error";
        } catch (const rt::layout_damaged& e) {
            EXPECT_EQ(e.file(), c.file);
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].first, root);
        EXPECT_EQ(told[0].second, c.file);
        // A failed load leaves no half-built views on the panel.
        EXPECT_TRUE(root->child_views().isEmpty());
    }
    // The handler is shared by the whole program and captures the local list by reference, so it
    // has to go before the test ends.
    rt::layout::set_damaged_handler(nullptr);
    rt::layout::remove_scripts("odd_kind");
    // The temporary folder is deleted with dir, so the loader must forget it first.
    rt::layout_file::remove_folder(dir.path());
}

TEST_F(layout_test, views_bind_to_members_by_name_and_events_reach_the_owner_by_name)
{
    rt::sub_host owner;
    int clicks = 0;
    owner.def("btnok_click", [&] { ++clicks; });
    QPointer<rt::label> lbltitle;
    rt::button* btnok = nullptr;
    QPointer<rt::image_view> missing;
    // Binding accepts guarded and plain pointers. A name the layout lacks leaves its pointer empty
    // and is no error.
    rt::layout::load(root, "anchors", &owner,
                     {rt::bind("lbltitle", lbltitle), rt::bind("btnok", btnok), rt::bind("imgnone", missing)});
    ASSERT_TRUE(lbltitle);
    EXPECT_EQ(lbltitle->text(), "Title");
    ASSERT_NE(btnok, nullptr);
    EXPECT_FALSE(missing);  // an empty view
    click("btnok");
    EXPECT_EQ(clicks, 1);

    QPointer<rt::label> wrong_kind;
    rt::view* again = new rt::view;
    root->add_view(again, 0, 0, 375, 667);
    // A view that exists but has another kind is an error, unlike a missing one: btnok is a button
    // and the pointer wants a label.
    EXPECT_THROW(rt::layout::load(again, "anchors", &owner, {rt::bind("btnok", wrong_kind)}), rt::error);
}

TEST_F(layout_test, layout_files_are_checked_when_read)
{
    const struct {
        const char* json;
        // A fragment the error message must contain, so a file refused for some other reason still
        // fails the test.
        const char* reason;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"views": [{"name": "a", "kind": "label"}]})", "no frame"},
        {R"({"views": [{"name": "a", "parent": "b", "frame": [0,0,1,1]}]})", "declared before"},
        {R"({"views": [{"name": "a", "frame": [0,0,1]}]})", "[left, top, width, height]"},
        {R"({"variants": ["wide"], "views": []})", "bad variant"},
        {R"({"views": [{"name": "a", "frame": [0,0,1,1]}, {"name": "A", "frame": [0,0,1,1]}]})", "used twice"},
        {R"({"views": [{"name": "a", "frame": [0,0,1,1], "anchor": {"h": "middle"}}]})", "anchor"},
        // JSON of another shape: no list of views, or views that are not objects.
        {"{}", "no list of views"},
        {R"({"views": {"name": "a"}})", "no list of views"},
        {R"({"views": [1, 2]})", "not an object"},
        {R"({"variants": "320x568", "views": []})", "\"variants\" is not a list"},
        {R"({"variants": [320], "views": []})", "bad variant"},
        {R"({"views": [{"name": 5, "frame": [0,0,1,1]}]})", "is not a text"},
        {R"({"views": [{"name": "a", "kind": ["label"], "frame": [0,0,1,1]}]})", "is not a text"},
        {R"({"views": [{"name": "a", "frame": [0,0,1,1]})", "not a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            // Parsing needs neither a file nor a panel, only the bytes and a name. In the cases, a
            // parent must stand before its children, and "a" and "A" clash because names ignore
            // case.
            rt::layout_file::parse(c.json, "t");
            ADD_FAILURE() << c.json;
        } catch (const rt::error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << e.message().toStdString();
        }
    }
    const rt::layout_file f = rt::layout_file::parse(R"({"views": [{"name": "a", "frame": [1,2,3,4]}]})", "t");
    // A file that declares no variants gets this single one.
    EXPECT_EQ(f.variants, QList<QSize>{QSize(320, 568)});
    // Asked for a size it has no frame for, the view gives its only frame, unchanged.
    EXPECT_EQ(f.frame_of(f.views[0], {568, 320}), QRectF(1, 2, 3, 4));
}

TEST_F(layout_test, kinds_of_other_modules_can_be_registered)
{
    // The maker only creates the view and fills in what is special to its kind. The loader gives
    // it its name and frame, as the checks at the end show.
    rt::layout::register_kind("test_badge", [](const rt::layout_file_entry& spec, rt::sub_host*) {
        auto* l = new rt::label;
        // props carries the entry's extra keys, such as "badge" in the file below.
        l->set_text(spec.props.value("badge").toString());
        return l;
    });
    const QByteArray json =
        R"({"views": [{"name": "b1", "kind": "test_badge", "badge": "7", "frame": [5, 6, 30, 30]}]})";
    QTemporaryDir dir;
    QFile file(dir.filePath("badges.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    // Closing writes out the buffered bytes; file lives to the end of the test, so the load could
    // otherwise find an empty file.
    file.close();
    rt::layout_file::add_folder(dir.path());
    rt::layout l = rt::layout::load(root, "badges");
    auto* b = qobject_cast<rt::label*>(l.find("b1"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "7");
    EXPECT_EQ(b->frame(), QRectF(5, 6, 30, 30));
}
