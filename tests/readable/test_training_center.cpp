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
        // The title takes a second line before it shrinks: drawn on one line, no box reaching down
        // to the introduction's text (and clear of the picture under it) draws its words whole
        // larger.
        const drawn_text t = measure(tc.lbltctitle, in);
        if (t.lines.size() == 1) {
            const QRectF box = box_in(tc.lbltctitle, in);
            double bottom = measure(tc.lbltcintro, in).lines.front().box.top() - 6;
            for (const QRectF& p : picture)
                if (p.right() > box.left() && p.left() < box.right() && p.top() >= box.bottom())
                    bottom = std::min(bottom, p.top() - 6);
            rt::label probe(const_cast<QWidget*>(in));
            constexpr double layout_size = 30;  // the title's size in the page's layout
            probe.set_font(tc.lbltctitle->font_family(), std::min(layout_size, tc.lbltctitle->text_size()),
                           tc.lbltctitle->bold());
            probe.set_lines(0);
            probe.set_whole_words(true);
            probe.set_shrink_to_fit(true);
            probe.set_minimum_scale(tc.lbltctitle->minimum_scale() * tc.lbltctitle->text_size() / probe.text_size());
            probe.set_text(tc.lbltctitle->unmarked_text());
            probe.setGeometry(box.toRect().adjusted(0, 0, 0, std::max(0, int(bottom - box.bottom()))));
            EXPECT_LE(probe.drawn_text_size(), tc.lbltctitle->drawn_text_size())
                << where(s) << " " << quoted(tc.lbltctitle->text()) << " at " << tc.lbltctitle->drawn_text_size()
                << " on one line";
        }
        // On two lines its words stay whole, a little smaller if need be, where that is larger than
        // the one line the second line improves on and at least four fifths of the broken word's
        // size; only then is a word broken at its marks.
        if (t.lines.size() > 1 && t.lines.front().text.endsWith(QChar(0x00AD))) {
            const QString plain = tc.lbltctitle->unmarked_text();
            const QRectF box = box_in(tc.lbltctitle, in);
            double one_line = tc.lbltctitle->text_size();
            while (one_line > 1 &&
                   QFontMetricsF(rt::fonts::make(tc.lbltctitle->font_family(), one_line, tc.lbltctitle->bold()))
                           .horizontalAdvance(plain) > box.width())
                one_line -= 0.5;
            rt::label probe(const_cast<QWidget*>(in));
            probe.set_font(tc.lbltctitle->font_family(), tc.lbltctitle->text_size(), tc.lbltctitle->bold());
            probe.set_lines(0);
            probe.set_whole_words(true);
            probe.set_shrink_to_fit(true);
            const double least = std::max(one_line, std::ceil(tc.lbltctitle->drawn_text_size() * 4 / 5 * 2) / 2);
            probe.set_minimum_scale(least / probe.text_size());
            probe.set_text(plain);
            probe.setGeometry(box.toRect());
            EXPECT_LE(probe.drawn_text_size(), least)
                << where(s) << " " << quoted(tc.lbltctitle->text()) << " broken at its mark at "
                << tc.lbltctitle->drawn_text_size() << " where its words whole fit two lines at "
                << probe.drawn_text_size() << " (one line: " << one_line << ")";
        }
        save_png(png_name("training_center", s));
    }
}

INSTANTIATE_TEST_SUITE_P(languages, training_center_text, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.name(); });
