/*
 * Checks the list helper reached through lh() on small lists built with L and nested rows built
 * with row, comparing the result of one call at a time. Many checks read to_text(), which drops
 * item types, so typeId() is checked as well where the type matters. An empty result and an
 * uninitialized one are different answers here, and the subtraction, reversing and text-length
 * tests pin which one comes back. The random test seeds the shared generator first, and the
 * logging test installs a shared log sink that it must take away again.
 */
#include <gtest/gtest.h>

#include "helpers/list_cases.h"
#include "helpers/listhelper.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/random.h"

using namespace qv;

using test::L;
using test::lh;
using test::row;

TEST(list_operations, subtracting)
{
    // Subtracting nothing gives an uninitialized list, not a copy of the first argument, so a
    // caller has to test is_initialized() before using the result.
    EXPECT_FALSE(lh().listsubtract(L({1, 2, 3}), rt::list::make()).is_initialized());
    EXPECT_FALSE(lh().listsubtract(L({1, 2, 3}), rt::list()).is_initialized());
    // With the empty list on the left the result is initialized and empty, which keeps this case
    // apart from the one above.
    const rt::list none = lh().listsubtract(rt::list::make(), L({1}));
    EXPECT_TRUE(none.is_initialized());
    EXPECT_TRUE(none.empty());
    // One entry on the right removes one occurrence, so the second 1 survives. The variant below
    // removes all equal items, and it returns the items unchanged when there is nothing to
    // subtract.
    EXPECT_EQ(lh().listsubtract(L({1, 1, 2}), L({1})).to_text(), "[1, 2]");
    EXPECT_EQ(lh().listsubtractincludeduplicates(L({1, 1, 2}), L({1})).to_text(), "[2]");
    EXPECT_EQ(lh().listsubtractincludeduplicates(L({1, 2}), rt::list::make()).to_text(), "[1, 2]");
    // The text "1" and the number 1 are different items, while 1 and 1.0 are equal, so only the
    // number goes. The text form would be "[1]" either way, hence the type check.
    const rt::list mixed = lh().listsubtract(L({"1", 1}), L({1.0}));
    ASSERT_EQ(mixed.size(), 1);
    EXPECT_EQ(mixed.get(0).typeId(), QMetaType::QString);
    const rt::list a = L({1, 2});
    lh().listsubtract(a, L({1}));
    EXPECT_EQ(a.size(), 2);  // the argument stays as it was
}

TEST(list_operations, random_picks)
{
    rt::seed_random(42);
    const rt::list five = L({1, 2, 3, 4, 5});
    // Drawing five of five and finding all five values proves that no item is drawn twice,
    // whatever order the seed gives.
    const rt::list drawn = lh().getnrandomitems(five, 5);
    ASSERT_EQ(drawn.size(), 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(drawn.contains(i));
    EXPECT_EQ(five.to_text(), "[1, 2, 3, 4, 5]");
    EXPECT_TRUE(lh().getnrandomitems(five, 0).empty());
    // An empty source yields an empty result even though three items were asked for; a source with
    // items raises when the count exceeds its size.
    EXPECT_TRUE(lh().getnrandomitems(rt::list(), 3).empty());
    EXPECT_THROW(lh().getnrandomitems(five, 6), rt::out_of_range_error);
}

TEST(list_operations, simple_routines)
{
    EXPECT_TRUE(lh().byreflistcopy(rt::list()).is_initialized());
    EXPECT_EQ(lh().createlistwithduplicatedvalue("x", 3).to_text(), "[x, x, x]");
    EXPECT_TRUE(lh().createlistwithduplicatedvalue("x", -1).empty());
    EXPECT_TRUE(lh().getsequentialnumberlist(3, 1).empty());
    EXPECT_EQ(lh().getsequentialnumberlist(-1, 1).to_text(), "[-1, 0, 1]");
    // Both numbers are inclusive zero-based indexes, not a start and a count: 1 to 2 gives the
    // items 2 and 3, and 0 to 1 on a single item raises.
    EXPECT_EQ(lh().getsubset(L({1, 2, 3, 4}), 1, 2).to_text(), "[2, 3]");
    EXPECT_THROW(lh().getsubset(L({1}), 0, 1), rt::out_of_range_error);
    EXPECT_EQ(lh().getlastitem(L({1, 2})).toInt(), 2);
    EXPECT_THROW(lh().getlastitem(rt::list::make()), rt::out_of_range_error);
    // The search starts from 0, so negative numbers never win. Fractions are cut, 2.9 to 2, and
    // numeric text takes part as a number.
    EXPECT_EQ(lh().getmaxnum(L({-3, -1})), 0);
    EXPECT_EQ(lh().getmaxnum(L({2.9, 1})), 2);
    EXPECT_EQ(lh().getmaxnum(L({"7", 3})), 7);
    EXPECT_THROW(lh().getmaxnum(L({"x"})), rt::number_format_error);
    // 1 and 1.0 count as one item, the text "1" as another and 2 as the third.
    EXPECT_EQ(lh().getuniqueitemcount(L({1, 1.0, "1", 2})), 3);
    EXPECT_EQ(lh().removeduplicates(L({2, 1, 2, 3, 1})).to_text(), "[2, 1, 3]");
    EXPECT_FALSE(lh().reverseorder(rt::list::make()).is_initialized());
    EXPECT_EQ(lh().reverseorder(L({1, 2, 3})).to_text(), "[3, 2, 1]");
    EXPECT_EQ(lh().listvaluestofloat(L({"2.5", 1})).get(0).typeId(), QMetaType::Float);
}

TEST(list_operations, in_place_routines)
{
    rt::list l = L({12, "a1"});
    // The number 12 is treated as its text, so it becomes "x2". The call changes the list it is
    // given and returns that same list, not a copy.
    const rt::list same = lh().replaceinall(l, "1", "x");
    EXPECT_TRUE(same.same_as(l));
    EXPECT_EQ(l.to_text(), "[x2, ax]");
    rt::list r = L({1, 2, 1});
    // Only the first match goes: [1, 2, 1] becomes [2, 1]. A value that is not there changes
    // nothing.
    lh().removebyvalue(r, 1);
    EXPECT_EQ(r.to_text(), "[2, 1]");
    lh().removebyvalue(r, 9);
    EXPECT_EQ(r.size(), 2);
    rt::list grid = L({row({1, 2}), row({3, 4})});
    // The column comes before the row: x = 1, y = 0 hits the second cell of the first row.
    lh().setxyinlistoflists(grid, 9, 1, 0);
    EXPECT_EQ(grid.to_text(), "[[1, 9], [3, 4]]");
    // A QVariantList sits in its QVariant by value, so the changed row must be stored back into
    // the outer list, or the read below would still give 1.
    rt::list plain = L({QVariantList{1, 2}});
    lh().setxyinlistoflists(plain, 9, 0, 0);
    EXPECT_EQ(lh().getxyfromlistoflists(plain, 0, 0).toInt(), 9);
}

TEST(list_operations, number_items_and_grid)
{
    const rt::list items = L({"1,5", "2,6", "3,7"});
    EXPECT_EQ(lh().removenumberitemscontaining(items, 5, 6).to_text(), "[3,7]");
    // When neither number occurs the result is uninitialized, not a full copy, and the order of
    // the two numbers makes no difference.
    EXPECT_FALSE(lh().removenumberitemscontaining(items, 8, 9).is_initialized());
    EXPECT_FALSE(lh().removenumberitemscontaining(items, 9, 8).is_initialized());
    EXPECT_THROW(lh().removenumberitemscontaining(L({"3"}), 1, 1), rt::out_of_range_error);
    // Parts are compared as text, so "03" does not match 3 and the item stays.
    EXPECT_EQ(lh().removenumberitemscontaining(L({"03,1", "4,4"}), 3, 4).to_text(), "[03,1]");

    const rt::list six = L({0, 1, 2, 3, 4, 5});
    // The cell x = 1, y = 2 in a grid of 2 columns and 3 rows is index 2 * 2 + 1 = 5, the last
    // one. y = 3 is one row too far. The last cell is index 5 in either layout, so the flag does
    // not alter it.
    EXPECT_TRUE(lh().listtoxytest(six, 1, 2, 2, 3, false));
    EXPECT_EQ(lh().listtoxy(six, 1, 2, 2, 3, false).toInt(), 5);
    EXPECT_FALSE(lh().listtoxytest(six, 1, 3, 2, 3, false));
    EXPECT_FALSE(lh().listtoxytest(six, -1, 2, 2, 3, false));
    EXPECT_EQ(lh().listtoxy(six, 1, 2, 2, 3, true).toInt(), 5);
    EXPECT_THROW(lh().listtoxy(six, 1, 3, 2, 3, false), rt::out_of_range_error);
}

TEST(lists_of_lists, columns_rotation_mirroring_one_hot)
{
    const rt::list rows = L({row({1, 2, 3}), row({4, 5, 6})});
    EXPECT_EQ(lh().getcolumncountfromlistoflists(rows), 3);
    EXPECT_EQ(lh().getcolumnfromlistoflists(rows, 1).to_text(), "[2, 5]");
    EXPECT_EQ(lh().dropcolumnfromlistoflists(rows, 0).to_text(), "[[2, 3], [5, 6]]");
    // Dropping a column builds new rows. The checks that follow rely on the source being
    // unchanged.
    EXPECT_EQ(rows.to_text(), "[[1, 2, 3], [4, 5, 6]]");
    EXPECT_EQ(lh().addcolumntolistoflists(rows, L({7, 8})).to_text(), "[[1, 2, 3, 7], [4, 5, 6, 8]]");
    EXPECT_THROW(lh().addcolumntolistoflists(rows, L({7})), rt::out_of_range_error);
    EXPECT_EQ(lh().getxyfromlistoflists(rows, 2, 1).toInt(), 6);
    // The first routine swaps rows and columns. The clockwise turn also reverses the row order, so
    // the last row becomes the first column.
    EXPECT_EQ(lh().rotatelistoflists(rows).to_text(), "[[1, 4], [2, 5], [3, 6]]");
    EXPECT_EQ(lh().rotatelistoflists90degreesclockwise(rows).to_text(), "[[4, 1], [5, 2], [6, 3]]");
    EXPECT_THROW(lh().rotatelistoflists(rt::list::make()), rt::out_of_range_error);

    const rt::list mirrored = lh().mirrorlistoflistshoriz(L({row({1, 2}), row({})}));
    EXPECT_EQ(mirrored.to_text(), "[[2, 1], null]");
    EXPECT_FALSE(lh().mirrorlistoflistsvert(rows).is_initialized());

    const rt::list cats = L({"a", "b", "c"});
    const rt::list dict = lh().nn_onehotcreatedictionary(cats);
    EXPECT_EQ(dict.to_text(), "[[1, 0, 0], [0, 1, 0], [0, 0, 1]]");
    const rt::list enc = lh().nn_onehotencodelistoflists(L({row({"b", "a"})}), cats, dict);
    EXPECT_EQ(enc.to_text(), "[[[0, 1, 0], [1, 0, 0]]]");
    // An encoded item is the dictionary's own row, not a copy, so changing one changes the other.
    EXPECT_TRUE(listhelper::row_of(listhelper::row_of(enc.get(0)).get(0)).same_as(listhelper::row_of(dict.get(1))));
    EXPECT_THROW(lh().nn_onehotencodelistoflists(L({row({"z"})}), cats, dict), rt::out_of_range_error);
}

TEST(list_text, csv_conversion)
{
    EXPECT_EQ(lh().listtocsv(L({1, "a", 2.5, QVariant()})), "1,a,2.5,null");
    EXPECT_EQ(lh().listtocsv(rt::list::make()), "");
    EXPECT_EQ(lh().listtocsv(rt::list()), "");
    EXPECT_EQ(lh().listtocsv(L({"x"})), "x");
    EXPECT_EQ(lh().listtocustomcsv(L({1, 2, 3}), "; "), "1; 2; 3");
    EXPECT_EQ(lh().convertlistofliststocsvstrings(L({row({1, 2}), row({})})).to_text(), "[1,2, ]");
    // The text form above cannot show clearly what an empty row turns into; this pins it as an
    // empty string.
    EXPECT_EQ(lh().convertlistofliststocsvstrings(L({row({1, 2}), row({})})).get(1).toString(), "");

    // The field count is needed beside the text, because "[]" is printed both for no fields and
    // for one empty field.
    struct split_row {
        const char* line;
        int fields;
        const char* text;
    };
    // Trailing empty fields are dropped, while leading and inner ones stay. A line of commas alone
    // still yields one empty field.
    const split_row splits[] = {
        {"a,b,,", 2, "[a, b]"}, {",,,", 1, "[]"},        {"", 1, "[]"},
        {",a", 2, "[, a]"},     {"a,,b", 3, "[a, , b]"}, {"abc", 1, "[abc]"},
    };
    for (const auto& s : splits) {
        const rt::list rows = lh().convertlistofcsvstringstolistoflists(L({QString::fromLatin1(s.line)}));
        const rt::list fields = listhelper::row_of(rows.get(0));
        EXPECT_EQ(fields.size(), s.fields) << s.line;
        EXPECT_EQ(fields.to_text(), s.text) << s.line;
    }
    const rt::list f = lh().convertlistofcsvstringstolistoflistsfloatvalues(L({"1,2", "3"}));
    EXPECT_EQ(f.to_text(), "[[1, 2], [3]]");
    EXPECT_EQ(listhelper::row_of(f.get(0)).get(0).typeId(), QMetaType::QString);

    // Lengths are taken from the text form: null counts as "null", 4, and 2.5 as 3.
    EXPECT_EQ(lh().stringtostringlength(L({"abc", 12, QVariant(), 2.5})).to_text(), "[3, 2, 4, 3]");
    EXPECT_FALSE(lh().stringtostringlength(rt::list::make()).is_initialized());
}

TEST(list_text, logging)
{
    QStringList lines;
    QList<QRgb> colours;
    // The sink holds references to the two local lists, so it has to be removed before they go out
    // of scope.
    rt::set_log_sink([&](int, const QString& text, QRgb c) {
        lines << text;
        colours << c;
    });
    const rt::list three = L({"a", 2, QVariant()});
    EXPECT_EQ(lh().log_head("T", three, 5, 0xFF112233), "");
    EXPECT_EQ(lines,
              QStringList({"-------- Log_Head: T --------", "-------- Total Items 3 --------",
                           "#0. Type=String, Content=a", "#1. Type=Int, Content=2", "#2. Type=null, Content=null"}));
    EXPECT_EQ(colours.value(0), 0xFF112233u);
    lines.clear();
    lh().log_tail("T", three, 2, 0);
    // The first two lines are headers. Items keep their index in the full list, so the tail starts
    // at #1.
    EXPECT_EQ(lines.mid(2), QStringList({"#1. Type=Int, Content=2", "#2. Type=null, Content=null"}));
    lines.clear();
    lh().log_tail("T", three, 0, 0);
    lh().log_head("T", three, 0, 0);
    // A limit of zero still writes the two header lines, and two calls make four.
    EXPECT_EQ(lines.size(), 4);
    lines.clear();
    EXPECT_EQ(lh().log_full(QVariant(), rt::list::make(), 0), "");
    EXPECT_EQ(lines, QStringList({"-------- Log_Full: null --------", "-------- Total Items 0 --------"}));
    lines.clear();
    lh().log_full("F", L({1.5}), 0);
    EXPECT_EQ(lines.value(2), "#0. Type=Double, 1.5");
    rt::set_log_sink(nullptr);
}
