// The perceptual comparison behind the picture sets' check: a thinner or thicker drawing of one
// shape in one colour is a near-twin; another shape or another colour is not.
#include <gtest/gtest.h>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <stdexcept>

#include "picture_check.h"

using namespace qv::tools;

namespace {

// A chevron ">" of the given stroke width, or a ring, in colour on a white card.
QImage drawn(const char* kind, double stroke, QColor colour)
{
    QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first. The corners outside the rounded
    // card then stay transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 36, 36);
    // The card was drawn with a brush and no pen, and the shape takes a pen and no brush. Its
    // colour is thus found only along the stroke.
    p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // Any kind other than "chevron" gives the ring.
    if (QLatin1String(kind) == QLatin1String("chevron")) {
        QPainterPath path;
        path.moveTo(90, 50);
        path.lineTo(170, 128);
        path.lineTo(90, 206);
        p.drawPath(path);
    } else {
        p.drawEllipse(QPointF(128, 128), 70, 70);
    }
    return img;
}

// The background handed over is the white of the card in drawn, so the two must change together.
picture_signature sign(const QImage& img) { return picture_signature::of(img, Qt::white); }

const QColor blue(0x1F, 0x4E, 0x9A), red(0xB3, 0x26, 0x1E);

}  // namespace

TEST(picture_check, a_picture_is_at_distance_zero_from_itself)
{
    const picture_signature a = sign(drawn("chevron", 30, blue));
    EXPECT_EQ(a.distance(a), 0);
}

TEST(picture_check, one_shape_in_one_colour_drawn_thinner_or_thicker_is_a_near_twin)
{
    // Only the stroke differs, 24 against 32. The limit of 0.2 is also the threshold of the rule
    // in the test on refused sets below.
    const picture_signature thin = sign(drawn("chevron", 24, blue));
    const picture_signature thick = sign(drawn("chevron", 32, blue));
    EXPECT_LT(thin.distance(thick), 0.2) << thin.shape_distance(thick) << " " << thin.colour_distance(thick);
}

TEST(picture_check, another_shape_or_another_colour_is_far)
{
    const picture_signature chevron = sign(drawn("chevron", 30, blue));
    // Each comparison changes one thing: the ring keeps colour and stroke, the red chevron keeps
    // shape and stroke. So each partial distance is tested by itself.
    EXPECT_GT(chevron.shape_distance(sign(drawn("ring", 30, blue))), 0.4);
    EXPECT_GT(chevron.colour_distance(sign(drawn("chevron", 30, red))), 0.9);
}

TEST(picture_check, the_closest_pairs_come_first)
{
    // Positions 1 and 3 are the blue chevrons. Position 0 differs in shape and position 2 in
    // colour, so the pair (1, 3) must lead, with the lower position first.
    const std::vector<picture_signature> set = {sign(drawn("ring", 30, blue)), sign(drawn("chevron", 24, blue)),
                                                sign(drawn("chevron", 32, red)), sign(drawn("chevron", 32, blue))};
    const std::vector<picture_pair> pairs = closest_pairs(set, 2);
    // Fatal, because the lines below index into the result.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, 1);
    EXPECT_EQ(pairs[0].second, 3);
    EXPECT_LE(pairs[0].distance, pairs[1].distance);
}

TEST(picture_check, a_set_with_a_near_twin_is_refused_unless_it_is_only_reported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(drawn("chevron", 24, blue).save(dir.filePath("t1.png")));
    ASSERT_TRUE(drawn("ring", 30, red).save(dir.filePath("t2.png")));
    ASSERT_TRUE(drawn("chevron", 32, blue).save(dir.filePath("t3.png")));
    // The rule covers t1.png to t3.png, both ends included. t2 differs from the others in shape
    // and colour, so t1 and t3 are the only pair under 0.2.
    picture_set_rule rule{"test", "t", ".png", 1, 3, Qt::white, 0.2, true};
    const picture_set_report refused = check_picture_set(dir.path(), rule, 1);
    EXPECT_EQ(refused.refused, 1);
    EXPECT_TRUE(refused.text.contains("t1.png ~ t3.png")) << refused.text.toStdString();
    // The same pictures again: the close pair is still counted in below but no longer in refused.
    rule.refuse = false;
    const picture_set_report reported = check_picture_set(dir.path(), rule, 1);
    EXPECT_EQ(reported.below, 1);
    EXPECT_EQ(reported.refused, 0);
    rule.last = 4;  // a picture that is not there
    EXPECT_THROW(check_picture_set(dir.path(), rule, 1), std::runtime_error);
}
