// View lookup by tag, content bounds, centring and sizes, the overlay tag texts, ad heights,
// and backgrounds: gradients, dashed outlines and pictures over a view.
#include "containers/orderedmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/view.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"
#include "views_fixture.h"

using namespace qv;
using qv::test::views_test;
using ph = panelhelper;

namespace {

// Creates a view of the wanted kind, tags it and places it under the parent. The tag is a
// QVariant, so a test can pass text, a number or nothing, and the lookups below treat these
// differently.
template <class V = rt::view>
V* add(rt::view* parent, const QVariant& tag, QRectF f = QRectF(0, 0, 10, 10))
{
    auto* v = new V;
    v->set_tag(tag);
    parent->add_view(v, f.x(), f.y(), f.width(), f.height());
    return v;
}

class view_helpers_test : public views_test {
protected:
    void SetUp() override
    {
        // The base fixture has to be ready before a page can be pushed.
        views_test::SetUp();
        root = push_page()->root();
        // Tree used by the tests, in walk order: form ("stim"), inner (no tag), seven (the number
        // 7), later ("stim") and empty (an empty text). "stim" appears twice so that first and
        // last match differ, and frames are relative to each view's parent.
        form = add(root, QStringLiteral("stim"), {10, 10, 200, 300});
        inner = add(form, QVariant(), {5, 20, 50, 40});
        seven = add<rt::label>(inner, 7, {1, 2, 3, 4});
        later = add<rt::image_view>(root, QStringLiteral("stim"), {0, 400, 30, 30});
        // An empty text is not the same as no tag: the lookups leave this one out but report inner
        // as "null".
        empty = add<rt::label>(root, QString(""), {0, 0, 1, 1});
    }
    rt::view *root = nullptr, *form = nullptr, *inner = nullptr;
    rt::label* seven = nullptr;
    rt::image_view* later = nullptr;
    rt::label* empty = nullptr;
};

}  // namespace

TEST_F(view_helpers_test, the_tag_lookup_of_panelhelper_takes_the_last_match_by_text)
{
    // form has the same tag but comes earlier in the walk, so the later view wins.
    EXPECT_EQ(ph::get_view_by_tag(QStringLiteral("stim"), root), later);
    // The number 7 is compared by its text form here. misc's lookup below compares by value, so
    // there the text "7" does not find it.
    EXPECT_EQ(ph::get_view_by_tag(QStringLiteral("7"), root), seven);
    EXPECT_EQ(ph::get_view_by_tag(QStringLiteral("null"), root), inner);
    EXPECT_EQ(ph::get_view_by_tag(QStringLiteral("none"), root), nullptr);
    // misc's lookups take the first match by value, as the kind asked for.
    EXPECT_EQ(misc_theme::getpanel_by_tag(root, QStringLiteral("stim")), form);
    EXPECT_EQ(misc_theme::getlabel_by_tag(root, 7), seven);
    EXPECT_EQ(misc_theme::getlabel_by_tag(root, QStringLiteral("7")), nullptr);
    EXPECT_EQ(misc_theme::getimageview_by_tag(root, QStringLiteral("stim")), nullptr);  // the first is a panel
}

TEST_F(view_helpers_test, tag_maps_leave_out_empty_tags_and_name_untagged_views_null)
{
    const QHash<QString, rt::view*> m = ph::gettagmap(root);
    EXPECT_EQ(m.value(QStringLiteral("stim")), later);
    EXPECT_EQ(m.value(QStringLiteral("null")), inner);
    EXPECT_EQ(m.value(QStringLiteral("7")), seven);
    EXPECT_FALSE(m.contains(QString()));
    // Five views give three entries: both "stim" views share one key, and the empty tag is
    // dropped.
    EXPECT_EQ(m.size(), 3);
    const orderedmap o = ph::gettagmap_xp(root);
    EXPECT_EQ(o.keys().items(), (QVariantList{"null", "7", "stim"}));  // "stim" moved to its last view
    // The ordered map stores guarded pointers, which turn null if the view is deleted, so a reader
    // must unwrap the QPointer.
    EXPECT_EQ(o.get("stim").value<QPointer<rt::view>>().data(), later);
    // The list keeps the raw tags: the number stays a number, and a missing tag stays an invalid
    // QVariant instead of the text "null".
    EXPECT_EQ(ph::getviewtagsfromlist({seven, inner}), (QVariantList{7, QVariant()}));
}

TEST_F(view_helpers_test, labels_by_tag_text_skip_the_excluded_ones)
{
    // The search text is only a part of this tag, so a partial match is enough. The next two views
    // match as well but are left out, one for its exclusion word and one for not being a label.
    auto* a = add<rt::label>(root, QStringLiteral("lblAreaTitle"));
    add<rt::label>(root, QStringLiteral("lblAreaTitle NormalizeExclude"));
    add<rt::view>(root, QStringLiteral("lblAreaTitle"));
    EXPECT_EQ(ph::getlabelsfrompanel(root, QStringLiteral("AreaTitle")), QList<rt::label*>{a});
}

TEST_F(view_helpers_test, switches_are_found_by_their_own_tag)
{
    auto* sw = new rt::switch_view;
    // This is the switch's own tag, set apart from the ordinary view tag. The switch sits two
    // levels below the root, so the search has to go deep.
    sw->set_switch_tag(QStringLiteral("sound"));
    inner->add_view(sw, 0, 0, 50, 30);
    EXPECT_EQ(ph::get_xpswitch_by_tag(QStringLiteral("sound"), root), sw);
    EXPECT_EQ(ph::get_xpswitch_by_tag(QStringLiteral("music"), root), nullptr);
}

TEST_F(view_helpers_test, removing_labels_and_panels_takes_them_out_of_every_walk)
{
    // seven is a grandchild of form, so labels are removed at every depth, but only below the
    // given panel: empty, which sits on the root, stays.
    ph::removelabelsfrompanel(form);
    EXPECT_TRUE(seven->removed());
    EXPECT_FALSE(empty->removed());
    // The null result lets a caller clear its own pointer in the same statement.
    EXPECT_EQ(ph::removepanelcompatible(inner), nullptr);
    EXPECT_TRUE(form->views_below().isEmpty());
    EXPECT_EQ(ph::removepanelcompatible(nullptr), nullptr);  // logged, never fails
}

TEST_F(view_helpers_test, content_bounds_count_every_view_with_its_own_offsets)
{
    // Offsets are not added up along the tree: seven counts with its own bottom, 2 + 4 = 6, not
    // with 20 + 6.
    EXPECT_EQ(ph::getmaxcontentbottom(form), 60);  // inner: 20 + 40
    EXPECT_EQ(ph::getmaxcontentright(form), 55);
    EXPECT_EQ(ph::getmincontentleft(form), 1);  // seven's left in inner
    EXPECT_EQ(ph::getmincontenttop(form), 2);
    // Without content the maximum stays at 0 and the minimum at the panel's own width or height,
    // the values the search starts from.
    rt::view* bare = add(root, QVariant(), {0, 0, 120, 80});
    EXPECT_EQ(ph::getmaxcontentbottom(bare), 0);
    EXPECT_EQ(ph::getmaxcontentright(bare), 0);
    EXPECT_EQ(ph::getmincontentleft(bare), 120);
    EXPECT_EQ(ph::getmincontenttop(bare), 80);
    // 10.7 + 20.6 = 31.3 gives 31. Cutting both parts first would give 30, so the sum has to be
    // made before it becomes a whole number.
    seven->set_frame_exact(QRectF(0, 10.7, 5, 20.6));
    EXPECT_EQ(ph::getbottom(seven), 31);
    EXPECT_EQ(ph::getviewbottom(seven), 31);
}

TEST_F(view_helpers_test, centring_and_sizes)
{
    ph::centerviewinparent(inner);
    // Half of the space left in form: (200 - 50) / 2 = 75 and (300 - 40) / 2 = 130.
    EXPECT_EQ(inner->frame(), QRectF(75, 130, 50, 40));
    auto* other = add(form, QVariant(), {0, 0, 20, 11});
    ph::centerwithotherview(other, inner);
    // The exact top would be 144.5; the position comes out as a whole number.
    EXPECT_EQ(other->frame(), QRectF(90, 144, 20, 11));  // 130 + 14.5 and 75 + 15
    // Sizes may come as text as long as it reads as a number; otherwise the call throws, as the
    // next check shows.
    ph::setwidthandheight(other, QStringLiteral("120"), 33);
    EXPECT_EQ(other->frame().size(), QSizeF(120, 33));
    EXPECT_THROW(ph::setwidthandheight(other, QStringLiteral("wide"), 1), rt::number_format_error);
    ph::setwidthandheightlist({other, inner}, 7, 8);
    EXPECT_EQ(inner->frame().size(), QSizeF(7, 8));

    auto* outer = add(root, QVariant(), {0, 0, 200, 100});
    auto* child = add(outer, QVariant(), {20, 20, 50, 50});
    ph::setwidthandheightandallchildren(outer, 400, 50);
    EXPECT_EQ(outer->frame(), QRectF(0, 0, 400, 50));
    // The child's size follows the parent's scale, 400 / 200 = 2 and 50 / 100 = 0.5, while its
    // position stays at (20, 20).
    EXPECT_EQ(child->frame(), QRectF(20, 20, 100, 25));
}

TEST(overlay_tag_texts, the_fields_and_the_overlap_are_read_from_the_tag)
{
    struct tag_case {
        const char* text;
        const char* event;
        const char* tag;
        int overlap;
    };
    // Fields are separated by colons, and missing ones read as empty. The overlap is the number
    // after a plus, which may stand in the first field or in the tag; in the tag, the plus and the
    // number remain part of the tag text.
    const tag_case cases[] = {
        {"AddOverlay:click:tile+5", "click", "tile+5", 5},
        {"AddOverlay:click:tile", "click", "tile", 0},
        {"AddOverlay:click", "click", "", 0},
        {"AddOverlay+3:play:card", "play", "card", 3},
        {"AddOverlay", "", "", 0},
        {"AddOverlay:x:y+", "x", "y+", 0},        // nothing after the plus
        {"AddOverlay:x:y+abc", "x", "y+abc", 0},  // no number after it
    };
    for (const tag_case& c : cases) {
        const QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(ph::geteventvalue(t), QLatin1String(c.event)) << c.text;
        EXPECT_EQ(ph::gettag(t), QLatin1String(c.tag)) << c.text;
        EXPECT_EQ(ph::getoverlap(t), c.overlap) << c.text;
        // The same parsing exists in two places and has to stay in step.
        EXPECT_EQ(misc_theme::getoverlap(t), c.overlap) << c.text;
    }
}

TEST(ad_heights, the_banner_follows_the_page_height_only)
{
    // Checks both sides of each limit: up to 400 gives 32, from 401 to 719 gives 50, and from 720
    // gives 100. The large width must make no difference.
    for (const auto& [h, banner] : {std::pair{400, 32}, {401, 50}, {719, 50}, {720, 100}})
        EXPECT_EQ(ph::calc_ad_height(5000, h), banner) << h;
}

TEST_F(view_helpers_test, a_gradient_goes_behind_the_view_content_from_first_to_second_colour)
{
    auto* bar = add(root, QVariant(), {0, 0, 300, 60});
    // Added before the gradient, so the gradient has to be put behind views that already exist
    // instead of on top.
    auto* caption = add<rt::label>(bar, QVariant(), {10, 10, 100, 20});
    ph::setgradient(bar, 0xFFFF0000, 0xFF0000FF);
    const QList<rt::view*> kids = bar->child_views();
    ASSERT_EQ(kids.size(), 2);
    auto* g = qobject_cast<rt::image_view*>(kids.first());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(kids.last(), caption);
    EXPECT_EQ(g->frame(), QRectF(0, 0, 300, 60));
    const QImage img = g->bitmap();
    ASSERT_EQ(img.size(), QSize(300, 60));
    // The end pixels need not be the pure colours, because the blend already starts within them;
    // hence limits instead of exact values.
    EXPECT_GT(qRed(img.pixel(0, 30)), 240);
    EXPECT_LT(qBlue(img.pixel(0, 30)), 15);
    EXPECT_GT(qBlue(img.pixel(299, 30)), 240);
    EXPECT_LT(qRed(img.pixel(299, 30)), 15);
    // A second gradient is another picture, now the backmost.
    ph::setgradientbackground(bar, {0xFF00FF00, 0xFF00FF00}, QStringLiteral("TOP_BOTTOM"));
    // The caption and two gradients: the earlier picture is not replaced, so repeated calls add
    // views.
    EXPECT_EQ(bar->child_views().size(), 3);
    EXPECT_EQ(qGreen(qobject_cast<rt::image_view*>(bar->child_views().first())->bitmap().pixel(5, 5)), 255);
}

TEST_F(view_helpers_test, a_dashed_outline_is_recoloured_not_doubled)
{
    ph::adddashedborder(form, 0xFFFF0000);
    ph::adddashedborder(form, 0xFF00FF00);
    EXPECT_EQ(form->dashed_border(), 0xFF00FF00u);
    const QImage shot = form->snapshot();
    // Samples a point on the top edge that lies within a dash and masks out alpha, so only the
    // colour counts.
    EXPECT_EQ(QColor(shot.pixel(1, 0)).rgb() & 0xFFFFFF, 0x00FF00u);
}

TEST_F(view_helpers_test, a_background_picture_covers_the_whole_view)
{
    auto* v = add(root, QVariant(), {0, 0, 80, 40});
    QImage bmp(10, 10, QImage::Format_ARGB32);
    bmp.fill(Qt::blue);
    // A square picture in an 80 by 40 view would leave gaps if it were fitted inside. The opposite
    // corners must be covered whichever way the flag is set.
    for (bool keep : {true, false}) {
        ph::setbackgroundimage2(v, bmp, keep);
        const QImage layer = v->layer();
        EXPECT_EQ(QColor(layer.pixel(0, 0)).rgb(), QColor(Qt::blue).rgb());
        EXPECT_EQ(QColor(layer.pixel(79, 39)).rgb(), QColor(Qt::blue).rgb());
    }
    const QString dir = home();
    QImage red(20, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Stops the test here if the file cannot be written, since the load below depends on it.
    ASSERT_TRUE(red.save(dir + QStringLiteral("/red.png")));
    ph::setbackgroundimage(v, dir, QStringLiteral("red.png"), false);
    // The view still had the blue picture, so red in the far corner shows that it was replaced and
    // that the new one fills the view.
    EXPECT_EQ(QColor(v->layer().pixel(79, 39)).rgb(), QColor(Qt::red).rgb());
}
