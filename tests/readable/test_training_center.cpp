// The Training Center's band in the 13 languages at every window size: the page's title and the
// introduction under the brain picture are drawn whole inside the band, clear of the picture, the
// Back button and each other, at or above the floor; the card's game title reads whole on its card.
#include "pages/pagestack.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "readable_fixture.h"
#include "training/trainingcenter.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

class training_center_text : public pages_test {
protected:
    void TearDown() override
    {
        pages_test::TearDown();
        trainingcenter::get().globals();
    }
};

// The drawn lines' boxes of a label, as views another text keeps clear of.
QList<QRectF> line_boxes(const rt::label* l, const QWidget* in)
{
    QList<QRectF> out;
    if (l && l->isVisibleTo(l->window()))
        for (const drawn_line& line : measure(l, in).lines)
            out << line.box;
    return out;
}

QList<QRectF> shown_boxes(const QList<const QWidget*>& views, const QWidget* in)
{
    QList<QRectF> out;
    for (const QWidget* v : views)
        if (v && v->isVisibleTo(v->window()) && v->width() > 0 && v->height() > 0)
            out << box_in(v, in);
    return out;
}

}  // namespace

TEST_P(training_center_text, the_title_and_introduction_read_whole_in_their_band)
{
    start_in(GetParam());
    bool opened = false;
    for (const window_size& s : window_sizes) {
        show_training_center_at(s, opened);
        ASSERT_EQ(pagestack::get().current_key(), "TrainingCenter");
        trainingcenter& tc = trainingcenter::get();
        ASSERT_TRUE(tc.lbltctitle && tc.lbltcintro && tc.imgtopbg && tc.imgtcbrain);
        const QWidget* in = tc.lbltcintro->parentWidget();
        const QRectF band = box_in(tc.imgtopbg, in);
        const QList<QRectF> picture = shown_boxes({tc.imgtcbrain.data()}, in);
        const QList<QRectF> back = shown_boxes({tc.btnback.data()}, in);

        room title{.rect = band, .clear_of = picture + back, .floor = title_floor};
        expect_readable(tc.lbltctitle, title, where(s));
        room intro{.rect = band, .clear_of = picture + back + line_boxes(tc.lbltctitle, in)};
        expect_readable(tc.lbltcintro, intro, where(s));
        // The card's game title on its card, clear of the area's line under it.
        room card{.rect = box_in(tc.pnlnextgame, tc.lblgametitle->parentWidget()),
                  .clear_of = shown_boxes({tc.lblskill.data()}, tc.lblgametitle->parentWidget())};
        expect_readable(tc.lblgametitle, card, where(s) + " card");
        save_png(png_name("training_center", s));
    }
}

INSTANTIATE_TEST_SUITE_P(languages, training_center_text, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
