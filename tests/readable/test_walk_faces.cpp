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
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "games_list/gameresults.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/page.h"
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
    const char* name;
    // Builds the page's views (broken or mended) on the page.
    void (*build)(rt::view* page, bool mended);
    const char* fault;  // a part of the fault's sentence
};
void PrintTo(const face_case& c, std::ostream* os) { *os << c.name; }

rt::label* add_label(rt::view* in, const QString& text, const QRectF& f)
{
    auto* l = new rt::label;
    l->set_name(QStringLiteral("lbltitle"));
    in->add_view(l, f.x(), f.y(), f.width(), f.height());
    l->set_text(text);
    return l;
}

QImage square_picture()
{
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(0xFF2E9E4F);
    return img;
}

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
         add_label(band, QStringLiteral("Abstraction"), {mended ? 0. : 110., 0, 90, 40});
     },
     "cut away by its holders"},
    {"text_off_the_page",
     [](rt::view* page, bool mended) {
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
         holder->add_view(below, 0, mended ? 100 : 80, 300, 200);
     },
     "cut by panel pnlbottom"},
    {"white_caption_on_a_grey_blue_face",
     [](rt::view* page, bool mended) {
         auto* b = new rt::depth_button;
         b->set_name(QStringLiteral("btnanswer"));
         page->add_view(b, 10, 10, 140, 40);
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
         const button_look look = mended ? readable_button(0xFF9E9E9E) : button_look{0xFF9E9E9E, 0xFFFFFFFF};
         l->set_color(look.face);
         l->set_text_color(look.caption);
     },
     "reads 2.68:1"},
};

class face_rules : public qv::test::ui_test, public ::testing::WithParamInterface<face_case> {};

}  // namespace

TEST_P(face_rules, name_the_fault_and_pass_the_mended_view)
{
    const face_case& c = GetParam();
    resize_window(375, 667);
    for (bool mended : {false, true}) {
        rt::page* page = push_page();
        ASSERT_TRUE(page && page->root());
        page->root()->set_color(0xFFFFFFFF);
        c.build(page->root(), mended);
        settle();
        const QStringList f = face_faults(&window());
        if (mended) {
            EXPECT_TRUE(f.isEmpty()) << f.join(QStringLiteral("\n")).toStdString();
        } else {
            ASSERT_EQ(f.size(), 1) << f.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(f.first().contains(QLatin1String(c.fault))) << f.first().toStdString();
        }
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
    return {{languages[0], false}, {languages[0], true}, {languages[5], false}, {languages[5], true}};
}
std::vector<look> both_looks() { return {{languages[0], false}, {languages[0], true}}; }

class faces_test : public pages_test {
protected:
    void expect_no_faults(const QStringList& f, const std::string& what)
    {
        EXPECT_TRUE(f.isEmpty()) << what << ":\n  " << f.join(QStringLiteral("\n  ")).toStdString();
    }
};

class results_band : public faces_test {};
class training_center_card : public faces_test {};
class game_buttons : public faces_test {};

}  // namespace

TEST_P(results_band, the_title_is_drawn_beside_the_whole_picture)
{
    start_in(GetParam());
    const rowmap& game = db().gameslist2.first();
    for (const window_size& s : window_sizes) {
        resize_window(s.w, s.h);
        settle();
        resultsdata r;
        r.Initialize();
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
        const QRectF band(0, 0, in->width(), p.pnlbottom->top());
        const QRectF picture = p.imggame->picture_rect().translated(box_in(p.imggame, in).topLeft());
        EXPECT_FALSE(p.lblgametitle->text().isEmpty()) << where(s);
        expect_readable(p.lblgametitle, room{.rect = band, .clear_of = {picture}, .floor = title_floor}, where(s));
        EXPECT_TRUE(band.adjusted(-slack, -slack, slack, slack).contains(picture))
            << where(s) << ": the picture " << box_text(picture).toStdString() << " outside the band "
            << box_text(band).toStdString();
        expect_no_faults(unshown_text_faults(&window()) + cut_picture_faults(&window()), where(s));
        if (s.w > s.h || s.w == 375)
            save_png(png_name("results_band", s));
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
            if (c.button != tc.btnskip && c.button != tc.btnplay)
                continue;
            ++seen;
            const double ratio = panelhelper::contrast_ratio(c.ink, c.face);
            std::cout << "[ caption  ] " << where(s) << " " << c.button->name().toStdString() << " "
                      << QColor(c.ink).name().toStdString() << " on " << QColor(c.face).name().toStdString() << ": "
                      << ratio << ":1\n";
            EXPECT_GE(ratio, panelhelper::text_ratio) << where(s) << " " << c.button->name().toStdString();
        }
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
    for (const rowmap& row : std::as_const(db().gameslist2)) {
        const QString key = rt::to_text(row.value(QStringLiteral("acttxt")));
        pagestack::get().startactivity(key);
        settle();
        advance(300);
        activityclass* a = pagestack::get().current();
        ASSERT_NE(a, nullptr) << key.toStdString();
        auto* page = qobject_cast<stepgame_page*>(a->parentmodule.data());
        if (!page || !page->game) {
            a->finish();
            settle();
            continue;
        }
        ++games;
        stepgame& g = *page->game;
        const std::string what = GetParam().name() + " " + key.toStdString();
        expect_no_faults(caption_faults(&window()), what + " before the start");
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
        if (activityclass* c = pagestack::get().current())
            c->finish();
        settle();
        advance(300);
    }
    EXPECT_GE(games, 30);
}

INSTANTIATE_TEST_SUITE_P(directions, results_band, ::testing::ValuesIn(two_directions()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(looks, training_center_card, ::testing::ValuesIn(both_looks()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(looks, game_buttons, ::testing::ValuesIn(both_looks()),
                         [](const auto& info) { return info.param.name(); });
