// Layouts as pages use them: custom controls built by the loader, loads that fail leave
// nothing behind, and the check of the names scripts and pages use.
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform_ui/button.h"
#include "platform_ui/custom_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/layout_check.h"
#include "support/build_paths.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace qv {

// A small custom control: a caption (the designer label) over a row of stars.
class test_stars : public rt::custom_view {
    Q_OBJECT
public:
    // Static because the loader creates the control itself, so a test can read the calls without a
    // pointer to the instance. Every instance appends to this one list.
    static inline QStringList calls;
    rt::sub_host* got_owner = nullptr;
    QString got_event;
    rt::view* got_base = nullptr;
    // Noted while the control is being built, since asking the base later would not show whether
    // it was already placed in the page at that moment.
    bool base_had_parent = false;
    QVariantMap props;
    rt::label* caption = nullptr;
    rt::view* row = nullptr;

    void initialize(rt::sub_host* owner, const QString& event_name) override
    {
        rt::custom_view::initialize(owner, event_name);
        calls << "initialize";
        got_owner = owner;
        got_event = event_name;
    }
    // The label takes the top half of the base and the row the bottom half, so a 200 x 40 base
    // gives each 200 x 20. base_resize later moves the two views kept here.
    void designercreateview(rt::view* base, rt::label* lbl, const QVariantMap& p) override
    {
        calls << "designercreateview";
        got_base = base;
        base_had_parent = base->parent_view() != nullptr;
        props = p;
        caption = lbl;
        base->add_view(lbl, 0, 0, base->width(), base->height() / 2);
        row = new rt::view;
        row->set_name("starsrow");
        row->set_color(custom_view::designer_color(p.value("StarColor"), 0));
        base->add_view(row, 0, base->height() / 2, base->width(), base->height() / 2);
        // Thrown after both views are in the base, so a failed load has a half-built control to
        // clear away. A missing "Fail" reads as false.
        if (p.value("Fail").toBool())
            throw rt::error("cannot build the stars");
    }
    void base_resize(double w, double h) override
    {
        calls << QStringLiteral("base_resize %1x%2").arg(w).arg(h);
        caption->set_frame(0, 0, w, h / 2);
        row->set_frame(0, h / 2, w, h / 2);
    }
};

// A control that adds a view next to its base (in the base's parent).
class test_sidecar : public rt::custom_view {
    Q_OBJECT
public:
    // Places the label outside the base, so removing the base would not take the label along; a
    // failed load has to take it back separately. Needs a base that already has a parent.
    void designercreateview(rt::view* base, rt::label* lbl, const QVariantMap&) override
    {
        lbl->set_name("sidecar_label");
        base->parent_view()->add_view(lbl, base->left(), base->top(), base->width(), base->height());
    }
};

// A page class whose bindings the layout check sees.
struct checked_page {
    QPointer<rt::label> lbltitle;
    rt::button* btnok = nullptr;
    QPointer<rt::label> lblmissing;
    QPointer<rt::label> pnlhead;  // a panel in the file: the wrong kind
};

}  // namespace qv

namespace {

// Built at program start, before a test runs. That is enough for the layout check to know these
// names: the check test never mentions this object, yet expects problems from it.
const rt::layout_bindings<checked_page> checked_views("checked_bindings", {{"lbltitle", &checked_page::lbltitle},
                                                                           {"btnok", &checked_page::btnok},
                                                                           {"lblmissing", &checked_page::lblmissing},
                                                                           {"pnlhead", &checked_page::pnlhead}});

class contract_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        rt::layout_file::add_folder(test::source_path(QStringLiteral("tests/platform_ui/layouts")));
        rt::layout::register_custom_view<test_stars>("test_stars");
        rt::layout::register_custom_view<test_sidecar>("test_sidecar");
        // The list is shared by all tests of the fixture, so calls from an earlier test would
        // otherwise be compared too.
        test_stars::calls.clear();
        root = push_page()->root();
    }
    void TearDown() override
    {
        // Scripts are registered by layout name, outside the fixture, so one left behind would run
        // on another test's load of the same layout.
        for (const char* n : {"custom", "checked", "broken", "checked_bindings"})
            rt::layout::remove_scripts(n);
        ui_test::TearDown();
    }
    // Writes a layout file into a folder the loader searches.
    void write_layout(const QString& name, const QByteArray& json)
    {
        // Opening with WriteOnly empties an existing file, so a second call with the same name
        // replaces the layout. The ASSERT leaves this helper, not the test that called it.
        QFile f(dir.filePath(name + ".json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
        f.close();
        rt::layout_file::add_folder(dir.path());
    }
    // Views of the page that are not removed.
    QStringList live_names() const
    {
        QStringList out;
        for (rt::view* v : root->views_below())
            out << v->name();
        return out;
    }
    rt::sub_host owner;
    rt::view* root = nullptr;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(contract_test, a_custom_control_gets_owner_event_base_designer_label_and_properties)
{
    QPointer<test_stars> stars;
    rt::layout l = rt::layout::load(root, "custom", &owner, {rt::bind("stars1", stars)});
    ASSERT_TRUE(stars);  // bound through the base view's tag
    EXPECT_EQ(test_stars::calls, (QStringList{"initialize", "designercreateview"}));
    EXPECT_EQ(stars->got_owner, &owner);
    EXPECT_EQ(stars->got_event, "stars1");
    rt::view* base = l.find("stars1");
    EXPECT_EQ(stars->got_base, base);
    EXPECT_TRUE(stars->base_had_parent);
    EXPECT_EQ(base->frame(), QRectF(20, 30, 200, 40));
    EXPECT_EQ(rt::custom_view::of(base), stars.data());
    EXPECT_EQ(stars->designer_tag(), QVariant("Rating"));
    EXPECT_EQ(stars->props.value("Stars").toInt(), 3);
    EXPECT_EQ(stars->row->color(), 0xFFFFD700u);

    rt::label* caption = stars->designer_label();
    EXPECT_EQ(caption->text(), "Rate it");
    EXPECT_DOUBLE_EQ(caption->text_size(), 16);
    EXPECT_EQ(caption->text_color(), 0xFF336699u);
    EXPECT_EQ(caption->text_font().family(), "DejaVu Serif");
    EXPECT_TRUE(caption->text_font().bold());

    int clicks = 0;
    owner.def("stars1_click", [&] { ++clicks; });
    // The event name "stars1" and "Click" together reach the sub defined as "stars1_click"; the
    // capital C does not matter.
    stars->raise("Click");
    EXPECT_EQ(clicks, 1);
}

TEST_F(contract_test, a_custom_control_hears_of_every_size_change_and_scales_its_text)
{
    rt::layout::add_script("custom", "", [](rt::layout_script& s) {
        s["stars1"].set_width(s["stars1"].width() * 1.5);  // 300
        s.scale_all();                                     // back to 200 x F
    });
    QPointer<test_stars> stars;
    rt::layout l = rt::layout::load(root, "custom", &owner, {rt::bind("stars1", stars)});
    ASSERT_TRUE(stars);
    const double f = l.scale_factor();
    rt::view* base = l.find("stars1");
    // Sizes are cut to whole numbers after scaling: at a factor of 1.33, for example, a height of
    // 40 becomes 53.2 and is expected as 53. The text size is compared uncut, 21.28 for 16.
    const QString scaled = QStringLiteral("base_resize %1x%2").arg(std::trunc(200 * f)).arg(std::trunc(40 * f));
    EXPECT_EQ(test_stars::calls.last(), scaled);
    EXPECT_DOUBLE_EQ(stars->designer_label()->text_size(), 16 * f);
    // Cut a second time, since base_resize halves a height that may be odd: 53 gives 26.5, so the
    // row starts at 26 and is 26 high, one less than would fill the base.
    const double half = std::trunc(base->height() / 2);
    EXPECT_EQ(stars->row->frame(), QRectF(0, half, base->width(), half));

    test_stars::calls.clear();
    base->set_frame(0, 0, 120, 60);
    base->set_frame(0, 0, 120, 60);  // unchanged: no second call
    EXPECT_EQ(test_stars::calls, QStringList{"base_resize 120x60"});
    EXPECT_EQ(stars->row->frame(), QRectF(0, 30, 120, 30));
    save_png("layout_custom_control.png");
}

TEST_F(contract_test, a_failing_load_removes_its_views_and_leaves_members_as_they_were)
{
    // Stands for what the page held before the load. It serves twice: as a view that must survive
    // the clean-up, and as the value the bound member must still have afterwards.
    rt::label* earlier = new rt::label;
    root->add_view(earlier, 0, 0, 10, 10);
    earlier->set_name("earlier");
    rt::label* lblnote = earlier;
    QPointer<test_stars> stars;
    rt::layout::add_script("custom", "", [](rt::layout_script& s) { s["nosuchview"].set_left(1); });
    EXPECT_THROW(rt::layout::load(root, "custom", &owner, {rt::bind("lblnote", lblnote), rt::bind("stars1", stars)}),
                 rt::error);
    EXPECT_EQ(lblnote, earlier);
    EXPECT_FALSE(stars);
    EXPECT_EQ(live_names(), QStringList{"earlier"});
    settle();  // and they are deleted
    EXPECT_EQ(root->findChildren<rt::view*>().size(), 1);

    // A failure while building: a control that throws, after views placed next to it.
    write_layout("broken", R"({"views": [
        {"name": "pnla", "frame": [0, 0, 100, 100]},
        {"name": "side", "kind": "test_sidecar", "frame": [0, 0, 50, 20]},
        {"name": "bad", "kind": "test_stars", "parent": "pnla", "properties": {"Fail": true}, "frame": [0, 0, 50, 20]},
        {"name": "after", "frame": [0, 0, 10, 10]}]})");
    // By the time "bad" throws, "pnla" and "side" are in place and the sidecar has put its label
    // straight into the root. live_names would show "sidecar_label" if the load took back only the
    // views named in the file.
    EXPECT_THROW(rt::layout::load(root, "broken", &owner), rt::error);
    EXPECT_EQ(live_names(), QStringList{"earlier"});

    // An unknown kind halfway.
    write_layout("broken", R"({"views": [{"name": "pnla", "frame": [0, 0, 100, 100]},
        {"name": "x", "kind": "no_such_kind", "frame": [0, 0, 1, 1]}]})");
    // "broken" was loaded a moment ago with other content, so the kept copy is dropped to have the
    // new text read.
    rt::layout_file::clear_cache();
    EXPECT_THROW(rt::layout::load(root, "broken", &owner), rt::error);
    EXPECT_EQ(live_names(), QStringList{"earlier"});
}

TEST_F(contract_test, the_check_finds_names_that_scripts_and_pages_use_but_the_file_lacks)
{
    QFile sound(test::source_path(QStringLiteral("tests/platform_ui/layouts/checked.json")));
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    // Puts the same views under a second name: "checked" must pass, while the bindings declared
    // for "checked_bindings" can fail against identical content.
    write_layout("checked_bindings", sound.readAll());
    EXPECT_TRUE(rt::layout_check::check("checked").isEmpty())
        << rt::layout_check::check("checked").join("\n").toStdString();

    // A script that uses a name of another layout, at one variant only.
    rt::layout::add_script("checked", "568x320", [](rt::layout_script& s) { s["lbltitel"].set_left(1); });
    // This script does nothing, yet it is expected to give a problem of its own that names the
    // variant, so the variant itself is checked and not just the names used.
    rt::layout::add_script("checked", "1024x768", [](rt::layout_script&) {});
    const QStringList p = rt::layout_check::check("checked");
    ASSERT_EQ(p.size(), 2) << p.join("\n").toStdString();
    EXPECT_TRUE(p[0].contains("1024x768")) << p[0].toStdString();
    EXPECT_TRUE(p[1].contains("568x320") && p[1].contains("lbltitel")) << p[1].toStdString();

    // A page's declared bindings: a missing name and a name of another kind, at both variants.
    const QStringList b = rt::layout_check::check("checked_bindings");
    // Two bad names times two variants make four. "lbltitle" and "btnok" add nothing, as the file
    // has both in the right kind.
    ASSERT_EQ(b.size(), 4) << b.join("\n").toStdString();
    EXPECT_TRUE(b[0].contains("320x568") && b[0].contains("lblmissing")) << b[0].toStdString();
    EXPECT_TRUE(b[1].contains("pnlhead") && b[1].contains("panel")) << b[1].toStdString();

    // Every file of the folders, and every layout that code registers, is listed.
    const QStringList all = rt::layout_check::layouts();
    for (const char* n : {"anchors", "checked", "checked_bindings", "custom"})
        EXPECT_TRUE(all.contains(n)) << n;
    EXPECT_TRUE(rt::layout_check::check("no_such_layout").join("").contains("not found"));
}

TEST_F(contract_test, layout_bindings_bind_a_page_class_members_by_name)
{
    // This version fits the declared bindings: "lblmissing" exists and "pnlhead" is a label, so
    // the check at the end has to come back empty.
    write_layout("checked_bindings", R"({"views": [{"name": "lbltitle", "kind": "label", "frame": [0, 0, 10, 10]},
        {"name": "btnok", "kind": "button", "frame": [0, 0, 10, 10]},
        {"name": "lblmissing", "kind": "label", "frame": [0, 0, 10, 10]},
        {"name": "pnlhead", "kind": "label", "frame": [0, 0, 10, 10]}]})");
    checked_page page;
    rt::layout l = rt::layout::load(root, "checked_bindings", &owner, checked_views.of(page));
    EXPECT_EQ(page.lbltitle, l.find("lbltitle"));
    EXPECT_EQ(page.btnok, l.find("btnok"));
    EXPECT_EQ(page.pnlhead, l.find("pnlhead"));
    EXPECT_TRUE(rt::layout_check::check("checked_bindings").isEmpty());
}

// A colour's text reads alike in a layout file and in a custom control's properties: "RRGGBB"
// (opaque) or "AARRGGBB", with or without "#"; anything else is refused.
TEST_F(contract_test, a_colour_text_reads_alike_in_layout_files_and_designer_properties)
{
    struct colour_case {
        const char* text;
        std::optional<QRgb> argb;
    };
    const colour_case cases[] = {
        {"#FF0000", 0xFFFF0000},   {"80ff0000", 0x80FF0000}, {" #00FF00 ", 0xFF00FF00}, {"#FFF", std::nullopt},
        {"#GG0000", std::nullopt}, {"red", std::nullopt},    {"", std::nullopt},
    };
    for (const colour_case& c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument is the fallback, returned unchanged when the text is refused.
        // 0x12345678 matches no colour in the table, so a fallback cannot pass for a parsed value.
        // "80ff0000" has eight digits and keeps its alpha of 0x80, whereas "#FF0000" gets 0xFF.
        EXPECT_EQ(rt::custom_view::designer_color(QString(c.text), 0x12345678), c.argb.value_or(0x12345678));
        write_layout("coloured",
                     QStringLiteral(R"({"views": [{"name": "pnlc", "color": "%1", "frame": [0, 0, 10, 10]}]})")
                         .arg(c.text)
                         .toUtf8());
        if (!c.argb) {
            EXPECT_THROW(rt::layout::load(root, "coloured", &owner), rt::layout_damaged);
            continue;
        }
        rt::layout l = rt::layout::load(root, "coloured", &owner);
        rt::view* v = l.find("pnlc");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->color(), *c.argb);
        // Clears the page for the next round, which may load a view of the same name.
        v->remove_view();
    }
}

#include "test_layout_contract.moc"
