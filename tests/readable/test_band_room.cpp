// The Training Center's introduction in the 13 languages at every window size: drawn small (16
// points or less; its floor is 12), it leaves no empty room above it in the band (the Russian sentence was one line at
// the floor under an empty band at 640 x 360); it takes that room, larger on more lines.
#include <QFontMetricsF>

#include "pages/pagestack.h"
#include "platform_ui/image_view.h"
#include "readable_fixture.h"
#include "training/trainingcenter.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

class band_room : public pages_test {
protected:
    void TearDown() override
    {
        pages_test::TearDown();
        trainingcenter::get().globals();
    }
};

}  // namespace

TEST_P(band_room, a_shrunk_introduction_leaves_no_empty_band_above_it)
{
    start_in(GetParam());
    bool opened = false;
    for (const window_size& s : window_sizes) {
        show_training_center_at(s, opened);
        ASSERT_EQ(pagestack::get().current_key(), "TrainingCenter");
        trainingcenter& tc = trainingcenter::get();
        ASSERT_TRUE(tc.lbltctitle && tc.lbltcintro && tc.imgtcbrain);
        const rt::label* intro = tc.lbltcintro;
        constexpr double small = 16;
        if (intro->drawn_text_size() > small)
            continue;
        const QWidget* in = intro->parentWidget();
        const drawn_text text = measure(intro, in);
        ASSERT_FALSE(text.lines.isEmpty()) << where(s);
        // What stands above the text in its column: the title's lines, the picture where it is shown.
        double above = 0;
        for (const drawn_line& line : measure(tc.lbltctitle, in).lines)
            above = std::max(above, line.box.bottom());
        const QRectF column(text.label.left(), 0, text.label.width(), text.lines.first().box.top());
        const QRectF picture = box_in(tc.imgtcbrain, in);
        if (tc.imgtcbrain->is_visible() && !picture.isEmpty() && picture.intersects(column))
            above = std::max(above, picture.bottom());
        const double empty = text.lines.first().box.top() - above;
        EXPECT_LT(empty, QFontMetricsF(text.font).lineSpacing() + 6)
            << where(s) << " " << quoted(intro->text()) << " drawn at " << intro->drawn_text_size() << " of "
            << intro->text_size() << " as " << lines_of(text) << " under " << empty << " px of empty band";
    }
}

INSTANTIATE_TEST_SUITE_P(languages, band_room, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
