// Round captions (readable_round.h): the rule on a small page, and the walk that starts and pauses
// games in the 13 languages (every other one dark) at each window size.
//
//   round_rules        each fault the rule names on a circle, and the caption fitted to its circle
//   walk_round         four games that stand for the rest: an engine game (Abstraction), a grid
//                      game (Spatial Memory), a picture memory game on its own page (Face Memory)
//                      and Changing Directions with its own Start; at each size the game's page
//                      before the start (Start) and paused as a minimised window pauses it
//                      (Resume; Changing Directions shows it on its page built again at the
//                      next size). The other games take the same Start and Resume.
#include "games/flexibility/changingdirections.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/page.h"
#include "readable_faces.h"
#include "readable_fixture.h"
#include "readable_round.h"
#include "support/ui_fixture.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

struct round_case {
    const char* name;
    // Sets the caption up (as the page did before, or fitted to its circle).
    void (*set_up)(rt::label* l, bool mended);
    const char* fault;  // a part of the fault's sentence
};
void PrintTo(const round_case& c, std::ostream* os) { *os << c.name; }

const round_case round_cases[] = {
    {"a_long_word_elided",
     [](rt::label* l, bool mended) {
         l->set_text(QStringLiteral("Fortsetzen"));
         l->set_text_size(30);
         if (mended)
             rt::fit_round_caption(l);
     },
     "elided"},
    {"lines_past_their_circle",
     [](rt::label* l, bool mended) {
         l->set_text(QStringLiteral("Das Spiel jetzt fortsetzen"));
         l->set_text_size(30);
         l->set_lines(0);
         if (mended)
             rt::fit_round_caption(l);
     },
     "from the centre of its circle"},
    {"two_words_on_one_shrunken_line",
     [](rt::label* l, bool mended) {
         l->set_text(QStringLiteral("Spiel fortsetzen jetzt"));
         l->set_text_size(24);
         l->set_shrink_to_fit(true);
         l->set_minimum_scale(0.3);
         if (mended)
             rt::fit_round_caption(l);
     },
     "below the floor 10"},
};

class round_rules : public qv::test::ui_test, public ::testing::WithParamInterface<round_case> {};

}  // namespace

TEST_P(round_rules, name_the_fault_and_pass_the_fitted_caption)
{
    const round_case& c = GetParam();
    resize_window(375, 667);
    for (bool mended : {false, true}) {
        rt::page* page = push_page();
        ASSERT_TRUE(page && page->root());
        page->root()->set_color(0xFFFFFFFF);
        auto* l = new rt::label;
        l->set_name(QStringLiteral("startbuttonlabel"));
        page->root()->add_view(l, 100, 200, 150, 150);
        l->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
        l->set_color_and_border(0xFF2E7D32, 0, 0xFF2E7D32, 75);
        l->set_text_color(0xFFFFFFFF);
        c.set_up(l, mended);
        settle();
        ASSERT_EQ(round_captions(&window()).size(), 1);
        const QStringList f = round_caption_faults(&window());
        if (mended) {
            EXPECT_TRUE(f.isEmpty()) << f.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(walk_faults(&window()).isEmpty()) << walk_faults(&window()).join('\n').toStdString();
        } else {
            ASSERT_EQ(f.size(), 1) << f.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(f.first().contains(QLatin1String(c.fault))) << f.first().toStdString();
        }
        window().nav()->set_pages({});
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(rules, round_rules, ::testing::ValuesIn(round_cases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class walk_round : public pages_test {
protected:
    // The round captions the window shows, measured; `what` names the game and its state. At
    // least one is shown unless `may_have_none`.
    void expect_round_captions_read(const std::string& what, const window_size& s, bool may_have_none = false)
    {
        settle();
        const QList<round_caption> shown = round_captions(&window());
        if (!may_have_none) {
            EXPECT_FALSE(shown.isEmpty()) << where(s) << " " << what << ": no round caption shown";
        }
        measured_ += int(shown.size());
        // Whole inside the circle, and reading on its face at its drawn size.
        const QStringList f = round_caption_faults(&window()) + caption_faults(&window());
        if (!f.isEmpty())
            save_png(QStringLiteral("readable_fault_round_%1_%2_%3.png")
                         .arg(QString::fromStdString(GetParam().name()), QString::fromStdString(name_of(s)),
                              QString::fromStdString(what).replace(QLatin1Char(' '), QLatin1Char('_'))));
        EXPECT_TRUE(f.isEmpty()) << where(s) << " " << what << ":\n  " << f.join(QStringLiteral("\n  ")).toStdString();
    }
    void close_pages()
    {
        for (int i = 0; i < 8 && pagestack::get().current_key() != QLatin1String("Main2"); ++i) {
            if (activityclass* a = pagestack::get().current())
                a->finish();
            settle();
            advance(300);
        }
    }
    void TearDown() override
    {
        std::cout << "[ round    ] " << GetParam().name() << ": " << measured_ << " round captions measured\n";
        pages_test::TearDown();
    }
    int measured_ = 0;
};

}  // namespace

TEST_P(walk_round, start_and_resume_read_whole_inside_their_circles)
{
    start_in(GetParam());
    const std::string lang = GetParam().lang.code;
    for (const char* key : {"ABSTRACTION2", "SPATIALMEMORY2", "FACEMEMORY1", "CHANGINGDIRECTIONS"}) {
        const bool own_start = QLatin1String(key) == QLatin1String("CHANGINGDIRECTIONS");
        for (size_t i = 0; i < std::size(window_sizes); ++i) {
            const window_size& s = window_sizes[i];
            const std::string what = key;
            resize_window(s.w, s.h);
            settle();
            pagestack::get().startactivity(QString::fromLatin1(key));
            settle();
            advance(300);
            expect_round_captions_read(what + " before the start", s);
            const QList<round_caption> start = round_captions(&window());
            ASSERT_FALSE(start.isEmpty()) << where(s) << " " << what;
            click(const_cast<rt::view*>(start.first().view));
            settle();
            advance(1500);
            // Changing Directions' clock runs from the first answer.
            if (own_start && !changingdirections::get().words().isEmpty()) {
                click(changingdirections::get().words().first());
                advance(1500);
            }
            // Minimised and restored: the game pauses.
            minimise_and_restore();
            if (!own_start) {
                expect_round_captions_read(what + " paused", s);
                if (key == std::string("ABSTRACTION2") && (lang == "de" || lang == "fr" || lang == "ru") &&
                    (s.w == 360 || s.w == 667 || s.w == 1024))
                    save_png(QStringLiteral("readable_paused_%1_%2.png")
                                 .arg(QString::fromStdString(GetParam().name()), QString::fromStdString(name_of(s))));
            } else {
                // Changing Directions shows its Resume when its page is built again (a resize).
                const window_size& next = window_sizes[(i + 1) % std::size(window_sizes)];
                resize_window(next.w, next.h);
                settle();
                advance(300);
                expect_round_captions_read(what + " paused, built again", next);
                if ((lang == "de" || lang == "fr" || lang == "ru") &&
                    (next.w == 360 || next.w == 667 || next.w == 1024))
                    save_png(
                        QStringLiteral("readable_paused_directions_%1_%2.png")
                            .arg(QString::fromStdString(GetParam().name()), QString::fromStdString(name_of(next))));
            }
            close_pages();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(languages, walk_round, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
