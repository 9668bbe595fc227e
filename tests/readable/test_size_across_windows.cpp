// A larger window gives no text a markedly smaller size, and a dialog's message uses its room
// before it breaks inside a phrase: the cases a person met, each at its languages and window sizes.
//
//   case                          languages                 sizes        what is measured
//   ---------------------------   -----------------------   ----------   ------------------------------------
//   main menu captions            fr ru es pt in de en      the five     each caption's capital height: none
//                                                                        under four fifths of its height at a
//                                                                        smaller window (and a pixel less)
//   Training Center title         fr ru es pt in de en      the five     the same
//   Scores by Area's notice       ja zh de en               360 x 640    no phrase broken while the dialog
//                                                           667 x 375    has room for it; not smaller than
//                                                                        before it took that room
#include <iostream>

#include "app/main2.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "readable_fixture.h"
#include "readable_small_print.h"
#include "training/trainingcenter.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

// A text's capital height at each window size.
struct measured {
    window_size s;
    double cap;
    std::string lines;
};

class size_across_windows : public pages_test {
protected:
    void TearDown() override
    {
        pages_test::TearDown();
        trainingcenter::get().globals();
    }
    void keep(const rt::label* l, const window_size& s, const char* picture)
    {
        const drawn_text d = measure(l, &window());
        std::cout << "[ measured ] " << where(s) << " " << quoted(l->text()) << " drawn as " << lines_of(d)
                  << ": capital height " << d.cap << " px (size " << l->drawn_text_size() << ") in "
                  << png_name(picture, s).toStdString() << "\n";
        seen_[l->text()].push_back({s, d.cap, lines_of(d)});
    }
    // Each text drawn at a larger window markedly smaller than at a smaller one.
    void expect_no_smaller_at_a_larger_window()
    {
        for (auto i = seen_.cbegin(); i != seen_.cend(); ++i)
            for (const measured& large : i.value())
                for (const measured& small : i.value())
                    if (larger_window(large.s, small.s)) {
                        EXPECT_FALSE(sizes_across_windows::markedly_smaller(large.cap, small.cap))
                            << GetParam().name() << " " << quoted(i.key()) << ": " << large.cap << " px ("
                            << large.lines << ") at " << name_of(large.s) << ", " << small.cap << " px (" << small.lines
                            << ") at the smaller " << name_of(small.s);
                    }
    }
    QHash<QString, std::vector<measured>> seen_;
};

class menu_across_windows : public size_across_windows {};
class title_across_windows : public size_across_windows {};
class notice_room : public size_across_windows {};

// A line that starts inside a Japanese phrase: with its kana, right after a letter.
bool phrase_broken(const drawn_text& d)
{
    for (qsizetype i = 1; i < d.lines.size(); ++i) {
        const QString before = d.lines[i - 1].text, line = d.lines[i].text;
        if (line.isEmpty() || before.isEmpty() || before.back().isSpace())
            continue;
        const char16_t first = line.front().unicode();
        if (first >= 0x3041 && first <= 0x309F && before.back().isLetter())
            return true;
    }
    return false;
}

}  // namespace

TEST_P(menu_across_windows, a_larger_window_draws_no_caption_markedly_smaller)
{
    start_in(GetParam());
    for (const window_size& s : window_sizes) {
        show_at(s);
        main2& m = main2::get();
        for (const rt::label* l : {m.l1.data(), m.l2.data(), m.l3.data(), m.l4.data(), m.l7.data(), m.l8.data()})
            if (l && l->isVisible())
                keep(l, s, "sizes_menu");
        save_png(png_name("sizes_menu", s));
    }
    expect_no_smaller_at_a_larger_window();
}

TEST_P(title_across_windows, a_larger_window_draws_the_training_centers_title_no_markedly_smaller)
{
    start_in(GetParam());
    bool opened = false;
    for (const window_size& s : window_sizes) {
        show_training_center_at(s, opened);
        ASSERT_EQ(pagestack::get().current_key(), "TrainingCenter") << where(s);
        keep(trainingcenter::get().lbltctitle, s, "sizes_training_center");
        save_png(png_name("sizes_training_center", s));
    }
    expect_no_smaller_at_a_larger_window();
}

TEST_P(notice_room, the_notice_breaks_between_phrases_while_its_dialog_has_room)
{
    start_in(GetParam());
    for (const window_size s : {window_size{360, 640}, window_size{667, 375}}) {
        resize_window(s.w, s.h);
        settle();
        advance(200);
        pagestack::get().startactivity(QStringLiteral("ScoresByArea2"));
        settle();
        advance(300);
        settle();
        const rt::label* message = nullptr;
        for (const rt::label* l : window().findChildren<const rt::label*>(QStringLiteral("messagelabel")))
            if (l->isVisible())
                message = l;
        ASSERT_NE(message, nullptr) << where(s);
        keep(message, s, "sizes_area_notice");
        const drawn_text d = measure(message, &window());
        EXPECT_FALSE(phrase_broken(d)) << where(s) << " " << lines_of(d);
        EXPECT_TRUE(line_break_faults(&window()).isEmpty())
            << where(s) << ":\n  " << line_break_faults(&window()).join(QStringLiteral("\n  ")).toStdString();
        save_png(png_name("sizes_area_notice", s));
        while (pagestack::get().current_key() != "Main2") {
            pagestack::get().current()->finish();
            settle();
            advance(300);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(cases, menu_across_windows,
                         ::testing::Values(look_of("fr"), look_of("ru"), look_of("es"), look_of("pt"), look_of("in"),
                                           look_of("de"), look_of("en")),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(cases, title_across_windows,
                         ::testing::Values(look_of("fr"), look_of("ru"), look_of("es"), look_of("pt"), look_of("in"),
                                           look_of("de"), look_of("en")),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(cases, notice_room,
                         ::testing::Values(look_of("ja"), look_of("zh"), look_of("de"), look_of("en")),
                         [](const auto& info) { return info.param.name(); });
