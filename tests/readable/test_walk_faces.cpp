// The rules of readable_faces.h, the walk's own (test_walk.cpp measures every page with them), and
// the pages where a person found them broken:
//
//   face_rules               each rule on a small page: the fault it names and the mended view
//   results_band             the results page's title band in English and Arabic, light and dark,
//                            at every window size: the title drawn beside the picture, the
//                            picture whole inside the band
//   training_center_card     the card's Skip and Play read on their faces in both looks
//   game_buttons             every game's Start, answer buttons and Resume read on their faces in
//                            both looks
//   own_start                Changing Directions' Start and Resume: white on the game's orange
//                            darkened only as far as their large caption needs (3:1)
//   text_grounds             every text of the main menu (portrait and landscape), the reminder
//                            time dialog and the Training Center card reads on the ground drawn
//                            under it, in both looks
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "games/flexibility/changingdirections.h"
#include "games_list/gameresults.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/page.h"
#include "platform_ui/text_field.h"
#include "readable_faces.h"
#include "readable_fixture.h"
#include "support/ui_fixture.h"
#include "training/trainingcenter.h"
#include "ui/button_colours.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

// ---- the rules on a small page ----

struct face_case {
    // Becomes the last part of the test's name through the generator of INSTANTIATE_TEST_SUITE_P,
    // so it must be unique in the table and hold only letters, digits and underscores.
    const char* name;
    // Builds the page's views (broken or mended) on the page.
    void (*build)(rt::view* page, bool mended);
    // Looked for anywhere in the one sentence the broken view yields, so a cut number such as
    // "reads 3.3" matches whatever digits follow it.
    const char* fault;  // a part of the fault's sentence
};
// googletest finds this by the argument's type and prints the case by its name; without it a
// failing case would be shown as the raw bytes of its three pointers.
void PrintTo(const face_case& c, std::ostream* os) { *os << c.name; }

// The rectangle is in the coordinates of the holder, not of the page. The label is returned so
// that a case can colour and size it further.
rt::label* add_label(rt::view* in, const QString& text, const QRectF& f)
{
    auto* l = new rt::label;
    l->set_name(QStringLiteral("lbltitle"));
    in->add_view(l, f.x(), f.y(), f.width(), f.height());
    l->set_text(text);
    return l;
}

// Square and opaque, so that in a square view with the fit mode it fills the view to its edges and
// a panel laid over any part of the view covers some of the picture.
QImage square_picture()
{
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(0xFF2E9E4F);
    return img;
}

// A lambda here must capture nothing, because build is a plain function pointer; all that a case
// needs comes from the page and the flag. Each broken view must break one rule once, as the test
// asks for exactly one fault.
const face_case face_cases[] = {
    {"text_at_zero_width",
     [](rt::view* page, bool mended) {
         add_label(page, QStringLiteral("Abstraction"), {104, 0, mended ? 150. : 0., 40});
     },
     "drawn at 0 x 40"},
    {"text_cut_away_by_its_holder",
     [](rt::view* page, bool mended) {
         auto* band = new rt::view;
         page->add_view(band, 0, 0, 100, 40);
         // The holder is 100 wide: a label starting at 110 lies wholly past its right edge, while
         // the mended one covers 0 to 90 and fits.
         add_label(band, QStringLiteral("Abstraction"), {mended ? 0. : 110., 0, 90, 40});
     },
     "cut away by its holders"},
    {"text_off_the_page",
     [](rt::view* page, bool mended) {
         // The page must already have its width when this runs. On a 375 wide page the broken
         // label starts at 385; with a width of 0 it would start at 10, the mended place, and
         // there would be no fault to find.
         add_label(page, QStringLiteral("Abstraction"), {mended ? 10. : page->width() + 10, 0, 90, 40});
     },
     "off the page"},
    {"picture_under_a_filled_sibling",
     [](rt::view* page, bool mended) {
         auto* holder = new rt::view;
         page->add_view(holder, 0, 0, 300, 300);
         auto* img = new rt::image_view;
         img->set_name(QStringLiteral("imggame"));
         img->set_content_mode(rt::image_view::mode::fit);
         holder->add_view(img, 200, 0, 100, 100);
         img->set_bitmap(square_picture());
         auto* below = new rt::view;
         below->set_name(QStringLiteral("pnlbottom"));
         below->set_color(0xFFFFFFFF);
         // Added after the picture, so drawn over it. The picture reaches down to 100: a panel
         // from 80 hides its lowest 20, and one from 100 only touches its edge, which is no cut.
         holder->add_view(below, 0, mended ? 100 : 80, 300, 200);
     },
     "cut by panel pnlbottom"},
    {"white_caption_on_a_grey_blue_face",
     [](rt::view* page, bool mended) {
         auto* b = new rt::depth_button;
         b->set_name(QStringLiteral("btnanswer"));
         page->add_view(b, 10, 10, 140, 40);
         // White on this face gives 4.20:1, close under the 4.5:1 that a caption of this size
         // needs, so the case also shows that the limit is not rounded in the caption's favour.
         const QRgb face = qRgb(114, 123, 151);
         const button_look look = mended ? readable_button(face) : button_look{face, 0xFFFFFFFF};
         b->set_colors(look.face, look.face);
         b->xlbl()->set_text_color(look.caption);
         b->set_text(QStringLiteral("Abstract"));
     },
     "reads 4.20:1"},
    {"white_caption_on_a_grey_pressable_label",
     [](rt::view* page, bool mended) {
         rt::label* l = add_label(page, QStringLiteral("Skip"), {10, 10, 140, 40});
         l->set_clickable(true);
         // The mended look takes both colours from readable_button, face and caption together, so
         // neither may be set without the other.
         const button_look look = mended ? readable_button(0xFF9E9E9E) : button_look{0xFF9E9E9E, 0xFFFFFFFF};
         l->set_color(look.face);
         l->set_text_color(look.caption);
     },
     "reads 2.68:1"},
    {"white_large_caption_on_a_light_orange_circle",
     [](rt::view* page, bool mended) {
         rt::label* l = add_label(page, QStringLiteral("Start"), {10, 10, 150, 150});
         l->set_clickable(true);
         // The font has to be set before the look is chosen: least_text_ratio reads it from the
         // label, and a large bold caption needs only 3:1.
         l->set_font(QString(), 30, true);
         // A radius of 75 is half the 150 wide label, which makes it a circle.
         l->set_color_and_border(0xFFF18262, 0, 0xFFF18262, 75);
         // Unlike readable_button above, readable_look is given the wished caption colour and the
         // ratio to reach, so white can stay while the orange face is darkened.
         const button_look look = mended ? readable_look(0xFFF18262, 0xFFFFFFFF, panelhelper::least_text_ratio(l))
                                         : button_look{0xFFF18262, 0xFFFFFFFF};
         l->set_color(look.face);
         l->set_text_color(look.caption);
     },
     "reads 2.59:1 (3.0:1 needed)"},
    // ---- texts on the ground drawn under them ----
    {"white_text_with_a_shadow_on_a_light_orange_tile",
     [](rt::view* page, bool mended) {
         auto* tile = new rt::view;
         // White on the light orange gives 2.03:1; on the darker one about 4.7:1, just over the
         // 4.5:1 needed at this size.
         tile->set_color(mended ? 0xFF9D6A16 : 0xFFF5A623);
         page->add_view(tile, 10, 10, 200, 60);
         rt::label* l = add_label(tile, QStringLiteral("Games"), {0, 0, 200, 60});
         l->set_text_size(17);
         l->set_text_color(0xFFFFFFFF);
         // The shadow earns the text nothing: 2.03:1 is white against the tile's own colour, as if
         // no shadow were drawn.
         l->set_shadow(0xFF000000, 1, 1);
     },
     "reads 2.03:1 (4.5:1 needed)"},
    {"white_text_on_a_light_picture",
     [](rt::view* page, bool mended) {
         auto* img = new rt::image_view;
         img->set_name(QStringLiteral("imgback"));
         // The picture is a sibling of the label, not its holder, so the ground has to be found
         // from what is drawn under the text and not from the label's parents alone.
         page->add_view(img, 10, 10, 200, 60);
         // As large as the view, so the picture lies under the whole label.
         QImage picture(200, 60, QImage::Format_ARGB32);
         picture.fill(mended ? 0xFF1B5E20 : 0xFFE0F2F1);
         img->set_bitmap(picture);
         rt::label* l = add_label(page, QStringLiteral("Abstraction"), {10, 10, 200, 60});
         l->set_text_size(17);
         l->set_text_color(0xFFFFFFFF);
     },
     "(4.5:1 needed)"},
    {"grey_text_on_a_half_clear_face",
     [](rt::view* page, bool mended) {
         page->set_color(0xFF444444);
         auto* face = new rt::view;
         // A half clear face has to be blended with the page behind it before it is measured.
         // White at 0x40 over 0x444444 gives about 0x73, where the grey text reads 1.6:1; black at
         // 0x80 gives about 0x22, where it reads about 5.4:1.
         face->set_color(mended ? 0x80000000 : 0x40FFFFFF);
         page->add_view(face, 10, 10, 200, 60);
         rt::label* l = add_label(face, QStringLiteral("Not yet played"), {0, 0, 200, 60});
         l->set_text_size(15);
         l->set_text_color(0xFF969696);
     },
     "(4.5:1 needed)"},
    {"large_text_reads_at_three_to_one",
     [](rt::view* page, bool mended) {
         rt::label* l = add_label(page, QStringLiteral("Training"), {10, 10, 300, 60});
         // Only the size differs here. The grey on white gives about 3.03:1 in both views, enough
         // for large text at 3:1 but not for 4.5:1, so 24 has to count as large and 20, not bold,
         // must not.
         l->set_text_size(mended ? 24 : 20);
         l->set_text_color(0xFF949494);
     },
     "(4.5:1 needed)"},
    {"white_digits_in_a_light_field",
     [](rt::view* page, bool mended) {
         page->set_color(0xFF6F6F6F);
         auto* f = new rt::text_field;
         f->set_name(QStringLiteral("ftfminute"));
         page->add_view(f, 10, 10, 120, 50);
         // The field's fill is blended with the grey page too: white at 0x33 lifts 0x6F to about
         // 0x8C, where white digits read about 3.36:1, and black at 0x26 lowers it to about 0x5E,
         // where they read about 6.4:1. The broken view is a fault only because 22, not bold,
         // still needs 4.5:1.
         f->set_color_and_border(mended ? 0x26000000 : 0x33FFFFFF, 0, 0, 6);
         f->set_text_size(22);
         f->set_text_color(0xFFFFFFFF);
         f->set_text(QStringLiteral("30"));
     },
     "reads 3.3"},
};

class face_rules : public qv::test::ui_test, public ::testing::WithParamInterface<face_case> {};

}  // namespace

// Builds the same case twice, broken and then mended, and runs every rule of face_faults on both.
// So a rule that misses its fault fails the first round, and one that blames a good view fails the
// second.
TEST_P(face_rules, name_the_fault_and_pass_the_mended_view)
{
    const face_case& c = GetParam();
    resize_window(375, 667);
    for (bool mended : {false, true}) {
        rt::page* page = push_page();
        ASSERT_TRUE(page && page->root());
        // The ground for cases that put a text straight on the page; a case that needs another
        // ground sets the page's colour again in its build.
        page->root()->set_color(0xFFFFFFFF);
        c.build(page->root(), mended);
        settle();
        const QStringList f = face_faults(&window());
        if (mended) {
            EXPECT_TRUE(f.isEmpty()) << f.join(QStringLiteral("\n")).toStdString();
        } else {
            // Exactly one, so a second rule blaming the same view fails the case as well. It is an
            // ASSERT because the next line reads the first entry, which an empty list does not
            // have.
            ASSERT_EQ(f.size(), 1) << f.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(f.first().contains(QLatin1String(c.fault))) << f.first().toStdString();
        }
        // The walk covers the whole window, so the broken page has to go before the mended one is
        // pushed, or its fault could be counted again.
        window().nav()->set_pages({});
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(rules, face_rules, ::testing::ValuesIn(face_cases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// ---- the pages ----

// English and Arabic, light and dark.
std::vector<look> two_directions()
{
    // The languages are picked by their place in the fixture's list, so a change of that list's
    // order would silently test other languages here.
    return {{languages[0], false}, {languages[0], true}, {languages[5], false}, {languages[5], true}};
}
std::vector<look> both_looks() { return {{languages[0], false}, {languages[0], true}}; }

class faces_test : public pages_test {
protected:
    // The text in what says which window size, game or step failed, which is needed because one
    // test checks many. It is an EXPECT, so the remaining ones are still checked.
    void expect_no_faults(const QStringList& f, const std::string& what)
    {
        EXPECT_TRUE(f.isEmpty()) << what << ":\n  " << f.join(QStringLiteral("\n  ")).toStdString();
    }
};

// Each of these suites has a class of its own, even an empty one, because INSTANTIATE_TEST_SUITE_P
// works on the suite's name: this one runs in four looks, the others in two.
class results_band : public faces_test {};
class training_center_card : public faces_test {};
class game_buttons : public faces_test {};
class own_start : public faces_test {
protected:
    // The round caption's face and ink as drawn, and what the walk asks of it: large text 3:1, the
    // face moved no further (a 1/256 step toward black moves the ratio by less than 0.1).
    void expect_moved_only_to_three_to_one(const rt::view* caption, const std::string& what)
    {
        int seen = 0;
        for (const caption_on_face& c : captions_on_faces(&window())) {
            if (c.caption != caption)
                continue;
            ++seen;
            const double ratio = panelhelper::contrast_ratio(over(c.ink, c.face), c.face);
            std::cout << "[ caption  ] " << what << " \"" << caption->text().toStdString() << "\" "
                      << QColor(c.ink).name().toStdString() << " on " << QColor(c.face).name().toStdString() << ": "
                      << ratio << ":1 (" << c.least << ":1 needed)\n";
            // Compared with the alpha included, so a half clear white would fail too.
            EXPECT_EQ(c.ink, 0xFFFFFFFFu) << what;
            EXPECT_EQ(c.least, panelhelper::large_text_ratio) << what;
            EXPECT_GE(ratio, c.least) << what;
            // The upper bound catches a face darkened too far: 3.05:1 passes, while a face made
            // for 4.5:1 fails although it reads better.
            EXPECT_LT(ratio, c.least + 0.1) << what << ": the face " << QColor(c.face).name().toStdString();
        }
        // Without this count a caption the walk never reached would pass, since no check in the
        // loop would have run.
        EXPECT_EQ(seen, 1) << what;
        // The loop measured one caption; this asks the same walk about all the others in the
        // window.
        expect_no_faults(caption_faults(&window()), what);
    }
};
class text_grounds : public faces_test {
protected:
    // The window's texts on their grounds: none below its ratio, and those named among them.
    void expect_read(const std::string& what, const QStringList& named)
    {
        settle();
        QStringList seen;
        for (const text_on_ground& t : texts_on_grounds(&window())) {
            // Every measured text is noted, but only the named ones are printed, to keep the
            // output short.
            seen << t.view->name();
            if (named.contains(t.view->name()))
                std::cout << "[ ground   ] " << what << " " << who_of(t.view).toStdString() << " "
                          << QColor(t.ink).name().toStdString() << " on " << QColor(t.ground).name().toStdString()
                          << ": " << t.ratio << ":1 (" << t.least << ":1 needed)\n";
        }
        // A text that is hidden or missing yields no fault, so the names that matter must be shown
        // to have been measured.
        for (const QString& n : named)
            EXPECT_TRUE(seen.contains(n)) << what << ": " << n.toStdString() << " not measured";
        // Two walks are joined: texts against the ground under them, and captions against the face
        // of their button.
        expect_no_faults(ground_faults(&window()) + caption_faults(&window()), what);
    }
};

}  // namespace

// Opens the results page afresh at each window size with a made-up score for the first game, then
// checks the title and the picture against the band above the lower panel.
TEST_P(results_band, the_title_is_drawn_beside_the_whole_picture)
{
    start_in(GetParam());
    const rowmap& game = db().gameslist2.first();
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        settle();
        resultsdata r;
        r.Initialize();
        // The scores need their own initialize before anything is put into them further down.
        r.Scores->initialize();
        r.GameName = rt::to_text(game.value(QStringLiteral("lang1")));
        r.topscore = rt::to_text(game.value(QStringLiteral("topscore")));
        r.Level = QStringLiteral("%");
        r.Scores->put(QStringLiteral("Raw Score"), 50);
        gameresults::get().open(r);
        settle();
        advance(300);
        gameresults& p = gameresults::get();
        ASSERT_TRUE(p.lblgametitle && p.imggame && p.pnltop && p.pnlbottom) << where(s);
        const QWidget* in = p.lblgametitle->parentWidget();
        // The band runs from the holder's top to the lower panel's top. This holds only while the
        // panel and the title share a parent, because the panel's top is used without conversion.
        const QRectF band(0, 0, in->width(), p.pnlbottom->top());
        // The picture's rectangle is relative to its view, and may be smaller than it, so it is
        // moved by the view's place in the holder. A view at 200, 0 with its picture at 10, 0
        // gives 210, 0.
        const QRectF picture = p.imggame->picture_rect().translated(box_in(p.imggame, in).topLeft());
        EXPECT_FALSE(p.lblgametitle->text().isEmpty()) << where(s);
        expect_readable(p.lblgametitle, room{.rect = band, .clear_of = {picture}, .floor = title_floor}, where(s));
        // The band is widened by the slack on each side, so that a small rounding difference is
        // not taken for a picture sticking out.
        EXPECT_TRUE(band.adjusted(-slack, -slack, slack, slack).contains(picture))
            << where(s) << ": the picture " << box_text(picture).toStdString() << " outside the band "
            << box_text(band).toStdString();
        expect_no_faults(unshown_text_faults(&window()) + cut_picture_faults(&window()), where(s));
        // Every size is measured, but a picture is saved only for the landscape ones and those 375
        // wide.
        if (s.w > s.h || s.w == 375)
            save_png(png_name("results_band", s));
        // The page is closed before the next size, so each round lays it out anew instead of
        // resizing the one before.
        pagestack::get().current()->finish();
        settle();
        advance(300);
    }
}

TEST_P(training_center_card, skip_and_play_read_on_their_faces)
{
    start_in(GetParam());
    bool opened = false;
    for (const window_size& s : {window_sizes[0], window_sizes[4]}) {
        show_training_center_at(s, opened);
        ASSERT_EQ(pagestack::get().current_key(), "TrainingCenter");
        trainingcenter& tc = trainingcenter::get();
        ASSERT_TRUE(tc.btnskip && tc.btnplay);
        int seen = 0;
        for (const caption_on_face& c : captions_on_faces(&window())) {
            // Chosen by the button and not by the caption, as the walk reports both and only the
            // button is known here.
            if (c.button != tc.btnskip && c.button != tc.btnplay)
                continue;
            ++seen;
            const double ratio = panelhelper::contrast_ratio(c.ink, c.face);
            std::cout << "[ caption  ] " << where(s) << " " << c.button->name().toStdString() << " "
                      << QColor(c.ink).name().toStdString() << " on " << QColor(c.face).name().toStdString() << ": "
                      << ratio << ":1\n";
            EXPECT_GE(ratio, c.least) << where(s) << " " << c.button->name().toStdString();
        }
        // One caption for each of the two buttons; fewer means that one was not drawn or not
        // reached, more that one was counted twice.
        EXPECT_EQ(seen, 2) << where(s);
        save_png(png_name("training_center_card", s));
    }
}

TEST_P(game_buttons, start_answers_and_resume_read_on_their_faces)
{
    start_in(GetParam());
    resize_window(375, 667);
    settle();
    int games = 0;
    // as_const keeps the loop from detaching, and so copying, the shared Qt container.
    for (const rowmap& row : std::as_const(db().gameslist2)) {
        const QString key = rt::to_text(row.value(QStringLiteral("acttxt")));
        pagestack::get().startactivity(key);
        settle();
        advance(300);
        activityclass* a = pagestack::get().current();
        ASSERT_NE(a, nullptr) << key.toStdString();
        auto* page = qobject_cast<stepgame_page*>(a->parentmodule.data());
        // An activity that is not a stepgame page, or has no game yet, is closed and passed over
        // without a failure; the count after the loop guards against passing over too many.
        if (!page || !page->game) {
            a->finish();
            settle();
            continue;
        }
        ++games;
        stepgame& g = *page->game;
        const std::string what = GetParam().name() + " " + key.toStdString();
        expect_no_faults(caption_faults(&window()), what + " before the start");
        // The captions are checked in three states of the same page, in this order, because the
        // answer buttons come only after the start and Resume only after the pause.
        click(g.startbuttonlabel.data());
        settle();
        advance(1000);
        expect_no_faults(caption_faults(&window()), what + " in play");
        page->activity_pause(false);
        settle();
        advance(300);
        expect_no_faults(caption_faults(&window()), what + " paused");
        if (key == QLatin1String("ABSTRACTION2"))
            save_png(
                QStringLiteral("readable_abstraction_paused_%1.png").arg(QString::fromStdString(GetParam().name())));
        // The current activity is asked for again, and may be null, instead of trusting the
        // pointer taken before the clicks and the pause.
        if (activityclass* c = pagestack::get().current())
            c->finish();
        settle();
        advance(300);
    }
    // Keeps the test from passing on an empty list, or when the cast above fails for nearly every
    // game.
    EXPECT_GE(games, 30);
}

TEST_P(text_grounds, the_menu_the_time_dialog_and_the_training_center_card_read)
{
    start_in(GetParam());
    const std::string look = GetParam().name();
    const QStringList captions = {QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3"),
                                  QStringLiteral("l4"), QStringLiteral("l7"), QStringLiteral("l8")};
    for (const window_size& s : {window_sizes[0], window_sizes[2]}) {
        resize_window(s.w, s.h);
        settle();
        advance(200);
        // Makes sure the texts measured next are the main menu's and not those of another page
        // left on top.
        ASSERT_EQ(pagestack::get().current_key(), "Main2");
        expect_read(where(s) + " main menu", captions);
        save_png(png_name("main_menu", s));
    }
    resize_window(375, 667);
    settle();
    pagestack::get().startactivity(QStringLiteral("Schedule"));
    settle();
    advance(300);
    rt::view* time = find(QStringLiteral("btntime1"));
    ASSERT_NE(time, nullptr);
    click(time);
    settle();
    advance(300);
    QStringList fields = {QStringLiteral("cbhour"), QStringLiteral("cbampm")};
    // The text field is found by its type, and only if it is shown and filled, because an empty
    // one has no text to measure.
    for (const rt::text_field* f : window().findChildren<const rt::text_field*>())
        if (f->isVisible() && !f->text().isEmpty())
            fields << f->name();
    // The two names given above and exactly one text field; a second visible field, or none, fails
    // here.
    EXPECT_EQ(fields.size(), 3);
    expect_read(look + " time dialog", fields);
    save_png(QStringLiteral("readable_time_dialog_%1.png").arg(QString::fromStdString(look)));
    // Closes whatever lies above the main menu, one activity at a time, and also ends if the stack
    // runs empty, so that a missing menu does not loop for ever.
    while (pagestack::get().current_key() != "Main2" && pagestack::get().current()) {
        pagestack::get().current()->finish();
        settle();
        advance(300);
    }
    bool opened = false;
    show_training_center_at(window_sizes[0], opened);
    ASSERT_EQ(pagestack::get().current_key(), "TrainingCenter");
    trainingcenter& tc = trainingcenter::get();
    ASSERT_TRUE(tc.lblscore);
    // Confirms that the label shows the "not played" text, so that the ratio measured next is that
    // text's.
    EXPECT_EQ(tc.lblscore->text(), db().mnotytplayed);
    expect_read(look + " Training Center", {tc.lblscore->name()});
    save_png(QStringLiteral("readable_training_center_card_%1.png").arg(QString::fromStdString(look)));
}

// Follows one game from Start through a first answer to a pause, and holds the round button to the
// same narrow range of contrast both times it appears.
TEST_P(own_start, changing_directions_start_and_resume_move_their_face_only_to_three_to_one)
{
    start_in(GetParam());
    const std::string look = GetParam().name();
    resize_window(375, 667);
    settle();
    pagestack::get().startactivity(QStringLiteral("CHANGINGDIRECTIONS"));
    settle();
    advance(300);
    changingdirections& g = changingdirections::get();
    ASSERT_TRUE(g.startbtn);
    expect_moved_only_to_three_to_one(g.startbtn, look + " Start");
    save_png(QStringLiteral("readable_directions_start_%1.png").arg(QString::fromStdString(look)));
    {
        // The face as 4.5:1 had it, drawn beside for comparison.
        const QRgb face = g.startbtn->color();
        const button_look was = readable_look(0xFFF18262, 0xFFFFFFFF, panelhelper::text_ratio);
        // A radius of half the height keeps the button round while only its colour changes.
        g.startbtn->set_color_and_border(was.face, 0, was.face, g.startbtn->height() / 2);
        settle();
        std::cout << "[ caption  ] " << look << " Start at 4.5:1: white on " << QColor(was.face).name().toStdString()
                  << ": " << panelhelper::contrast_ratio(was.caption, was.face) << ":1\n";
        save_png(QStringLiteral("readable_directions_start_%1_at_4_5.png").arg(QString::fromStdString(look)));
        // Put back before the game goes on, so the rest of the test runs with the face that was
        // measured.
        g.startbtn->set_color_and_border(face, 0, face, g.startbtn->height() / 2);
        settle();
    }
    click(g.startbtn.data());
    settle();
    advance(1500);
    ASSERT_FALSE(g.words().isEmpty());
    // One word is answered first, so that the game is under way when it is paused.
    click(g.words().first());
    advance(1500);
    // Minimised and restored, the game pauses; its page built again at another size shows Resume.
    minimise_and_restore();
    resize_window(667, 375);
    settle();
    advance(300);
    // Checked again because the page has been built anew, and the button seen before may be gone.
    ASSERT_TRUE(g.startbtn);
    expect_moved_only_to_three_to_one(g.startbtn, look + " Resume");
    save_png(QStringLiteral("readable_directions_resume_%1.png").arg(QString::fromStdString(look)));
}

INSTANTIATE_TEST_SUITE_P(looks, own_start, ::testing::ValuesIn(both_looks()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(looks, text_grounds, ::testing::ValuesIn(both_looks()),
                         [](const auto& info) { return info.param.name(); });
// The look's name ends the test's name here and also goes into the names of saved pictures, so it
// has to differ for each pair of language and light or dark.
INSTANTIATE_TEST_SUITE_P(directions, results_band, ::testing::ValuesIn(two_directions()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(looks, training_center_card, ::testing::ValuesIn(both_looks()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(looks, game_buttons, ::testing::ValuesIn(both_looks()),
                         [](const auto& info) { return info.param.name(); });
