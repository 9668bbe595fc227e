/*
 * Checks how hex text becomes a colour, and that the logging and memory hooks stay inert,
 * returning fixed values and writing nothing to the log.
 */
#include <gtest/gtest.h>

#include "misc/misc.h"
#include "platform/errors.h"
#include "platform/log.h"

using namespace qv;

TEST(misc_colours, hex_text_to_opaque_colour)
{
    auto& m = misc::get();
    EXPECT_EQ(m.getcolor("#0000CC"), qRgb(0, 0, 204));
    EXPECT_EQ(m.getcolor("0000CC"), qRgb(0, 0, 204));
    EXPECT_EQ(m.getcolor("#0379c3"), qRgb(3, 0x79, 0xC3));
    // Only the first three pairs count; the trailing FFEE is ignored.
    EXPECT_EQ(m.getcolor("#112233FFEE"), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(m.getcolor("#zz2233"), qRgb(0, 0x22, 0x33));  // no leading hex digit reads as 0
    EXPECT_EQ(m.getcolor("#1z2233"), qRgb(1, 0x22, 0x33));  // leading digits of a pair count
    EXPECT_EQ(qAlpha(m.getcolor("#000000")), 255);
    // Five digits leave the last pair incomplete, which throws instead of being padded.
    EXPECT_THROW(m.getcolor("#12345"), rt::out_of_range_error);
    EXPECT_THROW(m.getcolor(""), rt::out_of_range_error);
}

TEST(misc_hooks, do_nothing_and_never_fail)
{
    auto& m = misc::get();
    int lines = 0;
    // The sink counts log lines through a reference to a local, so it must be removed before the
    // test ends. EXPECT checks carry on after a failure and reach that reset; an ASSERT could
    // return early and skip it.
    rt::set_log_sink([&](int, const QString&, QRgb) { ++lines; });
    EXPECT_EQ(m.logm(""), "");
    EXPECT_EQ(m.logm(QString(100000, QLatin1Char('x'))), "");
    EXPECT_EQ(m.logm(QString::fromUtf8("نص عربي")), "");
    EXPECT_EQ(m.logl("x", 3), "");
    EXPECT_EQ(m.logtime("x", 0xFF000000), 0);
    EXPECT_EQ(m.logexception(), "");
    EXPECT_EQ(m.logfreemem(), "");
    EXPECT_EQ(m.garbage(), "");
    EXPECT_EQ(m.garbageiflowmem(), "");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m.checkbitmapmemory());
    EXPECT_TRUE(m.checkmeminterstitial());
    EXPECT_TRUE(m.checkmemsmallad());
    EXPECT_FALSE(m.hardwarekeyboardpresent());
    rt::set_log_sink(nullptr);
    EXPECT_EQ(lines, 0);
}
