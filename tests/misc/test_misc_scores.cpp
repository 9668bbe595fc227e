/*
 * Follows a raw score through misc: norms from the database give a standard score, which is
 * bounded and then turned into a text, a percentile and a classification. A score of -1000 means
 * that there is none, and it passes through the later steps without being cut to the bounds. Norms
 * that are absent lead to that value, while norms that cannot be read raise an exception. The
 * percentile table is loaded on first use, so tests that look into it call a scoring method first.
 */
#include <cerrno>
#include <cmath>

#include "misc_fixture.h"
#include "platform/failure_cause.h"
#include "support/failing_system_calls.h"

using namespace qv;
using qv::test::misc_test;

namespace {
misc& m() { return misc::get(); }
}  // namespace

TEST_F(misc_test, standard_score_against_the_norms)
{
    start_player();
    // WORDMEMORY2: mean 30, SD 5 for the player's range.
    EXPECT_EQ(m().calc_standard_score("WORDMEMORY2", "%", 30), 100.0f);
    // 35 is one SD above the mean of 30, so the result is 100 + 15 * 1 = 115.
    EXPECT_EQ(m().calc_standard_score("WORDMEMORY2", "%", 35), 115.0f);
    // Difference in single precision, quotient narrowed, 100 + 15 z in single precision.
    const float z = float(double(31.3f - 30.0f) / 5.0);
    // The comparison is exact, so z has to be narrowed at the same points as in the code under
    // test; here it is about 0.26, giving about 103.9.
    EXPECT_EQ(m().calc_standard_score("WORDMEMORY2", "%", 31.3f), 100.0f + 15.0f * z);
    // The fallback range (21-30: mean 55, SD 12) when the player's range has too few subjects.
    EXPECT_EQ(m().calc_standard_score("MENTALROTATION", "%", 67), 115.0f);
    // A negative SD rewards a lower score.
    EXPECT_EQ(m().calc_standard_score("NEGSD", "%", 800), 115.0f);
}

TEST_F(misc_test, standard_scores_stay_within_40_and_160_and_say_where_they_were_cut)
{
    start_player();
    // WORDMEMORY2: mean 30, SD 5; NEGSD rewards a lower score (a slow reaction time).
    const struct {
        const char* game;
        // A raw score of 9.5 gives z = -4.1 and 38.5, which is cut to 40; 10.5 gives z = -3.9 and
        // 41.5, which stays.
        float raw, ss;
        const char* text;
    } plays[] = {{"WORDMEMORY2", -70, 40, "< 40"},     {"WORDMEMORY2", 9.5f, 40, "< 40"},
                 {"WORDMEMORY2", 10.5f, 41.5f, "41"},  {"WORDMEMORY2", 49.5f, 158.5f, "158"},
                 {"WORDMEMORY2", 50.5f, 160, "> 160"}, {"WORDMEMORY2", 500, 160, "> 160"},
                 {"NEGSD", 3000, 40, "< 40"},          {"NEGSD", 0, 160, "> 160"}};
    for (const auto& p : plays) {
        SCOPED_TRACE(std::string(p.game) + " " + std::to_string(p.raw));
        const float ss = m().calc_standard_score(p.game, "%", p.raw);
        EXPECT_EQ(ss, p.ss);
        // Inside the bounds the text passed in comes back, here 41.5 truncated to 41; at a bound
        // it is replaced by the sign and the limit.
        EXPECT_EQ(misc::standard_score_text(ss, QString::number(int(ss))), p.text);
        EXPECT_EQ(m().calc_all_scores(p.game, "%", p.raw).get(QStringLiteral("ss")).toFloat(), p.ss);
    }
    // No standard score stays -1000, whatever the bounds.
    EXPECT_EQ(misc::bound_standard_score(-1000.0f), -1000.0f);
    // The caller's own formatting, with its thousands separator, comes back unchanged.
    EXPECT_EQ(misc::standard_score_text(-1000.0f, "-1,000"), "-1,000");
    // NaN has to stay NaN instead of being cut to one of the bounds.
    EXPECT_TRUE(std::isnan(misc::bound_standard_score(std::nanf(""))));
    // A game's share of a composite: its raw score within 4 SD of the mean, either sign of SD.
    const struct {
        // With mean 60 and SD 12 the range is 60 - 48 = 12 to 60 + 48 = 108. With mean 450 and SD
        // -60 it is 210 to 690, so the sign must not swap the limits. An SD of 0 sets no range,
        // and 7 stays 7.
        double raw, mean, sd, bounded;
    } shares[] = {{-274, 60, 12, 12},    {10, 60, 12, 12},     {40, 60, 12, 40},     {200, 60, 12, 108},
                  {3000, 450, -60, 690}, {100, 450, -60, 210}, {500, 450, -60, 500}, {7, 5, 0, 7}};
    for (const auto& c : shares)
        EXPECT_DOUBLE_EQ(misc::bound_raw_score(c.raw, c.mean, c.sd), c.bounded) << c.raw << " " << c.sd;
}

TEST_F(misc_test, no_standard_score)
{
    start_player();
    EXPECT_EQ(m().calc_standard_score("SPEEDTRIVIA", "%", 10), -1000.0f);  // no norms
    EXPECT_EQ(m().calc_standard_score("ZEROSD", "%", 10), -1000.0f);       // SD 0
    EXPECT_EQ(m().calc_standard_score("BADMEAN", "%", 10), -1000.0f);      // mean is not a number
    // With scores switched off, even a game that has norms gets no standard score.
    scores_switch(false);
    EXPECT_EQ(m().calc_standard_score("WORDMEMORY2", "%", 30), -1000.0f);
    const orderedmap all = m().calc_all_scores("WORDMEMORY2", "%", 30);
    EXPECT_EQ(all.get(QStringLiteral("ss")).toFloat(), -1000.0f);
    // Without a standard score the percentile and the classification still get values, the lowest
    // ones: 0.1 and the text of the bottom band.
    EXPECT_EQ(all.get(QStringLiteral("percentile")).toFloat(), 0.1f);
    // toFloat would convert other number types too, so the stored type is checked on its own.
    EXPECT_EQ(all.get(QStringLiteral("percentile")).typeId(), QMetaType::Float);
    EXPECT_EQ(all.get(QStringLiteral("classification")).toString(), str(24));
}

TEST_F(misc_test, norms_that_cannot_be_read_are_no_missing_norms)
{
    start_player();
    // WORDMEMORY2 has norms for the player's range, SPEEDTRIVIA none.
    const struct {
        const char* game;
        bool reads_fail;
        bool throws;
    } cases[] = {{"WORDMEMORY2", false, false},
                 {"SPEEDTRIVIA", false, false},
                 {"WORDMEMORY2", true, true},
                 {"SPEEDTRIVIA", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game) + (c.reads_fail ? " failing" : ""));
        // Lives for one pass of the loop, so the reads work again in the next pass and after the
        // loop.
        std::optional<test::failing_system_calls> disk;
        if (c.reads_fail)
            disk.emplace(QStringLiteral("/norms.db"), test::failing_system_calls::fails::reads, EIO);
        if (!c.throws) {
            // When the reads work, absent norms are an empty optional and not an error.
            EXPECT_EQ(db().get_game_norms(c.game, "%").has_value(), QString(c.game) == "WORDMEMORY2");
            EXPECT_NO_THROW(m().calc_standard_score(c.game, "%", 30));
            continue;
        }
        EXPECT_THROW(db().get_game_norms(c.game, "%"), norms_read_error);
        // Caught by hand because the exception itself is examined: the simulated EIO must arrive
        // as a disk failure.
        try {
            m().calc_all_scores(c.game, "%", 30);
            ADD_FAILURE() << "a failed read gave a standard score";
        } catch (const norms_read_error& e) {
            EXPECT_EQ(rt::cause_of(e), rt::failure_cause::disk) << e.message().toStdString();
            EXPECT_EQ(misc::norms_not_read_cause(e, false), "The disk failed to read or write Quorvel’s data.");
            // Passing true adds detail such as the file name, which the short form above leaves
            // out.
            EXPECT_TRUE(misc::norms_not_read_cause(e, true).contains(QStringLiteral("norms.db")))
                << misc::norms_not_read_cause(e, true).toStdString();
        }
        // Proves that the simulated failure was really hit and that the exception did not come
        // from elsewhere.
        EXPECT_GT(disk->failed(), 0);
    }
    // Read again once the disk answers.
    EXPECT_EQ(m().calc_standard_score("WORDMEMORY2", "%", 30), 100.0f);
}

TEST_F(misc_test, all_three_at_once)
{
    start_player();
    const orderedmap all = m().calc_all_scores("WORDMEMORY2", "%", 35);
    EXPECT_EQ(all.get(QStringLiteral("ss")).typeId(), QMetaType::Float);
    EXPECT_EQ(all.get(QStringLiteral("ss")).toFloat(), 115.0f);
    // The expected value comes from the table itself, which calc_all_scores has loaded by now; the
    // score of 115 is looked up under the key 115.
    EXPECT_EQ(all.get(QStringLiteral("percentile")).toFloat(),
              rt::read_float(db().percentiles.get(QStringLiteral("115"))));
    EXPECT_EQ(all.get(QStringLiteral("classification")).toString(), str(21));
    // The order of the keys is part of the result, not just their presence.
    EXPECT_EQ(all.keys().to_text(), "[ss, percentile, classification]");
}

TEST_F(misc_test, classification_bands)
{
    start_player();
    struct row {
        float ss;
        int str;
    };
    // Lower limits are inclusive and the score is not rounded first: 140 gets text 18, while
    // 139.9995 stays in the band below. The marker -1000 and minus infinity fall into the bottom
    // band.
    const row rows[] = {{139.9995f, 19}, {140.0f, 18},   {129.9995f, 20}, {110.0f, 21},
                        {109.99f, 22},   {90.0f, 22},    {89.99f, 23},    {80.0f, 23},
                        {79.99f, 24},    {-1000.0f, 24}, {INFINITY, 18},  {-INFINITY, 24}};
    for (const auto& r : rows)
        EXPECT_EQ(m().classify_standard_score(r.ss), str(r.str)) << r.ss;
    // NaN belongs to no band, so the text is empty.
    EXPECT_EQ(m().classify_standard_score(std::nanf("")), "");
}

TEST_F(misc_test, percentile_keys_round_half_to_even)
{
    start_player();
    EXPECT_EQ(db().percentiles.count(), 0);
    // 100.5 lies halfway and goes to the even key 100, while 101.5 goes up to 102.
    const float p100 = m().calc_percentile(100.5f);  // loads the table on first use
    EXPECT_GT(db().percentiles.count(), 0);
    EXPECT_EQ(p100, rt::read_float(db().percentiles.get(QStringLiteral("100"))));
    EXPECT_EQ(m().calc_percentile(101.5f), rt::read_float(db().percentiles.get(QStringLiteral("102"))));
    EXPECT_EQ(m().calc_percentile(99.5f), rt::read_float(db().percentiles.get(QStringLiteral("100"))));
    EXPECT_EQ(m().calc_percentile(150), 99.9f);
    EXPECT_EQ(m().calc_percentile(-1000), 0.1f);
    // Holes at both ends and in the middle show that the fallback for a missing key depends on
    // where the score lies.
    db().percentiles.remove(QStringLiteral("51"));
    db().percentiles.remove(QStringLiteral("149"));
    db().percentiles.remove(QStringLiteral("120"));
    EXPECT_EQ(m().calc_percentile(50.6f), 0.1f);    // key 51 missing, below 51
    EXPECT_EQ(m().calc_percentile(149.4f), 99.9f);  // key 149 missing, above 149
    EXPECT_EQ(m().calc_percentile(120.0f), 0.0f);   // missing in between
    // An entry that is present but not a number raises an error instead of using the fallback for
    // missing keys.
    db().percentiles.put(QStringLiteral("77"), QStringLiteral("x"));
    EXPECT_THROW(m().calc_percentile(77), rt::number_format_error);
}
