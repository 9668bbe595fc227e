// Mirroring for the right-to-left language: positions at every depth (scroll-view content and
// composite views too), arrow glyphs, label alignment, pictures, the floating-hint fields,
// and a picture redrawn turned and mirrored.
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/view.h"
#include "ui/autotextsizelabel.h"
#include "ui/flexgrid.h"
#include "ui/layeredimageview.h"
#include "ui/panelhelper.h"
#include "views_fixture.h"

using namespace qv;
using qv::test::views_test;
using ph = panelhelper;

namespace qv::test {

// Stand for the dialogs' floating-hint text fields (matched by class name).
class floattextfield2 : public QObject {
    Q_OBJECT
public:
    // The calls are kept in order, so a test can check that update comes after the call that turns
    // the field.
    QStringList calls;
    // Q_INVOKABLE puts the method into the meta-object, so it can be called by its name through a
    // plain QObject pointer, without knowing the class.
    Q_INVOKABLE void settorighttoleft() { calls << QStringLiteral("settorighttoleft"); }
    Q_INVOKABLE void update() { calls << QStringLiteral("update"); }
};

class borderfloattextfield : public QObject {
    Q_OBJECT
public:
    QStringList calls;
    Q_INVOKABLE void settextalignment(const QString& v, const QString& h)
    {
        // Both arguments go into the record, vertical first, so swapped arguments would show up as
        // a different string.
        calls << QStringLiteral("settextalignment %1 %2").arg(v, h);
    }
    Q_INVOKABLE void update() { calls << QStringLiteral("update"); }
};

}  // namespace qv::test

namespace {

// Owner of the flexible grid below. The grid is given the name "CreateGridItem" and this object,
// and the sub registered under that name fills the cells.
class grid_cells : public rt::sub_host {
public:
    grid_cells()
    {
        // The sub gets the cell's index and its view. The label inside puts one more level of
        // depth under the scroll view for the mirroring to reach.
        def(QStringLiteral("CreateGridItem"), [](int i, rt::view* cell) {
            auto* l = new rt::label;
            l->set_text(QString::number(i));
            cell->add_view(l, 4, 4, 30, 20);
        });
    }
};

// Only the horizontal alignment can be chosen; the vertical one is CENTER for each label made
// here, which the alignment test relies on.
rt::label* add_label(rt::view* parent, const QString& text, QRectF f, const QString& align = QStringLiteral("LEFT"))
{
    auto* l = new rt::label;
    l->set_text(text);
    l->set_text_alignment(QStringLiteral("CENTER"), align);
    parent->add_view(l, f.x(), f.y(), f.width(), f.height());
    return l;
}

// The frames come in the order of views_below(), so two lists can be compared position by position
// as long as no view is added, removed or reordered between the calls.
QList<QRectF> frames(const rt::view* root)
{
    QList<QRectF> out;
    for (const rt::view* v : root->views_below())
        out << v->frame();
    return out;
}

}  // namespace

TEST_F(views_test, a_panel_without_views_stays_as_it_is)
{
    rt::view* root = push_page()->root();
    const QRectF before = root->frame();
    // With nothing below it, the root keeps its own frame: the call moves what a panel contains,
    // not the panel itself.
    ph::fliplayout(root, true);
    EXPECT_EQ(root->frame(), before);
    // A null panel must be accepted. There is nothing to compare afterwards; coming back from the
    // call is the check.
    ph::fliplayout(nullptr, true);
}

TEST_F(views_test, each_view_is_mirrored_inside_its_own_parent)
{
    rt::view* root = push_page()->root();
    auto* parent = new rt::view;
    root->add_view(parent, 30, 0, 200, 100);
    auto* a = new rt::view;
    // The mirrored left edge is parent width - left - width, so this view goes to 200 - 10 - 30 =
    // 160, whatever the parent's own position on the page.
    parent->add_view(a, 10, 5, 30, 20);
    auto* full = new rt::view;
    // A view as wide as its parent stays where it is, since 200 - 0 - 200 = 0.
    parent->add_view(full, 0, 40, 200, 20);
    ph::fliplayout(root, false);
    // The page is 375 wide, so the parent lands at 145. Top, width and height keep their values.
    EXPECT_EQ(parent->frame(), QRectF(375 - 30 - 200, 0, 200, 100));
    EXPECT_EQ(a->frame(), QRectF(160, 5, 30, 20));
    EXPECT_EQ(full->frame(), QRectF(0, 40, 200, 20));
}

TEST_F(views_test, mirroring_a_three_deep_page_twice_gives_back_every_frame)
{
    autotextsizelabel::register_kind();
    rt::view* root = push_page()->root();
    // Depth 1: a form with a title, a drop-down and a switch; depth 2: a row with a depth
    // button, a picture and an auto text-size label; depth 3: a tile with layers.
    auto* form = new rt::view;
    root->add_view(form, 12, 70, 300, 400);
    add_label(form, QStringLiteral("Title"), {8, 6, 140, 24});
    auto* dd = new rt::dropdown;
    dd->set_items({QStringLiteral("a"), QStringLiteral("b")});
    form->add_view(dd, 160, 6, 120, 30);
    auto* sw = new rt::switch_view;
    form->add_view(sw, 20, 40, 51, 31);
    auto* row = new rt::view;
    form->add_view(row, 7, 80, 250, 90);
    auto* db = new rt::depth_button;
    db->set_text(QStringLiteral("Go"));
    row->add_view(db, 3, 5, 90, 40);
    auto* pic = new rt::image_view;
    row->add_view(pic, 100, 5, 33, 40);
    // add_view was given whole numbers; the fractional frame is set afterwards to show that
    // mirroring does not round. The values .25 and .5 are exact in binary, so the frames can be
    // compared with plain equality.
    pic->set_frame_exact(QRectF(100.25, 5, 33.5, 40));
    auto* auto_label = new autotextsizelabel;
    row->add_view(auto_label, 140, 50, 100, 30);
    auto* tile = new rt::view;
    row->add_view(tile, 180, 2, 60, 45);
    layeredimageview layers;
    layers.initialize(nullptr, tile, QStringLiteral("liv"), 0xFF0000FF, {});
    layerborderandcolorproperties props;
    props.Initialize();
    props.Padding = 7;
    layers.addcolorlayer(props, QStringLiteral("stimuli"));
    layers.addtextlayer(QStringLiteral("x"), 0xFF000000, 10, props, QStringLiteral("text"));
    // A scroll view with a flexible grid in it (content wider than nothing: the content panel
    // belongs to the scroll view).
    auto* holder = new rt::view;
    // The holder is 290 wide, and that is the width the content panel and the first cell are
    // checked against further down.
    form->add_view(holder, 5, 180, 290, 210);
    grid_cells cells;
    flexgrid grid;
    grid.initialize(6, &cells, holder, QString(), QStringLiteral("CreateGridItem"), 60, 120, 100, 5);
    // The frames are recorded only after settle(), so a layout step still waiting cannot be
    // mistaken for an effect of the mirroring.
    settle();

    // The views are remembered next to their frames. Comparing this list again at the end proves
    // that the order is unchanged, without which the comparison of frames by position would mean
    // little.
    const QList<rt::view*> views = root->views_below();
    const QList<QRectF> before = frames(root);
    ph::fliplayout(root, false);
    EXPECT_NE(frames(root), before);
    // The row is 250 wide, so the button lands at 157; the picture on the next line lands at
    // 116.25.
    EXPECT_EQ(db->frame(), QRectF(250 - 3 - 90, 5, 90, 40));
    EXPECT_EQ(pic->frame(), QRectF(250 - 100.25 - 33.5, 5, 33.5, 40));  // fractions kept
    // The content panel itself is not moved: it still starts at 0 and fills the 290 points, while
    // the views inside it are mirrored.
    EXPECT_EQ(grid.sv->panel()->frame(), QRectF(0, 0, 290, grid.sv->content_height()));
    // The way down is content panel, first row, first cell.
    rt::view* cell0 = grid.sv->panel()->child_views().first()->child_views().first();
    EXPECT_EQ(cell0->left(), 290 - 5 - 135);  // the first cell is now on the right
    // Mirroring undoes itself: W - (W - x - w) - w is x again. For the first cell that means 5 to
    // 150 and back to 5.
    ph::fliplayout(root, false);
    EXPECT_EQ(root->views_below(), views);
    EXPECT_EQ(frames(root), before);
    save_png(QStringLiteral("mirroring_three_deep.png"));
}

TEST_F(views_test, arrow_glyphs_turn_once_and_only_as_whole_texts)
{
    rt::view* root = push_page()->root();
    // One char16_t is enough, because each glyph used here is a single UTF-16 unit and so fits one
    // QChar.
    struct glyph_case {
        char16_t before, after;
    };
    const glyph_case rows[] = {
        {0xE037, 0xE314}, {0xF04B, 0xF0D9}, {0xF104, 0xF105}, {0xF060, 0xF061}, {0xE5C4, 0xE5C8}};
    QList<rt::label*> labels;
    for (const glyph_case& r : rows)
        labels << add_label(root, QString(QChar(r.before)), {0, 0, 20, 20});
    // The trailing space makes the text two characters long, so it no longer equals the glyph and
    // must stay as it is.
    rt::label* with_space = add_label(root, QString(QChar(0xE037)) + QLatin1Char(' '), {0, 0, 20, 20});
    // This label starts with the glyph the first pair ends with, and must not be turned back.
    rt::label* already = add_label(root, QString(QChar(0xE314)), {0, 0, 20, 20});
    auto* button = new rt::button;
    button->set_text(QString(QChar(0xF060)));
    root->add_view(button, 0, 0, 40, 40);
    ph::fliplayout(root, false);
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->text(), QString(QChar(rows[i].after))) << i;
    EXPECT_EQ(with_space->text(), QString(QChar(0xE037)) + QLatin1Char(' '));
    EXPECT_EQ(already->text(), QString(QChar(0xE314)));
    EXPECT_EQ(button->text(), QString(QChar(0xF061)));
    // Frames return to their place on a second call, but texts do not: a label that already shows
    // the turned glyph keeps it.
    ph::fliplayout(root, false);  // the swap is one way
    EXPECT_EQ(labels[0]->text(), QString(QChar(0xE314)));
}

TEST_F(views_test, left_aligned_labels_turn_right_only_when_asked)
{
    rt::view* root = push_page()->root();
    rt::label* left = add_label(root, QStringLiteral("a"), {0, 0, 100, 20});
    rt::label* centred = add_label(root, QStringLiteral("b"), {0, 30, 100, 20}, QStringLiteral("CENTER"));
    // The second argument decides about label alignment. With false the label is still moved but
    // stays LEFT; with true LEFT becomes RIGHT.
    ph::fliplayout(root, false);
    EXPECT_EQ(left->horizontal_alignment(), QStringLiteral("LEFT"));
    ph::fliplayout(root, true);
    EXPECT_EQ(left->horizontal_alignment(), QStringLiteral("RIGHT"));
    // The mask leaves only the vertical bits, to show that turning the text right did not lose the
    // vertical centring.
    EXPECT_EQ(left->alignment() & Qt::AlignVertical_Mask, Qt::AlignVCenter);
    EXPECT_EQ(centred->horizontal_alignment(), QStringLiteral("CENTER"));
}

TEST_F(views_test, pictures_show_mirrored_and_flipview_replaces_the_transform)
{
    rt::view* root = push_page()->root();
    auto* pic = new rt::image_view;
    root->add_view(pic, 10, 10, 50, 50);
    ph::fliplayout(root, false);
    EXPECT_EQ(pic->transform(), QTransform::fromScale(-1, 1));
    ph::fliplayout(root, false);
    // The transform is set and not multiplied. Two mirrorings multiplied together would give the
    // identity here.
    EXPECT_EQ(pic->transform(), QTransform::fromScale(-1, 1));
    // Passing false twice clears the mirroring left by fliplayout, so flipview does not build on
    // the earlier transform.
    ph::flipview(pic, false, false);
    EXPECT_TRUE(pic->transform().isIdentity());
    ph::flipview(pic, true, true);
    EXPECT_EQ(pic->transform(), QTransform::fromScale(-1, -1));
}

TEST_F(views_test, floating_hint_fields_are_turned_to_the_right)
{
    rt::view* root = push_page()->root();
    qv::test::floattextfield2 plain;
    qv::test::borderfloattextfield bordered;
    auto* a = new rt::view;
    // The cast makes the variant hold a QObject pointer instead of a pointer to the derived class.
    // The tag refers to the object in this test and makes no copy, so the calls can be read from
    // it afterwards.
    a->set_tag(QVariant::fromValue(static_cast<QObject*>(&plain)));
    root->add_view(a, 0, 0, 200, 50);
    auto* b = new rt::view;
    b->set_tag(QVariant::fromValue(static_cast<QObject*>(&bordered)));
    root->add_view(b, 0, 60, 200, 50);
    ph::fliplayout(root, false);
    // Comparing the whole list checks the order and also that each call came exactly once.
    EXPECT_EQ(plain.calls, (QStringList{"settorighttoleft", "update"}));
    EXPECT_EQ(bordered.calls, (QStringList{"settextalignment CENTER RIGHT", "update"}));
}

TEST_F(views_test, rotateandflip_redraws_the_view_turned_and_mirrored)
{
    rt::view* root = push_page()->root();
    auto* v = new rt::view;
    root->add_view(v, 0, 0, 40, 20);
    // The picture has the size of the view, so pixels and view points match. Columns 0 to 9 are
    // red and the rest blue, which makes left and right easy to tell apart.
    QImage left_red(40, 20, QImage::Format_ARGB32);
    left_red.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            left_red.setPixel(x, y, qRgb(255, 0, 0));
    ph::setbackgroundimage2(v, left_red, false);
    ph::rotateandflip(v, 0, false);
    // Going through QColor drops the alpha value, so only the colour is compared.
    EXPECT_EQ(QColor(v->layer().pixel(2, 10)).rgb(), QColor(Qt::red).rgb());
    EXPECT_TRUE(v->transform().isIdentity());
    // Half a turn sends column x to 39 - x, so the red moves to columns 30 to 39 and pixel 37 is
    // red. The mirroring is not drawn into the layer but set as the view's transform.
    ph::rotateandflip(v, 180, true);
    EXPECT_EQ(QColor(v->layer().pixel(37, 10)).rgb(), QColor(Qt::red).rgb());  // turned half round
    EXPECT_EQ(v->transform(), QTransform::fromScale(-1, 1));
    // Shown mirrored as well, the red is on the left again.
    EXPECT_EQ(QColor(root->snapshot().pixel(2, 10)).rgb(), QColor(Qt::red).rgb());
}

#include "test_mirroring.moc"
